// perevod-cli's GIS outputs under faults: a full disk, an output that is the
// input, a second run writing the same name, a signal, a killed run, and the
// modes of what replaces a file, for every format written through GDAL and
// for CSV written from a GIS input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliTestSupport.h"

namespace {

using cli_test::ProgramRun;
using cli_test::ScratchDirectory;

struct OutputCase {
  std::string name;
  // The output written, and the files that make it up.
  std::string target;
  std::vector<std::string> files;
  // What writes the target from the fixture's files (TARGET stands for it).
  std::string write;
  // A run whose output is its own input, the target.
  std::string sameFile;
  // Reads the target back as delimited text on standard output.
  std::string readBack;
  // What a full disk is called.
  std::string fullDisk;
  // Whether the input can be standard input, held open to keep a run going.
  bool fromPipe;
};

std::string Replaced(std::string text, const std::string& target) {
  for (std::size_t at; (at = text.find("TARGET")) != std::string::npos;)
    text.replace(at, 6, target);
  return text;
}

const std::string kNoSpace = "No space left on device";
const std::string kFromCsv = "wgs-to-sk42 --zone auto --header --columns B,L,H points.csv -o TARGET";

const std::vector<OutputCase> kCases = {
    {"GeoJSON", "out.geojson", {"out.geojson"}, kFromCsv,
     "sk42-to-wgs TARGET -o TARGET", "sk42-to-wgs TARGET --format csv", kNoSpace, true},
    {"KML", "out.kml", {"out.kml"}, kFromCsv,
     "wgs-to-sk42 --zone auto TARGET -o TARGET", "wgs-to-sk42 --zone auto TARGET --format csv",
     kNoSpace, true},
    {"GPX", "out.gpx", {"out.gpx"}, kFromCsv, "wgs-to-sk42 --zone auto TARGET -o TARGET",
     "wgs-to-sk42 --zone auto --layer waypoints --columns @y,@x,@z TARGET --format csv",
     kNoSpace, true},
    {"FlatGeobuf", "out.fgb", {"out.fgb"}, kFromCsv,
     "sk42-to-wgs TARGET -o TARGET", "sk42-to-wgs TARGET --format csv", kNoSpace, true},
    {"GeoPackage", "out.gpkg", {"out.gpkg"}, kFromCsv,
     "sk42-to-wgs TARGET -o TARGET", "sk42-to-wgs TARGET --format csv",
     "database or disk is full", true},
    {"Shapefile", "out.shp", {"out.cpg", "out.dbf", "out.prj", "out.shp", "out.shx"},
     kFromCsv, "sk42-to-wgs TARGET -o TARGET",
     "sk42-to-wgs TARGET --format csv", kNoSpace, true},
    {"CsvFromGis", "out.csv", {"out.csv"}, "sk42-to-wgs sk42.gpkg -o TARGET",
     "sk42-to-wgs sk42.gpkg --format csv -o sk42.gpkg", "", kNoSpace, false},
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; }

// Rows of WGS-84 points, with a name beginning with `tag`.
std::string Points(int count, const std::string& tag, bool header) {
  std::string rows = header ? "name,B,L,H\n" : "";
  for (int i = 0; i < count; ++i)
    rows += tag + std::to_string(i) + "," + std::to_string(42 + i % 36) + ".123456789," +
            std::to_string(20 + i % 160) + ".987654321," + std::to_string(i % 3000) + ".5\n";
  return rows;
}

// A run of perevod-cli reading the rows it is given through a pipe, for as
// long as the pipe is open.
class PipedRun {
 public:
  PipedRun(const ScratchDirectory& dir, std::vector<std::string> arguments,
           const std::string& errPath) {
    int pipeFds[2];
    // Close-on-exec: no other process started meanwhile holds the pipe open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const std::string program = PEREVOD_CLI;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeFds[0], STDIN_FILENO);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, STDERR_FILENO);
      if (::chdir(dir.Path("").c_str()) != 0) ::_exit(127);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[0]);
    input_ = pipeFds[1];
  }
  ~PipedRun() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  // Writes every byte, the run reading them.
  void Feed(const std::string& rows) {
    for (std::size_t done = 0; done < rows.size();) {
      const ssize_t n = ::write(input_, rows.data() + done, rows.size() - done);
      if (n <= 0) throw std::runtime_error("the run stopped reading");
      done += static_cast<std::size_t>(n);
    }
  }
  void EndInput() {
    ::close(input_);
    input_ = -1;
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The wait status.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// Waits, two minutes at most, until `ready` holds.
template <class Ready>
bool Eventually(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class GisOutput : public ::testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    dir.Write("points.csv", Points(20000, "P", true));
    const ProgramRun made = dir.Run(Replaced(kFromCsv, "sk42.gpkg"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }

  std::string Target() const { return GetParam().target; }
  ProgramRun Write(const std::string& target, const std::string& launcher = "") const {
    return dir.Run(Replaced(GetParam().write, target), "", launcher);
  }
  // The names in the directory that begin with the target's stem or with a dot.
  std::vector<std::string> OutputNames(const std::string& under = "") const {
    const std::string stem = std::filesystem::path(Target()).stem().string();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path(under))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) == 0 || name[0] == '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The target's files, each by its contents.
  std::vector<std::string> Contents(const std::string& under = "") const {
    std::vector<std::string> contents;
    for (const std::string& file : GetParam().files)
      contents.push_back(dir.Read(under.empty() ? file : under + "/" + file));
    return contents;
  }
  std::string ReadBack(const std::string& target) const {
    const ProgramRun run = dir.Run(Replaced(GetParam().readBack, target));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }
  // A run writing the target from rows given to it through a pipe, which
  // it waits for more of: in the target's format, or for CSV written from a
  // GIS input, as GeoJSON under the target's name.
  std::unique_ptr<PipedRun> StartPiped(const std::string& errName) const {
    std::vector<std::string> arguments{"wgs-to-sk42", "--zone", "auto", "--header", "--columns", "B,L,H"};
    if (!GetParam().fromPipe) arguments.insert(arguments.end(), {"--format", "geojson"});
    arguments.insert(arguments.end(), {"-o", Target()});
    auto run = std::make_unique<PipedRun>(dir, arguments, streams.Path(errName));
    // More than the pipe holds: the writes end once the run is writing.
    run->Feed(Points(20000, "A", true));
    return run;
  }
  // Old contents in each of the target's files; what they are.
  std::vector<std::string> WriteOld() const {
    for (const std::string& file : GetParam().files) dir.Write(file, "old " + file);
    return Contents();
  }
  // Each file's mode.
  std::vector<mode_t> Modes() const {
    std::vector<mode_t> modes;
    for (const std::string& file : GetParam().files) {
      struct stat st {};
      modes.push_back(::stat(dir.Path(file).c_str(), &st) == 0 ? st.st_mode & 07777 : 0);
    }
    return modes;
  }
  // What a run alone writes, read back.
  std::string Expected() const {
    const std::string reference = "ref" + std::filesystem::path(Target()).extension().string();
    EXPECT_EQ(Write(reference).exitCode, 0);
    return GetParam().fromPipe ? ReadBack(reference) : dir.Read(reference);
  }
  std::string Written() const { return GetParam().fromPipe ? ReadBack(Target()) : dir.Read(Target()); }
  bool Staged() const {
    for (const std::string& name : dir.Names())
      if (name.rfind("." + Target() + ".", 0) == 0) return true;
    return false;
  }

  ScratchDirectory dir;
  ScratchDirectory streams;
};

// On a full file system a run fails, saying so, and the file it would have
// replaced stays as it was, with nothing beside it.
TEST_P(GisOutput, FullDiskFailsAndKeepsTheOldFile) {
  const std::string full = dir.Path("full");
  std::filesystem::create_directory(full);
  if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs to fill: " << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{full};
  for (const std::string& file : GetParam().files) dir.Write("full/" + file, "old " + file);
  const std::vector<std::string> before = Contents("full");

  const ProgramRun run = Write("full/" + Target());
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().fullDisk), std::string::npos) << run.err;
  EXPECT_TRUE(Contents("full") == before) << "the old file was changed";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(full))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, GetParam().files);
}

