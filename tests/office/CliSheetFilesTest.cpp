// perevod-cli over spreadsheet files: the office's files in, the office's files out.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>

#include "sheet/BatchFrame.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/RowConversions.h"
#include "sheet/SpreadsheetConnection.h"
#include "tests/office/OfficeFixture.h"
#include "tests/office/SameCells.h"
#include "tests/office/Uno.h"
#include "tests/support/InMemorySpreadsheet.h"

namespace office_test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

struct Outcome {
  int status;
  std::string errors;
};

// perevod-cli with these arguments (after a prefix such as env's); its exit
// status and standard error.
Outcome RunCli(const std::string& arguments, const fs::path& directory, const std::string& prefix = "") {
  const fs::path errors = directory / "stderr.txt";
  const std::string command = prefix + " " + std::string(PEREVOD_CLI) + " " + arguments + " 2>" + errors.string();
  const int status = std::system(command.c_str());
  std::ifstream in(errors);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CliSheetFilesTest : public OfficeTest {
 protected:
  void SetUp() override {
    app_ = &Open();
    directory_ = app_->Process().directory;
    loader_.set(app_->Desktop(), uno::UNO_QUERY_THROW);
  }
  // A file with these sheets, each filled from A1.
  void Save(const fs::path& file, const char* filter, const std::vector<std::pair<std::string, Rows>>& sheets) {
    uno::Reference<css::frame::XModel> document(
        loader_->loadComponentFromURL("private:factory/scalc", "_blank", 0, Property("Hidden", uno::Any(true))),
        uno::UNO_QUERY_THROW);
    uno::Reference<css::sheet::XSpreadsheets> all =
        uno::Reference<css::sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)->getSheets();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (i > 0) all->insertNewByName(Ou(sheets[i].first), static_cast<sal_Int16>(i));
      Type(SheetOf(document, static_cast<int>(i)), 1, 1, sheets[i].second);
    }
    uno::Reference<css::container::XNamed>(SheetOf(document), uno::UNO_QUERY_THROW)->setName(Ou(sheets[0].first));
    uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)
        ->storeToURL(Ou("file://" + file.string()), Property("FilterName", uno::Any(Ou(filter))));
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  }
  uno::Reference<css::frame::XModel> Load(const fs::path& file) {
    return uno::Reference<css::frame::XModel>(
        loader_->loadComponentFromURL(Ou("file://" + file.string()), "_blank", 0, Property("Hidden", uno::Any(true))),
        uno::UNO_QUERY_THROW);
  }
  // What the window's batch leaves of these rows on the in-memory sheet.
  static InMemorySpreadsheet Converted(const Rows& rows, sheet::RowConversion convert) {
    auto memory = std::make_unique<InMemorySpreadsheet>();
    InMemorySpreadsheet* result = memory.get();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c) memory->SetText(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
    memory->selectedRows = static_cast<int>(rows.size());
    sheet::SpreadsheetConnection connection(std::move(memory));
    sheet::FixedRowSettings settings(63);
    sheet::RunBatch(connection, [] {}, convert, settings);
    InMemorySpreadsheet copy = *result;
    return copy;
  }

  CalcApplication* app_ = nullptr;
  fs::path directory_;
  uno::Reference<css::frame::XComponentLoader> loader_;
};

const Rows kWgsPoints = {{"55.1359311333", "61.6953231722", "193.944"}, {"43.5", "60.25", "0"}, {"-33.8", "65.9", "1200.5"}};
const Rows kPlanePoints = {{"", "", "", "", "", "206.127", "6113203.45", "416872.61"},
                           {"", "", "", "", "", "2368", "-4382850.4", "554371.99"}};

