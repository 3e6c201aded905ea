// Scans of source bytes many at a time, for the two loops the import runs
// over every column of every record: finding where a line ends and
// finding the padding blanks of a field. On x86-64 they take sixteen bytes
// per step (SSE2, which every such processor has); elsewhere eight, in the
// bits of a 64-bit word. Both give the same answers; the portable ones are
// always compiled, so that tests can hold them against each other.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fiximp::byte_scan {

// Bit i set for every byte i of the `length` bytes at `p` (0 to 64) that
// is not a blank.
uint64_t nonBlankBits(const char* p, int length);

// The first byte below 32 in [p, end), or end.
const unsigned char* firstControl(const unsigned char* p, const unsigned char* end);

namespace portable {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHighBits = 0x8080808080808080ULL;

// Eight bytes as one word, the first byte in the lowest bits.
inline uint64_t loadWord(const void* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The top bit of every byte of `word` that is not a blank. Exact for every
// byte value: the low seven bits are tested by an addition that cannot
// carry into the next byte, the top bit by the OR.
inline uint64_t nonBlankBytes(uint64_t word) {
  const uint64_t x = word ^ (kOnes * ' ');
  return (((x & kLow7) + kLow7) | x) & kHighBits;
}

// The eight top bits of `bytes` gathered into bits 0 to 7: the multiplier
// moves the bit of byte i to bit 56 + i, and no two of its products meet.
inline uint64_t byteBits(uint64_t bytes) { return ((bytes >> 7) * 0x0102040810204080ULL) >> 56; }

// A last group of fewer than eight bytes is read as the eight bytes that
// end the run; the bytes it shares with the group before give the same
// bits again.
inline uint64_t nonBlankBits(const char* p, int length) {
  uint64_t bits = 0;
  if (length < 8) {
    for (int i = 0; i < length; ++i) bits |= uint64_t{p[i] != ' '} << i;
    return bits;
  }
  int at = 0;
  for (; at + 8 <= length; at += 8) bits |= byteBits(nonBlankBytes(loadWord(p + at))) << at;
  if (at < length) bits |= byteBits(nonBlankBytes(loadWord(p + length - 8))) << (length - 8);
  return bits;
}

// The lowest byte flagged by the borrow test is always a true one (a
// borrow only runs upwards from a byte that is itself below 32).
inline const unsigned char* firstControl(const unsigned char* p, const unsigned char* end) {
  for (; end - p >= 8; p += 8) {
    const uint64_t word = loadWord(p);
    const uint64_t below32 = (word - 32 * kOnes) & ~word & kHighBits;
    if (below32 != 0) return p + std::countr_zero(below32) / 8;
  }
  while (p < end && *p >= 32) ++p;
  return p;
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

// Bit i set for every byte i of the sixteen at `p` that is not a blank.
inline uint64_t nonBlank16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const int blanks = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
  return static_cast<uint64_t>(~blanks & 0xFFFF);
}

// Runs of 8 to 15 bytes are read as their first eight and their last
// eight, side by side in one register.
inline uint64_t nonBlankBits(const char* p, int length) {
  if (length < 8) return portable::nonBlankBits(p, length);
  if (length < 16) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + length - 8));
    const int blanks =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_unpacklo_epi64(first, last), _mm_set1_epi8(' ')));
    const auto bits = static_cast<uint64_t>(~blanks & 0xFFFF);
    return (bits & 0xFF) | (bits >> 8) << (length - 8);
  }
  uint64_t bits = 0;
  int at = 0;
  for (; at + 16 <= length; at += 16) bits |= nonBlank16(p + at) << at;
  if (at < length) bits |= nonBlank16(p + length - 16) << (length - 16);
  return bits;
}

// A byte is below 32 when its top three bits are clear.
inline const unsigned char* firstControl(const unsigned char* p, const unsigned char* end) {
  const __m128i topBits = _mm_set1_epi8(static_cast<char>(0xE0));
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int below32 =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, topBits), _mm_setzero_si128()));
    if (below32 != 0) return p + std::countr_zero(static_cast<unsigned>(below32));
  }
  return portable::firstControl(p, end);
}

}  // namespace sse2
namespace fast = sse2;
#else
namespace fast = portable;
#endif

inline uint64_t nonBlankBits(const char* p, int length) { return fast::nonBlankBits(p, length); }

inline const unsigned char* firstControl(const unsigned char* p, const unsigned char* end) {
  return fast::firstControl(p, end);
}

}  // namespace fiximp::byte_scan
