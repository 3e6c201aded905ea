#include "install/flows/sort_order_stamp.h"

#include <array>
#include <optional>

#include "install/services/installer_exit.h"
#include "install/services/source_file.h"
#include "platform/files/dos_file.h"

namespace install {
namespace {

constexpr char kQuote = '"';
constexpr std::string_view kPlainSortOrder = "ascii";
// The read failures name the product's file, whatever the path read.
constexpr std::string_view kShownSortOrderFile = "TANGRIM.SOR";

// The text between the first two double quotes of the head, if both are
// there.
std::optional<std::string_view> quotedName(std::string_view head) {
  std::size_t open = head.find(kQuote);
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t close = head.find(kQuote, open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return head.substr(open + 1, close - open - 1);
}

}  // namespace

std::uint16_t sortOrderStampOf(std::string_view name) {
  if (name == kPlainSortOrder) return 0;
  std::uint16_t stamp = 0;
  for (char c : name) stamp = static_cast<std::uint16_t>(stamp + static_cast<std::int8_t>(c));
  return stamp;
}

std::uint16_t readSortOrderName(std::string_view path) {
  // Only read: the sort-order files of the distribution disks may well be
  // on read-only media.
  int fd = openSourceFile(path);
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", path);
  std::array<char, kSortOrderHeadSize> head{};
  long got = platform::readFull(fd, head.data(), head.size());
  platform::closeFile(fd);
  if (got != static_cast<long>(head.size())) abortInstallation("Cannot read file %s ", kShownSortOrderFile);
  std::optional<std::string_view> name = quotedName(std::string_view(head.data(), head.size()));
  if (!name) abortInstallation("Cannot read file %s ", kShownSortOrderFile);
  sortOrderStamp = sortOrderStampOf(*name);
  return sortOrderStamp;
}

}  // namespace install
