#include "platform/BuiltinSheetWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QWindow>

#include <algorithm>

#include "platform/BuiltinSheetFile.h"
#include "platform/SheetModel.h"
#include "platform/SheetView.h"
#include "platform/WindowPlacement.h"
#include "sheet/DelimitedText.h"

namespace platform {

namespace {

// Workbooks are numbered across all windows of the run, as a spreadsheet
// application numbers its new books, so that two windows can be told apart.
int nextWorkbookNumber = 1;

// A copy beyond this many cells would take more memory than any clipboard holds.
constexpr long long kMaxCopiedCells = 10'000'000;

const QString kCsvFilter = QStringLiteral("CSV (*.csv);;Все файлы (*)");

}  // namespace

BuiltinSheetWindow::BuiltinSheetWindow(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  stack_ = new QStackedWidget(this);
  noWorkbook_ = new QLabel(
      QStringLiteral("Нет открытой книги. Создайте книгу или откройте CSV-файл (меню «Файл»)."),
      stack_);
  noWorkbook_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(noWorkbook_);
  setCentralWidget(stack_);
  BuildMenus();
  saveProgress_ = new QProgressBar(statusBar());
  saveProgress_->hide();
  statusBar()->addPermanentWidget(saveProgress_);
  cancelSaveButton_ = new QPushButton(QStringLiteral("Отменить сохранение"), statusBar());
  cancelSaveButton_->hide();
  connect(cancelSaveButton_, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
  // Escape cancels too, at once (a button's own key clicks it only after a
  // delay); live only during a save, as Escape otherwise ends a cell's editing.
  cancelSaveKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  cancelSaveKey_->setEnabled(false);
  connect(cancelSaveKey_, &QShortcut::activated, this, [this] { cancelRequested_ = true; });
  statusBar()->addPermanentWidget(cancelSaveButton_);
  // Columns A to H, the sheet layout of the batch commands, in view.
  resize(8 * ColumnWidth() + fontMetrics().horizontalAdvance("1048576") + 40, 560);
  UpdateTitles();
}

BuiltinSheetWindow::~BuiltinSheetWindow() {
  // A cell still being edited is committed as its editor goes, after this
  // window's own parts: nothing may tell the window any more.
  if (!HasWorkbook()) return;
  disconnect(tabs_, nullptr, this, nullptr);
  for (int i = 0; i < tabs_->count(); ++i)
    disconnect(static_cast<QTableView*>(tabs_->widget(i))->selectionModel(), nullptr, this, nullptr);
  for (SheetModel* sheet : sheets_) disconnect(sheet, nullptr, this, nullptr);
}

int BuiltinSheetWindow::ColumnWidth() const {
  return fontMetrics().horizontalAdvance(QStringLiteral("-000.000000000000")) + 12;
}

void BuiltinSheetWindow::BuildMenus() {
  // Each caption shows as before; '&' marks its key with Alt or in an open menu.
  auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot) {
    QAction* action = menu->addAction(text);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    actions_.push_back(action);
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  add(file, QStringLiteral("&Создать книгу"), QKeySequence::New, [this] { NewWorkbook(); });
  add(file, QStringLiteral("&Открыть CSV..."), QKeySequence::Open, [this] { ChooseAndOpenCsv(); });
  add(file, QStringLiteral("Со&хранить лист"), QKeySequence::Save, [this] { SaveActiveSheet(); });
  add(file, QStringLiteral("Сохранить лист &как..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
      [this] { SaveActiveSheetAs(); });
  file->addSeparator();
  const QKeySequence closeBook(Qt::CTRL | Qt::Key_W);
  add(file, QStringLiteral("&Закрыть книгу"), closeBook, [this] { CloseWorkbook(); });
  // The platform's keys for closing, less Ctrl+W, which closes the workbook.
  QList<QKeySequence> closeWindow = QKeySequence::keyBindings(QKeySequence::Close);
  closeWindow.removeAll(closeBook);
  add(file, QStringLiteral("Закрыть ок&но"), QKeySequence(), [this] { close(); })
      ->setShortcuts(closeWindow);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
  copyAction_ = add(edit, QStringLiteral("&Копировать"), QKeySequence::Copy,
                    [this] { CopySelection(); });
  pasteAction_ = add(edit, QStringLiteral("&Вставить"), QKeySequence::Paste, [this] { Paste(); });
  clearAction_ = add(edit, QStringLiteral("&Очистить"), QKeySequence::Delete,
                     [this] { ClearSelection(); });

  QMenu* sheets = menuBar()->addMenu(QStringLiteral("&Лист"));
  add(sheets, QStringLiteral("&Добавить лист"), QKeySequence(Qt::SHIFT | Qt::Key_F11),
      [this] { AddSheet(); });

  // F10 opens the menu bar at its first menu.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] {
    if (!saving_) menuBar()->setActiveAction(menuBar()->actions().constFirst());
  });
}

bool BuiltinSheetWindow::HasWorkbook() const { return tabs_ != nullptr; }

bool BuiltinSheetWindow::NewWorkbook() {
  if (!CloseWorkbook()) return false;
  workbookNumber_ = nextWorkbookNumber++;
  sheetNumber_ = 0;
  tabs_ = new QTabWidget(stack_);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    UpdateTitles();
    FocusActiveGrid();
  });
  stack_->addWidget(tabs_);
  stack_->setCurrentWidget(tabs_);
  AddSheet();
  return true;
}

