// The Python module's arrays ask the fast path for each element's datum chain
// while the fast path is on, and convert the elements it does not take exactly.
#include <gtest/gtest.h>

#include <vector>

#include "geodesy/FastOrExact.h"
#include "python/ArrayConversions.h"
#include "tests/support/AskedFastChain.h"

namespace {

TEST(ArrayConversions, AskTheFastPathForEachElement) {
  ASSERT_EQ(geodesy::ProcessFastPathState(), geodesy::FastPathState::On);
  const std::vector<double> b{55.135536580083, 43.5, 70.25}, l{61.696597881319, 60.0, 64.5}, h{0, 100, 5000};
  const std::size_t n = b.size();
  std::vector<double> first(n), second(n), third(n);
  geodesy::FixedElementSource standard;
  const pyperevod::ElementSets sets{standard.PzToWgsElements(), standard.Sk42ToPzElements()};
  for (const auto convert : {pyperevod::WgsToSk42, pyperevod::Sk42ToWgs}) {
    perevod_test::fastChainAsked = 0;
    ASSERT_FALSE(convert({b.data(), false}, {l.data(), false}, {h.data(), false}, sets,
                         {n, first.data(), second.data(), third.data(), nullptr}, 1));
    EXPECT_EQ(perevod_test::fastChainAsked, 3);
  }
}

}  // namespace
