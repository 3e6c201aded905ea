/*
 * Prints a specification line by line; the first field spec on a page brings both headers with it,
 * so a specification without any prints no header.
 */
#include "fiximp/spec/spec_listing.h"

namespace fiximp {
namespace {

// The page header and the specification header beneath it.
constexpr int kListingHeaderLines = kPageHeaderLines + 6;

// Ends six lines: one, then three of which two are blank, then two of which one is blank.
// kListingHeaderLines counts them, so the two must change together.
void specificationHeader(platform::PrinterStream& printer, const ImportSpec& spec) {
  printer.printf(" Table Name: %-20s           Action: %s\n", spec.tableName.c_str(), spec.action.c_str());
  printer.printf("Source Name: %-20s    Record Length: %s\n\n\n", spec.sourceFileName.c_str(),
                 spec.recordLength.c_str());
  printer.printf("%-30s %-15s %-14s %s\n\n", "Field Name", "Field Type", "Start Pos", "Length");
}

void printFieldSpec(Printout& printout, const ImportSpec& spec, const FieldSpec& field) {
  if (countLine(printout)) {
    pageHeader(printout);
    specificationHeader(printout.printer, spec);
    // Set here because the specification header adds lines beneath those of pageHeader.
    printout.lineCount = kListingHeaderLines;
  }
  printout.printer.printf("%-33s %-14s %5s %12s\n", field.fieldName.c_str(), field.fieldType.c_str(),
                          field.startPosition.c_str(), field.fieldLength.c_str());
}

}  // namespace

PrintoutResult printSpecification(const ImportSpec& spec, std::string_view specFileName) {
  Printout printout;
  if (startPrintout(printout, specFileName))
    for (const FieldSpec& field : spec.fieldSpecs) printFieldSpec(printout, spec, field);
  return finishPrintout(printout);
}

}  // namespace fiximp
