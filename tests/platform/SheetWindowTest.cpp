// The built-in sheet's window as a keyboard user drives it under a real
// window manager: the selection keys of a spreadsheet, the menus from the
// keyboard, where the window opens and what its title and tabs say.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/BuiltinSheet.h"
#include "platform/SheetModel.h"
#include "platform/WindowPlacement.h"

// Failures show texts, not UTF-16 units.
void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

using platform::BuiltinSheetWindow;
using platform::SheetModel;

constexpr int kLastRow = SheetModel::kRows - 1;
constexpr int kLastColumn = SheetModel::kColumns - 1;

// Waits until the manager has framed the window; its frame then.
QRect FrameOnceFramed(QWidget& window) {
  const bool framed = QTest::qWaitFor([&] {
    const QWindow* handle = window.windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull();
  }, 30000);
  if (!framed) ADD_FAILURE() << "the window was not framed within 30 s";
  return window.windowHandle()->frameGeometry();
}

// A sheet window shown and active, with the keyboard in its grid.
class SheetWindowKeys : public testing::Test {
 protected:
  SheetWindowKeys() {
    window_->NewWorkbook();
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.data(), 30000)) ADD_FAILURE() << "the window was not activated";
    View().setFocus();
  }
  ~SheetWindowKeys() override { delete window_.data(); }
  SheetModel& Sheet() { return *window_->ActiveSheet(); }
  QTableView& View() { return *window_->ActiveView(); }
  void Go(int row, int column) {
    View().selectionModel()->setCurrentIndex(Sheet().index(row, column),
                                             QItemSelectionModel::ClearAndSelect);
  }

  QPointer<BuiltinSheetWindow> window_ = new BuiltinSheetWindow;
};

