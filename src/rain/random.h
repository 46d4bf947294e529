#pragma once
#include <cstdint>

namespace veltra {

// The one random generator of a run: a 32-bit linear congruential seed, 0 at start.
struct Random {
  uint32_t seed = 0;

  // Advances the seed, then returns the high 32 bits of n * seed, both unsigned 32-bit:
  // 0..n-1 for positive n, 0 for 0, and for negative n the value for 2^32 + n.
  // The result is taken as a signed 32-bit number, as the callers store it.
  int32_t next(int32_t n) {
    seed = seed * 134775813u + 1u;  // wraps modulo 2^32
    return static_cast<int32_t>(static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(n)} * seed) >> 32));
  }
};

}  // namespace veltra
