/*
 * Builds import specs for the end-to-end tests and runs the real fiximp and tabread binaries with
 * a scratch directory as their working directory. A test writes its spec and source files first,
 * then starts a program and looks at the Outcome. fiximp() is startFiximp() followed by finish(),
 * so a test that needs the running child or its own child setup calls startFiximp() itself.
 * claimEveryBlockNumber() works on a table that already exists.
 */
#include "fiximp/shell/testing/testing_e2e.h"

#include <filesystem>

#include "fiximp/spec/spec_file.h"
#include "fiximp/table/table_header.h"
#include "platform/text/byte_order.h"

namespace fiximp::testing {

ImportSpec makeSpec(const char* table, const char* action, const char* source,
                    const char* recordLength, const std::vector<FieldLayout>& fields) {
  ImportSpec spec;
  spec.tableName.assign(table);
  spec.action.assign(action);
  spec.sourceFileName.assign(source);
  spec.recordLength.assign(recordLength);
  for (const FieldLayout& layout : fields) {
    FieldSpec& field = spec.fieldSpecs.emplace_back();
    field.fieldName.assign(layout.name);
    field.fieldType.assign(layout.type);
    field.startPosition.assign(layout.start);
    field.fieldLength.assign(layout.length);
  }
  return spec;
}

void ScratchDir::writeSpec(const std::string& name, const ImportSpec& spec) const {
  writeSpecFile((path() / name).string(), spec);
}

StartedChild ScratchDir::startFiximp(const std::vector<std::string>& args,
                                     const std::vector<std::string>& env, const ChildSetup& setup,
                                     Output output) const {
  return platform::testing::startProgram(FIXIMP_BINARY, args, {path(), env, setup, output});
}

Outcome ScratchDir::fiximp(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, Output output) const {
  return startFiximp(args, env, {}, output).finish();
}

Outcome ScratchDir::tabread(const std::vector<std::string>& args, const ChildSetup& setup) const {
  return platform::testing::runProgram(TABREAD_BINARY, args, {path(), {}, setup, Output::Collected});
}

// Makes a table look as if all 65535 block numbers were taken, without importing enough records to
// fill it.
void claimEveryBlockNumber(const ScratchDir& dir, const std::string& name) {
  namespace hl = header_layout;
  std::string table = dir.read(name);
  auto* bytes = reinterpret_cast<uint8_t*>(table.data());
  platform::byte_order::storeLe16(bytes + hl::usedBlocks, 0xFFFF);
  platform::byte_order::storeLe16(bytes + hl::fileBlocks, 0xFFFF);
  dir.write(name, table);
  const uintmax_t blockBytes = uintmax_t{bytes[hl::blockSizeKB]} * 1024;
  const uintmax_t headerBytes = platform::byte_order::loadLe16(bytes + hl::headerSize);
  // Must follow dir.write(), which puts back the short file. The length has to agree with the
  // header: with a 2048-byte header and 1 KB blocks, 2048 + 65535 * 1024 = 67109888 bytes.
  std::filesystem::resize_file(dir.path() / name, headerBytes + 0xFFFF * blockBytes);
}

}  // namespace fiximp::testing