struct Chord {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

struct Cell {
  int row, column;
  bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& cell) {
  return os << SheetModel::ColumnName(cell.column).toStdString() << cell.row + 1;
}

struct KeyCase {
  const char* what;
  Cell start;
  std::vector<Chord> keys;
  Cell current;
  Cell selectedFrom, selectedTo;  // the bounding rectangle of the selection
};

// A block A1:C5, a cell below it (A8) and one to its right (E1).
TEST_F(SheetWindowKeys, SelectionKeysOfASpreadsheet) {
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 3; ++column) Sheet().WriteText(row, column, "1");
  Sheet().WriteText(7, 0, "8");
  Sheet().WriteText(0, 4, "e");
  const std::vector<KeyCase> cases = {
      {"Ctrl+Down to the block's end", {0, 0}, {{Qt::Key_Down, kCtrl}}, {4, 0}, {4, 0}, {4, 0}},
      {"Ctrl+Down from the end to the next text", {4, 0}, {{Qt::Key_Down, kCtrl}}, {7, 0}, {7, 0}, {7, 0}},
      {"Ctrl+Down past the last text to the edge", {7, 0}, {{Qt::Key_Down, kCtrl}},
       {kLastRow, 0}, {kLastRow, 0}, {kLastRow, 0}},
      {"Ctrl+Up back to the block", {7, 0}, {{Qt::Key_Up, kCtrl}}, {4, 0}, {4, 0}, {4, 0}},
      {"Ctrl+Up in an empty column to row 1", {6, 3}, {{Qt::Key_Up, kCtrl}}, {0, 3}, {0, 3}, {0, 3}},
      {"Ctrl+Right across the block and on", {0, 0},
       {{Qt::Key_Right, kCtrl}, {Qt::Key_Right, kCtrl}}, {0, 4}, {0, 4}, {0, 4}},
      {"Ctrl+Right past the last text to the edge", {0, 4}, {{Qt::Key_Right, kCtrl}},
       {0, kLastColumn}, {0, kLastColumn}, {0, kLastColumn}},
      {"Ctrl+Left back to the block", {0, 4}, {{Qt::Key_Left, kCtrl}}, {0, 2}, {0, 2}, {0, 2}},
      {"Shift+Ctrl+Down selects the column of the block", {0, 0}, {{Qt::Key_Down, kShiftCtrl}},
       {4, 0}, {0, 0}, {4, 0}},
      {"Shift+Ctrl+Right, Shift+Ctrl+Down select the block", {0, 0},
       {{Qt::Key_Right, kShiftCtrl}, {Qt::Key_Down, kShiftCtrl}}, {4, 2}, {0, 0}, {4, 2}},
      {"Ctrl+Home to A1", {2, 2}, {{Qt::Key_Home, kCtrl}}, {0, 0}, {0, 0}, {0, 0}},
      {"Ctrl+End to the last used cell", {2, 2}, {{Qt::Key_End, kCtrl}}, {7, 4}, {7, 4}, {7, 4}},
      {"Shift+Ctrl+End selects to the last used cell", {1, 1}, {{Qt::Key_End, kShiftCtrl}},
       {7, 4}, {1, 1}, {7, 4}},
      {"Shift+Space selects the row", {1, 1}, {{Qt::Key_Space, Qt::ShiftModifier}},
       {1, 1}, {1, 0}, {1, kLastColumn}},
      {"Shift+Space selects the rows of the selection", {1, 1},
       {{Qt::Key_Down, kShiftCtrl}, {Qt::Key_Space, Qt::ShiftModifier}}, {4, 1}, {1, 0}, {4, kLastColumn}},
      {"Ctrl+Space selects the column", {1, 1}, {{Qt::Key_Space, kCtrl}},
       {1, 1}, {0, 1}, {kLastRow, 1}},
      {"Ctrl+A selects all and keeps the current cell", {1, 1}, {{Qt::Key_A, kCtrl}},
       {1, 1}, {0, 0}, {kLastRow, kLastColumn}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Go(c.start.row, c.start.column);
    for (const Chord& chord : c.keys) QTest::keyClick(&View(), chord.key, chord.modifiers);
    const QModelIndex current = View().currentIndex();
    EXPECT_EQ((Cell{current.row(), current.column()}), c.current);
    const QItemSelection selection = View().selectionModel()->selection();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ((Cell{selection[0].top(), selection[0].left()}), c.selectedFrom);
    EXPECT_EQ((Cell{selection[0].bottom(), selection[0].right()}), c.selectedTo);
    EXPECT_EQ(window_->SelectedRowCount(), c.selectedTo.row - c.selectedFrom.row + 1);
  }
}

TEST_F(SheetWindowKeys, WhatIsTypedAfterCtrlAGoesIntoTheCurrentCell) {
  Go(1, 1);
  QTest::keyClick(window_->windowHandle(), Qt::Key_A, kCtrl);
  QTest::keyClicks(&View(), "7");
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, &View()) << "typing did not start editing the current cell";
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits once back in the loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Sheet().UsedRows() > 0; }, 60000));
  EXPECT_EQ(Sheet().Text(1, 1), "7");
  EXPECT_EQ(Sheet().UsedRows(), 2);
  EXPECT_EQ(Sheet().UsedColumns(), 2);
}

// The captions as they have always been shown, menu by menu.
const std::vector<std::vector<QString>> kCaptions = {
    {"Файл", "Создать книгу", "Открыть CSV...", "Сохранить лист", "Сохранить лист как...",
     "Закрыть книгу", "Закрыть окно"},
    {"Правка", "Копировать", "Вставить", "Очистить"},
    {"Лист", "Добавить лист"},
};

// The text as a menu shows it: '&' marks the key and is not shown.
QString Shown(QString text) { return text.remove('&'); }

TEST_F(SheetWindowKeys, MenusShowTheirCaptionsAsBeforeEachWithItsOwnKey) {
  const QList<QAction*> menus = window_->menuBar()->actions();
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(kCaptions.size()));
  QSet<QString> menuKeys;
  for (std::size_t m = 0; m < kCaptions.size(); ++m) {
    std::vector<QString> shown = {Shown(menus[m]->text())};
    QSet<QString> keys;
    for (const QAction* item : menus[m]->menu()->actions()) {
      if (item->isSeparator()) continue;
      shown.push_back(Shown(item->text()));
      const QKeySequence key = QKeySequence::mnemonic(item->text());
      EXPECT_FALSE(key.isEmpty()) << item->text().toStdString() << " has no key";
      EXPECT_FALSE(keys.contains(key.toString())) << item->text().toStdString() << " shares its key";
      keys.insert(key.toString());
    }
    EXPECT_EQ(shown, kCaptions[m]);
    const QString key = QKeySequence::mnemonic(menus[m]->text()).toString();
    EXPECT_FALSE(key.isEmpty() || menuKeys.contains(key)) << menus[m]->text().toStdString();
    menuKeys.insert(key);
  }
}

