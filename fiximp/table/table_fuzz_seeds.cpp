// Writes the seed corpus of the table fuzz target: small tables made by the
// library itself. Run by hand when the seeds should change:
//   table_fuzz_seeds fiximp/table/fuzz_corpus
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "platform/dos_path.h"

namespace {

using namespace fiximp;

bool makeTable(const std::string& name, const std::vector<std::string>& fields,
               const std::vector<std::string>& types, const std::vector<std::string>& texts, int records) {
  TableHandle* table = createTable(name, fields, types, 0);
  if (!table) return false;
  for (int r = 0; r < records; ++r) {
    appendBlankRecord(table);
    for (size_t f = 0; f < fields.size(); ++f)
      putFieldText(table, static_cast<int>(f) + 1, texts[(f + static_cast<size_t>(r)) % texts.size()]);
  }
  return closeTable(table) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: table_fuzz_seeds DIRECTORY\n");
    return 2;
  }
  // Made in the directory itself, so that the table names stored are plain.
  std::filesystem::create_directories(argv[1]);
  std::filesystem::current_path(argv[1]);
  platform::initDrives();
  const std::vector<std::string> example = {"Customer", "Amount", "Day"};
  const std::vector<std::string> exampleTypes = {"A20", "$", "D"};
  const std::vector<std::string> texts = {"ACME Ltd", "12.5", "12/25/1990", "-1", "1/1/2000", ""};
  bool ok = makeTable("empty", example, exampleTypes, texts, 0) &&
            makeTable("three", example, exampleTypes, texts, 3) &&
            makeTable("twoblock", example, exampleTypes, texts, 33) &&
            makeTable("types", {"Name", "Count", "Value", "Money", "When"}, {"A1", "S", "N", "$", "D"},
                      {"x", "-7", "3.25", "100", "2/29/2000", ""}, 4) &&
            makeTable("wide", {"A", "B", "C", "D"}, {"A255", "A255", "A255", "A254"}, texts, 2);
  if (!ok) {
    std::fprintf(stderr, "table_fuzz_seeds: %s\n", tableErrorText().c_str());
    return 1;
  }
  return 0;
}