TEST_F(CliSheetFilesTest, ConvertsXlsxAndOdsFilesAndWritesTheFormatOfTheOutputsName) {
  // .xlsx in and out: the second sheet, named, after a header row.
  const fs::path xlsx = directory_ / "survey.xlsx", xlsxResult = directory_ / "result.xlsx";
  Rows withHeader = {{"B", "L", "H"}};
  withHeader.insert(withHeader.end(), kWgsPoints.begin(), kWgsPoints.end());
  Save(xlsx, "Calc MS Excel 2007 XML", {{"Notes", {{"keep"}}}, {"Points", withHeader}});
  const std::string before = Bytes(xlsx);
  Outcome run = RunCli("wgs-to-sk42 --axial-meridian 63 --header --sheet Points -i " + xlsx.string() + " -o " +
                           xlsxResult.string(), directory_);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Bytes(xlsx), before);
  uno::Reference<css::frame::XModel> result = Load(xlsxResult);
  ExpectSameCells(SheetOf(result, 1), Converted(kWgsPoints, sheet::ConvertWgsToSk42Row), 3, 8, 2);
  EXPECT_EQ(Utf8(uno::Reference<css::text::XTextRange>(SheetOf(result, 1)->getCellByPosition(0, 0), uno::UNO_QUERY_THROW)->getString()), "B");
  EXPECT_EQ(Utf8(uno::Reference<css::text::XTextRange>(SheetOf(result, 0)->getCellByPosition(0, 0), uno::UNO_QUERY_THROW)->getString()), "keep");

  // .xlsx in, .csv out: the written cells hold exactly the batch's texts.
  const fs::path csv = directory_ / "result.csv";
  run = RunCli("wgs-to-sk42 --axial-meridian 63 --header --sheet Points -i " + xlsx.string() + " -o " + csv.string(),
               directory_);
  EXPECT_EQ(run.status, 0) << run.errors;
  const InMemorySpreadsheet expected = Converted(kWgsPoints, sheet::ConvertWgsToSk42Row);
  std::ifstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header row
  for (int r = 1; r <= 3 && std::getline(lines, line); ++r) {
    std::string texts;
    for (int c = 1; c <= 8; ++c) texts += (c > 1 ? "," : "") + (c <= 3 ? kWgsPoints[r - 1][c - 1] : expected.Text(r, c));
    EXPECT_EQ(line, texts);
  }

  // .ods in, .ods out: the first sheet, plane coordinates to WGS-84.
  const fs::path ods = directory_ / "plane.ods", odsResult = directory_ / "plane-result.ods";
  Save(ods, "calc8", {{"Sheet1", kPlanePoints}});
  run = RunCli("plane-to-wgs --axial-meridian 63 -i " + ods.string() + " -o " + odsResult.string(), directory_);
  EXPECT_EQ(run.status, 0) << run.errors;
  ExpectSameCells(SheetOf(Load(odsResult)), Converted(kPlanePoints, sheet::ConvertPlaneToWgsRow), 2, 8);
}

TEST_F(CliSheetFilesTest, ABadCellStopsTheRunNamingItsRowAndWritesNothing) {
  const fs::path ods = directory_ / "bad.ods", result = directory_ / "never.xlsx";
  Save(ods, "calc8", {{"Sheet1", {kWgsPoints[0], {"43.5", "abc", "0"}, kWgsPoints[2]}}});
  const Outcome run = RunCli("wgs-to-sk42 --axial-meridian 63 -i " + ods.string() + " -o " + result.string(), directory_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "perevod-cli: " + ods.string() + ", sheet 'Sheet1', row 2: 'abc' is not a valid floating point value\n");
  EXPECT_FALSE(fs::exists(result));
  const Outcome missing = RunCli("wgs-to-sk42 --axial-meridian 63 --sheet Nowhere -i " + ods.string() + " -o " + result.string(), directory_);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors, "perevod-cli: " + ods.string() + " has no sheet 'Nowhere' (its sheets: 'Sheet1')\n");
}