TEST_F(SheetWindowKeys, AltAndALetterOrF10OpenTheMenus) {
  struct MenuKey {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    int menu;
  };
  const QList<QAction*> menus = window_->menuBar()->actions();
  // A Cyrillic letter as a Russian keyboard layout sends it, F10 as it is.
  const std::vector<MenuKey> cases = {{Qt::Key(0x0424), "ф", Qt::AltModifier, 0},
                                      {Qt::Key(0x041F), "п", Qt::AltModifier, 1},
                                      {Qt::Key(0x041B), "л", Qt::AltModifier, 2},
                                      {Qt::Key_F10, "", Qt::NoModifier, 0}};
  for (const MenuKey& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
    QMenu* menu = menus[c.menu]->menu();
    QTest::sendKeyEvent(QTest::Click, &View(), c.key, c.text, c.modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    menu->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 30000));
  }
}

TEST_F(SheetWindowKeys, ShortcutsAddASheetSaveAsAndCloseTheWorkbook) {
  QTest::keyClick(&View(), Qt::Key_F11, Qt::ShiftModifier);
  ASSERT_NE(window_->ActiveSheet(), nullptr);
  EXPECT_EQ(Sheet().Name(), "Лист2");

  bool askedForAName = false;
  QTimer::singleShot(0, window_, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    askedForAName = dialog != nullptr;
    if (dialog) dialog->reject();
  });
  QTest::keyClick(&View(), Qt::Key_S, kShiftCtrl);
  EXPECT_TRUE(askedForAName);

  QTest::keyClick(&View(), Qt::Key_W, kCtrl);
  EXPECT_FALSE(window_->HasWorkbook());
}

// Saves the active sheet through «Сохранить лист как...», naming the file in the dialog.
void SaveAs(BuiltinSheetWindow& window, const QString& path) {
  QTimer::singleShot(0, &window, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(window.SaveActiveSheetAs());
}

TEST_F(SheetWindowKeys, TitleAndTabNameTheFileSavedAs) {
  QTemporaryDir dir;
  auto* tabs = window_->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // Before its first save the sheet is named by its workbook, numbered across the run.
  EXPECT_TRUE(window_->windowTitle().startsWith("Книга")) << window_->windowTitle().toStdString();
  EXPECT_TRUE(window_->windowTitle().endsWith("[*] — Таблица")) << window_->windowTitle().toStdString();
  Sheet().WriteText(0, 0, "55");
  SaveAs(*window_, dir.filePath("points.csv"));
  EXPECT_EQ(tabs->tabText(0), "points");
  EXPECT_EQ(window_->windowTitle(), "points.csv[*] — Таблица");
  EXPECT_FALSE(window_->isWindowModified());

  SaveAs(*window_, dir.filePath("copy.csv"));  // unchanged since the last save
  EXPECT_EQ(tabs->tabText(0), "copy");
  EXPECT_EQ(window_->windowTitle(), "copy.csv[*] — Таблица");

  Sheet().WriteText(0, 1, "61");
  EXPECT_EQ(tabs->tabText(0), "copy*");
  EXPECT_TRUE(window_->isWindowModified());
}

// What the keyboard types into the window, wherever Qt has put the focus:
// `7` and Enter into the current cell when the grid has it.
void TypeSevenAndEnter(BuiltinSheetWindow& window) {
  QTest::keyClick(window.windowHandle(), Qt::Key_7, Qt::NoModifier);
  QTest::keyClick(window.windowHandle(), Qt::Key_Return, Qt::NoModifier);
}

// Answers the file dialog the next command opens with `path`, once it is up.
// The check repeats on a timer, so that it never blocks the dialog's own loop.
void AnswerFileDialogWith(BuiltinSheetWindow& window, const QString& path) {
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->deleteLater();
    poll->stop();
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  poll->start(20);
}

// After each command that shows a sheet, typing goes into its current cell
// at once, as in every spreadsheet; before, the tab bar had the keyboard.
TEST(SheetWindowFocus, EveryCommandThatShowsASheetLeavesTheKeyboardInItsGrid) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.csv");
  const QString opened = dir.filePath("opened.csv");
  {
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("55,61\n");
  }
  struct Command {
    const char* what;
    std::function<void(BuiltinSheetWindow&)> run;
  };
  const std::vector<Command> commands = {
      {"ExccelOpen (a new workbook, shown)", [](BuiltinSheetWindow&) {}},
      {"Ctrl+N", [](BuiltinSheetWindow& w) { QTest::keyClick(w.windowHandle(), Qt::Key_N, kCtrl); }},
      {"Ctrl+O", [&](BuiltinSheetWindow& w) {
         AnswerFileDialogWith(w, opened);
         QTest::keyClick(w.windowHandle(), Qt::Key_O, kCtrl);
       }},
      {"Shift+F11", [](BuiltinSheetWindow& w) {
         QTest::keyClick(w.windowHandle(), Qt::Key_F11, Qt::ShiftModifier);
       }},
      {"Ctrl+Shift+S", [&](BuiltinSheetWindow& w) {
         AnswerFileDialogWith(w, saved);
         QTest::keyClick(w.windowHandle(), Qt::Key_S, kShiftCtrl);
       }},
      {"Ctrl+S", [&](BuiltinSheetWindow& w) {
         w.ActiveSheet()->SetFilePath(saved);
         QTest::keyClick(w.windowHandle(), Qt::Key_S, kCtrl);
       }},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.what);
    platform::BuiltinSheetApplication app;
    app.AddWorkbook();
    app.Show();
    BuiltinSheetWindow& window = *app.Window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    command.run(window);
    SheetModel& sheet = *window.ActiveSheet();
    const QModelIndex current = window.ActiveView()->currentIndex();
    ASSERT_TRUE(current.isValid());
    // The window settles (a dialog closed, a save ended) before the keys.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.ActiveView(); }, 30000))
        << "the keyboard is in " << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->metaObject()->className()
                                         : "nothing");
    TypeSevenAndEnter(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.Text(current.row(), current.column()) == "7"; }, 30000))
        << "the current cell holds '" << sheet.Text(current.row(), current.column()) << "'";
    sheet.SetModified(false);
    delete app.Window();
  }
}

