// The spreadsheet connection, the batch frame and both row conversions run
// over an in-memory spreadsheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "geodesy/Angles.h"
#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/BatchFrame.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "sheet/SpreadsheetConnection.h"
#include "tests/support/InMemorySpreadsheet.h"

using geodesy::ParseNumber;
using enum sheet::SheetColumn;

namespace {

constexpr int kBeyondTheLayout = sheet::kLastSheetColumn + 1;

// Stands in for Edit17 and the dialog: texts parsed at every read, as the windows do.
class TextSettings : public sheet::RowSettings, public geodesy::ElementSource {
 public:
  std::string axialMeridian = "63";
  std::array<std::string, 5> pzToWgs{"-1.08", "-0.27", "-0.90", "-0.16", "-0.12e-6"};
  std::array<std::string, 7> sk42ToPz{"25", "-141", "-80", "0.0", "-0.35", "-0.66", "0.00e-6"};
  int axialMeridianReads = 0;

  long double AxialMeridian() override {
    ++axialMeridianReads;
    return ParseNumber(axialMeridian);
  }
  geodesy::ElementSource& Elements() override { return *this; }
  geodesy::TransformElements PzToWgsElements() override {
    return geodesy::PzToWgsFromTexts({pzToWgs[0], pzToWgs[1], pzToWgs[2], pzToWgs[3], pzToWgs[4]});
  }
  geodesy::TransformElements Sk42ToPzElements() override {
    return geodesy::Sk42ToPzFromTexts({sk42ToPz[0], sk42ToPz[1], sk42ToPz[2], sk42ToPz[3],
                                      sk42ToPz[4], sk42ToPz[5], sk42ToPz[6]});
  }
};

class Batch : public testing::Test {
 protected:
  Batch() : sheet_(new InMemorySpreadsheet), connection_(std::unique_ptr<InMemorySpreadsheet>(sheet_)) {}

  void Run(sheet::RowConversion convert) {
    sheet::RunBatch(connection_, [this] { ++messagePumps_; }, convert, settings_);
  }
  void WgsRow(int row, std::string b, std::string l, std::string h) {
    sheet_->SetText(row, WgsB, std::move(b));
    sheet_->SetText(row, WgsL, std::move(l));
    sheet_->SetText(row, WgsH, std::move(h));
  }
  void PlaneRow(int row, std::string h, std::string x, std::string y) {
    sheet_->SetText(row, Sk42H, std::move(h));
    sheet_->SetText(row, PlaneX, std::move(x));
    sheet_->SetText(row, PlaneY, std::move(y));
  }
  std::vector<std::string> Columns(int row, int first, int last) const {
    std::vector<std::string> texts;
    for (int c = first; c <= last; ++c) texts.push_back(sheet_->Text(row, c));
    return texts;
  }
  // Runs the batch and returns the message it failed with.
  template <class Error>
  std::string Failure(sheet::RowConversion convert) {
    try {
      Run(convert);
    } catch (const Error& e) {
      return e.what();
    }
    ADD_FAILURE() << "the batch did not fail";
    return {};
  }

