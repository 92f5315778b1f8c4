// The built-in sheet driven as a user drives it: through the main window's
// buttons, the clipboard and the sheet window's own commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/BuiltinSheet.h"
#include "platform/ErrorBox.h"
#include "platform/SheetModel.h"
#include "platform/SpreadsheetChoice.h"
#include "sheet/SheetColumn.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

using platform::BuiltinSheetWindow;
using platform::SheetModel;
using enum sheet::SheetColumn;

// Checks that the batch buttons of the main window work on the active sheet of the window opened
// last, and that the sheet window keeps its own rules for selection, saving and pasting. In the
// first fixture input goes in through the clipboard, a button runs the batch over as many rows as
// the selection has, and the outcome is read back from the sheet model or from the collected error
// texts. Batches start at row 1 wherever the selection lies. The second fixture works on a sheet
// window without the main window. Test helpers count rows and columns from 1, the model and its
// indexes from 0.
const QString kMissingObject = QStringLiteral("Variant does not reference an automation object.");

// Keeps the texts of the error boxes instead of showing them.
class ErrorTexts final : public platform::ErrorBox {
 public:
  // Holds a reference, so the vector must outlive the box; the fixture declares errors_ first for
  // that reason.
  explicit ErrorTexts(std::vector<QString>& texts) : texts_(texts) {}

 private:
  // Returns at once, so a failing batch does not block the test in a modal box. The first argument
  // is dropped, and only the text is compared.
  void Present(const QString&, const QString& text) override { texts_.push_back(text); }
  std::vector<QString>& texts_;
};

// Connects both forms to one error collector. Members are built in declaration order and destroyed
// in reverse: the texts, the box that refers to them, then the forms that refer to the box.
class SheetThroughMainWindow : public testing::Test {
 protected:
  void SetUp() override {
    // Overwrites any value already set, including the "excel" that one test leaves behind in the
    // process environment.
    setenv("PEREVOD_SPREADSHEET", "builtin", 1);
    form1_.Form2 = &form2_;
  }
  void TearDown() override {
    // Collects first and deletes afterwards. A guarded pointer turns null if its window dies in
    // the meantime, and deleting null does nothing.
    std::vector<QPointer<BuiltinSheetWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<BuiltinSheetWindow*>(widget)) windows.emplace_back(window);
    for (const auto& window : windows) delete window.data();
  }

  // The window behind the main window's connection, the newest "ExccelOpen".
  BuiltinSheetWindow* Newest() const {
    // The cast gives null both when nothing is connected and when the connection is to another
    // kind of spreadsheet.
    auto* app = dynamic_cast<platform::BuiltinSheetApplication*>(form1_.ExcelApp.Application());
    return app ? app->Window() : nullptr;
  }
  BuiltinSheetWindow& Open() {
    QTest::mouseClick(form1_.Button7, Qt::LeftButton);
    // The message operand is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front().toStdString();
    return *Newest();
  }
  // Gives the sheet's grid the keyboard, as a click into it does.
  static QTableView* Focus(BuiltinSheetWindow& window) {
    QApplication::setActiveWindow(&window);
    QTableView* view = window.ActiveView();
    view->setFocus();
    return view;
  }
  // Pastes rows of tab-separated text at the first cell of the given row with Ctrl+V.
  static void PasteAt(BuiltinSheetWindow& window, int row, const QString& rows) {
    // The order matters: focus lets the key sequence reach the grid, the current cell fixes where
    // the block lands, and the clipboard must be filled before Ctrl+V is sent.
    QTableView* view = Focus(window);
    Click(*view, row, 1);
    QApplication::clipboard()->setText(rows);
    QTest::keySequence(view, QKeySequence::Paste);
  }
  // Makes the cell current and the only one selected, as a click on it does.
  static void Click(QTableView& view, int row, int column) {
    view.selectionModel()->setCurrentIndex(view.model()->index(row - 1, column - 1),
                                           QItemSelectionModel::ClearAndSelect);
  }
  static std::string Cell(BuiltinSheetWindow& window, int row, int column) {
    return window.ActiveSheet()->Text(row - 1, column - 1);
  }
  static void SelectRows(BuiltinSheetWindow& window, int first, int last) {
    QTableView* view = window.ActiveView();
    // Selects the second to fourth columns; the tests that use it depend only on the number of
    // rows. Rows 5 to 7 become indexes 4 to 6, which makes three.
    view->selectionModel()->select(
        QItemSelection(view->model()->index(first - 1, 1), view->model()->index(last - 1, 3)),
        QItemSelectionModel::ClearAndSelect);
  }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  std::vector<QString> errors_;
  ErrorTexts errorBox_{errors_};
  TForm1 form1_{errorBox_};
  TForm2 form2_{errorBox_};
};

