// Copies whose bytes another thread reads next (the runs of blocks a
// table's writer writes): the stores do not keep the bytes in this core's
// cache, so that reusing the buffer later costs no fetch of lines the other
// core has taken. Where the processor has no such stores, a plain copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// `to` 16-byte aligned and `size` a multiple of 16 take the streaming
// stores; anything else is copied plainly. finishStreamingCopies must come
// before the bytes are handed to another thread.
inline void streamingCopy(uint8_t* to, const uint8_t* from, size_t size) {
#if defined(__SSE2__)
  if (reinterpret_cast<uintptr_t>(to) % 16 == 0 && size % 16 == 0) {
    auto* out = reinterpret_cast<__m128i*>(to);
    const auto* in = reinterpret_cast<const __m128i*>(from);
    for (size_t i = 0; i < size / 16; ++i) _mm_stream_si128(out + i, _mm_loadu_si128(in + i));
    return;
  }
#endif
  std::memcpy(to, from, size);
}

// Makes the streaming stores so far visible to other threads in order.
inline void finishStreamingCopies() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace platform