// A protected sheet is refused with Calc's reason, and nothing is written.
TEST_F(CliSheetFilesTest, AProtectedSheetIsRefused) {
  const fs::path ods = directory_ / "protected.ods", result = directory_ / "never.ods";
  uno::Reference<css::frame::XModel> document(
      loader_->loadComponentFromURL("private:factory/scalc", "_blank", 0, Property("Hidden", uno::Any(true))),
      uno::UNO_QUERY_THROW);
  Type(SheetOf(document), 1, 1, kWgsPoints);
  uno::Reference<css::util::XProtectable>(SheetOf(document), uno::UNO_QUERY_THROW)->protect("");
  uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)
      ->storeToURL(Ou("file://" + ods.string()), Property("FilterName", uno::Any(Ou("calc8"))));
  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  const Outcome run =
      RunCli("wgs-to-sk42 --axial-meridian 63 -i " + ods.string() + " -o " + result.string(), directory_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "perevod-cli: " + ods.string() + ", sheet 'Sheet1', row 1: Protected cells can not be modified\n");
  EXPECT_FALSE(fs::exists(result));
}

// A CSV holds one sheet: the one converted, whichever sheet the file shows,
// whatever its name, in a UTF-8 locale, one with a decimal comma, one this
// machine has not generated, or none at all (as under cron).
TEST_F(CliSheetFilesTest, ACsvHoldsTheSheetThatWasConverted) {
  const InMemorySpreadsheet expected = Converted(kWgsPoints, sheet::ConvertWgsToSk42Row);
  std::string lines;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 8; ++c) lines += (c > 1 ? "," : "") + (c <= 3 ? kWgsPoints[r - 1][c - 1] : expected.Text(r, c));
    lines += "\n";
  }
  for (const std::string locale : {"LANG=C.UTF-8", "LANG=ru_RU.UTF-8", "LANG=xx_XX.UTF-8", "-u LANG"}) {
    for (const std::string name : {"Второй", "50% & #2 a'b"}) {
      SCOPED_TRACE(locale + ", " + name);
      const fs::path ods = directory_ / "two-sheets.ods", csv = directory_ / "second.csv";
      Save(ods, "calc8", {{"Sheet1", {{"keep"}}}, {name, kWgsPoints}});
      const Outcome run = RunCli("wgs-to-sk42 --axial-meridian 63 --sheet \"" + name + "\" -i " + ods.string() + " -o " +
                                     csv.string(), directory_, "env -u LC_ALL -u LC_CTYPE " + locale);
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(Bytes(csv), lines);
    }
  }
}

// The results are numbers, as typed ones are, in whatever locale the run is
// given: a formula over a converted cell computes, in the file and the CSV.
TEST_F(CliSheetFilesTest, AFormulaOverAConvertedCellComputesInTheUsersLocale) {
  const fs::path ods = directory_ / "formula.ods", odsResult = directory_ / "formula-result.ods",
                 csv = directory_ / "formula.csv";
  std::vector<std::string> row = kWgsPoints[0];
  row.insert(row.end(), {"", "", "", "", "", "=D1*2"});
  Save(ods, "calc8", {{"Sheet1", {row}}});
  for (const fs::path& result : {odsResult, csv}) {
    const Outcome run = RunCli("wgs-to-sk42 --axial-meridian 63 -i " + ods.string() + " -o " + result.string(),
                               directory_, "env LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0) << run.errors;
  }
  const uno::Sequence<uno::Sequence<uno::Any>> cells = Data(SheetOf(Load(odsResult)), 1, 9);
  double latitude = 0, doubled = 0;
  EXPECT_TRUE(cells[0][3] >>= latitude) << "D1 is not a number";
  EXPECT_TRUE(cells[0][8] >>= doubled) << "I1 is not a number";
  EXPECT_EQ(doubled, 2 * latitude);
  const std::string expected = Converted({kWgsPoints[0]}, sheet::ConvertWgsToSk42Row).Text(1, 4);
  std::ifstream lines(csv);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.substr(0, line.find(',')), kWgsPoints[0][0]);
  EXPECT_NE(line.find("," + expected + ","), std::string::npos) << line;
  const std::string shown = line.substr(line.rfind(',') + 1);
  double shownValue = 0;
  EXPECT_EQ(std::from_chars(shown.data(), shown.data() + shown.size(), shownValue).ptr, shown.data() + shown.size())
      << line;
  EXPECT_NEAR(shownValue, doubled, 1e-12) << line;
}

