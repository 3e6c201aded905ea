// Helpers for the tests that run the real fiximp and tabread binaries in a
// scratch directory (drive C:), with standard input from /dev/null.
#pragma once

#include <string>
#include <vector>

#include "fiximp/spec/import_spec.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"

namespace fiximp::testing {

using platform::testing::ChildSetup;
using platform::testing::Outcome;
using platform::testing::Output;
using platform::testing::StartedChild;

struct FieldLayout {
  const char *name, *type, *start, *length;
};

// A specification of table, action, source file, record length and fields.
ImportSpec makeSpec(const char* table, const char* action, const char* source,
                    const char* recordLength, const std::vector<FieldLayout>& fields);

// A scratch directory that the programs run in; env holds NAME=VALUE
// additions to their environment.
class ScratchDir : public platform::testing::ScratchDirectory {
 public:
  void writeSpec(const std::string& name, const ImportSpec& spec) const;

  StartedChild startFiximp(const std::vector<std::string>& args,
                           const std::vector<std::string>& env = {}, const ChildSetup& setup = {},
                           Output output = Output::Collected) const;
  Outcome fiximp(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 Output output = Output::Collected) const;
  Outcome tabread(const std::vector<std::string>& args, const ChildSetup& setup = {}) const;
};

// Makes the table file `name` in `dir` claim every block number (its file
// grown, sparse, to the length those blocks take): the next block it would
// add has no number left.
void claimEveryBlockNumber(const ScratchDir& dir, const std::string& name);

}  // namespace fiximp::testing
