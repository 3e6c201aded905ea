// The spec file: an import specification as a sequence of tagged records,
// with no file header. Encoding and decoding are pure; spec_file.h does the
// file I/O and the fatal stops.
//
// Record layout:
//   offset  width   meaning
//   0       1       class letter: 'C' control, 'T' table/source, 'F' field spec
//   1       1       item letter
//   2       2       payload length, unsigned little-endian, counting the NUL
//   4       length  payload: the text and one NUL byte
//
// Written order: CB "BOF", CN field-spec count ("%d"), TT table name,
// TA action, TS source file name, TL record length, then per field spec FN
// name, FT type, FS start position, FL length, and last CE "EOF".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/spec/import_spec.h"

namespace fiximp {

inline constexpr size_t kRecordHeaderSize = 4;
inline constexpr size_t kControlPayloadCapacity = 8;  // CB and CN, NUL included

enum class SpecReadResult {
  Valid,      // ended at CE and CN matches the number of FN records
  Invalid,    // content the reader rejects ("contains invalid data")
  Truncated,  // the bytes ran out before CE (a short read)
};

// Where the decoder takes the file's bytes from, in order.
class SpecByteSource {
 public:
  virtual ~SpecByteSource() = default;
  // Reads exactly count bytes; false if fewer were to be had.
  virtual bool readExact(void* buffer, size_t count) = 0;
};

// Reads records until CE or the first rejected record. Empties
// spec.fieldSpecs first; the table-level texts are overwritten only by the
// records that hold them, so a rejected or partial file leaves in spec
// whatever was read up to that point. Nothing behind CE is read.
//
// Choices for hand-made files: a payload longer than its destination, a
// payload without a NUL that fills its destination, an FT, FS or FL record
// before the first FN, and a 256th FN record are all invalid data. A
// payload's text ends at its first NUL; a payload of length 0 is empty text.
// CB's payload (up to 8 bytes, NUL or not) is read and ignored.
SpecReadResult decodeSpecRecords(SpecByteSource& source, ImportSpec& spec);
SpecReadResult decodeSpecFile(std::span<const uint8_t> bytes, ImportSpec& spec);

// One record as the writer emits it.
struct SpecRecord {
  char recordClass;
  char item;
  std::string text;  // the payload is this text and a NUL
};

// The records of spec in written order, CB to CE.
std::vector<SpecRecord> specRecords(const ImportSpec& spec);
std::array<uint8_t, kRecordHeaderSize> encodeRecordHeader(const SpecRecord& record);
// The whole file: every record's header, text and NUL.
std::vector<uint8_t> encodeSpecFile(const ImportSpec& spec);

}  // namespace fiximp