  InMemorySpreadsheet* sheet_;
  sheet::SpreadsheetConnection connection_;
  TextSettings settings_;
  int messagePumps_ = 0;
};

TEST_F(Batch, PlaneRowOfTheWindowsStartPointGivesItsDigits) {
  PlaneRow(1, "206.127", "6113203.45", "416872.61");
  sheet_->selectedRows = 1;
  Run(sheet::ConvertPlaneToWgsRow);
  EXPECT_EQ(sheet_->Text(1, Sk42B), "55.135548982534");
  EXPECT_EQ(sheet_->Text(1, Sk42L), "61.6966005339527");
  EXPECT_EQ(Columns(1, Sk42H, PlaneY), (std::vector<std::string>{"206.127", "6113203.45", "416872.61"}));
  EXPECT_EQ(messagePumps_, 1);
}

TEST_F(Batch, PlaneRowsOnTheAxialMeridianAndOnTheEquator) {
  PlaneRow(1, "0", "6113203.45", "500000");
  PlaneRow(2, "0", "0", "416872.61");
  sheet_->selectedRows = 2;
  Run(sheet::ConvertPlaneToWgsRow);
  EXPECT_EQ(sheet_->Text(1, Sk42L), "63");
  EXPECT_EQ(sheet_->Text(2, Sk42B), "0");
}

// The sheet holds decimal degrees; fed the window's start point exactly, the
// row must give the very digits "ВГС_СК" and "В прямоуг" show for it.
TEST_F(Batch, WgsRowAgreesWithTheWindowsCommands) {
  sheet_->SetNumber(1, WgsB, geodesy::JoinDms(55, 8, ParseNumber("9.35208")));
  sheet_->SetNumber(1, WgsL, geodesy::JoinDms(61, 41, ParseNumber("43.16342")));
  sheet_->SetText(1, WgsH, "193.944");
  sheet_->selectedRows = 1;
  Run(sheet::ConvertWgsToSk42Row);

  const geodesy::DmsAngle b = geodesy::SplitDms(ParseNumber(sheet_->Text(1, Sk42B)));
  const geodesy::DmsAngle l = geodesy::SplitDms(ParseNumber(sheet_->Text(1, Sk42L)));
  EXPECT_EQ(geodesy::FormatGeneral(b.degrees), "55");
  EXPECT_EQ(geodesy::FormatGeneral(b.minutes), "8");
  EXPECT_EQ(geodesy::FormatFixed(b.seconds, 8, 5), "7.93169");
  EXPECT_EQ(geodesy::FormatGeneral(l.degrees), "61");
  EXPECT_EQ(geodesy::FormatGeneral(l.minutes), "41");
  EXPECT_EQ(geodesy::FormatFixed(l.seconds, 8, 5), "47.75237");
  EXPECT_EQ(geodesy::FormatFixed(ParseNumber(sheet_->Text(1, Sk42H)), 8, 4), "215.9003");
}

TEST_F(Batch, NumberCellsAreReadAsTheirFifteenDigits) {
  // A number cell gives what the same number typed as text gives, also where
  // its double holds more than 15 digits or the extended reading of the
  // digits differs from the double (X and Y stay extended in the series).
  struct Case {
    sheet::RowConversion convert;
    std::array<int, 3> columns;
    std::array<const char*, 3> digits;
    int firstWritten, lastWritten;
  };
  const Case cases[] = {
      {sheet::ConvertWgsToSk42Row, {WgsB, WgsL, WgsH}, {"55.1359311333333", "61.6953231722222", "193.944"}, Sk42B, PlaneY},
      {sheet::ConvertPlaneToWgsRow, {Sk42H, PlaneX, PlaneY}, {"2368", "-4382850.4", "554371.99"}, WgsB, Sk42L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits[1]);
    for (int i = 0; i < 3; ++i) {
      const double value = std::strtod(c.digits[i], nullptr) * (i == 1 ? 1 + 1e-16 : 1);
      sheet_->SetNumber(1, c.columns[i], value);
      sheet_->SetText(2, c.columns[i], c.digits[i]);
    }
    sheet_->selectedRows = 2;
    Run(c.convert);
    for (int column = c.firstWritten; column <= c.lastWritten; ++column)
      EXPECT_EQ(sheet_->Text(1, column), sheet_->Text(2, column)) << "column " << column;
  }
  EXPECT_EQ(sheet_->Text(1, Sk42B), "-39.5771651542682");
}

TEST_F(Batch, RoundTripComesBackWithinTheStatedBounds) {
  const std::vector<std::array<std::string, 3>> points{
      {"-69.5", "60.1", "0"}, {"0.5", "63", "-25.5"}, {"55.1359311333333", "61.6953231722", "193.944"},
      {"69.9", "65.95", "4000"}};
  for (int r = 0; r < static_cast<int>(points.size()); ++r)
    WgsRow(r + 1, points[r][0], points[r][1], points[r][2]);
  sheet_->selectedRows = static_cast<int>(points.size());
  Run(sheet::ConvertWgsToSk42Row);
  Run(sheet::ConvertPlaneToWgsRow);
  for (int r = 0; r < static_cast<int>(points.size()); ++r) {
    SCOPED_TRACE(r + 1);
    EXPECT_NEAR(std::stod(sheet_->Text(r + 1, WgsB)), std::stod(points[r][0]), 1e-6);
    EXPECT_NEAR(std::stod(sheet_->Text(r + 1, WgsL)), std::stod(points[r][1]), 1e-6);
    EXPECT_NEAR(std::stod(sheet_->Text(r + 1, WgsH)), std::stod(points[r][2]), 0.01);
  }
}

TEST_F(Batch, EqualRowsGetEqualTextsAndColumnsBeyondEightStayUntouched) {
  for (int r = 1; r <= 3; ++r) {
    WgsRow(r, "55.1359311333333", "61.6953231722", "193.944");
    sheet_->SetText(r, kBeyondTheLayout, "note");
  }
  sheet_->SetText(2, Sk42B, "old");  // overwritten whatever it held
  sheet_->selectedRows = 3;
  Run(sheet::ConvertWgsToSk42Row);
  EXPECT_EQ(Columns(2, WgsB, kBeyondTheLayout), Columns(1, WgsB, kBeyondTheLayout));
  EXPECT_EQ(Columns(3, WgsB, kBeyondTheLayout), Columns(1, WgsB, kBeyondTheLayout));
  EXPECT_EQ(sheet_->Text(1, kBeyondTheLayout), "note");
}

TEST_F(Batch, CellsAreReadAndWrittenInTheirOrder) {
  WgsRow(1, "55", "61", "0");
  sheet_->selectedRows = 1;
  Run(sheet::ConvertWgsToSk42Row);
  EXPECT_EQ(sheet_->calls, (std::vector<std::string>{"read 1,1", "read 1,2", "read 1,3", "write 1,4",
                                                     "write 1,5", "write 1,6", "write 1,7",
                                                     "write 1,8"}));
  sheet_->calls.clear();
  Run(sheet::ConvertPlaneToWgsRow);
  EXPECT_EQ(sheet_->calls, (std::vector<std::string>{"read 1,8", "read 1,7", "write 1,4", "write 1,5",
                                                     "read 1,6", "write 1,1", "write 1,2",
                                                     "write 1,3"}));
}

// The selection's row count alone decides: rows 1..n whatever the selection covers.
TEST_F(Batch, RowsOneToTheSelectionsRowCountAreConverted) {
  struct Case {
    std::int32_t selectedRows;
    int convertedRows;
  };
  for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{3, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.selectedRows);
    sheet_->cells.clear();
    for (int r = 1; r <= 5; ++r) WgsRow(r, "55", "61", "0");
    sheet_->selectedRows = c.selectedRows;  // a selection of rows 5 to 7 has 3 rows
    messagePumps_ = 0;
    Run(sheet::ConvertWgsToSk42Row);
    EXPECT_EQ(messagePumps_, 1);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(sheet_->Text(r, Sk42B).empty(), r > c.convertedRows) << r;
  }
}

