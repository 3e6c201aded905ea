#include "platform/terminal/stream_backend.h"

#include <cerrno>
#include <utility>

#include "platform/terminal/console_stream.h"

namespace platform {

StreamBackend::StreamBackend(int inputFd, std::FILE* output)
    : input_(inputFd), output_(output), outputIsTerminal_(isTerminal(output)) {}

bool StreamBackend::begin(bool&, std::string& whyNot) {
  whyNot = "the standard streams have no full screen";
  return false;
}

// The stream drops what it could not write, so the reason is kept at once.
void StreamBackend::noteOutputFailure() {
  if (outputError_ == 0) outputError_ = errno != 0 ? errno : EIO;
}

void StreamBackend::flushOutput() {
  if (std::fflush(output_) != 0) noteOutputFailure();
}

void StreamBackend::consoleOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), output_) != bytes.size()) noteOutputFailure();
  // A person watching sees progress lines at once; a file or pipe gets
  // whole buffers (and everything before the program reads or ends).
  if (outputIsTerminal_) flushOutput();
}

int StreamBackend::flushConsoleOutput() {
  flushOutput();
  return outputError_;
}

KeyEvent StreamBackend::readOneKey() {
  flushOutput();
  std::optional<DecodedKey> read = readRawKey(input_);
  if (!read) return {KeyEvent::endOfInput, {}};
  if (read->status != KeyStatus::key) return {KeyEvent::invalid, {}};
  return {KeyEvent::pressed, {read->key.ascii, read->key.code}};
}

KeyEvent StreamBackend::nextKey() {
  if (pending_) return *std::exchange(pending_, std::nullopt);
  return readOneKey();
}

bool StreamBackend::keyWaiting() { return pending_ || inputWaiting(input_); }

void StreamBackend::awaitKey() {
  if (!pending_) pending_ = readOneKey();
}

std::optional<std::string> StreamBackend::readLine(std::size_t limit) {
  flushOutput();
  return readConsoleLine(input_, limit);
}

bool StreamBackend::lineEndEchoed() const {
  return outputIsTerminal_ && isTerminal(input_);
}

StreamBackend& standardStreamBackend() {
  static StreamBackend backend(kStandardInput, stdout);
  return backend;
}

}  // namespace platform