TEST_F(SheetThroughMainWindow, OpenPasteConvertAndCopyTheResultsOut) {
  EXPECT_FALSE(form1_.Button8->isEnabled());
  BuiltinSheetWindow& window = Open();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(form1_.Button8->isEnabled());
  EXPECT_TRUE(form1_.Button9->isEnabled());

  // Rows 1 and 2 are equal, so their results must be equal too; row 3 has a negative first value
  // and a zero third one.
  PasteAt(window, 1,
          "55.1359311333333\t61.6953231722\t193.944\r\n"
          "55.1359311333333\t61.6953231722\t193.944\r\n"
          "-12.25\t64.5\t0\r\n");
  EXPECT_EQ(window.SelectedRowCount(), 3);  // the pasted block is the selection
  Click(form1_.Button8);
  ASSERT_TRUE(errors_.empty()) << errors_.front().toStdString();
  for (int column = Sk42B; column <= PlaneY; ++column) {
    EXPECT_FALSE(Cell(window, 1, column).empty());
    EXPECT_EQ(Cell(window, 2, column), Cell(window, 1, column));
  }
  // Three selected rows mean three converted rows, so nothing may be written to row 4.
  EXPECT_TRUE(Cell(window, 4, Sk42B).empty());

  // "В прямоуг" on the row's SK-42 degrees gives the row's plane X and Y.
  for (int row : {1, 3}) {
    form1_.Edit8->setText(QString::fromStdString(Cell(window, row, Sk42B)));
    form1_.Edit11->setText(QString::fromStdString(Cell(window, row, Sk42L)));
    for (QLineEdit* zero : {form1_.Edit9, form1_.Edit10, form1_.Edit12, form1_.Edit13})
      zero->setText("0");
    Click(form1_.Button3);
    EXPECT_NEAR(form1_.Edit15->text().toDouble(), QString::fromStdString(Cell(window, row, PlaneX)).toDouble(), 0.01);
    EXPECT_NEAR(form1_.Edit16->text().toDouble(), QString::fromStdString(Cell(window, row, PlaneY)).toDouble(), 0.01);
  }

  QTableView* view = Focus(window);
  view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(2, 7)),
                                 QItemSelectionModel::ClearAndSelect);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  // Skipping empty parts drops the piece after a final line break, which would otherwise count as
  // a fourth line.
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split('\t').size(), sheet::kLastSheetColumn);
  EXPECT_EQ(lines[2].split('\t')[PlaneX - 1].toStdString(), Cell(window, 3, PlaneX));
}

TEST_F(SheetThroughMainWindow, PlaneRowOfTheStartPointAndTheSelectionsRowCount) {
  BuiltinSheetWindow& window = Open();
  // Five leading tabs leave columns 1 to 5 empty and put the three numbers into columns 6 to 8.
  // Row 4 gets the same input, so its empty result at the end shows that the selection's count
  // ended the batch, not a lack of data.
  for (int row = 1; row <= 4; ++row)
    PasteAt(window, row, "\t\t\t\t\t206.127\t6113203.45\t416872.61");
  SelectRows(window, 5, 7);  // three rows, lower down: rows 1 to 3 are converted
  Click(form1_.Button9);
  ASSERT_TRUE(errors_.empty()) << errors_.front().toStdString();
  EXPECT_EQ(Cell(window, 3, Sk42B), "55.135548982534");
  EXPECT_EQ(Cell(window, 3, Sk42L), "61.6966005339527");
  EXPECT_FALSE(Cell(window, 3, WgsB).empty());
  EXPECT_TRUE(Cell(window, 4, Sk42B).empty());
}

TEST_F(SheetThroughMainWindow, WholeColumnStopsAtTheFirstEmptyRow) {
  BuiltinSheetWindow& window = Open();
  PasteAt(window, 1, "55\t61\t0\n56\t62\t0\n");
  // The point lies 5 pixels into the first section at half the header's height, away from the
  // section's left edge.
  QHeaderView* header = window.ActiveView()->horizontalHeader();  // a click on column A's header
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
  EXPECT_EQ(window.SelectedRowCount(), SheetModel::kRows);
  Click(form1_.Button8);
  // Row 3 is the first without input and its empty text fails to parse. One error, though the
  // whole column is selected, shows that the batch ended there; the results of rows 1 and 2 stay.
  EXPECT_EQ(errors_, std::vector<QString>{"'' is not a valid floating point value."});
  EXPECT_FALSE(Cell(window, 2, PlaneY).empty());
}

