// Text-mode translation: decoding and encoding side by side, then the
// descriptor-level reader and writer.
#include "platform/files/text_file.h"

#include "platform/files/dos_file.h"

namespace platform {

std::string decodeText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == kEndOfText) break;
    // Drops the CR only; the LF is added on the next turn. In "b\r\r\n" the first CR is followed
    // by another CR and stays, giving "b\r\n".
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += c;
  }
  return text;
}

std::string encodeText(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// Overwrites the buffer, so it may be called only when every character in it has been used. Once
// the end or a failure is recorded, no further read is made.
bool TextReader::fill() {
  if (ended_ || failed_) return false;
  long got = readFile(fd_, buffer_.data(), buffer_.size());
  if (got <= 0) {
    (got < 0 ? failed_ : ended_) = true;
    return false;
  }
  position_ = 0;
  length_ = static_cast<size_t>(got);
  return true;
}

int TextReader::next() {
  for (;;) {
    if (position_ == length_ && !fill()) return -1;
    char c = buffer_[position_++];
    if (c == kEndOfText) {
      ended_ = true;
      // Throws away what the buffer holds after the Ctrl+Z, so later calls go to fill(), which
      // refuses because ended_ is set.
      position_ = length_ = 0;
      return -1;
    }
    if (c != '\r') return static_cast<unsigned char>(c);
    // A CR pairs with the LF after it, even across a buffer boundary.
    if (position_ == length_ && !fill()) return '\r';
    // Before an LF the CR is dropped, and the next turn returns the LF, which is still in the
    // buffer.
    if (buffer_[position_] != '\n') return '\r';
  }
}

long TextReader::read(char* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    int c = next();
    if (c < 0) break;
    buffer[done++] = static_cast<char>(c);
  }
  // Characters that came before a failure are handed over first; the next call then returns -1.
  return (failed_ && done == 0) ? -1 : static_cast<long>(done);
}

bool TextReader::readLine(std::string& line, size_t maxChars) {
  line.clear();
  while (line.size() < maxChars) {
    int c = next();
    if (c < 0) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  // A last line without '\n' still counts, but a piece cut short by a failure gives false,
  // although `line` holds it.
  return !line.empty() && !failed_;
}

bool writeText(int fd, std::string_view text) {
  std::string bytes = encodeText(text);
  return writeFile(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
}

}  // namespace platform
