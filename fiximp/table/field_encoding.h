// Field values in a record's bytes. Every type keeps all-zero bytes for the
// blank, and its encoding makes the bytes of two values compare, byte by
// byte from the first, in the order of the values:
//
//   type  size  bytes of a non-blank value
//   An    n     the characters, then NUL bytes; trailing blanks become NUL
//   D     4     day number (1/1/1 is day 1), int32 big-endian, top bit inverted
//   S     2     int16 big-endian, top bit inverted (00 00, -32768, is the blank)
//   $, N  8     IEEE double big-endian; value >= 0: top bit set (-0.0 as 0.0);
//               value < 0: every bit inverted
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fiximp/table/field_text.h"
#include "fiximp/table/field_types.h"

namespace fiximp {

// Whether `text` may be stored in a field of type `typeText` (a type text as
// a table is created with). An empty text (the blank) is valid for every
// type; an invalid type text accepts nothing. See field_text.h for the
// numbers and dates each type accepts.
bool fieldTextValid(std::string_view typeText, std::string_view text);

// Writes the encoding of `text` into `field`, a field of type `typeWord`
// whose bytes it fills completely. Meant for a text that passed
// fieldTextValid; a text without a value, a field of a type the library does
// not store, or bytes of the wrong length are left untouched and answer false.
// Money and number texts are read with a leading "(" as "-" and without
// their "," and ")".
bool encodeFieldText(uint16_t typeWord, std::string_view text, std::span<uint8_t> field);

// The check and the encoding in one pass, for a field whose kind and size
// are known (the append path, putFieldText): stores exactly the texts
// fieldTextValid accepts. `field` points at `size` bytes; false leaves
// them untouched. Kind Other stores nothing.
bool encodeFieldValue(FieldKind kind, std::string_view text, uint8_t* field, int size);

// encodeFieldValue for fields of one kind, picked once per field so that
// storing a value does not ask for the kind again.
using FieldStore = bool (*)(std::string_view text, uint8_t* field, int size);
FieldStore fieldStoreOf(FieldKind kind);

// The bytes of values already read, for a caller whose own scan of the
// text gave the value that the checks of field_text.h would give (the
// import, which checks and reads a field's text in one pass). Each fills
// its type's whole field: 2 bytes for S, 4 for D, 8 for N and $.
void encodeShortValue(int16_t value, uint8_t* field);
void encodeDateValue(const DateValue& date, uint8_t* field);  // a date dateValueOf gives
void encodeNumberValue(double value, uint8_t* field);

// Whether a field's bytes are the blank (all zero), for every type.
bool fieldIsBlank(std::span<const uint8_t> field);
// The values of the non-blank fields of each kind, for readers that keep
// the types rather than the texts: `field` holds exactly the field's bytes
// (2 for S, 4 for D, 8 for N and $).
int16_t shortOfField(std::span<const uint8_t> field);
int32_t dayNumberOfField(std::span<const uint8_t> field);  // 1/1/1 is day 1
double numberOfField(std::span<const uint8_t> field);

// The text of a field's bytes: "" for the blank; the characters up to the
// first NUL for An; the number for S, N and $ (the shortest text that reads
// back as the same double); mm/dd/yyyy for D. A field of a type the library
// does not store shows its bytes in hexadecimal, "0x" first.
std::string decodeFieldText(uint16_t typeWord, std::span<const uint8_t> field);

}  // namespace fiximp
