/*
 * Writes the index file in one go, replacing whatever stood under that name.
 */
#include "tools/diskset/primary_index.h"

#include <array>
#include <fstream>

namespace diskset {

std::string writePrimaryIndex(const std::filesystem::path& index, uint8_t tableStamp) {
  std::array<char, kIndexLength> bytes{};
  bytes[kIndexTableStamp] = static_cast<char>(tableStamp % 255);
  std::ofstream out(index, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), bytes.size());
  // Closed before the stream is tested, so that a failed final flush is reported too.
  out.close();
  return out ? "" : index.string() + ": cannot be written";
}

}  // namespace diskset
