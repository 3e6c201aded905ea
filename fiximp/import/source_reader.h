// The source reader: hands out the bytes of the one open source file from a
// 32,500-byte buffer, so the system is asked for blocks, never single bytes.
// Shared by the import and the record-length check.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace fiximp {

inline constexpr int kSourceBufferSize = 32500;
inline constexpr int kEndOfSource = -1;

struct SourceReader {
  int file = -1;                     // open read-only, binary; -1 when closed
  unsigned char* buffer = nullptr;   // kSourceBufferSize bytes while open
  int position = 0;                  // next byte in the buffer
  int fill = kEndOfSource;           // valid bytes in the buffer, -1 at end
  bool readsMayWait = false;         // not a regular file: a read may wait for a writer
  bool standardInput = false;        // the file is standard input, which stays open
  long long size = -1;               // a regular file's length at the open, else -1
};

// The one reader of the program: at most one source file is open at a time.
extern SourceReader sourceReader;

// Opens a source file (a DOS path, or a host path as it is). False if it
// cannot be opened; nothing is held then. Out of memory for the buffer is a
// fatal stop.
bool openSource(std::string_view fileName);
// The same for standard input as the source (fiximp --source -).
bool openStandardInputSource();

// How far the source has been read: the bytes handed out so far, and the
// file's size (-1 when it has none, as a pipe or a terminal), for the
// progress of a batch import.
long long sourceBytesRead();
long long sourceSize();

// Refills the buffer and gives its first byte, or -1 at the end of the
// file. A read that fails ends the program with "Read Error".
// Once importInterrupted is set (also while the read waits for data), the
// file ends here: the record being read is finished with the characters
// read so far, like a last line without its carriage return, and the loop
// then stops at the flag.
int refillSource();

// The next byte of the source file (0 to 255), or -1 at its end.
inline int nextSourceByte() {
  SourceReader& r = sourceReader;
  if (r.position < r.fill) return r.buffer[r.position++];
  return refillSource();
}

// The bytes read into the buffer and not yet handed out (empty when the
// buffer is used up), so that a caller can take whole runs of them at once.
inline std::span<const unsigned char> bufferedSourceBytes() {
  const SourceReader& r = sourceReader;
  if (r.position >= r.fill) return {};
  return {r.buffer + r.position, static_cast<size_t>(r.fill - r.position)};
}

// Hands out the first `count` of the buffered bytes.
inline void skipSourceBytes(size_t count) { sourceReader.position += static_cast<int>(count); }

// Releases the buffer and closes the file; harmless when nothing is open.
void closeSource();

}  // namespace fiximp
