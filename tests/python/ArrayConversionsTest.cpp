#include "python/ArrayConversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using pyperevod::Column;
using pyperevod::Outputs;

// A NumPy view at an odd byte offset of a buffer hands over doubles that are
// not aligned: they are read as they are (under the sanitizers, a misaligned
// load stops the test), and convert as the same values aligned do.
TEST(ArrayConversions, ReadsInputsThatAreNotAlignedForDouble) {
  const std::vector<double> b{55.135536580083, 43.5, 70.25}, l{61.696597881319, 60.0, 64.5};
  std::vector<unsigned char> buffer(1 + 2 * b.size() * sizeof(double));
  unsigned char* const bAt = buffer.data() + 1;
  unsigned char* const lAt = bAt + b.size() * sizeof(double);
  std::memcpy(bAt, b.data(), b.size() * sizeof(double));
  std::memcpy(lAt, l.data(), l.size() * sizeof(double));

  const std::size_t n = b.size();
  std::vector<double> x(n), y(n), alignedX(n), alignedY(n);
  // As pybind11's array_t<double>::data() hands the view over.
  const auto* const bView = reinterpret_cast<const double*>(bAt);
  const auto* const lView = reinterpret_cast<const double*>(lAt);
  ASSERT_FALSE(pyperevod::Sk42ToPlane({bView, false}, {lView, false}, 63,
                                      {n, x.data(), y.data(), nullptr, nullptr}, 1));
  ASSERT_FALSE(pyperevod::Sk42ToPlane({b.data(), false}, {l.data(), false}, 63,
                                      {n, alignedX.data(), alignedY.data(), nullptr, nullptr}, 1));
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(x[i], alignedX[i]) << i;
    EXPECT_EQ(y[i], alignedY[i]) << i;
  }
  // One value for every element, as a broadcast scalar.
  const Column single{lView, true};
  EXPECT_EQ(single[2], l[0]);
}

}  // namespace