// The office a run started with this TMPDIR, its profile under that
// directory, once its main process runs (before, its shell may be waiting for
// a child to start it, a wait that a stop never ends).
std::optional<OfficeProcess> OfficeUnder(const fs::path& tmp) {
  using namespace std::string_literals;  // the arguments' separator, '\0', in the text
  const pid_t group = GroupOfProcessWith("soffice.bin\0-env:UserInstallation=file://"s + tmp.string() + "/");
  if (group == 0) return std::nullopt;
  OfficeProcess office;
  office.processGroup = group;
  return office;
}

// perevod-cli with these arguments and its own TMPDIR, every signal as by
// default (a background shell would have it ignore SIGINT).
pid_t SpawnCli(const std::vector<std::string>& arguments, const fs::path& tmp) {
  std::vector<std::string> args = {PEREVOD_CLI};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"TMPDIR=" + tmp.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

// However the run ends, its office ends with it, and its files go. The office
// is held stopped while the run is ended, so that the run cannot have
// finished on its own: it waits for the office (up to the watchdog's 30 s).
TEST_F(CliSheetFilesTest, AnEndedRunTakesItsOfficeAndItsFilesWithIt) {
  const fs::path ods = directory_ / "points.ods";
  Save(ods, "calc8", {{"Sheet1", kWgsPoints}});
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path tmp = directory_ / ("tmp-" + std::to_string(signal)), result = directory_ / "never.ods";
    fs::create_directory(tmp);
    const pid_t cli = SpawnCli({"wgs-to-sk42", "--axial-meridian", "63", "-i", ods.string(), "-o", result.string()}, tmp);
    ASSERT_GT(cli, 0);
    std::optional<OfficeProcess> office;
    ASSERT_TRUE(WaitFor([&] { return (office = OfficeUnder(tmp)).has_value(); }, std::chrono::seconds(60)))
        << "no office started";
    Stop(*office);
    ASSERT_EQ(kill(cli, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(cli, &status, 0), cli);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the run ended on its own: " << status;
    Signal(*office, SIGCONT);
    EXPECT_TRUE(AwaitGroupEnd(*office, std::chrono::seconds(60)));
    EXPECT_TRUE(WaitFor([&] { return fs::is_empty(tmp); }, std::chrono::seconds(60)));
    EXPECT_FALSE(fs::exists(result));
  }
}

// What cannot go through a spreadsheet file is refused before an office starts.
TEST(CliSheetFileOptions, WhatASpreadsheetFileCannotTakeIsRefused) {
  const fs::path directory = fs::temp_directory_path() / ("perevod-cli-options-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"wgs-to-sk42 --axial-meridian 63 -i points.ods", "give both -i FILE and -o FILE"},
      {"wgs-to-sk42 --axial-meridian 63 --sheet S -i a.csv -o b.csv", "--sheet needs a spreadsheet file"},
      {"wgs-to-sk42 --axial-meridian 63 -i a.ods -o b.txt", "must end in .ods, .xlsx, .xls or .csv"},
      {"sk42-to-wgs -i a.ods -o b.ods", "spreadsheet files are converted as the spreadsheet commands convert"},
      {"wgs-to-sk42 --axial-meridian 63 --keep-going -i a.ods -o b.ods", "stops at its first bad cell"},
      {"wgs-to-sk42 --axial-meridian 63 --russian-csv -i a.ods -o b.csv", "are for text files"},
      {"wgs-to-sk42 --axial-meridian 63 --sheet '' -i a.ods -o b.ods", "--sheet: the sheet's name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = RunCli(c.arguments, directory);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  fs::remove_all(directory);
}

}  // namespace
}  // namespace office_test