// An output that is the input, by any name, is refused before anything is
// read or written.
TEST_P(GisOutput, AnOutputThatIsTheInputIsRefused) {
  const bool fromGis = !GetParam().fromPipe;
  if (!fromGis) {
    ASSERT_EQ(Write(Target()).exitCode, 0);
  }
  const std::string input = fromGis ? "sk42.gpkg" : Target();
  const std::vector<std::string> guarded = fromGis ? std::vector<std::string>{input} : GetParam().files;
  const std::string link = "link" + std::filesystem::path(input).extension().string();
  ASSERT_EQ(::symlink(input.c_str(), dir.Path(link).c_str()), 0);
  const auto contents = [&] {
    std::vector<std::string> all;
    for (const std::string& file : guarded) all.push_back(dir.Read(file));
    return all;
  };
  const std::vector<std::string> before = contents();
  for (const std::string& output : {input, "./" + input, link}) {
    std::string arguments = Replaced(GetParam().sameFile, Target());
    arguments.replace(arguments.rfind("-o "), std::string::npos, "-o " + output);
    const ProgramRun run = dir.Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << output << ": " << run.err;
    EXPECT_NE(run.err.find("would replace the input"), std::string::npos) << run.err;
    EXPECT_TRUE(contents() == before) << output << ": the input was changed";
  }
}

