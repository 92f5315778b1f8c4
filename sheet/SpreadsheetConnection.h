// The connection to the spreadsheet application and the operations the batch
// commands perform through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "sheet/Spreadsheet.h"

namespace sheet {

// The one reference to the spreadsheet application: empty until Open, held by
// the main window, released at exit. Releasing it leaves the application open.
class SpreadsheetConnection {
 public:
  // Empty, or already holding an application (tests, benchmarks).
  explicit SpreadsheetConnection(std::unique_ptr<SpreadsheetApplication> application = nullptr)
      : application_(std::move(application)) {}

  // "ExccelOpen": creates a new instance, holds it (releasing the previous
  // one), shows it and adds a workbook. Throws at the first failing step; the
  // new instance is held once creation has succeeded.
  void Open(SpreadsheetLauncher& launcher);

  // Lets go of the application, which stays open with the user's work;
  // throws what its Release throws, once it is let go.
  void Release() {
    const std::unique_ptr<SpreadsheetApplication> application = std::move(application_);
    if (application) application->Release();
  }

  // The application held now; null when empty.
  SpreadsheetApplication* Application() const { return application_.get(); }

  // Each operation goes to the application held now; with none it fails with
  // NoAutomationObject.

  // The number of rows of the current selection.
  std::int32_t SelectedRowCount();

  // The cell of the active sheet as a number: a number cell as the text of
  // its value with 15 significant digits (the general format), a text cell as
  // it is, each read by ParseNumber; an empty cell fails as the empty text does.
  long double ReadCellNumber(std::int32_t row, std::int32_t column);

  void WriteCellText(std::int32_t row, std::int32_t column, std::string_view text);

  // Tells the application held now, if any, that a batch has ended.
  void BatchEnded();

 private:
  SpreadsheetApplication& Connected() const;

  std::unique_ptr<SpreadsheetApplication> application_;
};

}  // namespace sheet
