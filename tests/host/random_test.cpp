#include <gtest/gtest.h>

#include "rain/random.h"

namespace veltra {
namespace {

// (seed, n) -> (value, next seed), worked out outside the program with 64-bit arithmetic:
// seed' = seed * 134775813 + 1 mod 2^32; value = (uint32(n) * seed') >> 32, taken as signed.
TEST(Random, TableOfSeedsAndRanges) {
  struct Case {
    uint32_t seed;
    int32_t n;
    int32_t value;
    uint32_t nextSeed;
  };
  const Case cases[] = {
      {0u, 256, 0, 1u},
      {1u, 256, 8, 134775814u},
      {4294967295u, 10, 9, 4160191484u},
      {12345u, 0, 0, 1655067934u},  // random(0) is 0 but still advances the seed
      {0u, -1, 0, 1u},
      {7u, -1, 943430691, 943430692u},  // a negative n acts as 2^32 + n
      {2024u, 6000, 3077, 2203305865u},
      {99u, 1, 0, 457903600u},
  };
  for (const Case& c : cases) {
    Random r{c.seed};
    EXPECT_EQ(r.next(c.n), c.value) << "seed " << c.seed << " n " << c.n;
    EXPECT_EQ(r.seed, c.nextSeed) << "seed " << c.seed << " n " << c.n;
  }
}

TEST(Random, PositiveRangeStaysInRange) {
  Random r{0};
  for (int i = 0; i < 10000; ++i) {
    const int32_t v = r.next(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
  }
}

}  // namespace
}  // namespace veltra
