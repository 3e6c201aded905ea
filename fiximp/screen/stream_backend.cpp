/*
 * Runs the screen on plain streams: console bytes go to the output unchanged and keys come from
 * the input descriptor. Output is flushed before each read, so a prompt is out before the program
 * blocks. awaitKey parks the event it reads in pending_, and nextKey empties that slot before it
 * reads again.
 */
#include "fiximp/screen/stream_backend.h"

#include <utility>

#include "platform/console_stream.h"

namespace fiximp {

StreamBackend::StreamBackend(int inputFd, std::FILE* output)
    : input_(inputFd), output_(output), outputIsTerminal_(platform::isTerminal(output)) {}

bool StreamBackend::begin(bool&, std::string& whyNot) {
  whyNot = "the standard streams have no full screen";
  return false;
}

void StreamBackend::consoleOutput(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), output_);
  // A person watching sees progress lines at once; a file or pipe gets
  // whole buffers (and everything before the program reads or ends).
  if (outputIsTerminal_) std::fflush(output_);
}

KeyEvent StreamBackend::readOneKey() {
  std::fflush(output_);
  std::optional<platform::DecodedKey> read = platform::readRawKey(input_);
  if (!read) return {KeyEvent::endOfInput, {}};
  if (read->status != platform::KeyStatus::key) return {KeyEvent::invalid, {}};
  return {KeyEvent::pressed, {read->key.ascii, read->key.code}};
}

// The exchange clears the slot, so a parked event is delivered once.
KeyEvent StreamBackend::nextKey() {
  if (pending_) return *std::exchange(pending_, std::nullopt);
  return readOneKey();
}

bool StreamBackend::keyWaiting() { return pending_ || platform::inputWaiting(input_); }

void StreamBackend::awaitKey() {
  // A second wait keeps the parked event; reading again would overwrite and lose it.
  if (!pending_) pending_ = readOneKey();
}

std::optional<std::string> StreamBackend::readLine(std::size_t limit) {
  std::fflush(output_);
  return platform::readConsoleLine(input_, limit);
}

bool StreamBackend::lineEndEchoed() const {
  // With a pipe or file at either end, the typed line end is not echoed to the output.
  return outputIsTerminal_ && platform::isTerminal(input_);
}

StreamBackend& standardStreamBackend() {
  static StreamBackend backend(platform::kStandardInput, stdout);
  return backend;
}

}  // namespace fiximp
