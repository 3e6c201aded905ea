// The cyclic sum with AVX2, compiled for that instruction set alone (target
// attribute) so that the rest of the program runs on any x86-64.
//
// AVX2 has no per-byte rotation, so the kernel sums in a form that needs only
// masks and multiplies. For byte b rotated by r, let m = b & (0xFF >> r), the
// bits that move up, and w = 2^r. Then
//     256 * rotl(b, r) = w * b + 255 * w * m,
// so 256 times the block sum is W(b) + 255 * W(m), where W is the sum of the
// bytes weighted by 2^(index mod 8). One multiply-add instruction forms the
// weighted pairs (x0 + 2 x1, x2 + 2 x3, ...) in 16-bit lanes; the remaining
// weights (1, 4, 16, 64 by pair) are applied once per round of 2 KiB.
#include "platform/checksums/cyclic_sum.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

#if defined(__x86_64__)
namespace {

constexpr size_t kVectorBytes = 32;
// 16-bit pair sums grow by at most 255 + 2 * 255 = 765 a vector. Two sets of
// accumulators take alternate vectors (two chains keep the multipliers
// busy); a round of up to 64 vectors gives each set at most 32, which keeps
// them below 32,768, as the signed multiply-add that widens them needs.
constexpr size_t kVectorsPerRound = 64;
static_assert((kVectorsPerRound + 1) / 2 * 765 <= 32767);

// Running totals of a block, in 64-bit lanes.
struct WeightedSums {
  __m256i bytes;  // 64-bit lanes of W(b)
  __m256i moved;  // 64-bit lanes of W(m)
};

// Pair sums x0 + 2 x1, x2 + 2 x3, ... of 32 bytes, in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i pairSums(__m256i bytes) {
  return _mm256_maddubs_epi16(bytes, _mm256_set1_epi16(0x0201));  // weights 1, 2, 1, 2, ...
}

__attribute__((target("avx2"))) inline __m256i load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i movedBits(__m256i bytes) {
  return _mm256_and_si256(bytes, _mm256_set1_epi64x(0x0103070F1F3F7FFF));  // 0xFF >> index
}

// Applies the pair weights 1, 4, 16, 64 and widens to 64-bit lanes.
__attribute__((target("avx2"))) inline __m256i widenPairs(__m256i pairs16) {
  const __m256i pairWeights =
      _mm256_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64);
  const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFF);
  const __m256i sums32 = _mm256_madd_epi16(pairs16, pairWeights);  // non-negative
  return _mm256_add_epi64(_mm256_and_si256(sums32, low32), _mm256_srli_epi64(sums32, 32));
}

// Adds the weighted sums of `vectors` 32-byte groups starting at p.
__attribute__((target("avx2"))) void addRound(const uint8_t* p, size_t vectors,
                                              WeightedSums& sums) {
  __m256i bytesA = _mm256_setzero_si256(), movedA = bytesA, bytesB = bytesA, movedB = bytesA;
  for (size_t v = 0; v + 2 <= vectors; v += 2, p += 2 * kVectorBytes) {
    const __m256i a = load(p), b = load(p + kVectorBytes);
    bytesA = _mm256_add_epi16(bytesA, pairSums(a));
    movedA = _mm256_add_epi16(movedA, pairSums(movedBits(a)));
    bytesB = _mm256_add_epi16(bytesB, pairSums(b));
    movedB = _mm256_add_epi16(movedB, pairSums(movedBits(b)));
  }
  if (vectors % 2 != 0) {
    const __m256i a = load(p);
    bytesA = _mm256_add_epi16(bytesA, pairSums(a));
    movedA = _mm256_add_epi16(movedA, pairSums(movedBits(a)));
  }
  sums.bytes =
      _mm256_add_epi64(sums.bytes, _mm256_add_epi64(widenPairs(bytesA), widenPairs(bytesB)));
  sums.moved =
      _mm256_add_epi64(sums.moved, _mm256_add_epi64(widenPairs(movedA), widenPairs(movedB)));
}

__attribute__((target("avx2"))) uint64_t horizontalSum(__m256i lanes) {
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
  return static_cast<uint64_t>(_mm_cvtsi128_si64(half)) +
         static_cast<uint64_t>(_mm_extract_epi64(half, 1));
}

}  // namespace

__attribute__((target("avx2"))) uint32_t cyclicSumAvx2(std::span<const uint8_t> block) {
  WeightedSums sums{_mm256_setzero_si256(), _mm256_setzero_si256()};
  const uint8_t* p = block.data();
  size_t vectorsLeft = block.size() / kVectorBytes;
  while (vectorsLeft > 0) {
    const size_t vectors = vectorsLeft < kVectorsPerRound ? vectorsLeft : kVectorsPerRound;
    addRound(p, vectors, sums);
    p += vectors * kVectorBytes;
    vectorsLeft -= vectors;
  }
  uint64_t sum = (horizontalSum(sums.bytes) + 255 * horizontalSum(sums.moved)) / 256;
  // The tail starts at a multiple of 32, so its index mod 8 starts at 0.
  const size_t tailStart = block.size() - block.size() % kVectorBytes;
  for (size_t i = tailStart; i < block.size(); ++i)
    sum += std::rotl(block[i], static_cast<int>(i % 8));
  return static_cast<uint32_t>(sum);
}

#else

// Not an x86-64 processor: never chosen, as avx2Supported() is false.
uint32_t cyclicSumAvx2(std::span<const uint8_t> block) { return cyclicSumScalar(block); }

#endif

}  // namespace platform