// A Shapefile whose one file cannot be replaced is left as it was, whole.
TEST(GisOutputShapefile, OneFileThatCannotBeReplacedLeavesTheOldSetWhole) {
  ScratchDirectory dir;
  dir.Write("old.csv", Points(10, "O", true));
  dir.Write("points.csv", Points(300, "P", true));
  ASSERT_EQ(dir.Run("wgs-to-sk42 --zone auto --header --columns B,L,H old.csv -o out.shp").exitCode, 0);
  const std::vector<std::string> kept = {"out.dbf", "out.prj", "out.shp", "out.shx"};
  std::vector<std::string> before;
  for (const std::string& file : kept) before.push_back(dir.Read(file));
  // Every file of the set but this one can be replaced.
  std::filesystem::remove(dir.Path("out.cpg"));
  std::filesystem::create_directories(dir.Path("out.cpg/inside"));
  const ProgramRun run = dir.Run(Replaced(kFromCsv, "out.shp"));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("cannot replace 'out.cpg'"), std::string::npos) << run.err;
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_TRUE(dir.Read(kept[i]) == before[i]) << kept[i] << " is not the old one";
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"old.csv", "out.cpg", "out.dbf", "out.prj",
                                                   "out.shp", "out.shx", "points.csv"}));
}

// Runs writing one Shapefile at once leave the whole set of one of them.
TEST(GisOutputShapefile, RunsWritingAtOnceLeaveOneRunsSet) {
  ScratchDirectory dir;
  constexpr int kRuns = 6;
  std::vector<std::string> expected;
  std::string runs;
  for (int run = 0; run < kRuns; ++run) {
    const std::string input = "in" + std::to_string(run) + ".csv";
    dir.Write(input, Points(200 + 50 * run, "R" + std::to_string(run) + "_", true));
    const std::string arguments = "wgs-to-sk42 --zone auto --header --columns B,L,H " + input;
    ASSERT_EQ(dir.Run(arguments + " -o ref" + std::to_string(run) + ".shp").exitCode, 0);
    const ProgramRun back = dir.Run("sk42-to-wgs ref" + std::to_string(run) + ".shp --format csv");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    expected.push_back(back.out);
    runs += "'" PEREVOD_CLI "' " + arguments + " -o out.shp 2>/dev/null & ";
  }
  ASSERT_EQ(std::system(("cd '" + dir.Path("") + "' && " + runs + "wait").c_str()), 0);
  const ProgramRun back = dir.Run("sk42-to-wgs out.shp --format csv");
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_NE(std::find(expected.begin(), expected.end(), back.out), expected.end())
      << "out.shp is no one run's";
  for (const std::string& name : dir.Names()) EXPECT_NE(name[0], '.') << name << " left behind";
}

