// A report sink on a C stdio stream (standard output, standard error).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "korve/report.h"

namespace korve {

class StdioSink : public ReportSink {
 public:
  explicit StdioSink(std::FILE* stream) : stream_(stream) {}

  // Writes the bytes unchanged and flushes them at once, so that a full disk
  // or a closed stream is noticed at the first line, not at the end of a
  // long run.
  bool write(std::string_view text) override;
  std::string failureText() const override;

 private:
  std::FILE* stream_;
  int error_ = 0;  // errno of the first failure; 0 while the stream is sound
};

}  // namespace korve
