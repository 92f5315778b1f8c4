// The error box's caption and text rules, and the guard that every handler runs through.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "platform/ErrorBox.h"
#include "platform/HandlerGuard.h"

namespace {

// An input and the expected result, both in UTF-8.
struct TextCase {
  const char* given;
  const char* shown;
};

// The directory goes, the name is cut at its first point ("Geo.Tool.bin" gives "Geo"), and all
// letters but the first become small, Cyrillic ones too ("MyApp" gives "Myapp"). The first keeps
// its case in these samples.
TEST(ErrorBox, CaptionFromProgramFileName) {
  const std::vector<TextCase> cases{
      {"/usr/bin/perevod", "perevod"},
      {"/opt/tools/PEREVOD.EXE", "Perevod"},
      {"C:/Tools/Project1.exe", "Project1"},
      {"/usr/local/bin/Geo.Tool.bin", "Geo"},
      {"/home/user/ПЕРЕВОД.bin", "Перевод"},
      {"relative/MyApp", "Myapp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ErrorBoxCaption(QString::fromUtf8(c.given)).toStdString(), c.shown) << c.given;
}

// The last character's code decides. The slash comes right after the point and gets a stop; the
// hyphen, right before it, does not, nor do quotes and the exclamation mark. The point is not
// above itself, so no second one is added, and an empty text stays empty.
TEST(ErrorBox, FullStopOnlyAfterCharactersAbovePoint) {
  const std::vector<TextCase> cases{
      {"'Edit10' is not a valid floating point value", "'Edit10' is not a valid floating point value."},
      {"Floating point overflow", "Floating point overflow."},
      {"ends with a digit 7", "ends with a digit 7."},
      {"ends with a slash/", "ends with a slash/."},
      {"ошибка", "ошибка."},
      {"already stopped.", "already stopped."},
      {"ends with a hyphen-", "ends with a hyphen-"},
      {"exclaimed!", "exclaimed!"},
      {"quoted 'x'", "quoted 'x'"},
      {"ProgID: \"Excel.Application\"", "ProgID: \"Excel.Application\""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ErrorBoxText(QString::fromUtf8(c.given)).toStdString(), c.shown) << c.given;
}

// The defaulted comparison lets a whole list of boxes be checked at once, including their number
// and order.
struct Box {
  QString caption, text;
  bool operator==(const Box&) const = default;
};

// Keeps each box's caption and text instead of showing it.
class RecordedBoxes final : public platform::ErrorBox {
 public:
  std::vector<Box> boxes;

 private:
  void Present(const QString& caption, const QString& text) override { boxes.push_back({caption, text}); }
};

TEST(HandlerGuard, ShowsWhatEscapesAndNothingOtherwise) {
  RecordedBoxes shown;
  // The caption depends on the name of the running test program, so it is computed and not written
  // out.
  const QString caption = platform::ErrorBoxCaption(QCoreApplication::applicationFilePath());

  platform::RunGuarded(shown, [] {});
  EXPECT_TRUE(shown.boxes.empty());
  platform::RunGuarded(shown, [] { throw std::runtime_error("Сбой соединения"); });
  // An int has no message to show, so the fixed text stands in for it.
  platform::RunGuarded(shown, [] { throw 42; });
  EXPECT_EQ(shown.boxes, (std::vector<Box>{{caption, QStringLiteral("Сбой соединения.")},
                                           {caption, QStringLiteral("Unknown error.")}}));
}

}  // namespace
