// The compiler turns a sine and a cosine of one argument into one sincosl call
// when optimising (the datum shift and the plane series get it), but not in an
// unoptimised build. Both builds must give the same digits, so sincosl has to
// agree bit for bit with separate sinl and cosl calls. PEREVOD_SINCOS_SAMPLES
// sets the count per range (default 300000).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

std::uint64_t SamplesPerRange() {
  const char* text = std::getenv("PEREVOD_SINCOS_SAMPLES");
  return text ? std::strtoull(text, nullptr, 10) : 300000;
}

// Called through volatile pointers so that the compiler cannot fuse them here.
long double (*volatile separateSin)(long double) = sinl;
long double (*volatile separateCos)(long double) = cosl;

bool SameLongDoubleBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

void ExpectSame(long double x) {
  long double s, c;
  sincosl(x, &s, &c);
  ASSERT_TRUE(SameLongDoubleBits(s, separateSin(x))) << std::hexfloat << x;
  ASSERT_TRUE(SameLongDoubleBits(c, separateCos(x))) << std::hexfloat << x;
}

TEST(SinCos, OneCallGivesTheBitsOfSeparateCalls) {
  std::mt19937_64 random(42);
  // Latitudes and longitudes in radians, twice a latitude, and far arguments
  // where the argument reduction works hardest.
  for (const long double range : {1.6L, 3.2L, 6.3L, 1e6L, 1e18L}) {
    std::uniform_real_distribution<long double> argument(-range, range);
    for (std::uint64_t i = 0; i < SamplesPerRange(); ++i) ExpectSame(argument(random));
  }
  for (std::uint64_t i = 0; i < SamplesPerRange(); ++i) {  // any finite pattern
    const std::uint64_t significand = random() | (1ULL << 63);
    ExpectSame(
        std::ldexp(static_cast<long double>(significand), static_cast<int>(random() % 260) - 190));
  }
  for (const long double x : {0.0L, -0.0L, 0.7853981633974483096L, 1.5707963267948966192L,
                              3.1415926535897932385L, 1e-4950L})
    ExpectSame(x);
}

}  // namespace
