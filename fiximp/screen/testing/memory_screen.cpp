/*
 * Plays the terminal for tests: keys come from a queue filled beforehand, and output is kept for
 * reading back. The cell and row readers look at screenCells(), while show() compares each update
 * with the copy in shown_ to count what changed. Asking for a key when the queue is empty throws
 * instead of blocking.
 */
#include "fiximp/screen/testing/memory_screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace fiximp {
namespace {

// keyAvailable() asked this often in a row with no key scripted is a loop
// waiting for a key that will never come.
constexpr int kIdlePollLimit = 100000;

std::string trimRight(std::string text, char blank) {
  // For text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text goes.
  text.erase(text.find_last_not_of(blank) + 1);
  return text;
}

}  // namespace

MemoryScreen::MemoryScreen(bool colour) : colour_(colour) {
  useScreenBackend(this);
  shown_ = screenCells();
}

MemoryScreen::~MemoryScreen() { useScreenBackend(nullptr); }

void MemoryScreen::pushKey(Key key) { keys_.push_back(key); }

void MemoryScreen::pushKeys(std::initializer_list<Key> keys) {
  for (Key key : keys) pushKey(key);
}

void MemoryScreen::typeText(std::string_view text) {
  // The cast keeps characters above 127 from becoming negative where char is signed.
  for (char c : text) pushKey({true, static_cast<unsigned char>(c)});
}

void MemoryScreen::pushEndOfInput() { keys_.push_back(std::nullopt); }

std::string MemoryScreen::rowText(int row) const {
  std::string bytes;
  for (int column = 0; column < kScreenColumns; ++column) bytes += static_cast<char>(character(row, column));
  // Trimmed while a cell is still one byte; in UTF-8 a character may take several.
  return platform::cp437ToUtf8(trimRight(bytes, ' '));
}

std::vector<std::string> MemoryScreen::screenText() const {
  std::vector<std::string> rows;
  for (int row = 0; row < kScreenRows; ++row) rows.push_back(rowText(row));
  return rows;
}

unsigned char MemoryScreen::character(int row, int column) const {
  return CellScreen::inside(row, column) ? screenCells()[row * kScreenColumns + column].character : 0;
}

unsigned char MemoryScreen::attribute(int row, int column) const {
  return CellScreen::inside(row, column) ? screenCells()[row * kScreenColumns + column].attribute : 0;
}

std::string MemoryScreen::attributeRow(int row) const {
  std::string letters;
  for (int column = 0; column < kScreenColumns; ++column) {
    unsigned char value = attribute(row, column);
    letters += value == kNormalAttribute ? '.' : value == kReverseAttribute ? 'R' : '?';
  }
  // A row in the normal attribute throughout gives an empty string.
  return trimRight(letters, '.');
}

bool MemoryScreen::begin(bool& colour, std::string&) {
  colour = colour_;
  fullScreen_ = true;
  return true;
}

void MemoryScreen::show(const Cells& cells, std::uint32_t, CursorState) {
  ++updates_;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].character == shown_[i].character && cells[i].attribute == shown_[i].attribute) continue;
    ++cellsChanged_;
    shown_[i] = cells[i];
  }
}

void MemoryScreen::consoleOutput(std::string_view bytes) {
  transcript_.append(bytes);
  bells_ += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
}

KeyEvent MemoryScreen::nextKey() {
  idlePolls_ = 0;
  if (keys_.empty()) throw ScriptedKeysExhausted();
  std::optional<Key> key = keys_.front();
  keys_.pop_front();
  // The empty optional is the mark left by pushEndOfInput; it is used up once, like a key.
  if (!key) return {KeyEvent::endOfInput, {}};
  return {KeyEvent::pressed, *key};
}

bool MemoryScreen::keyWaiting() {
  if (!keys_.empty()) {
    idlePolls_ = 0;
    return true;
  }
  // The first 100000 empty polls in a row return false and the next one throws; nextKey or a
  // waiting key restarts the count.
  if (++idlePolls_ > kIdlePollLimit) throw ScriptedKeysExhausted();
  return false;
}

void MemoryScreen::awaitKey() {
  if (keys_.empty()) throw ScriptedKeysExhausted();
}

}  // namespace fiximp
