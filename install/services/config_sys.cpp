#include "install/services/config_sys.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "install/services/answer_side.h"
#include "install/services/file_copy.h"
#include "install/services/file_replace.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "platform/files/dos_file.h"
#include "platform/files/text_file.h"
#include "platform/text/ascii.h"

namespace install {
namespace {

constexpr int kLeastSetting = 20;
// A line is looked at as a read of at most this many characters (its line
// end included) gives it; the rest of a longer line is never a setting.
constexpr std::size_t kLineReadLimit = 127;
constexpr std::string_view kDelimiters = " ,=";

struct Setting {
  std::string_view name;  // in capitals
  bool written = false;
};

// The next token of `rest` (leading delimiters skipped), taken off it; empty
// when none is left. The line end is no delimiter: it stays in the token.
std::string_view nextToken(std::string_view& rest) {
  std::size_t start = rest.find_first_not_of(kDelimiters);
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  std::size_t end = rest.find_first_of(kDelimiters, start);
  std::string_view token = rest.substr(start, end == std::string_view::npos ? end : end - start);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return token;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of the text (blanks and a sign allowed, anything
// after the digits ignored, 0 when there are none), reduced to its low 16
// bits as a signed number.
std::int16_t decimalValue(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::uint16_t value = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) value = static_cast<std::uint16_t>(value * 10 + (text[at] - '0'));
  if (negative) value = static_cast<std::uint16_t>(-value);
  return static_cast<std::int16_t>(value);
}

std::string settingLine(std::string_view name, int value) {
  return std::string(name) + "=" + std::to_string(value) + "\n";
}

// The FILES or BUFFERS line that replaces `line`, or empty when the line is
// none of them and stays as it is.
std::string rewrittenLine(std::string_view line, std::array<Setting, 2>& settings) {
  std::string_view rest = line.substr(0, kLineReadLimit);
  std::string_view name = nextToken(rest);
  for (Setting& setting : settings) {
    if (!platform::equalsInAnyCase(name, setting.name)) continue;
    std::string_view value = nextToken(rest);
    if (value.empty()) return {};
    setting.written = true;
    int raised = decimalValue(value);
    return settingLine(setting.name, raised > kLeastSetting ? raised : kLeastSetting);
  }
  return {};
}

// The new text of CONFIG.SYS (LF line ends) from the old one as read in
// text mode.
std::string rewrittenText(std::string_view text) {
  std::array<Setting, 2> settings = {{{"FILES"}, {"BUFFERS"}}};
  std::string out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string line(text.substr(0, end == std::string_view::npos ? end : end + 1));
    text.remove_prefix(line.size());
    // A last line without its end is read as the next installation will
    // read it once the end is written: "FILES=" there is a FILES line.
    if (!line.ends_with('\n')) line += '\n';
    std::string replaced = rewrittenLine(line, settings);
    out += replaced.empty() ? line : replaced;
  }
  for (const Setting& setting : settings)
    if (!setting.written) out += settingLine(setting.name, kLeastSetting);
  return out;
}

// A CONFIG.SYS that may not be written (read only) is refused before
// anything is put in its place.
void checkWritable(const std::string& path) {
  int fd = platform::openFile(path, platform::OpenMode::ReadWrite);
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", path);
  platform::closeFile(fd);
}

// Whether CONFIG.SYS is there; a look that fails is no "missing file", as
// a new file would then replace the user's own.
bool configSysExists(const std::string& path) {
  if (platform::fileExists(path)) return true;
  if (errno != ENOENT && errno != ENOTDIR) abortOnFailedCall("Cannot open file %s ", path);
  return false;
}

}  // namespace

void updateConfigSys(char drive) {
  std::string configSys = drivePath(drive, "\\CONFIG.SYS");
  std::string backup = drivePath(drive, "\\CONFIG.TGM");
  reportStep(std::string("CONFIG.SYS of drive ") + platform::asciiUpper(drive) + ": FILES and BUFFERS at least 20");
  std::string text;
  if (configSysExists(configSys)) {
    copyFile(backup, configSys);
    checkWritable(configSys);
    text = rewrittenText(platform::decodeText(readWholeFile(backup)));
  } else {
    text = rewrittenText("");
  }
  replaceFile(configSys, platform::encodeText(text) + platform::kEndOfText, "Cannot write file %s ");
}

}  // namespace install