void BuiltinSheetWindow::AddSheet() {
  if (!HasWorkbook()) return;
  AddSheetNamed(QStringLiteral("Лист%1").arg(++sheetNumber_));
}

SheetModel* BuiltinSheetWindow::AddSheetNamed(const QString& name) {
  auto* view = new SheetView(tabs_);
  auto* model = new SheetModel(name, view);
  view->setModel(model);
  view->setWordWrap(false);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Wide enough for the fifteen digits of a written coordinate.
  view->horizontalHeader()->setDefaultSectionSize(ColumnWidth());
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->addActions({copyAction_, pasteAction_, clearAction_});
  view->setContextMenuPolicy(Qt::ActionsContextMenu);
  // A fresh sheet has its first cell selected, as in any spreadsheet.
  view->setCurrentIndex(model->index(0, 0));
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateTitles(); });
  connect(model, &SheetModel::ModifiedChanged, this, [this] { UpdateTitles(); });
  sheets_.push_back(model);
  tabs_->setCurrentIndex(tabs_->addTab(view, name));
  UpdateTitles();
  FocusActiveGrid();
  return model;
}

bool BuiltinSheetWindow::CloseWorkbook() {
  if (!HasWorkbook()) return true;
  for (int i = 0; i < static_cast<int>(sheets_.size()); ++i) {
    if (!sheets_[i]->Modified()) continue;
    tabs_->setCurrentIndex(i);
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("Лист «%1» содержит несохранённые изменения. Сохранить их?")
            .arg(sheets_[i]->Name()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Save && !SaveSheetAskingName(i)) return false;
  }
  sheets_.clear();
  QTabWidget* tabs = tabs_;
  tabs_ = nullptr;
  stack_->removeWidget(tabs);
  delete tabs;
  stack_->setCurrentWidget(noWorkbook_);
  UpdateTitles();
  return true;
}

SheetModel* BuiltinSheetWindow::ActiveSheet() const {
  if (!HasWorkbook()) return nullptr;
  const int i = tabs_->currentIndex();
  return i >= 0 ? sheets_[i] : nullptr;
}

QTableView* BuiltinSheetWindow::ActiveView() const {
  return HasWorkbook() ? static_cast<QTableView*>(tabs_->currentWidget()) : nullptr;
}

std::int32_t BuiltinSheetWindow::SelectedRowCount() const {
  const QTableView* view = ActiveView();
  if (!view) return 0;
  const QItemSelection selection = view->selectionModel()->selection();
  return selection.isEmpty() ? 0 : selection.first().height();
}

namespace {

// The bounding rectangle of the selection, or of the current cell without one.
struct Rect {
  int top, left, bottom, right;
};

bool SelectionRect(const QTableView& view, Rect& rect) {
  const QItemSelection selection = view.selectionModel()->selection();
  if (selection.isEmpty()) {
    const QModelIndex current = view.currentIndex();
    if (!current.isValid()) return false;
    rect = {current.row(), current.column(), current.row(), current.column()};
    return true;
  }
  rect = {selection.first().top(), selection.first().left(), selection.first().bottom(),
          selection.first().right()};
  for (const QItemSelectionRange& range : selection) {
    rect.top = std::min(rect.top, range.top());
    rect.left = std::min(rect.left, range.left());
    rect.bottom = std::max(rect.bottom, range.bottom());
    rect.right = std::max(rect.right, range.right());
  }
  return true;
}

}  // namespace

