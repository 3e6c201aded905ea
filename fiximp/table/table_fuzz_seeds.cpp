// Writes the seed corpus of the table fuzz target: small tables made by the
// library itself. Run by hand when the seeds should change:
//   table_fuzz_seeds fiximp/table/fuzz_corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "platform/files/dos_path.h"

namespace {

using namespace fiximp;

bool makeTable(const std::string& name, const std::vector<std::string>& fields,
               const std::vector<std::string>& types, const std::vector<std::string>& texts,
               int records) {
  TableHandle* table = createTable(name, fields, types, 0);
  if (!table) return false;
  for (int r = 0; r < records; ++r) {
    appendBlankRecord(table);
    for (size_t f = 0; f < fields.size(); ++f)
      putFieldText(table, static_cast<int>(f) + 1,
                   texts[(f + static_cast<size_t>(r)) % texts.size()]);
  }
  return closeTable(table) == 0;
}

// A copy of `from` with the bytes at `offset` replaced: a damaged table.
void writeDamaged(const std::string& from, const std::string& to, size_t offset,
                  const std::vector<uint8_t>& bytes) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
  for (size_t i = 0; i < bytes.size() && offset + i < data.size(); ++i)
    data[offset + i] = static_cast<char>(bytes[i]);
  std::ofstream(to, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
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
            makeTable("types", {"Name", "Count", "Value", "Money", "When"},
                      {"A1", "S", "N", "$", "D"}, {"x", "-7", "3.25", "100", "2/29/2000", ""}, 4) &&
            makeTable("wide", {"A", "B", "C", "D"}, {"A255", "A255", "A255", "A254"}, texts, 2);
  // Block 1 of "three" (at 209) claims a next block although it is the last.
  if (ok) writeDamaged("three.db", "three_last_block_linked.db", 209, {0xFF, 0xFF});
  if (!ok) {
    std::fprintf(stderr, "table_fuzz_seeds: %s\n", tableErrorText().c_str());
    return 1;
  }
  return 0;
}
