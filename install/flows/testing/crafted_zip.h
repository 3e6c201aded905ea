// ZIP archives written byte by byte, for end-to-end tests that hand the
// installer what no honest disk set holds: names with control characters,
// members whose headers declare less, or far more, than they hold. Members
// are stored (not compressed), with their true CRC; a declared size of
// 4 GiB or more is written in a ZIP64 extra field.
//
// Layout written, all little-endian (sizes in bytes):
//   local header      30 + name + extra   signature 0x04034b50
//   member data       as given
//   central header    46 + name + extra   signature 0x02014b50
//   end of directory  22                  signature 0x06054b50
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace install::testing {

struct CraftedMember {
  std::string name;
  std::string data;
  std::uint64_t declaredSize;  // the uncompressed size the headers claim
};

namespace crafted_zip_detail {

constexpr std::uint32_t kLocalSignature = 0x04034b50, kCentralSignature = 0x02014b50,
                        kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersion = 45;  // ZIP64 aware
constexpr std::uint16_t kZip64Tag = 0x0001;
constexpr std::uint32_t kInZip64 = 0xFFFFFFFF;
constexpr std::uint16_t kDosDate = 0x21;  // 1980-01-01

inline void put16(std::string& out, std::uint16_t value) {
  for (int i = 0; i < 2; ++i) out += static_cast<char>(value >> (8 * i));
}
inline void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}
inline void put64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(value >> (8 * i));
}

inline std::uint32_t crc32(const std::string& data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The fields both headers share from "version needed" to the name's length.
inline void putCommonFields(std::string& out, const CraftedMember& member, bool zip64, std::uint16_t extraLength) {
  put16(out, kVersion);
  put16(out, 0);  // flags
  put16(out, 0);  // stored
  put16(out, 0);  // time
  put16(out, kDosDate);
  put32(out, crc32(member.data));
  put32(out, zip64 ? kInZip64 : static_cast<std::uint32_t>(member.data.size()));
  put32(out, zip64 ? kInZip64 : static_cast<std::uint32_t>(member.declaredSize));
  put16(out, static_cast<std::uint16_t>(member.name.size()));
  put16(out, extraLength);
}

}  // namespace crafted_zip_detail

inline std::string craftedZip(const std::vector<CraftedMember>& members) {
  using namespace crafted_zip_detail;
  std::string out, central;
  for (const CraftedMember& member : members) {
    const bool zip64 = member.declaredSize >= kInZip64;
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    put32(out, kLocalSignature);
    putCommonFields(out, member, zip64, zip64 ? 20 : 0);
    out += member.name;
    if (zip64) {
      put16(out, kZip64Tag);
      put16(out, 16);
      put64(out, member.declaredSize);
      put64(out, member.data.size());
    }
    out += member.data;

    put32(central, kCentralSignature);
    put16(central, kVersion);  // made by
    putCommonFields(central, member, zip64, zip64 ? 28 : 0);
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, zip64 ? kInZip64 : offset);
    central += member.name;
    if (zip64) {
      put16(central, kZip64Tag);
      put16(central, 24);
      put64(central, member.declaredSize);
      put64(central, member.data.size());
      put64(central, offset);
    }
  }
  const std::uint32_t directoryAt = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, kEndSignature);
  put16(out, 0);  // this disk
  put16(out, 0);  // the directory's disk
  put16(out, static_cast<std::uint16_t>(members.size()));  // entries on this disk
  put16(out, static_cast<std::uint16_t>(members.size()));  // entries in all
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, directoryAt);
  put16(out, 0);  // comment
  return out;
}

}  // namespace install::testing
