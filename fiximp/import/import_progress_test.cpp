/*
 * Runs progressText over a table of counts and positions: the share appears when the position is
 * known and the size is above zero, and it stops at 100, so 1200 bytes of 1000 still give 100%.
 */
#include "fiximp/import/import_progress.h"

#include <gtest/gtest.h>

namespace fiximp {
namespace {

TEST(ImportProgress, RecordsAndTheShareOfTheSourceRead) {
  const struct {
    long records;
    long long read, size;
    const char* text;
  } cases[] = {
      {1200, 400, 1000, "1200 records read (40% of the source)"},
      {0, 0, 1000, "0 records read (0% of the source)"},
      {5, 1000, 1000, "5 records read (100% of the source)"},
      {5, 1200, 1000, "5 records read (100% of the source)"},  // the file grew meanwhile
      {7, 123, -1, "7 records read"},                          // a pipe: no size
      {7, 123, 0, "7 records read"},
      {7, -1, 1000, "7 records read"},                         // position unknown
  };
  for (const auto& c : cases) EXPECT_EQ(progressText(c.records, c.read, c.size), c.text);
}

}  // namespace
}  // namespace fiximp
