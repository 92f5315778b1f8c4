/*
 * Checks that the texts of each named element set parse, that a name leads to its own set and to
 * no other, and that sets meant to agree give the same elements to the last bit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geodesy/ElementPresets.h"

using namespace geodesy;

namespace {

bool SameElements(const TransformElements& a, const TransformElements& b) {
  // Comparing bytes, unlike ==, also tells 0 from -0.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ElementPresets, The2001PresetIsTheDialogsDefaultsBitForBit) {
  const ElementPreset* preset = FindElementPreset("gost-r-51794-2001");
  ASSERT_NE(preset, nullptr);
  FixedElementSource defaults;
  EXPECT_TRUE(SameElements(Sk42ToPzFromTexts(preset->sk42ToPz), defaults.Sk42ToPzElements()));
  EXPECT_TRUE(SameElements(PzToWgsFromSevenTexts(preset->pzToWgs), defaults.PzToWgsElements()));
}

TEST(ElementPresets, EveryPresetParsesAndIsFoundByItsNameOnly) {
  for (const ElementPreset& preset : kElementPresets) {
    // Comparing addresses also rules out two presets of one name, since a name can lead to one
    // entry only.
    EXPECT_EQ(FindElementPreset(preset.name), &preset);
    EXPECT_NO_THROW(Sk42ToPzFromTexts(preset.sk42ToPz)) << preset.name;
    EXPECT_NO_THROW(PzToWgsFromSevenTexts(preset.pzToWgs)) << preset.name;
  }
  EXPECT_EQ(FindElementPreset("GOST-R-51794-2001"), nullptr);
  EXPECT_EQ(FindElementPreset(""), nullptr);
  EXPECT_EQ(ElementPresetNames(), "gost-r-51794-2001, gost-r-51794-2008, gost-32453-2017");
}

TEST(ElementPresets, SevenPzToWgsTextsKeepRotationsAboutXAndY) {
  const TransformElements five = PzToWgsFromTexts(DefaultPzToWgsTexts);
  const TransformElements seven =
      PzToWgsFromSevenTexts(std::array<std::string_view, 7>{"-1.08", "-0.27", "-0.90", "0.0023",
                                                       "-0.00354", "-0.16", "-0.12e-6"});
  EXPECT_EQ(seven.wx, 0.0023);
  EXPECT_EQ(seven.wy, -0.00354);
  EXPECT_EQ(five.wx, 0);
  // With the rotations about X and Y put to 0, the seven texts must give what the five give, so
  // the other numbers pass through both parsers alike.
  EXPECT_TRUE(SameElements(TransformElements{seven.dX, seven.dY, seven.dZ, 0, 0, seven.wz, seven.m},
                       five));
}

}  // namespace
