// The built-in sheet's CSV files: what it writes reads back into the same
// cells, in the delimiter the file came with; saving streams the used range
// in bounded memory and can be cancelled, leaving the old file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/BuiltinSheet.h"
#include "platform/SheetModel.h"
#include "sheet/DelimitedText.h"

namespace {

using platform::BuiltinSheetWindow;
using platform::SheetModel;

void WriteFile(const QString& path, const std::string& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(unreadable)";
}

// The peak resident memory of the process in bytes, after the peak was reset.
long long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
  return -1;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

class SheetFile : public testing::Test {
 protected:
  SheetFile() {
    window_->NewWorkbook();
    window_->show();
  }
  ~SheetFile() override { delete window_.data(); }
  SheetModel& Sheet() { return *window_->ActiveSheet(); }
  QPushButton* CancelButton() { return window_->statusBar()->findChild<QPushButton*>(); }

  QTemporaryDir dir_;
  QPointer<BuiltinSheetWindow> window_ = new BuiltinSheetWindow;
};

// Random sheets of cells made of the pieces that quoting, splitting and the
// delimiter guess look at.
class RandomSheets {
 public:
  explicit RandomSheets(unsigned seed) : random_(seed) {}
  std::vector<std::vector<std::string>> Next() {
    static const std::vector<std::string> pieces = {
        "a", "1", " ", ",", ";", "\t", "\"", "\r", "\n", "=", "55.1", "Ж", "\r\n", "\xEF\xBB\xBF"};
    std::vector<std::vector<std::string>> cells(1 + Pick(5), std::vector<std::string>(1 + Pick(4)));
    for (auto& row : cells)
      for (auto& cell : row)
        if (Pick(4) > 0)
          for (int n = 1 + Pick(5); n > 0; --n) cell += pieces[Pick(static_cast<int>(pieces.size()))];
    return cells;
  }

