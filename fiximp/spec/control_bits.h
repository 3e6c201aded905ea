// Where the control bytes (below 32) lie in 64 bytes, as one bit each, so
// that the record-length scan can walk from line end to line end without
// looking at the bytes between. On x86-64 sixteen bytes are tested per step
// (SSE2); elsewhere eight, in the bits of a 64-bit word. The portable form
// is always compiled, so that tests can hold the two against each other.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fiximp::control_bits {

inline constexpr int kBytesPerMask = 64;

namespace portable {

// Bit i set for each byte i of the 64 at `p` that is below 32.
inline uint64_t controlBits(const unsigned char* p) {
  constexpr uint64_t kTopThreeBits = 0xE0E0E0E0E0E0E0E0ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  uint64_t bits = 0;
  for (int at = 0; at < kBytesPerMask; at += 8) {
    uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    // The top bit of every byte whose top three bits are not all clear
    // (an addition that cannot carry into the next byte), then inverted.
    const uint64_t top = word & kTopThreeBits;
    const uint64_t control = ~(((top & kLow7) + kLow7) | top) & kHighBits;
    // The eight top bits gathered into bits 0 to 7.
    bits |= (((control >> 7) * 0x0102040810204080ULL) >> 56) << at;
  }
  return bits;
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

inline uint64_t controlBits(const unsigned char* p) {
  const __m128i topBits = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i zero = _mm_setzero_si128();
  uint64_t bits = 0;
  for (int at = 0; at < kBytesPerMask; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const int below32 = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, topBits), zero));
    bits |= static_cast<uint64_t>(static_cast<unsigned>(below32)) << at;
  }
  return bits;
}

}  // namespace sse2
namespace fast = sse2;
#else
namespace fast = portable;
#endif

inline uint64_t controlBits(const unsigned char* p) { return fast::controlBits(p); }

}  // namespace fiximp::control_bits
