// Helpers shared by the table library's tests: the example table (Customer
// A20, Amount $, Day D) and the bytes of table files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/process/clock.h"

namespace fiximp::testing {

inline const std::vector<std::string> exampleNames = {"Customer", "Amount", "Day"};
inline const std::vector<std::string> exampleTypes = {"A20", "$", "D"};

inline TableHandle* createExample(const std::string& name) {
  return createTable(name, exampleNames, exampleTypes, 0);
}

// Appends `count` records whose fields hold "C<n>", n.5 and 1/<n % 28 + 1>/1990.
inline void appendExampleRecords(TableHandle* table, int count) {
  for (int i = 0; i < count; ++i) {
    long n = appendBlankRecord(table);
    char text[3][32];
    std::snprintf(text[0], sizeof text[0], "C%ld", n);
    std::snprintf(text[1], sizeof text[1], "%ld.5", n);
    std::snprintf(text[2], sizeof text[2], "1/%ld/1990", n % 28 + 1);
    for (int f = 0; f < 3; ++f) putFieldText(table, f + 1, text[f]);
  }
}

// "C" and the number: the customer of record n.
inline std::string customer(long n) {
  char text[32];
  std::snprintf(text, sizeof text, "C%ld", n);
  return text;
}

// The text of field fieldNumber (from 1) of the current record.
inline std::string fieldText(TableHandle* table, int fieldNumber) {
  uint16_t word = tableHeaderOf(table)->typeWords[static_cast<size_t>(fieldNumber - 1)];
  return decodeFieldText(word, fieldBytes(table, fieldNumber));
}

// "" if the table opens and every record n holds what appendExampleRecords
// put there, else what is wrong; `count` is then the table's record count.
inline std::string exampleRecordsProblem(const std::string& name, long& count) {
  TableHandle* table = openTable(name);
  if (!table) return "open: " + tableErrorText() + ": " + tableProblemText();
  count = static_cast<long>(tableHeaderOf(table)->recordCount);
  std::string wrong;
  for (long n = 1; n <= count && wrong.empty(); ++n) {
    if (n > 1 && seekRecord(table, 1, seekFromCurrent) != n)
      wrong = "record " + std::to_string(n) + " cannot be reached";
    else if (fieldText(table, 1) != customer(n) || fieldText(table, 2) != std::to_string(n) + ".5")
      wrong = "record " + std::to_string(n) + " is " + fieldText(table, 1);
  }
  if (closeTable(table) != 0 && wrong.empty()) wrong = "close: " + tableErrorText();
  return wrong;
}

// The changes the corruption sweeps make to each byte in turn, by name.
inline const std::pair<const char*, uint8_t (*)(uint8_t)> byteChanges[] = {
    {"0x00", [](uint8_t) { return uint8_t{0}; }},
    {"0xFF", [](uint8_t) { return uint8_t{0xFF}; }},
    {"inverted", [](uint8_t b) { return static_cast<uint8_t>(~b); }},
};

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The header of the example table created under the name sales, row by row
// of 16 bytes: "xx" marks bytes that are not significant, "ss" the stamp.
inline const char* const exampleHeaderRows[] = {
    "20 00 D1 00 02 01 00 00 00 00 00 00 00 00 00 00",
    "00 00 xx xx 01 00 00 00 00 00 00 00 00 00 00 00",
    "00 03 00 00 00 00 00 00 00 00 01 00 00 ss ss 00",
    "xx xx xx xx xx xx xx xx 00 01 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 01 14 05 08 02 04 xx xx",
    "xx xx xx xx xx xx xx xx xx xx xx xx xx xx 53 41",
    "4C 45 53 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00 00 43 75 73",
    "74 6F 6D 65 72 00 41 6D 6F 75 6E 74 00 44 61 79",
    "00",
};

// "" if `bytes` are the example header with stamp `stamp`, else the first
// difference.
inline std::string exampleHeaderMismatch(const std::vector<uint8_t>& bytes, uint8_t stamp) {
  size_t at = 0;
  for (const char* row : exampleHeaderRows) {
    for (const char* p = row; *p; p += p[2] ? 3 : 2, ++at) {
      std::string token(p, 2);
      if (at >= bytes.size()) return "header ends at " + std::to_string(at);
      if (token == "xx") continue;
      int expected = token == "ss" ? stamp : std::stoi(token, nullptr, 16);
      if (bytes[at] != expected)
        return "byte " + std::to_string(at) + " is " + std::to_string(bytes[at]) + ", expected " +
               std::to_string(expected);
    }
  }
  if (bytes.size() != at) return "header is " + std::to_string(bytes.size()) + " bytes long";
  return "";
}

// A clock at 10:12:34.56, whose table stamp is (12 * 34 * 56) % 10000 % 255 = 43.
inline platform::LocalTime fixedClock() {
  return platform::LocalTime{1990, 12, 25, 10, 12, 34, 56};
}
inline constexpr uint8_t fixedClockStamp = 43;

}  // namespace fiximp::testing