// The texts of the message boxes the window shows meanwhile, each closed at once.
class MessageBoxes {
 public:
  explicit MessageBoxes(QObject* context) : poll_(context) {
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text());
        box->done(QMessageBox::Ok);
      }
    });
    poll_.start(20);
  }
  std::vector<QString> texts;

 private:
  QTimer poll_;
};

// Seen once the application has delivered a key's release: its press has been handled.
class KeyReleases : public QObject {
 public:
  explicit KeyReleases(Qt::Key key) : key_(key) { qApp->installEventFilter(this); }
  ~KeyReleases() override { qApp->removeEventFilter(this); }
  bool Seen() const { return seen_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == key_) seen_ = true;
    return false;
  }

 private:
  Qt::Key key_;
  bool seen_ = false;
};

void TypeOnTheKeyboard(const std::string& keys) {
  const std::string command = "xdotool key --clearmodifiers " + keys;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A sheet whose save takes many blocks: 2,000 rows of 16,384 columns, 33 MB.
void FillFarReachingRows(SheetModel& sheet) {
  sheet.WriteText(0, 0, "a");
  sheet.WriteText(1999, SheetModel::kColumns - 1, "z");
}

TEST_F(SheetWindowKeys, EscapeCancelsARunningSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.csv");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\n");
  }
  FillFarReachingRows(Sheet());
  Sheet().SetFilePath(path);
  bool escapeTyped = false;
  QTimer::singleShot(0, window_, [&] {
    ASSERT_TRUE(window_->Saving());
    KeyReleases escape(Qt::Key_Escape);
    TypeOnTheKeyboard("Escape");
    escapeTyped = QTest::qWaitFor([&] { return escape.Seen(); }, 30000);
  });
  EXPECT_FALSE(window_->SaveActiveSheet());
  EXPECT_TRUE(escapeTyped);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old\n");
}