 private:
  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  std::mt19937 random_;
};

// The text of the file as the sheet writes it and the cells as the sheet
// reads that text, with the delimiter it guesses.
std::string FileText(const std::vector<std::vector<std::string>>& cells, char delimiter) {
  std::string text;
  for (const auto& row : cells) sheet::AppendFileRow(row, cells[0].size(), delimiter, text);
  return text;
}
sheet::TextRows ReadBack(const std::string& text) {
  return sheet::ParseDelimited(text, sheet::GuessDelimiter(text));
}

TEST(SheetFileText, EveryCellReadsBackAsItWasWritten) {
  RandomSheets sheets(21);
  for (int trial = 0; trial < 20000; ++trial) {
    const char delimiter = ",;\t"[trial % 3];
    const auto cells = sheets.Next();
    const std::string text = FileText(cells, delimiter);
    ASSERT_EQ(ReadBack(text), cells) << "trial " << trial << ", the file:\n" << text;
    if (cells[0].size() > 1) {
      ASSERT_EQ(sheet::GuessDelimiter(text), delimiter) << text;
    }
  }
  // Short rows are padded to the width; a cell the guess would misread is quoted.
  EXPECT_EQ(FileText({{"1", "x;y"}, {"2"}}, ','), "1,\"x;y\"\n2,\n");
  EXPECT_EQ(FileText({{"55,1"}, {""}, {"\xEF\xBB\xBF" "a"}}, ';'),
            "\"55,1\"\n\n\"\xEF\xBB\xBF" "a\"\n");
}

// Through the window: the sheet saved, then opened as a new sheet.
TEST_F(SheetFile, WhatTheSheetSavesOpensIntoTheSameCells) {
  RandomSheets sheets(42);
  const QString path = dir_.filePath("sheet.csv");
  for (int trial = 0; trial < 12; ++trial) {
    const char delimiter = ",;\t"[trial % 3];
    const auto cells = sheets.Next();
    ASSERT_TRUE(window_->CloseWorkbook());
    window_->NewWorkbook();
    for (std::size_t r = 0; r < cells.size(); ++r)
      for (std::size_t c = 0; c < cells[r].size(); ++c)
        Sheet().WriteText(static_cast<int>(r), static_cast<int>(c), cells[r][c]);
    Sheet().SetDelimiter(delimiter);
    Sheet().SetFilePath(path);
    ASSERT_TRUE(window_->SaveActiveSheet());
    const SheetModel& saved = Sheet();
    ASSERT_TRUE(window_->OpenCsv(path));
    ASSERT_NE(&Sheet(), &saved);
    EXPECT_EQ(Sheet().UsedRows(), saved.UsedRows()) << "trial " << trial;
    EXPECT_EQ(Sheet().UsedColumns(), saved.UsedColumns()) << "trial " << trial;
    if (saved.UsedColumns() > 1) {
      EXPECT_EQ(Sheet().Delimiter(), delimiter) << "trial " << trial;
    }
    for (std::size_t r = 0; r < cells.size(); ++r)
      for (std::size_t c = 0; c < cells[r].size(); ++c)
        ASSERT_EQ(Sheet().Text(static_cast<int>(r), static_cast<int>(c)), cells[r][c])
            << "trial " << trial << ", the file:\n" << ReadFile(path);
  }
}

TEST_F(SheetFile, AFileIsSavedAgainInTheDelimiterItWasOpenedWith) {
  const QString path = dir_.filePath("points.csv");
  WriteFile(path, "55,1;37,6;150\n");
  ASSERT_TRUE(window_->OpenCsv(path));
  Sheet().WriteText(1, 0, "x;y");
  ASSERT_TRUE(window_->SaveActiveSheet());
  EXPECT_EQ(ReadFile(path), "\"55,1\";\"37,6\";150\n\"x;y\";;\n");
}

TEST_F(SheetFile, SavingAFarReachingUsedRangeTakesLittleMemory) {
  // 2,000 rows by 16,384 columns: 33 million cells, 33 MB of commas.
  Sheet().WriteText(0, 0, "a");
  Sheet().WriteText(1999, SheetModel::kColumns - 1, "z");
  Sheet().SetFilePath(dir_.filePath("wide.csv"));
  ResetPeakResident();
  const long long before = PeakResidentBytes();
  ASSERT_GT(before, 0);
  ASSERT_TRUE(window_->SaveActiveSheet());
  EXPECT_LT(PeakResidentBytes() - before, 100LL << 20);
  EXPECT_EQ(QFileInfo(dir_.filePath("wide.csv")).size(), 2000LL * SheetModel::kColumns + 2);
}

// A save of the whole grid, cancelled as soon as it shows progress: by its
// button, or by closing the window, which cancels the save and stays open.
TEST_F(SheetFile, ACancelledSaveLeavesTheOldFileAsItWas) {
  for (const bool byClosing : {false, true}) {
    SCOPED_TRACE(byClosing ? "closing the window" : "the cancel button");
    const QString path = dir_.filePath("old.csv");
    WriteFile(path, "old\n");
    Sheet().WriteText(0, 0, "a");
    Sheet().WriteText(SheetModel::kRows - 1, SheetModel::kColumns - 1, "z");
    Sheet().SetFilePath(path);
    QPushButton* cancel = CancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    int progress = -1;
    bool closed = false;
    QTimer::singleShot(0, window_, [&] {
      ASSERT_TRUE(cancel->isVisible());
      progress = window_->statusBar()->findChild<QProgressBar*>()->value();
      if (byClosing)
        closed = window_->close();
      else
        cancel->click();
    });
    EXPECT_FALSE(window_->SaveActiveSheet());
    EXPECT_GT(progress, 0);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"old.csv"});
    EXPECT_TRUE(Sheet().Modified());
  }
}

TEST(SheetFileAutomation, TheProgramsWritesAreRejectedWhileTheSheetIsSaved) {
  platform::BuiltinSheetApplication app;
  app.AddWorkbook();
  app.WriteCell(1, 1, "a");
  app.WriteCell(SheetModel::kRows, SheetModel::kColumns, "z");
  QTemporaryDir dir;
  app.Window()->ActiveSheet()->SetFilePath(dir.filePath("busy.csv"));
  std::string rejected;
  QTimer::singleShot(0, app.Window(), [&] {
    try {
      app.WriteCell(2, 1, "b");
    } catch (const sheet::AutomationError& e) {
      rejected = e.what();
    }
    app.Window()->statusBar()->findChild<QPushButton*>()->click();
  });
  EXPECT_FALSE(app.Window()->SaveActiveSheet());
  EXPECT_EQ(rejected, "Call was rejected by callee: the sheet is being saved to its file");
  EXPECT_EQ(app.ReadCell(2, 1).kind, sheet::CellValue::Kind::Empty);
  app.WriteCell(2, 1, "b");  // accepted again once the save is over
  delete app.Window();
}

}  // namespace
