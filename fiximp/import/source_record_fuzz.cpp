// Fuzz target for the source record reader: any bytes as a source file,
// any record length, and the file handed out in reads of any size (as a
// pipe may give it). The records must be those of a plain model of the
// rules: a line ends at CR, LF or CR LF; a tab goes on to the next
// multiple of 8 columns; Ctrl-Z or the end of the file ends the data, and
// a last line without its end is a record when it holds anything; each
// line is cut or padded with blanks to the record length.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/import/source_reader.h"
#include "fiximp/import/source_record.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/file_seam.h"

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr size_t kLongestRecord = 65536;  // what two bytes of the input can ask for

// Hands out at most `most` bytes per read.
class ShortReads : public platform::FileSeam {
 public:
  explicit ShortReads(size_t most) : most_(most) {}
  ssize_t read(int fd, void* buffer, size_t count) override {
    return FileSeam::read(fd, buffer, std::min(count, most_));
  }

 private:
  size_t most_;
};

// The lines of the model, tabs expanded, each cut to the record length
// (the padding is left to the comparison).
std::vector<std::string> modelLines(std::string_view bytes, size_t length) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes seen since the last line end
  for (size_t i = 0; i < bytes.size() && bytes[i] != kCtrlZ; ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line.substr(0, length));
      line.clear();
      open = false;
      continue;
    }
    open = true;
    if (c == '\t')
      line.append(8 - line.size() % 8, ' ');
    else
      line += c;
  }
  if (open) lines.push_back(line.substr(0, length));
  return lines;
}

// The line, then blanks to the end of the record (compared in one go: a
// record may be 65,536 columns).
bool sameRecord(std::string_view record, const std::string& line) {
  static const std::string blanks(kLongestRecord, ' ');
  return record.substr(0, line.size()) == line &&
         record.substr(line.size()) == std::string_view(blanks).substr(0, record.size() - line.size());
}

void checkRecords(const std::string& file, std::string_view bytes, int length) {
  if (!fiximp::openSource(file)) std::abort();
  const std::vector<std::string> expected = modelLines(bytes, static_cast<size_t>(length));
  fiximp::SourceRecordReader reader(length);
  size_t count = 0;
  for (; reader.next(); ++count) {
    const std::string_view record(reader.record(), static_cast<size_t>(reader.recordLength()));
    if (count >= expected.size() || record.size() != static_cast<size_t>(length) ||
        !sameRecord(record, expected[count]))
      std::abort();
  }
  if (count != expected.size() || reader.next()) std::abort();
  fiximp::closeSource();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tangrim_fuzz::FuzzInput input(data, size);
  const int low = input.takeByte();
  const int length = 1 + (low | input.takeByte() << 8);
  const uint8_t mostPerRead = input.takeByte();
  const std::string file = tangrim_fuzz::workDirectory() + "/SOURCE.TXT";
  tangrim_fuzz::writeWholeFile(file, input.rest());
  if (mostPerRead == 0) {
    checkRecords(file, input.rest(), length);
  } else {
    ShortReads seam(mostPerRead);
    platform::ScopedFileSeam inForce(seam);
    checkRecords(file, input.rest(), length);
  }
  return 0;
}
