// Fuzz target for the spec-file decoder: any input must decode without a
// fault, and any file accepted as valid, written back and read again, must
// give the same specification and the same bytes.
#include <cstdint>
#include <cstdlib>

#include "fiximp/spec/spec_file_format.h"

namespace {
volatile size_t sink;  // keeps the decoded result alive for the optimiser
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fiximp;
  ImportSpec spec;
  const SpecReadResult result = decodeSpecFile({data, size}, spec);
  sink = spec.fieldSpecs.size() + spec.tableName.view().size();
  if (result != SpecReadResult::Valid) return 0;

  const std::vector<uint8_t> written = encodeSpecFile(spec);
  ImportSpec reread;
  if (decodeSpecFile(written, reread) != SpecReadResult::Valid) std::abort();
  if (!(reread == spec)) std::abort();
  if (encodeSpecFile(reread) != written) std::abort();
  return 0;
}
