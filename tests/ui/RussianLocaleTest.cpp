// Run with LC_ALL=ru_RU.UTF-8, whose decimal separator is ",": number text in
// the window still takes "." and rejects ","; Qt's own texts are Russian, the
// program's own stay as they are.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <ostream>
#include <langinfo.h>
#include <locale.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "platform/BuiltinSheetWindow.h"
#include "platform/ErrorBox.h"
#include "platform/QtTranslations.h"
#include "platform/SheetModel.h"
#include "tests/ui/Windows.h"

// Failures show texts, not UTF-16 units.
void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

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

// Runs the check on the next modal message box, then clicks the given button.
void OnNextBox(std::function<void(QMessageBox&)> check, QMessageBox::StandardButton click) {
  QTimer::singleShot(0, [check, click] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    check(*box);
    box->button(click)->click();
  });
}

QString ButtonText(const QMessageBox& box, QMessageBox::StandardButton button) {
  const QAbstractButton* shown = box.button(button);
  return shown ? shown->text() : QStringLiteral("(none)");
}

TEST(RussianLocale, QtsOwnButtonsAreRussianAndTheProgramsTextsStay) {
  platform::InstallQtTranslations(*QCoreApplication::instance());

  QPointer<platform::BuiltinSheetWindow> sheet = new platform::BuiltinSheetWindow;
  sheet->NewWorkbook();
  sheet->ActiveSheet()->WriteText(0, 0, "55");
  OnNextBox(
      [](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Лист «Лист1» содержит несохранённые изменения. Сохранить их?");
        EXPECT_EQ(ButtonText(box, QMessageBox::Save), "Сохранить");
        EXPECT_EQ(ButtonText(box, QMessageBox::Discard), "Отклонить");
        EXPECT_EQ(ButtonText(box, QMessageBox::Cancel), "Отмена");
      },
      QMessageBox::Discard);
  EXPECT_TRUE(sheet->close());

  // The error box: the caption and text its rules give, one button, translated or not.
  platform::ModalErrorBox errorBox;
  OnNextBox(
      [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), platform::ErrorBoxCaption(QCoreApplication::applicationFilePath()));
        EXPECT_EQ(box.text(), "'Edit10' is not a valid floating point value.");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(ButtonText(box, QMessageBox::Ok), "OK");
      },
      QMessageBox::Ok);
  errorBox.Show("'Edit10' is not a valid floating point value");
}

}  // namespace
