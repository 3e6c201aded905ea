// Text mode, as the DOS C runtime does it: on reading, CR LF becomes LF and
// a Ctrl+Z ends the data; on writing, LF becomes CR LF. Binary mode (plain
// readFile/writeFile) passes bytes unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z

// Whole texts at once. decodeText stops at the first Ctrl+Z; a CR not
// followed by LF is kept.
std::string decodeText(std::string_view bytes);
std::string encodeText(std::string_view text);

// Reads an open descriptor (which it does not own) in text mode.
class TextReader {
 public:
  explicit TextReader(int fd) : fd_(fd) {}

  // Reads up to count characters; 0 at the end of the data, -1 on failure.
  long read(char* buffer, size_t count);
  // Reads one line, its '\n' included, but at most maxChars characters (the
  // rest of a longer line comes with the next call). False at the end of the
  // data or on failure; failed() tells them apart.
  bool readLine(std::string& line, size_t maxChars = 0x7FFFFFFF);
  bool failed() const { return failed_; }

 private:
  int next();  // next character, -1 at the end or on failure
  bool fill();

  int fd_;
  std::array<char, 4096> buffer_{};
  size_t position_ = 0;
  size_t length_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Writes text to an open descriptor with CR LF line ends. Returns true when
// every byte was written; false with errno set otherwise.
bool writeText(int fd, std::string_view text);

}  // namespace platform
