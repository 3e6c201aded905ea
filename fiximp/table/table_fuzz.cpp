// Fuzz target: arbitrary bytes salvaged as a damaged table, then opened as
// a table file, walked both ways, appended to and closed. Whatever the
// bytes, every operation must end in success or a code; the salvage must
// leave the file as it was and give only whole records; and records that
// were appended and closed without a failure must read back exactly from
// the reopened table.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_salvage.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/dos_path.h"
#include "platform/testing/no_sync_file_seam.h"

namespace {

using namespace fiximp;

volatile size_t sink;

// The table's name (no extension) in the fuzz process's own directory.
const std::string& tableName() {
  static const std::string name = [] {
    platform::initDrives();
    return tangrim_fuzz::workDirectory() + "/t";
  }();
  return name;
}

std::vector<uint8_t> currentRecord(TableHandle* table) {
  std::vector<uint8_t> bytes;
  const TableHeader* header = tableHeaderOf(table);
  for (int f = 1; f <= header->fieldCount; ++f) {
    auto field = fieldBytes(table, f);
    sink = sink + decodeFieldText(header->typeWords[static_cast<size_t>(f - 1)], field).size();
    bytes.insert(bytes.end(), field.begin(), field.end());
  }
  return bytes;
}

void walk(TableHandle* table, int32_t step, uint32_t limit) {
  for (uint32_t k = 1; k < limit && seekRecord(table, step, seekFromCurrent) > 0; ++k)
    currentRecord(table);
}

// Appends up to three records with texts of every type; the bytes of those
// that were appended.
std::vector<std::vector<uint8_t>> appendRecords(TableHandle* table) {
  static const char* const texts[] = {"12.5", "Z", "12/25/90", "-7", "", "1/1/2000", "ABC"};
  std::vector<std::vector<uint8_t>> appended;
  for (int r = 0; r < 3 && appendBlankRecord(table) > 0; ++r) {
    for (int f = 1; f <= tableHeaderOf(table)->fieldCount; ++f)
      putFieldText(table, f, texts[(f + r) % 7]);
    appended.push_back(currentRecord(table));
  }
  return appended;
}

// The salvage reads only, and every record it gives is one record long.
void checkSalvage(const std::string& name, std::string_view bytes) {
  SalvageResult result = salvageTable(name + ".db", [](const TableHeader& header, std::span<const uint8_t> record) {
    if (record.size() != header.recordSize) std::abort();
    sink = sink + record[0];
    return true;
  });
  if (result.records > 0 && !result.headerRead) std::abort();
  if (tangrim_fuzz::readWholeFile(name + ".db") != bytes) std::abort();
}

void checkReadBack(const std::string& name, const std::vector<std::vector<uint8_t>>& appended,
                   uint32_t count) {
  TableHandle* table = openTable(name);
  if (!table || seekRecord(table, 0, seekFromLast) != static_cast<long>(count)) std::abort();
  for (size_t i = appended.size(); i-- > 0;) {
    if (currentRecord(table) != appended[i]) std::abort();
    if (i > 0 && seekRecord(table, -1, seekFromCurrent) < 0) std::abort();
  }
  if (closeTable(table) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::testing::NoSyncFileSeam noSync;  // what the files hold, not their durability
  static platform::ScopedFileSeam scoped(noSync);
  const std::string& name = tableName();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tangrim_fuzz::writeWholeFile(name + ".db", bytes);
  checkSalvage(name, bytes);
  TableHandle* table = openTable(name);
  if (!table) {
    std::filesystem::remove(name + ".db");
    return 0;
  }
  uint32_t count = tableHeaderOf(table)->recordCount;
  if (count != 0) {
    currentRecord(table);
    walk(table, 1, count);
    if (seekRecord(table, 0, seekFromLast) > 0) walk(table, -1, count);
  }
  auto appended = appendRecords(table);
  bool clean = lastTableError == 0 || appended.size() == 3;
  uint32_t total = tableHeaderOf(table)->recordCount;
  if (closeTable(table) != 0) {
    if (closeTable(table) != 0) std::abort();  // no file fault here: a second close must succeed
    clean = false;
  }
  if (clean && !appended.empty()) checkReadBack(name, appended, total);
  std::filesystem::remove(name + ".db");
  return 0;
}
