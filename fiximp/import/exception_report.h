// Data exception reports: a source field that could not be stored is
// reported with its record number, field name and text, on the screen or on
// the printer, chosen once per import run at its first exception.
#pragma once

#include <string_view>

namespace fiximp {

// Starts a run: no exception stream chosen yet.
void resetExceptionStream();

// Reports a field that was not stored, with the text its conversion shows
// (ConvertedField::shown). recordNumber counts from 1. The first report of
// a run writes the heading and chooses the stream (in interactive mode by
// asking the user).
void reportDataException(long recordNumber, std::string_view fieldName, std::string_view value);

// Ends the run's printout, if the reports went to the printer. False if the
// printer did not take all of it; the reason is in exceptionStreamError().
bool closeExceptionStream();
const char* exceptionStreamError();

}  // namespace fiximp