void BuiltinSheetWindow::CopySelection() {
  const QTableView* view = ActiveView();
  Rect rect;
  if (!view || !SelectionRect(*view, rect)) return;
  SheetModel* model = ActiveSheet();
  // Clipped to the cells in use, but never to less than the selection's first cell.
  rect.bottom = std::max(rect.top, std::min(rect.bottom, model->UsedRows() - 1));
  rect.right = std::max(rect.left, std::min(rect.right, model->UsedColumns() - 1));
  const long long cells =
      static_cast<long long>(rect.bottom - rect.top + 1) * (rect.right - rect.left + 1);
  if (cells > kMaxCopiedCells) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Выделено слишком много ячеек для копирования: %1. "
                                        "Выделите не больше %2.")
                             .arg(cells)
                             .arg(kMaxCopiedCells));
    return;
  }
  const sheet::TextRows block = model->Block(rect.top, rect.left, rect.bottom, rect.right);
  QApplication::clipboard()->setText(QString::fromStdString(sheet::FormatDelimited(block, '\t')));
}

void BuiltinSheetWindow::Paste() {
  QTableView* view = ActiveView();
  if (!view) return;
  // From the top-left cell of the selected range holding the current cell.
  QModelIndex anchor = view->currentIndex();
  if (!anchor.isValid()) return;
  for (const QItemSelectionRange& range : view->selectionModel()->selection())
    if (range.contains(anchor)) anchor = range.topLeft();
  const sheet::TextRows block =
      sheet::ParseDelimited(QApplication::clipboard()->text().toStdString(), '\t');
  SheetModel* model = ActiveSheet();
  const auto [rows, columns] = model->PutBlock(anchor.row(), anchor.column(), block);
  if (rows == 0 || columns == 0) return;
  view->selectionModel()->setCurrentIndex(anchor, QItemSelectionModel::NoUpdate);
  view->selectionModel()->select(
      QItemSelection(anchor, model->index(anchor.row() + rows - 1, anchor.column() + columns - 1)),
      QItemSelectionModel::ClearAndSelect);
}

void BuiltinSheetWindow::ClearSelection() {
  const QTableView* view = ActiveView();
  if (!view) return;
  for (const QItemSelectionRange& range : view->selectionModel()->selection())
    ActiveSheet()->Clear(range.top(), range.left(), range.bottom(), range.right());
}

void BuiltinSheetWindow::ChooseAndOpenCsv() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Открыть CSV"), QString(), kCsvFilter);
  if (!path.isEmpty()) OpenCsv(path);
}