// A directory that may be written but not read (a drop box) is written to,
// without the lock: none can be taken there.
TEST(GisOutputDirectory, ADirectoryThatMayNotBeReadIsWrittenTo) {
  namespace fs = std::filesystem;
  ScratchDirectory dir;
  ASSERT_EQ(::chmod(dir.Path("").c_str(), 0755), 0);
  dir.Write("points.csv", Points(10, "P", true));
  fs::create_directory(dir.Path("box"));
  ASSERT_EQ(::chmod(dir.Path("box").c_str(), 0733), 0);
  std::string command = "cd '" + dir.Path("") + "' && ";
  fs::path program = PEREVOD_CLI;
  if (::geteuid() == 0) {
    // The superuser reads any directory: run as nobody, with the program and
    // its GIS part copied where nobody may read them (the build may be in
    // root's home).
    if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv";
    const fs::path top = dir.Path("program");
    const fs::path copy = top / "bin" / "perevod-cli";
    const fs::path module = (copy.parent_path() / PEREVOD_GIS_MODULE_FROM_PROGRAM).lexically_normal();
    fs::create_directories(copy.parent_path());
    fs::create_directories(module.parent_path());
    fs::copy_file(program, copy);
    fs::copy_file(program.parent_path() / PEREVOD_GIS_MODULE_FROM_PROGRAM, module);
    // Whatever the umask: every directory of the copy may be searched.
    for (const fs::path& d : fs::recursive_directory_iterator(top))
      if (d.has_filename() && fs::is_directory(d)) ::chmod(d.c_str(), 0755);
    ::chmod(top.c_str(), 0755);
    program = copy;
    command += "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  }
  command += "'" + program.string() + "' " + Replaced(kFromCsv, "box/out.geojson") + " </dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_NE(dir.Read("box/out.geojson").find("FeatureCollection"), std::string::npos);
}

// A Shapefile's files beside it are its input too.
TEST(GisOutputShapefile, AnOutputSharingAnInputsFileIsRefused) {
  ScratchDirectory dir;
  dir.Write("points.csv", Points(10, "P", true));
  ASSERT_EQ(dir.Run(Replaced(kFromCsv, "in.shp")).exitCode, 0);
  const std::string dbf = dir.Read("in.dbf");
  ASSERT_EQ(::link(dir.Path("in.dbf").c_str(), dir.Path("out.dbf").c_str()), 0);
  const ProgramRun run = dir.Run("sk42-to-wgs in.shp -o out.shp");
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("would replace the input 'in.dbf'"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Read("in.dbf"), dbf);
}

// A second run writing the same output waits for the first to end, then
// writes its own: the output is one run's, whole, never a mixture.
TEST_P(GisOutput, ASecondWriterWaitsForTheFirst) {
  const std::string expected = Expected();
  const auto first = StartPiped("first");
  ASSERT_TRUE(Eventually([&] { return Staged(); })) << "the first run staged no output";
  int secondStatus = -1;
  const std::string command = "cd '" + dir.Path("") + "' && '" PEREVOD_CLI "' " +
                              Replaced(GetParam().write, Target()) + " 2>'" +
                              streams.Path("second") + "'";
  std::thread second([&] { secondStatus = std::system(command.c_str()); });
  const bool waited = Eventually([&] {
    return streams.Read("second").find("waiting for another run writing") != std::string::npos;
  });
  first->EndInput();
  const int firstStatus = first->Wait();
  second.join();
  ASSERT_TRUE(waited) << streams.Read("second");
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << streams.Read("first");
  EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << streams.Read("second");
  EXPECT_EQ(Written(), expected);
  EXPECT_FALSE(Staged());
}

// A signal that ends a run removes what it staged and keeps the old file.
TEST_P(GisOutput, SigtermLeavesTheOldFileAndNothingElse) {
  const std::vector<std::string> before = WriteOld();
  const auto run = StartPiped("run");
  ASSERT_TRUE(Eventually([&] { return Staged(); })) << "the run staged no output";
  run->Signal(SIGTERM);
  const int status = run->Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(Contents() == before) << "the old file was changed";
  EXPECT_EQ(OutputNames(), GetParam().files);
}

// SIGKILL leaves the staging directory (nothing can remove it), never a
// partial output; the next run over the same name removes it, its run dead.
TEST_P(GisOutput, SigkillLeavesTheStagingDirectoryToTheNextRun) {
  const std::vector<std::string> before = WriteOld();
  {
    const auto run = StartPiped("run");
    ASSERT_TRUE(Eventually([&] { return Staged(); })) << "the run staged no output";
    run->Signal(SIGKILL);
    run->Wait();
  }
  EXPECT_TRUE(Contents() == before) << "the old file was changed";
  EXPECT_TRUE(Staged());
  const std::string expected = Expected();
  const ProgramRun next = Write(Target());
  ASSERT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(next.err.find("waiting"), std::string::npos) << next.err;
  EXPECT_EQ(OutputNames(), GetParam().files);
  EXPECT_EQ(Written(), expected);
}

// A replaced file keeps its mode, as the text route has it; a new one is
// made under the umask.
TEST_P(GisOutput, ModesOfReplacedAndNewFiles) {
  ASSERT_EQ(Write(Target()).exitCode, 0);
  for (const std::string& file : GetParam().files) ::chmod(dir.Path(file).c_str(), 0640);
  ASSERT_EQ(Write(Target()).exitCode, 0);
  EXPECT_EQ(Modes(), std::vector<mode_t>(GetParam().files.size(), 0640));
  for (const auto& [umask, mode] : {std::pair{"002", 0664}, std::pair{"077", 0600}}) {
    for (const std::string& file : GetParam().files) std::filesystem::remove(dir.Path(file));
    const ProgramRun run = Write(Target(), "umask " + std::string(umask) + " &&");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Modes(), std::vector<mode_t>(GetParam().files.size(), static_cast<mode_t>(mode)))
        << "umask " << umask;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GisOutput, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
