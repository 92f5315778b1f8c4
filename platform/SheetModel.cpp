/*
 * Keeps a sheet's texts in chunks of 1024 rows, created when a text first lands in one, and serves
 * them to Qt's views. Edits pass through Store, which changes the cells and tells nobody; its
 * callers announce the change and set the modified flag, at once or, for WriteText, in a queued
 * batch. Clear works on the chunks directly and trims rows as Store does. Both leave a row without
 * empty strings at its end, and the used range, the block copy and the Ctrl+arrow search rely on
 * that to stop early.
 */
#include "platform/SheetModel.h"

#include <QMetaObject>

#include <algorithm>

#include "geodesy/NumberText.h"

namespace platform {

namespace {

// Text returns a reference, so a cell that is not stored needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

SheetModel::SheetModel(QString name, QObject* parent)
    : QAbstractTableModel(parent), name_(std::move(name)) {}

// Row 2500 is in chunk 2 at row 452. The reference points into the row's storage, so a later write
// or clear in that row can invalidate it.
const std::string& SheetModel::Text(int row, int column) const {
  const std::size_t chunk = static_cast<std::size_t>(row / kChunkRows);
  if (chunk >= chunks_.size() || !chunks_[chunk]) return kEmpty;
  const auto& cells = chunks_[chunk]->rows[row % kChunkRows];
  return static_cast<std::size_t>(column) < cells.size() ? cells[column] : kEmpty;
}

// The span views the row's own vector: use it before the row is written again. It is empty for a
// row without text.
std::span<const std::string> SheetModel::RowCells(int row) const {
  const std::size_t chunk = static_cast<std::size_t>(row / kChunkRows);
  if (chunk >= chunks_.size() || !chunks_[chunk]) return {};
  return chunks_[chunk]->rows[row % kChunkRows];
}

// Changes storage alone; the caller must notify views and set the modified flag. An empty text
// erases the cell.
void SheetModel::Store(int row, int column, std::string_view text) {
  const std::size_t chunk = static_cast<std::size_t>(row / kChunkRows);
  // Erasing in a chunk that does not exist must not create it, or clearing blank cells would take
  // memory.
  if (text.empty() && (chunk >= chunks_.size() || !chunks_[chunk])) return;
  if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
  if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<Chunk>();
  auto& cells = chunks_[chunk]->rows[row % kChunkRows];
  const auto col = static_cast<std::size_t>(column);
  if (text.empty()) {
    if (col >= cells.size()) return;
    // With texts in columns 0 and 5, erasing column 5 shrinks the row from six cells to one, since
    // the blanks between them go too.
    cells[col].clear();
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    return;
  }
  if (col >= cells.size()) cells.resize(col + 1);
  cells[col].assign(text);
}

void SheetModel::WriteText(int row, int column, std::string_view text) {
  Store(row, column, text);
  NotifyLater(row, column);
  SetModified(true);
}

// The first write of a batch queues one FlushChanges; later ones just widen the rectangle. Writes
// to (2, 5) and (10, 1) are announced as rows 2 to 10, columns 1 to 5, including cells that did
// not change.
void SheetModel::NotifyLater(int row, int column) {
  if (!changesPending_) {
    changesPending_ = true;
    pendingTop_ = pendingBottom_ = row;
    pendingLeft_ = pendingRight_ = column;
    QMetaObject::invokeMethod(this, &SheetModel::FlushChanges, Qt::QueuedConnection);
    return;
  }
  pendingTop_ = std::min(pendingTop_, row);
  pendingBottom_ = std::max(pendingBottom_, row);
  pendingLeft_ = std::min(pendingLeft_, column);
  pendingRight_ = std::max(pendingRight_, column);
}

void SheetModel::FlushChanges() {
  if (!changesPending_) return;
  // Reset before the signal, so that a write made by a slot during it starts a new batch with its
  // own flush.
  changesPending_ = false;
  emit dataChanged(index(pendingTop_, pendingLeft_), index(pendingBottom_, pendingRight_));
}

std::pair<int, int> SheetModel::PutBlock(int row, int column, const sheet::TextRows& block) {
  // Five rows put at row 1048574 are cut to the two that fit.
  const int rows = std::min<int>(static_cast<int>(block.size()), kRows - row);
  int columns = 0;
  for (int r = 0; r < rows; ++r) {
    const auto& cells = block[r];
    const int width = std::min<int>(static_cast<int>(cells.size()), kColumns - column);
    // Empty strings in the block erase the cells under them, but a row shorter than the others
    // leaves the cells past its end as they were.
    for (int c = 0; c < width; ++c) Store(row + r, column + c, cells[c]);
    columns = std::max(columns, width);
  }
  if (rows > 0 && columns > 0) {
    emit dataChanged(index(row, column), index(row + rows - 1, column + columns - 1));
    SetModified(true);
  }
  return {rows, columns};
}

sheet::TextRows SheetModel::Block(int top, int left, int bottom, int right) const {
  // On an empty sheet bottom becomes -1 and the result has no rows. Otherwise rows are filled with
  // empty strings to the same width, so columns stay aligned.
  bottom = std::min(bottom, UsedRows() - 1);
  right = std::min(right, UsedColumns() - 1);
  sheet::TextRows block;
  for (int r = top; r <= bottom; ++r) {
    auto& cells = block.emplace_back();
    for (int c = left; c <= right; ++c) cells.push_back(Text(r, c));
  }
  return block;
}

void SheetModel::Clear(int top, int left, int bottom, int right) {
  // Only the rows and cells that are stored are visited: a whole sheet clears as fast as its text.
  bool changed = false;
  // Rows past the last chunk hold nothing, so a bottom of 1048575 with two chunks becomes 2047.
  bottom = std::min(bottom, static_cast<int>(chunks_.size()) * kChunkRows - 1);
  for (int r = top; r <= bottom; ++r) {
    const auto& chunk = chunks_[r / kChunkRows];
    if (!chunk) {
      // Moves to the last row of the absent chunk, and the loop's increment enters the next: from
      // row 1030 to 2047, then 2048.
      r = (r / kChunkRows + 1) * kChunkRows - 1;
      continue;
    }
    auto& cells = chunk->rows[r % kChunkRows];
    // For an empty row this is -1 and the loop is skipped.
    const int last = std::min(right, static_cast<int>(cells.size()) - 1);
    for (int c = left; c <= last; ++c) {
      changed = changed || !cells[c].empty();
      cells[c].clear();
    }
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
  }
  // Clearing blank cells neither repaints nor marks the sheet as modified.
  if (!changed) return;
  emit dataChanged(index(top, left), index(bottom, right));
  SetModified(true);
}

// Scans backwards and tests just whether a row has cells, which is enough because stored rows end
// in text. Row 476 of chunk 1 gives 1501.
int SheetModel::UsedRows() const {
  for (std::size_t chunk = chunks_.size(); chunk-- > 0;) {
    if (!chunks_[chunk]) continue;
    for (int r = kChunkRows; r-- > 0;)
      if (!chunks_[chunk]->rows[r].empty()) return static_cast<int>(chunk) * kChunkRows + r + 1;
  }
  return 0;
}

int SheetModel::UsedColumns() const {
  std::size_t columns = 0;
  for (const auto& chunk : chunks_)
    if (chunk)
      for (const auto& cells : chunk->rows) columns = std::max(columns, cells.size());
  return static_cast<int>(columns);
}

// With text in rows 0 to 4 and row 9 of a column and none below, stepping down goes from 0 to 4,
// from 4 to 9, and from 9 to the last row, 1048575.
std::pair<int, int> SheetModel::DataEdge(int row, int column, int rowStep, int columnStep) const {
  auto inside = [](int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kColumns; };
  auto filled = [this](int r, int c) { return !Text(r, c).empty(); };
  int r = row + rowStep, c = column + columnStep;
  // The cell is already at the grid's edge in this direction, so it stays.
  if (!inside(r, c)) return {row, column};
  if (filled(row, column) && filled(r, c)) {
    while (inside(r + rowStep, c + columnStep) && filled(r + rowStep, c + columnStep)) {
      r += rowStep;
      c += columnStep;
    }
    return {r, c};
  }
  // Past the used range nothing lies ahead but the edge.
  const int usedRows = UsedRows();
  for (;; r += rowStep, c += columnStep) {
    if (filled(r, c)) return {r, c};
    // Without this a step down from the last text would test up to a million blank rows. Going up
    // or left needs no such shortcut and ends at row or column 0.
    const bool nothingAhead = (rowStep > 0 && r >= usedRows) ||
                              (columnStep > 0 && static_cast<std::size_t>(c) >= RowCells(r).size());
    if (nothingAhead) return {rowStep > 0 ? kRows - 1 : r, columnStep > 0 ? kColumns - 1 : c};
    if (!inside(r + rowStep, c + columnStep)) return {r, c};
  }
}

void SheetModel::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit ModifiedChanged(modified);
}

QString SheetModel::ColumnName(int column) {
  QString name;
  // Letters count from 1, with no zero digit, hence the n - 1 in both places. Column 27 starts at
  // n = 28, giving B, then n = 1, giving A: "AB".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar('A' + (n - 1) % 26));
  return name;
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }

int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(Text(index.row(), index.column()));
    case Qt::TextAlignmentRole: {
      // Numbers to the right, as spreadsheets show them, so columns of digits line up.
      const bool number = geodesy::IsNumberText(Text(index.row(), index.column()));
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
      return {};
  }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const std::string text = value.toString().toStdString();
  // Confirming an edit without changing the text succeeds but leaves the modified flag alone.
  if (text == Text(index.row(), index.column())) return true;
  Store(index.row(), index.column(), text);
  emit dataChanged(index, index);
  SetModified(true);
  return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return orientation == Qt::Horizontal ? ColumnName(section) : QString::number(section + 1);
}

}  // namespace platform