// A selection beyond the cells in use copies its first cell, empty; no box.
TEST_F(SheetWindowKeys, CopyingEmptyCellsBeyondTheUsedOnesCopiesThemWithoutAWord) {
  struct CopyCase {
    const char* what;
    Cell from, to;
    QString copied;
  };
  const std::vector<CopyCase> cases = {
      {"the last cell, XFD1048576", {kLastRow, kLastColumn}, {kLastRow, kLastColumn}, ""},
      {"the first cell, empty", {0, 0}, {0, 0}, ""},
      {"B2 to the last cell, beside A1", {1, 1}, {kLastRow, kLastColumn}, ""},
      {"A1 to the last cell", {0, 0}, {kLastRow, kLastColumn}, "a"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet().Clear(0, 0, kLastRow, kLastColumn);
    if (!c.copied.isEmpty()) Sheet().WriteText(0, 0, c.copied.toStdString());
    View().selectionModel()->setCurrentIndex(Sheet().index(c.from.row, c.from.column),
                                             QItemSelectionModel::ClearAndSelect);
    View().selectionModel()->select(
        QItemSelection(Sheet().index(c.from.row, c.from.column), Sheet().index(c.to.row, c.to.column)),
        QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    MessageBoxes boxes(window_);
    QTest::keyClick(window_->windowHandle(), Qt::Key_C, kCtrl);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text() != "before"; }, 30000));
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), c.copied);
  }
}

// Run by with-full-disk, which gives a directory on a file system of 1 MiB.
TEST_F(SheetWindowKeys, ASaveOntoAFullDiskSaysSoInRussian) {
  const char* fullDisk = std::getenv("PEREVOD_FULL_DISK");
  if (!fullDisk) GTEST_SKIP() << "run by tests/platform/with-full-disk";
  FillFarReachingRows(Sheet());
  const QString path = QDir(QString::fromLocal8Bit(fullDisk)).filePath("points.csv");
  Sheet().SetFilePath(path);
  MessageBoxes boxes(window_);
  QTest::keyClick(window_->windowHandle(), Qt::Key_S, kCtrl);
  ASSERT_EQ(boxes.texts.size(), 1U);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Не удалось сохранить файл «%1»: Нет места на диске").arg(path));
  EXPECT_TRUE(QDir(QString::fromLocal8Bit(fullDisk)).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(Sheet().Modified());
}

// A stand-in for the main window, of its size, centred as the shell centres it.
class MainWindowStandIn : public QWidget {
 public:
  MainWindowStandIn() { resize(240, 361); }
};

TEST(SheetWindowPlacement, SheetWindowsOpenBesideTheMainWindow) {
  MainWindowStandIn main;
  platform::PlaceCentred(main);
  main.show();
  FrameOnceFramed(main);
  const QRect screen = main.screen()->availableGeometry();
  // As the user sees it before "ExccelOpen": framed and centred.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return main.windowHandle()->frameGeometry().center() == screen.center();
  }, 30000)) << "the main window was not centred";
  const QRect mainFrame = main.windowHandle()->frameGeometry();
  ASSERT_GE(screen.width(), 1280) << "run with PEREVOD_TEST_SCREEN=1280x1024x24";

  std::vector<QRect> frames;
  std::vector<std::unique_ptr<platform::BuiltinSheetApplication>> sheets;
  for (int n = 0; n < 2; ++n) {
    auto& app = *sheets.emplace_back(std::make_unique<platform::BuiltinSheetApplication>());
    app.AddWorkbook();
    app.Show();
    BuiltinSheetWindow& window = *app.Window();
    FrameOnceFramed(window);
    // The frame once the manager has settled it where it was asked to go.
    if (!QTest::qWaitFor([&] {
          const QRect frame = window.windowHandle()->frameGeometry();
          return !frame.intersects(mainFrame) && screen.contains(frame);
        }, 30000))
      ADD_FAILURE() << "the sheet window did not settle beside the main window";
    frames.push_back(window.windowHandle()->frameGeometry());
    const QRect& frame = frames.back();
    SCOPED_TRACE("sheet window " + std::to_string(n + 1));
    EXPECT_EQ(main.windowHandle()->frameGeometry(), mainFrame) << "the main window moved";
    EXPECT_FALSE(frame.intersects(mainFrame))
        << "sheet " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << ", main " << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width() << "x"
        << mainFrame.height();
    EXPECT_TRUE(screen.contains(frame));
    EXPECT_GE(window.ActiveView()->viewport()->width(), 3 * window.ActiveView()->columnWidth(0));
  }
  EXPECT_NE(frames[0].topLeft(), frames[1].topLeft()) << "the second window covers the first";
  for (const auto& app : sheets) delete app->Window();
}

}  // namespace
