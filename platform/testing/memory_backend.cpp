/*
 * Stands in for a terminal: scripted events queue up and are handed out in order, while shown
 * cells and console bytes are kept for the test to inspect. Traffic is counted against the cells
 * last shown, even when the read-back functions look at the program's own cells instead. A wait on
 * an empty script throws, so a test cannot hang.
 */
#include "platform/testing/memory_backend.h"

#include <algorithm>

#include "platform/terminal/cell_buffer.h"
#include "platform/text/cp437.h"

namespace platform::testing {
namespace {

// keyAvailable() asked this often in a row with no key scripted is a loop
// waiting for a key that will never come.
constexpr int kIdlePollLimit = 100000;

// With nothing but blanks, find_last_not_of() gives npos, and adding 1 wraps to 0, so the whole
// text is erased.
std::string trimRight(std::string text, char blank) {
  text.erase(text.find_last_not_of(blank) + 1);
  return text;
}

}  // namespace

MemoryBackend::MemoryBackend(bool colour, const Cells* truth) : colour_(colour), truth_(truth) {}

void MemoryBackend::pushKey(PcKey key) { keys_.push_back({KeyEvent::pressed, key}); }

void MemoryBackend::pushKeys(std::initializer_list<PcKey> keys) {
  for (PcKey key : keys) pushKey(key);
}

void MemoryBackend::typeText(std::string_view text) {
  for (char c : text) pushKey({true, static_cast<unsigned char>(c)});
}

void MemoryBackend::pushInvalidKey() { keys_.push_back({KeyEvent::invalid, {}}); }

void MemoryBackend::pushEndOfInput() { keys_.push_back({KeyEvent::endOfInput, {}}); }

std::string MemoryBackend::rowText(int row) const {
  std::string bytes;
  for (int column = 0; column < kScreenColumns; ++column) bytes += static_cast<char>(character(row, column));
  return cp437ToUtf8(trimRight(bytes, ' '));
}

std::vector<std::string> MemoryBackend::screenText() const {
  std::vector<std::string> rows;
  for (int row = 0; row < kScreenRows; ++row) rows.push_back(rowText(row));
  return rows;
}

unsigned char MemoryBackend::character(int row, int column) const {
  return CellBuffer::inside(row, column) ? readBack()[row * kScreenColumns + column].character : 0;
}

unsigned char MemoryBackend::attribute(int row, int column) const {
  return CellBuffer::inside(row, column) ? readBack()[row * kScreenColumns + column].attribute : 0;
}

std::string MemoryBackend::attributeRow(int row) const {
  std::string letters;
  for (int column = 0; column < kScreenColumns; ++column) {
    unsigned char value = attribute(row, column);
    letters += value == kNormalAttribute ? '.' : value == kReverseAttribute ? 'R' : '?';
  }
  return trimRight(letters, '.');
}

bool MemoryBackend::begin(bool& colour, std::string&) {
  colour = colour && colour_;
  fullScreen_ = true;
  return true;
}

// Compares every cell and ignores the mask of changed rows, so a cell sent again unchanged is not
// counted. An update that changes nothing still adds to updates_.
void MemoryBackend::show(const Cells& cells, std::uint32_t, Cursor cursor) {
  ++updates_;
  cursor_ = cursor;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].character == shown_[i].character && cells[i].attribute == shown_[i].attribute) continue;
    ++cellsChanged_;
    shown_[i] = cells[i];
  }
}

void MemoryBackend::consoleOutput(std::string_view bytes) {
  transcript_.append(bytes);
  bells_ += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
}

// A scripted end of input is taken off the queue like a key, so asking again after it throws if
// nothing follows.
KeyEvent MemoryBackend::nextKey() {
  idlePolls_ = 0;
  if (keys_.empty()) throw ScriptedKeysExhausted();
  const KeyEvent event = keys_.front();
  keys_.pop_front();
  return event;
}

// Only polls in a row count: a waiting key or a call of nextKey() starts the count again. The poll
// after kIdlePollLimit idle ones throws.
bool MemoryBackend::keyWaiting() {
  if (!keys_.empty()) {
    idlePolls_ = 0;
    return true;
  }
  if (++idlePolls_ > kIdlePollLimit) throw ScriptedKeysExhausted();
  return false;
}

void MemoryBackend::awaitKey() {
  if (keys_.empty()) throw ScriptedKeysExhausted();
}

}  // namespace platform::testing