TEST_F(Batch, WholeColumnStopsAtTheFirstEmptyRowNamingTheEmptyText) {
  for (int r = 1; r <= 3; ++r) WgsRow(r, "55", "61", "0");
  sheet_->selectedRows = 1048576;
  EXPECT_EQ(Failure<geodesy::NotANumber>(sheet::ConvertWgsToSk42Row),
            "'' is not a valid floating point value");
  EXPECT_FALSE(sheet_->Text(3, PlaneY).empty());
  EXPECT_TRUE(sheet_->Text(4, Sk42B).empty());
}

// What the failing row already holds, for each failing step; the row before is
// complete and the row after untouched.
TEST_F(Batch, FailureLeavesEarlierRowsCompleteAndLaterOnesUntouched) {
  struct Case {
    const char* what;
    sheet::RowConversion convert;
    void (*spoil)(InMemorySpreadsheet&, TextSettings&);
    std::string message;
    std::vector<int> writtenColumns;  // of row 2, the failing one
  };
  const std::vector<Case> cases{
      {"WGS latitude not a number", sheet::ConvertWgsToSk42Row,
       [](InMemorySpreadsheet& s, TextSettings&) { s.SetText(2, WgsB, "55,1"); },
       "'55,1' is not a valid floating point value", {}},
      {"WGS height empty", sheet::ConvertWgsToSk42Row,
       [](InMemorySpreadsheet& s, TextSettings&) { s.cells.erase({2, WgsH}); },
       "'' is not a valid floating point value", {}},
      {"WGS latitude beyond double", sheet::ConvertWgsToSk42Row,
       [](InMemorySpreadsheet& s, TextSettings&) { s.SetText(2, WgsB, "1e400"); }, "Floating point overflow",
       {}},
      {"SK-42 column write refused", sheet::ConvertWgsToSk42Row,
       [](InMemorySpreadsheet& s, TextSettings&) { s.failingWrite = InMemorySpreadsheet::Cell{2, Sk42H}; },
       "write refused", {Sk42B, Sk42L}},
      {"plane Y not a number", sheet::ConvertPlaneToWgsRow,
       [](InMemorySpreadsheet& s, TextSettings&) { s.SetText(2, PlaneY, "4168 72.61"); },
       "'4168 72.61' is not a valid floating point value", {}},
      {"plane X empty", sheet::ConvertPlaneToWgsRow,
       [](InMemorySpreadsheet& s, TextSettings&) { s.cells.erase({2, PlaneX}); },
       "'' is not a valid floating point value", {}},
      {"SK-42 height empty", sheet::ConvertPlaneToWgsRow,
       [](InMemorySpreadsheet& s, TextSettings&) { s.cells.erase({2, Sk42H}); },
       "'' is not a valid floating point value", {Sk42B, Sk42L}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet_->cells.clear();
    sheet_->failingWrite.reset();
    for (int r = 1; r <= 3; ++r) {
      WgsRow(r, "55", "61", "0");
      PlaneRow(r, "0", "6113203.45", "416872.61");
    }
    const InMemorySpreadsheet before = *sheet_;
    c.spoil(*sheet_, settings_);
    sheet_->selectedRows = 3;
    try {
      Run(c.convert);
      ADD_FAILURE() << "the batch did not fail";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    const bool wgs = c.convert == sheet::ConvertWgsToSk42Row;
    const std::vector<int> outputs = wgs ? std::vector<int>{Sk42B, Sk42L, Sk42H, PlaneX, PlaneY}
                                          : std::vector<int>{WgsB, WgsL, WgsH, Sk42B, Sk42L};
    for (const int column : outputs) {
      SCOPED_TRACE(column);
      EXPECT_NE(sheet_->Text(1, column), before.Text(1, column));
      const bool written = std::find(c.writtenColumns.begin(), c.writtenColumns.end(), column) !=
                           c.writtenColumns.end();
      EXPECT_EQ(sheet_->Text(2, column) != before.Text(2, column), written);
      EXPECT_EQ(sheet_->Text(3, column), before.Text(3, column));
    }
  }
}

// Edit17 and the dialog are read by every row, so their faults show in row 1
// after the columns the row has written by then.
TEST_F(Batch, BadFieldsStopRowOneAtTheirStep) {
  struct Case {
    const char* what;
    sheet::RowConversion convert;
    void (*spoil)(TextSettings&);
    std::string message;
    std::vector<std::string> row1;  // the layout's columns afterwards
  };
  const std::vector<Case> cases{
      {"Edit17 in WGS->sk42", sheet::ConvertWgsToSk42Row, [](TextSettings& s) { s.axialMeridian = "6 3"; },
       "'6 3' is not a valid floating point value",
       {"55", "61", "0", "*", "*", "*", "6113203.45", "416872.61"}},
      {"dialog in WGS->sk42", sheet::ConvertWgsToSk42Row, [](TextSettings& s) { s.sk42ToPz[1] = "x"; },
       "'x' is not a valid floating point value",
       {"55", "61", "0", "old", "old", "0", "6113203.45", "416872.61"}},
      {"Edit17 in sk-42->WGS", sheet::ConvertPlaneToWgsRow, [](TextSettings& s) { s.axialMeridian = ""; },
       "'' is not a valid floating point value",
       {"55", "61", "0", "old", "old", "0", "6113203.45", "416872.61"}},
      {"dialog in sk-42->WGS", sheet::ConvertPlaneToWgsRow, [](TextSettings& s) { s.pzToWgs[4] = "-0,12e-6"; },
       "'-0,12e-6' is not a valid floating point value",
       {"55", "61", "0", "*", "*", "0", "6113203.45", "416872.61"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_ = TextSettings();
    c.spoil(settings_);
    sheet_->cells.clear();
    for (int r = 1; r <= 2; ++r) {
      WgsRow(r, "55", "61", "0");
      PlaneRow(r, "0", "6113203.45", "416872.61");
      sheet_->SetText(r, Sk42B, "old");
      sheet_->SetText(r, Sk42L, "old");
    }
    sheet_->selectedRows = 2;
    EXPECT_EQ(Failure<geodesy::NotANumber>(c.convert), c.message);
    for (int column = sheet::kFirstSheetColumn; column <= sheet::kLastSheetColumn; ++column) {
      const std::string& expected = c.row1[column - 1];
      if (expected == "*")
        EXPECT_NE(sheet_->Text(1, column), "old") << column;
      else
        EXPECT_EQ(sheet_->Text(1, column), expected) << column;
    }
    EXPECT_EQ(sheet_->Text(2, Sk42B), "old");
  }
}

TEST_F(Batch, EveryRowReadsTheAxialMeridianAfresh) {
  for (int r = 1; r <= 4; ++r) WgsRow(r, "55", "61", "0");
  sheet_->selectedRows = 4;
  Run(sheet::ConvertWgsToSk42Row);
  EXPECT_EQ(settings_.axialMeridianReads, 4);
}

TEST_F(Batch, ClosedWorkbookFailsBeforeAnythingIsWritten) {
  WgsRow(1, "55", "61", "0");
  sheet_->selectedRows = 1;
  sheet_->workbookClosed = true;
  EXPECT_EQ(Failure<sheet::AutomationError>(sheet::ConvertWgsToSk42Row),
            "Variant does not reference an automation object");
  EXPECT_TRUE(sheet_->Text(1, Sk42B).empty());
}

// However a batch ends, the application hears of it once; a failure then is
// the error of a batch that completed, and gives way to a batch's own error.
TEST_F(Batch, EveryEndIsReportedAndTheFirstErrorWins) {
  struct Case {
    const char* what;
    std::int32_t selectedRows;
    bool badRow2, closedWorkbook, failingBatchEnd;
    std::string message;  // empty: the batch completes
  };
  const std::vector<Case> cases{
      {"completed", 3, false, false, false, ""},
      {"no rows", 0, false, false, false, ""},
      {"a row fails", 3, true, false, false, "'x' is not a valid floating point value"},
      {"no workbook", 3, false, true, false, "Variant does not reference an automation object"},
      {"ending fails after completion", 3, false, false, true, "deferred write refused"},
      {"ending fails after a row failed", 3, true, false, true,
       "'x' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet_->cells.clear();
    for (int r = 1; r <= 3; ++r) WgsRow(r, "55", "61", "0");
    if (c.badRow2) sheet_->SetText(2, WgsL, "x");
    sheet_->selectedRows = c.selectedRows;
    sheet_->workbookClosed = c.closedWorkbook;
    sheet_->failingBatchEnd = c.failingBatchEnd;
    sheet_->batchesEnded = 0;
    std::string message;
    try {
      Run(sheet::ConvertWgsToSk42Row);
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(sheet_->batchesEnded, 1);
  }
}

// At the program's end the connection lets go of the application, and what
// its release has to tell the user (an office left running) reaches the
// error box.
TEST(Connection, ReleaseLetsGoAndPassesOnWhatTheApplicationTells) {
  class LeftRunning : public InMemorySpreadsheet {
   public:
    void Release() override { throw sheet::AutomationError("left running"); }
  };
  sheet::SpreadsheetConnection connection(std::make_unique<LeftRunning>());
  try {
    connection.Release();
    ADD_FAILURE() << "nothing told";
  } catch (const sheet::AutomationError& e) {
    EXPECT_STREQ(e.what(), "left running");
  }
  EXPECT_EQ(connection.Application(), nullptr);
}

TEST(Connection, WithoutOneEveryOperationNamesTheMissingObject) {
  sheet::SpreadsheetConnection never;
  sheet::SpreadsheetConnection released(std::make_unique<InMemorySpreadsheet>());
  released.Release();
  const std::string missing = "Variant does not reference an automation object";
  for (sheet::SpreadsheetConnection* connection : {&never, &released}) {
    EXPECT_EQ(connection->Application(), nullptr);
    EXPECT_THROW(
        {
          try {
            connection->SelectedRowCount();
          } catch (const sheet::AutomationError& e) {
            EXPECT_EQ(e.what(), missing);
            throw;
          }
        },
        sheet::AutomationError);
    EXPECT_THROW(connection->ReadCellNumber(1, 1), sheet::AutomationError);
    EXPECT_THROW(connection->WriteCellText(1, 1, "1"), sheet::AutomationError);
    EXPECT_NO_THROW(connection->BatchEnded());
  }
}

TEST(Connection, CellKindsReadAsNumbers) {
  auto fake = std::make_unique<InMemorySpreadsheet>();
  fake->SetNumber(1, WgsB, -0.1);
  fake->SetText(1, WgsL, "  12.5 ");
  fake->SetText(1, WgsH, "\t12.5");
  sheet::SpreadsheetConnection connection(std::move(fake));
  EXPECT_EQ(connection.ReadCellNumber(1, 1), ParseNumber("-0.1"));
  EXPECT_EQ(connection.ReadCellNumber(1, 2), 12.5L);
  EXPECT_THROW(
      {
        try {
          connection.ReadCellNumber(1, 3);
        } catch (const geodesy::NotANumber& e) {
          EXPECT_STREQ(e.what(), "'\t12.5' is not a valid floating point value");
          throw;
        }
      },
      geodesy::NotANumber);
  EXPECT_THROW(connection.ReadCellNumber(2, 1), geodesy::NotANumber);
}

// Launches applications that record what was asked of them, or fail to start.
class RecordingLauncher : public sheet::SpreadsheetLauncher {
 public:
  bool fail = false;
  InMemorySpreadsheet* last = nullptr;
  std::unique_ptr<sheet::SpreadsheetApplication> Create() override {
    if (fail) throw sheet::CannotCreate("Server execution failed");
    auto app = std::make_unique<InMemorySpreadsheet>();
    last = app.get();
    return app;
  }
};

class FailingWorkbooks : public InMemorySpreadsheet {
 public:
  void AddWorkbook() override { throw sheet::NoAutomationObject(); }
};

TEST(Connection, OpeningShowsTheNewInstanceWithAWorkbookAndReplacesThePrevious) {
  RecordingLauncher launcher;
  sheet::SpreadsheetConnection connection;
  connection.Open(launcher);
  InMemorySpreadsheet* first = launcher.last;
  EXPECT_EQ(first->calls, (std::vector<std::string>{"Show", "AddWorkbook"}));
  connection.Open(launcher);
  EXPECT_NE(launcher.last, first);
  EXPECT_EQ(connection.Application(), launcher.last);

  launcher.fail = true;
  try {
    connection.Open(launcher);
    ADD_FAILURE();
  } catch (const sheet::AutomationError& e) {
    EXPECT_STREQ(e.what(), "Server execution failed, ProgID: \"Excel.Application\"");
  }
  EXPECT_EQ(connection.Application(), launcher.last);  // a failed creation keeps the connection
}

TEST(Connection, AFailingStepAfterCreationKeepsTheNewInstance) {
  class Launcher : public sheet::SpreadsheetLauncher {
   public:
    std::unique_ptr<sheet::SpreadsheetApplication> Create() override {
      return std::make_unique<FailingWorkbooks>();
    }
  } launcher;
  sheet::SpreadsheetConnection connection;
  EXPECT_THROW(connection.Open(launcher), sheet::AutomationError);
  EXPECT_NE(dynamic_cast<FailingWorkbooks*>(connection.Application()), nullptr);
}

}  // namespace
