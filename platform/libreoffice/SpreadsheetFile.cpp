#include "platform/libreoffice/SpreadsheetFile.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "platform/libreoffice/BatchSheet.h"
#include "platform/libreoffice/CalcLauncher.h"
#include "platform/libreoffice/FileUrl.h"
#include "platform/libreoffice/OfficeText.h"
#include "sheet/SpreadsheetConnection.h"

namespace platform::libreoffice {

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

constexpr std::int32_t kBlockRows = 4096;
constexpr std::chrono::seconds kEndTimeout{5};

// Comma-separated UTF-8 with '"' around texts that need it. Read with the
// layout's eight columns as text, so that their digits reach the batch as
// typed; written as shown (in the office's locale, which is C's: numbers with
// '.'), one sheet given by its number (counted from 1), which the filter
// writes to a file of its own, named after it.
constexpr const char* kCsvImport = "44,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2,1033";
std::string CsvExport(std::int32_t sheetNumber) {
  return "44,34,76,1,,1033,false,false,true,false,false," + std::to_string(sheetNumber);
}

std::string Extension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool IsCsv(const std::filesystem::path& path) { return Extension(path) == ".csv"; }

const char* FilterOf(const std::filesystem::path& path) {
  const std::string extension = Extension(path);
  if (extension == ".ods") return "calc8";
  if (extension == ".xlsx") return "Calc MS Excel 2007 XML";
  if (extension == ".xls") return "MS Excel 97";
  return "Text - txt - csv (StarCalc)";
}

uno::Sequence<css::beans::PropertyValue> Properties(
    std::initializer_list<std::pair<const char*, uno::Any>> values) {
  uno::Sequence<css::beans::PropertyValue> properties(static_cast<sal_Int32>(values.size()));
  sal_Int32 i = 0;
  for (const auto& [name, value] : values)
    properties.getArray()[i++] = css::beans::PropertyValue(OUString::createFromAscii(name), 0, value,
                                                          css::beans::PropertyState_DIRECT_VALUE);
  return properties;
}

// One sheet of the loaded file as the batch's spreadsheet: its rows from
// firstRow on are the batch's rows 1..n.
class SheetInFile final : public sheet::SpreadsheetApplication {
 public:
  SheetInFile(CalcApplication& office, Reference<css::sheet::XSpreadsheet> sheet, ShownFormats& formats,
              std::int32_t firstRow, std::int32_t rows, const SpreadsheetFileJob& job)
      : office_(office), sheet_(std::move(sheet)), formats_(formats), offset_(firstRow - 1), rows_(rows),
        job_(job) {}

  // The sheet's row of the cell used last.
  std::int32_t LastRow() const { return lastRow_; }

  void Show() override {}
  void AddWorkbook() override {}
  std::int32_t SelectedRowCount() override {
    batch_.emplace(sheet_, formats_, rows_ + offset_, kBlockRows);
    return rows_;
  }
  sheet::CellValue ReadCell(std::int32_t row, std::int32_t column) override {
    At(row);
    return office_.Call([&] { return batch_->Read(row + offset_, column); });
  }
  void WriteCell(std::int32_t row, std::int32_t column, std::string_view text) override {
    At(row);
    office_.Call([&] {
      batch_->Write(row + offset_, column, text);
      return 0;
    });
  }
  void BatchEnded() override {
    if (!batch_) return;
    office_.Call([&] {
      batch_->Flush();
      return 0;
    });
    if (job_.progress) job_.progress(rows_, rows_);
  }

 private:
  void At(std::int32_t row) {
    if (row + offset_ != lastRow_ && job_.progress && row % kBlockRows == 0) job_.progress(row - 1, rows_);
    lastRow_ = row + offset_;
  }

  CalcApplication& office_;
  Reference<css::sheet::XSpreadsheet> sheet_;
  ShownFormats& formats_;
  const std::int32_t offset_;
  const std::int32_t rows_;
  const SpreadsheetFileJob& job_;
  std::optional<BatchSheet> batch_;
  std::int32_t lastRow_ = 0;
};

// The office of one conversion: started headless, and ended with it, every
// document closed. Its locale is C's, whatever the user's: the user's number
// locale would reach the CSV it writes (a decimal comma in some fields), and
// a locale that is not generated would leave it without UTF-8 file names.
class OwnOffice {
 public:
  OwnOffice() {
    CalcOptions options;
    options.headless = true;
    options.endsWithThisProcess = true;
    options.environment = {"LC_ALL=C.UTF-8"};
    try {
      app_ = CalcLauncher(options).Start();
    } catch (const std::exception& e) {
      throw SpreadsheetFileError(std::string("LibreOffice Calc did not start: ") + e.what());
    }
  }
  ~OwnOffice() {
    const OfficeProcess process = app_->Process();
    try {
      app_->Quit();
    } catch (const std::exception&) {
    }
    app_.reset();
    if (!process.AwaitEnd(kEndTimeout)) process.Kill();
  }
  OwnOffice(const OwnOffice&) = delete;
  OwnOffice& operator=(const OwnOffice&) = delete;

  CalcApplication& App() { return *app_; }

