// Runs the record-length scan of the Length selection on one source file,
// without the screen, and prints the record count and the greatest length.
//   length_scan_bench SOURCEFILE
#include <cstdio>

#include "fiximp/import/source_reader.h"
#include "fiximp/spec/record_length_scan.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: length_scan_bench SOURCEFILE\n");
    return 2;
  }
  if (!fiximp::openSource(argv[1])) {
    std::fprintf(stderr, "length_scan_bench: cannot open %s\n", argv[1]);
    return 1;
  }
  const fiximp::RecordLengthScan scan = fiximp::scanRecordLengths();
  fiximp::closeSource();
  std::printf("%ld %d\n", scan.records, scan.greatestLength);
  return 0;
}
