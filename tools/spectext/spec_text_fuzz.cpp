// Fuzz target for the spec text reader: any bytes as a spec text.
//
// A text that reads without a fault of form has one canonical form, the
// text printed from what was read: that form reads back as the same
// specification and prints as itself. What `spectext write` makes of the
// text, `spectext print` shows as that canonical form, and writing the
// canonical form makes the same spec file again. A text that write refuses
// leaves no spec file behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/spectext/spec_text.h"
#include "tools/spectext/spectext.h"

namespace {

using tangrim_fuzz::readWholeFile;
using tangrim_fuzz::workDirectory;
using tangrim_fuzz::writeWholeFile;

volatile size_t sink;

// spectext write of `text` into `specFile` (removed first): its status.
int writeSpecFile(const std::string& text, const std::string& specFile) {
  const std::string textFile = workDirectory() + "/spec.txt";
  writeWholeFile(textFile, text);
  std::filesystem::remove(specFile);
  std::ostringstream out, err;
  const int status = spectext::runSpectext({"write", textFile, specFile}, out, err);
  if (status != spectext::kDone && status != spectext::kRefused) std::abort();
  if (status == spectext::kRefused && std::filesystem::exists(specFile)) std::abort();
  return status;
}

std::string printSpecFile(const std::string& specFile) {
  std::ostringstream out, err;
  if (spectext::runSpectext({"print", specFile}, out, err) != spectext::kDone) std::abort();
  return out.str();
}

void checkWriteThenPrint(const std::string& text, const std::string& canonical) {
  const std::string first = workDirectory() + "/FIRST.SPC", second = workDirectory() + "/SECOND.SPC";
  if (writeSpecFile(text, first) != spectext::kDone) return;
  if (printSpecFile(first) != canonical) std::abort();
  if (writeSpecFile(canonical, second) != spectext::kDone) std::abort();
  if (readWholeFile(first) != readWholeFile(second)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const spectext::ParsedSpecText parsed = spectext::parseSpecText(text);
  sink = parsed.spec.fieldSpecs.size() + parsed.spec.tableName.view().size();
  if (parsed.error) return 0;

  const std::string canonical = spectext::printSpecText(parsed.spec);
  const spectext::ParsedSpecText reread = spectext::parseSpecText(canonical);
  if (reread.error || !(reread.spec == parsed.spec)) std::abort();
  if (spectext::printSpecText(reread.spec) != canonical) std::abort();
  checkWriteThenPrint(text, canonical);
  return 0;
}