TEST_F(SheetThroughMainWindow, ClosedWorkbookOrWindowNamesTheMissingObject) {
  BuiltinSheetWindow& window = Open();
  PasteAt(window, 1, "55\t61\t0");
  // Clears the mark left by the paste, so that there are no unsaved changes to ask about when the
  // workbook closes.
  window.ActiveSheet()->SetModified(false);
  QPointer<BuiltinSheetWindow> alive(&window);
  ASSERT_TRUE(window.CloseWorkbook());
  Click(form1_.Button8);
  Click(form1_.Button9);
  EXPECT_EQ(errors_, (std::vector<QString>{kMissingObject, kMissingObject}));

  errors_.clear();
  window.close();
  // Deferred deletion waits for an event loop, which the test does not run, so the event is
  // delivered by hand. From here on the reference `window` must not be used; `alive` tells that
  // the window is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(alive.isNull());
  Click(form1_.Button8);
  EXPECT_EQ(errors_, std::vector<QString>{kMissingObject});
}

TEST_F(SheetThroughMainWindow, SecondOpenGetsItsOwnWindowAndTheBatchWritesThere) {
  BuiltinSheetWindow& first = Open();
  PasteAt(first, 1, "55\t61\t0");
  BuiltinSheetWindow& second = Open();
  ASSERT_NE(&first, &second);
  EXPECT_TRUE(first.isVisible());
  PasteAt(second, 1, "55\t61\t0");
  // The first window holds the same input, so its empty result column proves that the batch went
  // to the newer connection.
  Click(form1_.Button8);
  EXPECT_TRUE(Cell(first, 1, Sk42B).empty());
  EXPECT_FALSE(Cell(second, 1, Sk42B).empty());
}

TEST_F(SheetThroughMainWindow, AnotherSheetActivatedTakesTheCells) {
  BuiltinSheetWindow& window = Open();
  PasteAt(window, 1, "55\t61\t0");
  SheetModel* first = window.ActiveSheet();
  // The new sheet becomes the active one, so the next paste and the batch go there. The pointer to
  // the first sheet is kept to check it afterwards.
  window.AddSheet();
  PasteAt(window, 1, "40\t62\t0");
  Click(form1_.Button8);
  EXPECT_TRUE(first->Text(0, 3).empty());
  EXPECT_FALSE(Cell(window, 1, Sk42B).empty());
}

TEST_F(SheetThroughMainWindow, UnknownSpreadsheetIsAnErrorAndTheButtonsStayDisabled) {
  // Replaces the value from SetUp before the click. Open() is not used here because it expects no
  // errors.
  setenv("PEREVOD_SPREADSHEET", "excel", 1);
  Click(form1_.Button7);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].contains("PEREVOD_SPREADSHEET=excel")) << errors_[0].toStdString();
  EXPECT_FALSE(form1_.Button8->isEnabled());
  EXPECT_EQ(form1_.ExcelApp.Application(), nullptr);
}

TEST(SpreadsheetChoice, NamedChoices) {
  EXPECT_NE(platform::ChooseSpreadsheetLauncher("builtin"), nullptr);
  // Names are matched with case, so a capital letter makes an unknown choice.
  EXPECT_THROW(platform::ChooseSpreadsheetLauncher("Builtin"), sheet::AutomationError);
#if !PEREVOD_WITH_LIBREOFFICE
  try {
    platform::ChooseSpreadsheetLauncher("libreoffice");
    // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
    ADD_FAILURE();
  } catch (const sheet::AutomationError& e) {
    EXPECT_STREQ(e.what(),
                 "PEREVOD_SPREADSHEET=libreoffice, but this build has no LibreOffice support, "
                 "ProgID: \"Excel.Application\"");
  }
  // Without LibreOffice the default is the built-in sheet.
  auto app = platform::ChooseSpreadsheetLauncher(nullptr)->Create();
  EXPECT_NE(dynamic_cast<platform::BuiltinSheetApplication*>(app.get()), nullptr);
  // The test deletes the window itself while the application object still exists to name it. The
  // cast to a reference throws on a wrong type instead of giving null.
  delete dynamic_cast<platform::BuiltinSheetApplication&>(*app).Window();
#endif
}

