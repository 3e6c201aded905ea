// Fuzz target: arbitrary bytes as a table file (the first byte picks the
// encoding), listed in CSV and written into an in-memory SQLite database.
// Whatever the bytes, each run ends with one of tabread's statuses, and
// what it prints is well-formed UTF-8 with no control character but the
// line ends.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/files/dos_path.h"
#include "tools/tabread/tabread.h"
#include "tools/tabread/text_encoding.h"

namespace {

volatile size_t sink;

// Well-formed UTF-8 reads back as itself; controls other than '\n' must
// not be there (the C1 controls are C2 80 to C2 9F).
void checkShown(const std::string& text) {
  std::string decoded;
  tabread::appendAsUtf8(decoded, text, tabread::TextEncoding::Utf8);
  if (decoded != text) std::abort();
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) std::abort();
  for (size_t at = text.find('\xC2'); at != std::string::npos; at = text.find('\xC2', at + 1))
    if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F) std::abort();
}

int run(const std::vector<std::string>& args, std::string& out) {
  std::ostringstream outStream, errStream;
  const int status = tabread::runTabread(args, outStream, errStream);
  if (status < 0 || status > 3) std::abort();
  out = outStream.str();
  sink = sink + out.size() + errStream.str().size();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kEncodings[] = {"cp437", "latin1", "utf-8"};
  const std::string encoding = kEncodings[data[0] % 3];
  static const std::string path = [] {
    platform::initDrives();
    return tangrim_fuzz::workDirectory() + "/fuzz.db";
  }();
  tangrim_fuzz::writeWholeFile(path, {reinterpret_cast<const char*>(data) + 1, size - 1});
  std::string out;
  run({"--encoding", encoding, "--csv", path}, out);
  checkShown(out);
  run({"--encoding", encoding, path}, out);
  checkShown(out);
  run({"--encoding", encoding, "--sqlite", ":memory:", path}, out);
  if (!out.empty()) std::abort();
  std::filesystem::remove(path);
  return 0;
}
