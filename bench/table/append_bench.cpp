// Appending to a table: creates a table of the example's three fields
// (Customer A20, Amount $, Day D) in a temporary directory, appends
// RECORDS records (default 1,000,000) and puts all three fields of each,
// then closes it. Prints records per second and the peak resident size.
//
//   table_append_bench [RECORDS] [DIRECTORY]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "platform/files/dos_path.h"

namespace {

using namespace fiximp;

// A ring of distinct value texts made beforehand, so that making them is
// not part of what is measured.
struct Texts {
  std::vector<std::string> customer, amount, day;
};

Texts makeTexts(int count) {
  Texts t;
  char text[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "Customer %05d", i);
    t.customer.push_back(text);
    std::snprintf(text, sizeof text, "%d.%02d", i * 37 % 100000 - 50000, i % 100);
    t.amount.push_back(text);
    std::snprintf(text, sizeof text, "%d/%d/%d", i % 12 + 1, i % 28 + 1, 1900 + i % 200);
    t.day.push_back(text);
  }
  return t;
}

long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::string base = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/table_bench.XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("table_append_bench: mkdtemp");
    return 1;
  }
  platform::initDrives();
  const Texts texts = makeTexts(1024);
  const std::vector<std::string> names = {"Customer", "Amount", "Day"}, types = {"A20", "$", "D"};
  long rssBefore = peakRssKiB();

  auto start = std::chrono::steady_clock::now();
  TableHandle* table = createTable(pattern + "/bench", names, types, 0);
  bool ok = table != nullptr;
  for (long i = 0; ok && i < records; ++i) {
    size_t k = static_cast<size_t>(i) % texts.customer.size();
    ok = appendBlankRecord(table) == i + 1 && putFieldText(table, 1, texts.customer[k]) &&
         putFieldText(table, 2, texts.amount[k]) && putFieldText(table, 3, texts.day[k]);
  }
  ok = ok && closeTable(table) == 0;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  long fileBytes = static_cast<long>(std::filesystem::file_size(pattern + "/bench.db"));
  std::filesystem::remove_all(pattern);
  if (!ok) {
    std::fprintf(stderr, "table_append_bench: failed: %s\n", tableErrorText().c_str());
    return 1;
  }
  std::printf("records:        %ld\n", records);
  std::printf("seconds:        %.3f\n", seconds);
  std::printf("records/s:      %.0f\n", static_cast<double>(records) / seconds);
  std::printf("table file:     %ld bytes\n", fileBytes);
  std::printf("peak RSS:       %ld KiB (%ld KiB before the table)\n", peakRssKiB(), rssBefore);
  return 0;
}