bool BuiltinSheetWindow::OpenCsv(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    QMessageBox::critical(this, windowTitle(),
                          QStringLiteral("Не удалось открыть файл «%1»: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  std::string text = file.readAll().toStdString();
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!HasWorkbook() && !NewWorkbook()) return false;
  SheetModel* model = AddSheetNamed(QFileInfo(path).completeBaseName());
  model->SetFilePath(path);
  const char delimiter = sheet::GuessDelimiter(text);
  model->SetDelimiter(delimiter);
  model->PutBlock(0, 0, sheet::ParseDelimited(text, delimiter));
  model->SetModified(false);
  return true;
}

bool BuiltinSheetWindow::SaveActiveSheet() {
  if (!HasWorkbook()) return false;
  return SaveSheetAskingName(tabs_->currentIndex());
}

bool BuiltinSheetWindow::SaveActiveSheetAs() {
  if (!HasWorkbook()) return false;
  const int index = tabs_->currentIndex();
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Сохранить лист как CSV"), sheets_[index]->Name() + ".csv", kCsvFilter);
  return !path.isEmpty() && SaveSheet(index, path);
}

bool BuiltinSheetWindow::SaveSheetAskingName(int index) {
  SheetModel* model = sheets_[index];
  if (!model->FilePath().isEmpty()) return SaveSheet(index, model->FilePath());
  tabs_->setCurrentIndex(index);
  return SaveActiveSheetAs();
}

bool BuiltinSheetWindow::SaveSheet(int index, const QString& path) {
  SheetModel* model = sheets_[index];
  const SheetFileSave save = WriteWithProgress(*model, path);
  if (save.outcome == SheetFileSave::Outcome::Failed)
    QMessageBox::critical(this, windowTitle(),
                          QStringLiteral("Не удалось сохранить файл «%1»: %2")
                              .arg(QDir::toNativeSeparators(path), save.error));
  if (save.outcome != SheetFileSave::Outcome::Saved) return false;
  model->SetFilePath(path);
  model->SetName(QFileInfo(path).completeBaseName());
  model->SetModified(false);
  UpdateTitles();
  return true;
}

SheetFileSave BuiltinSheetWindow::WriteWithProgress(const SheetModel& model, const QString& path) {
  // The user waits for the save or cancels it: nothing else in the window
  // may change the sheet meanwhile. Disabling the grid first also commits a
  // cell being edited.
  saving_ = true;
  cancelRequested_ = false;
  stack_->setEnabled(false);
  menuBar()->setEnabled(false);
  for (QAction* action : actions_) action->setEnabled(false);
  saveProgress_->setRange(0, std::max(model.UsedRows(), 1));
  saveProgress_->setValue(0);
  saveProgress_->show();
  cancelSaveButton_->show();
  cancelSaveKey_->setEnabled(true);
  statusBar()->showMessage(
      QStringLiteral("Сохранение «%1»...").arg(QDir::toNativeSeparators(path)));
  const SheetFileSave save = WriteSheetFile(model, path, [this](int written, int) {
    saveProgress_->setValue(written);
    QCoreApplication::processEvents();
    return !cancelRequested_;
  });
  saveProgress_->hide();
  cancelSaveButton_->hide();
  cancelSaveKey_->setEnabled(false);
  for (QAction* action : actions_) action->setEnabled(true);
  menuBar()->setEnabled(true);
  stack_->setEnabled(true);
  saving_ = false;
  UpdateTitles();
  FocusActiveGrid();
  if (save.outcome == SheetFileSave::Outcome::Cancelled)
    statusBar()->showMessage(QStringLiteral("Сохранение отменено; файл не изменён."));
  return save;
}

void BuiltinSheetWindow::closeEvent(QCloseEvent* event) {
  if (saving_) {
    // The save is cancelled first; the window closes on the next request.
    cancelRequested_ = true;
    event->ignore();
    return;
  }
  if (CloseWorkbook())
    event->accept();
  else
    event->ignore();
}

void BuiltinSheetWindow::PlaceBesideOtherWindows() {
  QRect keepClear;
  int sheetsShown = 0;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == this || !other->isVisible()) continue;
    if (qobject_cast<const BuiltinSheetWindow*>(other)) {
      ++sheetsShown;
      continue;
    }
    // The frame as the window system has it; the widget's own may lag behind.
    if (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog)
      keepClear |= other->windowHandle() ? other->windowHandle()->frameGeometry() : other->frameGeometry();
  }
  const QScreen* screen = QGuiApplication::screenAt(keepClear.center());
  if (keepClear.isNull() || !screen) return;
  const QMargins m = ExpectedFrameMargins(*this);
  const QSize frame(m.left() + m.right(), m.top() + m.bottom());
  // Room for the three columns a batch reads and a few rows, or the window
  // is left where the window manager puts it.
  const QSize minimum = QSize(3 * ColumnWidth() + fontMetrics().horizontalAdvance("1048576") + 40, 260)
                            .expandedTo(minimumSizeHint());
  if (const auto placed = FrameBeside(keepClear, size() + frame, minimum + frame,
                                      screen->availableGeometry(), sheetsShown))
    PlaceFrame(*this, *placed);
}

void BuiltinSheetWindow::FocusActiveGrid() {
  // A hidden window gives it to the grid when it is shown.
  if (QTableView* view = ActiveView()) view->setFocus(Qt::OtherFocusReason);
}

void BuiltinSheetWindow::UpdateTitles() {
  if (!HasWorkbook()) {
    setWindowTitle(QStringLiteral("Таблица — нет книги"));
    setWindowModified(false);
    statusBar()->clearMessage();
    return;
  }
  bool modified = false;
  for (int i = 0; i < static_cast<int>(sheets_.size()); ++i) {
    modified = modified || sheets_[i]->Modified();
    tabs_->setTabText(i, sheets_[i]->Name() + (sheets_[i]->Modified() ? "*" : ""));
  }
  // The active sheet's file, or the workbook while that sheet has none.
  const SheetModel* active = ActiveSheet();
  if (active && !active->FilePath().isEmpty()) {
    setWindowTitle(QStringLiteral("%1[*] — Таблица").arg(QFileInfo(active->FilePath()).fileName()));
    setWindowModified(active->Modified());
  } else {
    setWindowTitle(QStringLiteral("Книга%1[*] — Таблица").arg(workbookNumber_));
    setWindowModified(modified);
  }
  statusBar()->showMessage(QStringLiteral("Выделено строк: %1").arg(SelectedRowCount()));
}

}  // namespace platform
