// One sheet of the built-in spreadsheet: a fixed grid of cells holding the
// texts the user typed or pasted or the program wrote, stored in chunks of rows
// so that only rows in use take memory.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/DelimitedText.h"

namespace platform {

class SheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The grid of the common spreadsheets: rows 1..1048576, columns A..XFD.
  static constexpr int kRows = 1048576;
  static constexpr int kColumns = 16384;

  explicit SheetModel(QString name, QObject* parent = nullptr);

  const QString& Name() const { return name_; }
  void SetName(QString name) { name_ = std::move(name); }
  const QString& FilePath() const { return filePath_; }
  void SetFilePath(QString path) { filePath_ = std::move(path); }
  // The delimiter of the sheet's file: the one it was opened with, ',' for a new sheet.
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }

  // The text of a cell, 0-based; empty for a cell never written.
  const std::string& Text(int row, int column) const;
  // The cells of a row that are stored: up to its last cell holding text.
  std::span<const std::string> RowCells(int row) const;
  // Stores a text written by the program. Views are told once the event loop
  // runs again, so that long batches do not repaint cell by cell.
  void WriteText(int row, int column, std::string_view text);

  // The block of rows starting at (row, column); the part beyond the grid is
  // dropped. Returns the rows and columns taken.
  std::pair<int, int> PutBlock(int row, int column, const sheet::TextRows& block);
  // The texts of the rectangle, clipped to the cells in use.
  sheet::TextRows Block(int top, int left, int bottom, int right) const;
  void Clear(int top, int left, int bottom, int right);

  // One past the last row and column that hold text.
  int UsedRows() const;
  int UsedColumns() const;

  // Where Ctrl+arrow goes from a cell, stepping by (rowStep, columnStep), one
  // of them 1 or -1 and the other 0: to the far end of the block of cells
  // holding text when the cell and the next both hold text; otherwise to the
  // next cell that holds text; otherwise to the edge of the grid.
  std::pair<int, int> DataEdge(int row, int column, int rowStep, int columnStep) const;

  bool Modified() const { return modified_; }
  void SetModified(bool modified);

  // The column's letters: 0 -> "A", 26 -> "AA".
  static QString ColumnName(int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void ModifiedChanged(bool modified);

 private:
  static constexpr int kChunkRows = 1024;
  struct Chunk {
    std::array<std::vector<std::string>, kChunkRows> rows;
  };

  void Store(int row, int column, std::string_view text);
  void NotifyLater(int row, int column);
  void FlushChanges();

  QString name_;
  QString filePath_;
  char delimiter_ = ',';
  std::vector<std::unique_ptr<Chunk>> chunks_;
  bool modified_ = false;
  // Cells written since views were last told, as a bounding rectangle.
  bool changesPending_ = false;
  int pendingTop_ = 0, pendingLeft_ = 0, pendingBottom_ = 0, pendingRight_ = 0;
};

}  // namespace platform
