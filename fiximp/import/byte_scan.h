// Scans of source bytes many at a time, for the two loops the import runs
// over every column of every record: finding where a line ends and
// finding a field's text (its columns up to the first NUL) and the
// padding blanks around it. On x86-64 they take sixteen bytes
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
// is not a blank and comes before the first NUL: a field's text ends at a
// NUL, as a NUL-terminated field buffer ends it.
uint64_t textBits(const char* p, int length);

// textBits of the `length` bytes (1 to 16) at `p` + `skip`, read from the
// 16 bytes at `p`, every one of them readable (skip + length <= 16);
// `runMask` has the low `length` bits set. One load, whatever the length.
uint64_t textBitsIn16(const char* p, int skip, int length, uint64_t runMask);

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

// The top bit of every byte of `word` that is not zero. Exact for every
// byte value: the low seven bits are tested by an addition that cannot
// carry into the next byte, the top bit by the OR.
inline uint64_t nonZeroBytes(uint64_t word) { return (((word & kLow7) + kLow7) | word) & kHighBits; }

inline uint64_t nonBlankBytes(uint64_t word) { return nonZeroBytes(word ^ (kOnes * ' ')); }
inline uint64_t nulBytes(uint64_t word) { return ~nonZeroBytes(word) & kHighBits; }

// The eight top bits of `bytes` gathered into bits 0 to 7: the multiplier
// moves the bit of byte i to bit 56 + i, and no two of its products meet.
inline uint64_t byteBits(uint64_t bytes) { return ((bytes >> 7) * 0x0102040810204080ULL) >> 56; }

// Columns with a NUL are rare: they are looked at one by one, so that the
// scans of the others only need to learn whether there is one.
[[gnu::cold, gnu::noinline]] inline uint64_t textBitsUpToNul(const char* p, int length) {
  uint64_t bits = 0;
  for (int i = 0; i < length && p[i] != '\0'; ++i) bits |= uint64_t{p[i] != ' '} << i;
  return bits;
}

// A last group of fewer than eight bytes is read as the eight bytes that
// end the run; the bytes it shares with the group before give the same
// bits again.
inline uint64_t textBits(const char* p, int length) {
  uint64_t bits = 0;
  if (length < 8) {
    for (int i = 0; i < length && p[i] != '\0'; ++i) bits |= uint64_t{p[i] != ' '} << i;
    return bits;
  }
  uint64_t nuls = 0;
  int at = 0;
  for (; at + 8 <= length; at += 8) {
    const uint64_t word = loadWord(p + at);
    bits |= byteBits(nonBlankBytes(word)) << at;
    nuls |= nulBytes(word);
  }
  if (at < length) {
    const uint64_t word = loadWord(p + length - 8);
    bits |= byteBits(nonBlankBytes(word)) << (length - 8);
    nuls |= nulBytes(word);
  }
  return nuls == 0 ? bits : textBitsUpToNul(p, length);
}

inline uint64_t textBitsIn16(const char* p, int skip, int length, uint64_t runMask) {
  const uint64_t low = loadWord(p), high = loadWord(p + 8);
  const uint64_t nonBlank = byteBits(nonBlankBytes(low)) | byteBits(nonBlankBytes(high)) << 8;
  const uint64_t nuls = byteBits(nulBytes(low)) | byteBits(nulBytes(high)) << 8;
  if (((nuls >> skip) & runMask) != 0) return textBitsUpToNul(p + skip, length);
  return (nonBlank >> skip) & runMask;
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

// Bit i set for every byte i of the sixteen in `bytes` that is not a blank.
inline uint64_t nonBlank16(__m128i bytes) {
  const int blanks = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
  return static_cast<uint64_t>(~blanks & 0xFFFF);
}

inline __m128i loadBytes(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Runs of 8 to 15 bytes are read as their first eight and their last
// eight, side by side in one register.
inline uint64_t textBits(const char* p, int length) {
  if (length < 8) return portable::textBits(p, length);
  const __m128i zero = _mm_setzero_si128();
  uint64_t bits = 0;
  __m128i nuls = zero;
  if (length < 16) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + length - 8));
    const __m128i bytes = _mm_unpacklo_epi64(first, last);
    const uint64_t both = nonBlank16(bytes);
    bits = (both & 0xFF) | (both >> 8) << (length - 8);
    nuls = _mm_cmpeq_epi8(bytes, zero);
  } else {
    int at = 0;
    for (; at + 16 <= length; at += 16) {
      const __m128i bytes = loadBytes(p + at);
      bits |= nonBlank16(bytes) << at;
      nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(bytes, zero));
    }
    if (at < length) {
      const __m128i bytes = loadBytes(p + length - 16);
      bits |= nonBlank16(bytes) << (length - 16);
      nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(bytes, zero));
    }
  }
  return _mm_movemask_epi8(nuls) == 0 ? bits : portable::textBitsUpToNul(p, length);
}

inline uint64_t textBitsIn16(const char* p, int skip, int length, uint64_t runMask) {
  const __m128i bytes = loadBytes(p);
  const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  if (((nuls >> skip) & runMask) != 0) return portable::textBitsUpToNul(p + skip, length);
  return (nonBlank16(bytes) >> skip) & runMask;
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

inline uint64_t textBits(const char* p, int length) { return fast::textBits(p, length); }

inline uint64_t textBitsIn16(const char* p, int skip, int length, uint64_t runMask) {
  return fast::textBitsIn16(p, skip, length, runMask);
}

inline const unsigned char* firstControl(const unsigned char* p, const unsigned char* end) {
  return fast::firstControl(p, end);
}

}  // namespace fiximp::byte_scan
