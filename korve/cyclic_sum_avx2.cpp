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
// weights (1, 4, 16, 64 by pair) are applied once per round of 2,688 bytes.
#include "korve/cyclic_sum.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korve {

#if defined(__x86_64__)
namespace {

constexpr size_t kVectorBytes = 32;
// A step takes two vectors, one for each of two sets of accumulators (two
// chains keep both multipliers busy). 16-bit pair sums grow by at most
// 255 + 2 * 255 = 765 a vector; a round of up to 42 steps keeps each set
// below 32,768, as the signed multiply-add that widens them needs.
constexpr size_t kStepBytes = 2 * kVectorBytes;
constexpr size_t kStepsPerRound = 42;
static_assert(kStepsPerRound * 765 <= 32767);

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

// Adds the weighted sums of `steps` pairs of vectors starting at p. Kept out
// of line, with its accumulators local and its loop counting to an end
// pointer: in that form it measured about a quarter faster (in cache) than
// the same work inlined into the block loop.
__attribute__((target("avx2"), noinline)) void addRound(const uint8_t* p, size_t steps,
                                                        WeightedSums& sums) {
  __m256i bytesA = _mm256_setzero_si256(), movedA = bytesA, bytesB = bytesA, movedB = bytesA;
  for (const uint8_t* end = p + steps * kStepBytes; p != end; p += kStepBytes) {
    const __m256i a = load(p), b = load(p + kVectorBytes);
    bytesA = _mm256_add_epi16(pairSums(a), bytesA);
    movedA = _mm256_add_epi16(pairSums(movedBits(a)), movedA);
    bytesB = _mm256_add_epi16(pairSums(b), bytesB);
    movedB = _mm256_add_epi16(pairSums(movedBits(b)), movedB);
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
  size_t stepsLeft = block.size() / kStepBytes;
  while (stepsLeft > 0) {
    const size_t steps = stepsLeft < kStepsPerRound ? stepsLeft : kStepsPerRound;
    addRound(p, steps, sums);
    p += steps * kStepBytes;
    stepsLeft -= steps;
  }
  uint64_t sum = (horizontalSum(sums.bytes) + 255 * horizontalSum(sums.moved)) / 256;
  // The tail starts at a multiple of 64, so its index mod 8 starts at 0.
  for (size_t i = block.size() - block.size() % kStepBytes; i < block.size(); ++i)
    sum += std::rotl(block[i], static_cast<int>(i % 8));
  return static_cast<uint32_t>(sum);
}

#else

// Not an x86-64 processor: never chosen, as avx2Supported() is false.
uint32_t cyclicSumAvx2(std::span<const uint8_t> block) { return cyclicSumScalar(block); }

#endif

}  // namespace korve
