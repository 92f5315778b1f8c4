// Run with LC_ALL=ru_RU.UTF-8, whose decimal separator is ",": number text in
// the window still takes "." and rejects ",".
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

#include "tests/ui/Windows.h"

namespace {

TEST(RussianLocale, PointIsTheSeparatorWhateverTheLocale) {
  locale_t environment = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  ASSERT_NE(environment, static_cast<locale_t>(nullptr)) << "the ru_RU.UTF-8 locale is not installed";
  ASSERT_STREQ(nl_langinfo_l(RADIXCHAR, environment), ",");
  freelocale(environment);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the application took the environment's locale";

  Windows w;
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  EXPECT_NE(std::strstr(std::setlocale(LC_MONETARY, nullptr), "ru_RU"), nullptr)
      << "other regional settings stay as they are";

  w.Click("Button1");
  EXPECT_TRUE(w.errors.texts.empty());
  EXPECT_EQ(w.Text("Edit10"), "7.93169");
  EXPECT_EQ(w.Text("Edit14"), "215.9003");

  w.Type("Edit3", "9,35208");
  w.Click("Button1");
  EXPECT_EQ(w.errors.texts, std::vector<std::string>{"'9,35208' is not a valid floating point value."});
}

}  // namespace