 private:
  std::unique_ptr<CalcApplication> app_;
};

Reference<css::sheet::XSpreadsheet> ChosenSheet(const Reference<css::frame::XModel>& document,
                                                const std::string& name, const std::filesystem::path& file) {
  Reference<css::sheet::XSpreadsheets> sheets =
      Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
  if (name.empty()) {
    Reference<css::container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    return Reference<css::sheet::XSpreadsheet>(byIndex->getByIndex(0), UNO_QUERY_THROW);
  }
  if (sheets->hasByName(FromUtf8(name))) return Reference<css::sheet::XSpreadsheet>(sheets->getByName(FromUtf8(name)), UNO_QUERY_THROW);
  std::string names;
  for (const OUString& n : sheets->getElementNames()) names += (names.empty() ? "'" : ", '") + Utf8(n) + "'";
  throw SpreadsheetFileError(file.string() + " has no sheet '" + name + "' (its sheets: " + names + ")");
}

std::int32_t LastUsedRow(const Reference<css::sheet::XSpreadsheet>& sheet) {
  Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
  Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
  return Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress().EndRow + 1;
}

}  // namespace

void ConvertSpreadsheetFile(const SpreadsheetFileJob& job) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(job.input, error))
    throw SpreadsheetFileError("cannot open " + job.input.string() + ": " +
                               (std::filesystem::exists(job.input, error) ? "not a regular file" : "no such file"));
  if (std::filesystem::equivalent(job.input, job.output, error))
    throw SpreadsheetFileError("the output " + job.output.string() + " is the input; the input is never changed");

  OwnOffice office;
  CalcApplication& app = office.App();
  // The office opens a copy in its own directory: its lock file goes there,
  // and the input is never the document. (Opened read-only instead, the
  // document takes each array write a hundred times longer.)
  const std::filesystem::path copy = app.Process().directory / ("input" + Extension(job.input));
  if (!std::filesystem::copy_file(job.input, copy, error))
    throw SpreadsheetFileError("cannot read " + job.input.string() + ": " + error.message());
  Reference<css::frame::XModel> document;
  try {
    document = app.Call([&] {
      uno::Sequence<css::beans::PropertyValue> properties =
          IsCsv(job.input) ? Properties({{"Hidden", uno::Any(true)},
                                         {"FilterName", uno::Any(OUString::createFromAscii(FilterOf(job.input)))},
                                         {"FilterOptions", uno::Any(OUString::createFromAscii(kCsvImport))}})
                           : Properties({{"Hidden", uno::Any(true)}});
      return Reference<css::frame::XModel>(
          Reference<css::frame::XComponentLoader>(app.Desktop(), UNO_QUERY_THROW)
              ->loadComponentFromURL(FromUtf8(FileUrl(std::filesystem::absolute(copy))), "_blank", 0, properties),
          UNO_QUERY);
    });
  } catch (const sheet::AutomationError& e) {
    throw SpreadsheetFileError("LibreOffice Calc cannot open " + job.input.string() + ": " + e.what());
  }
  if (!document.is() || !Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY).is())
    throw SpreadsheetFileError("LibreOffice Calc cannot open " + job.input.string() + " as a spreadsheet");

  std::string sheetName;
  std::int32_t sheetNumber = 0;
  std::int32_t rows = 0;
  const std::int32_t firstRow = job.header ? 2 : 1;
  Reference<css::sheet::XSpreadsheet> sheet;
  std::optional<ShownFormats> formats;
  app.Call([&] {
    sheet = ChosenSheet(document, job.sheetName, job.input);
    sheetName = Utf8(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    const uno::Sequence<OUString> names =
        Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets()->getElementNames();
    sheetNumber = static_cast<std::int32_t>(std::find(names.begin(), names.end(), FromUtf8(sheetName)) - names.begin()) + 1;
    rows = std::max(0, LastUsedRow(sheet) - firstRow + 1);
    formats.emplace(Reference<css::util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats());
    return 0;
  });

  auto place = std::make_unique<SheetInFile>(app, sheet, *formats, firstRow, rows, job);
  SheetInFile& rowsOfSheet = *place;
  sheet::SpreadsheetConnection connection(std::move(place));
  try {
    sheet::RunBatch(connection, [] {}, job.convert, *job.settings);
  } catch (const std::exception& e) {
    throw SpreadsheetFileError(job.input.string() + ", sheet '" + sheetName + "', row " + std::to_string(rowsOfSheet.LastRow()) + ": " +
                               e.what());
  }

  const std::filesystem::path stored = std::filesystem::absolute(app.Process().directory / ("result" + Extension(job.output)));
  const std::filesystem::path result =
      IsCsv(job.output) ? stored.parent_path() / (stored.stem().string() + "-" + sheetName + stored.extension().string())
                        : stored;
  try {
    app.Call([&] {
      uno::Sequence<css::beans::PropertyValue> properties =
          IsCsv(job.output)
              ? Properties({{"FilterName", uno::Any(OUString::createFromAscii(FilterOf(job.output)))},
                            {"FilterOptions", uno::Any(FromUtf8(CsvExport(sheetNumber)))}})
              : Properties({{"FilterName", uno::Any(OUString::createFromAscii(FilterOf(job.output)))}});
      Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)->storeToURL(FromUtf8(FileUrl(stored)), properties);
      return 0;
    });
  } catch (const sheet::AutomationError& e) {
    throw SpreadsheetFileError("LibreOffice Calc cannot write " + job.output.string() + ": " + e.what());
  }
  // Never another sheet in its place.
  if (!std::filesystem::is_regular_file(result, error))
    throw SpreadsheetFileError("LibreOffice Calc did not write sheet '" + sheetName + "' for " + job.output.string());
  job.deliver(result);
}

}  // namespace platform::libreoffice
