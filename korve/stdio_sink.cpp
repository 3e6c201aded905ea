/*
 * Writes report text to a C stream and latches the first failure.
 */
#include "korve/stdio_sink.h"

#include <cerrno>
#include <cstring>

namespace korve {

bool StdioSink::write(std::string_view text) {
  if (error_ != 0) return false;
  // Cleared so that a stale value is not taken for this failure; EIO stands in when none is set.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream_) == text.size();
  if (!written || std::fflush(stream_) != 0 || std::ferror(stream_)) error_ = errno ? errno : EIO;
  return error_ == 0;
}

std::string StdioSink::failureText() const { return std::strerror(error_); }

}  // namespace korve