// The sheet window on its own: selection, unsaved changes, files.
class SheetWindow : public testing::Test {
 protected:
  // The member initializer has already created the window when this body runs.
  SheetWindow() {
    window_->NewWorkbook();
    window_->show();
  }
  // The guarded pointer is null if a test closed the window and let it be deleted, so it is not
  // deleted twice.
  ~SheetWindow() override { delete window_.data(); }
  SheetModel& Sheet() { return *window_->ActiveSheet(); }
  QTableView& View() { return *window_->ActiveView(); }
  QModelIndex Index(int row, int column) { return View().model()->index(row, column); }
  // Answers the next question box with the given button.
  static void Answer(QMessageBox::StandardButton button) {
    // Must be called before the action that asks: the box blocks its caller in a nested event
    // loop, and the timer fires inside that loop. The button is captured by value because the
    // lambda runs after Answer has returned.
    QTimer::singleShot(0, [button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
  }

  QPointer<BuiltinSheetWindow> window_ = new BuiltinSheetWindow;
};

TEST_F(SheetWindow, SelectedRowCountIsThatOfTheFirstRange) {
  EXPECT_EQ(window_->SelectedRowCount(), 1);  // a fresh sheet has its first cell selected
  auto* selection = View().selectionModel();
  selection->select(QItemSelection(Index(4, 0), Index(6, 5)), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(window_->SelectedRowCount(), 3);
  // Adds a separate range of ten rows, indexes 10 to 19. The count stays 3, that of the range
  // selected first, rather than 10 or 13.
  selection->select(QItemSelection(Index(10, 7), Index(19, 7)), QItemSelectionModel::Select);
  EXPECT_EQ(window_->SelectedRowCount(), 3);
  selection->clearSelection();
  EXPECT_EQ(window_->SelectedRowCount(), 0);
}

TEST_F(SheetWindow, TypedTextIsKeptAsTyped) {
  // Goes through the model's edit role; the spaces around the text and the decimal comma must
  // survive, so nothing is trimmed or turned into a number.
  ASSERT_TRUE(View().model()->setData(Index(0, 0), " 55,1 ", Qt::EditRole));
  EXPECT_EQ(Sheet().Text(0, 0), " 55,1 ");
  EXPECT_TRUE(Sheet().Modified());
}

TEST_F(SheetWindow, ClosingWithUnsavedChangesAsksFirst) {
  Sheet().WriteText(0, 0, "55");
  Answer(QMessageBox::Cancel);
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(Sheet().Text(0, 0), "55");
  Answer(QMessageBox::Discard);
  EXPECT_TRUE(window_->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
}

TEST_F(SheetWindow, CsvOpensAsASheetAndSavesBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("points.csv");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes every hex digit that follows, and the 55
    // would become part of it. The byte order mark must not show up in the first cell.
    file.write("\xEF\xBB\xBF" "55.1;61.6;\"a;b\"\r\n56;62;0\r\n");
  }
  ASSERT_TRUE(window_->OpenCsv(path));
  EXPECT_EQ(Sheet().Name(), "points");
  EXPECT_FALSE(Sheet().Modified());
  EXPECT_EQ(Sheet().Text(0, 0), "55.1");
  EXPECT_EQ(Sheet().Text(0, 2), "a;b");
  EXPECT_EQ(Sheet().Text(1, 2), "0");

  // Widens the sheet to four columns, so the second row is saved with a trailing delimiter. The
  // text's quotes are doubled inside an outer pair, and the saved file has plain line feeds and no
  // byte order mark.
  Sheet().WriteText(0, 3, "x,\"y\"");
  ASSERT_TRUE(window_->SaveActiveSheet());
  EXPECT_FALSE(Sheet().Modified());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), "55.1;61.6;\"a;b\";\"x,\"\"y\"\"\"\n56;62;0;\n");
}

TEST_F(SheetWindow, CsvWithDecimalCommasSplitsAtTheSemicolons) {
  QTemporaryDir dir;
  const QString path = dir.filePath("russian.csv");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Commas and semicolons both occur twice here, so counting them alone could not pick the
    // delimiter.
    file.write("55,1;37,6;150\n");
  }
  ASSERT_TRUE(window_->OpenCsv(path));
  EXPECT_EQ(Sheet().Text(0, 0), "55,1");
  EXPECT_EQ(Sheet().Text(0, 1), "37,6");
  EXPECT_EQ(Sheet().Text(0, 2), "150");
}

TEST_F(SheetWindow, ClearAndPasteStayWithinTheGrid) {
  QApplication::clipboard()->setText("1\t2\t3\n4\t5\t6\n");
  // Starts in the last row, one column before the last: "1" and "2" fit, while "3" and the whole
  // second line fall outside the grid and are dropped.
  View().setCurrentIndex(Index(SheetModel::kRows - 1, SheetModel::kColumns - 2));
  window_->Paste();
  EXPECT_EQ(Sheet().Text(SheetModel::kRows - 1, SheetModel::kColumns - 1), "2");
  EXPECT_EQ(Sheet().UsedRows(), SheetModel::kRows);
  // Clearing the full selection must bring the used range back to zero rows, not merely blank the
  // cells.
  View().selectAll();
  window_->ClearSelection();
  EXPECT_EQ(Sheet().UsedRows(), 0);
}

}  // namespace
