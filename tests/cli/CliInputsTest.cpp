// Input files as operands, as cs2cs and cct take them, messages that point at
// file, line and column, and the decimal comma with every delimiter.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "CliTestSupport.h"

using namespace cli_test;

namespace {

const std::string kRow = "55.1,61.6,150\n";

TEST(CliInputs, OperandsAreReadInTurnIntoOneOutput) {
  ScratchDirectory dir;
  dir.Write("a.csv", kRow);
  dir.Write("b.csv", "\xEF\xBB\xBF" + kRow + kRow);
  const ProgramRun alone = dir.Run("wgs-to-sk42 --zone 11", kRow);
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  struct Case {
    std::string operands;
    std::string output;
  };
  // A later file's byte order mark is not written into the middle of the output.
  const Case cases[] = {
      {"a.csv b.csv", alone.out + alone.out + alone.out},
      {"a.csv - a.csv", alone.out + alone.out + alone.out},
      {"-", alone.out},
      {"-- a.csv", alone.out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operands);
    // Each case has kRow waiting on standard input, but only the operand "-" takes it: "a.csv -
    // a.csv" gives three rows, while "-- a.csv" gives just the one from the file.
    const ProgramRun run = dir.Run("wgs-to-sk42 --zone 11 " + c.operands, kRow);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
  const ProgramRun toFile = dir.Run("wgs-to-sk42 a.csv -o out.csv --zone 11 a.csv");
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_EQ(dir.Read("out.csv"), alone.out + alone.out);
}

TEST(CliInputs, EachFileHasItsHeaderAndTheOutputOne) {
  ScratchDirectory dir;
  dir.Write("a.csv", "B,L,H\n" + kRow);
  dir.Write("b.csv", "B,L,H\n" + kRow);
  dir.Write("c.csv", "L,B,H\n" + kRow);
  dir.Write("rows.csv", kRow);
  const ProgramRun run = dir.Run("wgs-to-plane --zone 11 --header a.csv b.csv");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "B,L,H,X,Y\n" + dir.Run("wgs-to-plane --zone 11 rows.csv rows.csv").out);
  // Rows under another header would stand under names that are not theirs.
  const ProgramRun other = dir.Run("wgs-to-plane --zone 11 --header a.csv c.csv");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(other.err, "perevod-cli: c.csv:1: the header is not that of a.csv; convert the two apart\n");
}

TEST(CliInputs, MessagesNameFileLineAndColumn) {
  ScratchDirectory dir;
  dir.Write("points.csv", kRow + "55.1,abc,150\n");
  dir.Write("short.csv", kRow + kRow + "55.1\n");
  dir.Write("text.csv", kRow + std::string("55\0,1\n", 6));
  // The column is the byte where the field begins: a quoted name of two-byte
  // letters before it counts in bytes, as grep and compilers count.
  dir.Write("named.csv", "\"Пункт 1\",55.1,abc,150\n");
  struct Case {
    std::string arguments;
    std::string err;
  };
  const Case cases[] = {
      {"points.csv", "perevod-cli: points.csv:2:6: 'abc' is not a valid floating point value\n"},
      {"short.csv points.csv",
       "perevod-cli: short.csv:3: 1 field; wgs-to-sk42 reads columns 1 to 3\n"},
      {"-i points.csv", "perevod-cli: points.csv:2:6: 'abc' is not a valid floating point value\n"},
      {"- < points.csv", "perevod-cli: -:2:6: 'abc' is not a valid floating point value\n"},
      {"text.csv", "perevod-cli: text.csv:2: holds a NUL byte; the input is not text\n"},
      {"--keep-going points.csv short.csv",
       "perevod-cli: points.csv:2:6: 'abc' is not a valid floating point value\n"
       "perevod-cli: short.csv:3: 1 field; wgs-to-sk42 reads columns 1 to 3\n"
       "2 of 5 rows could not be converted\n"},
      {"--columns 2,3,4 named.csv",
       "perevod-cli: named.csv:1:21: 'abc' is not a valid floating point value\n"},
      {"--columns 1,2,4 points.csv",
       "perevod-cli: points.csv: --columns: column 4 is not among the 3 fields of the first row\n"},
      {"points.csv missing.csv",
       "perevod-cli: points.csv:2:6: 'abc' is not a valid floating point value\n"},
      {"missing.csv", "perevod-cli: cannot open 'missing.csv': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The shell's redirection of the case replaces the one Run gives.
    const ProgramRun run = c.arguments.find('<') == std::string::npos
                               ? dir.Run("wgs-to-sk42 --zone 11 " + c.arguments)
                               : dir.Run("wgs-to-sk42 --zone 11 -", dir.Read("points.csv"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CliInputs, TheDecimalCommaGoesWithEveryDelimiter) {
  struct Case {
    std::string options;
    std::string input;
    std::string output;
  };
  // The point as it converts with a decimal point.
  ScratchDirectory dir;
  const std::string dotted = dir.Run("wgs-to-plane --zone 11 --columns 1,2,3", "55.1,61.6,150\n").out;
  ASSERT_EQ(dotted, "55.1,61.6,150,6109320.21,410713.34\n");
  const std::string x = "6109320,21";
  const std::string y = "410713,34";
  const Case cases[] = {
      {"--decimal-comma", "55,1\t61,6\t150\n", "55,1\t61,6\t150\t" + x + "\t" + y + "\n"},
      {"--decimal-comma --delimiter tab", "55,1\t61,6\t150\n",
       "55,1\t61,6\t150\t" + x + "\t" + y + "\n"},
      {"--decimal-comma", "55,1;61,6;150\n", "55,1;61,6;150;" + x + ";" + y + "\n"},
      {"--russian-csv", "55,1;61,6;150\n", "55,1;61,6;150;" + x + ";" + y + "\n"},
      {"--russian-csv --decimal-comma", "55,1;61,6;150\n", "55,1;61,6;150;" + x + ";" + y + "\n"},
      // Fields in quotes may hold the delimiter's comma; those written are quoted.
      {"--decimal-comma --delimiter ,", "\"55,1\",\"61,6\",150\n",
       "\"55,1\",\"61,6\",150,\"" + x + "\",\"" + y + "\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + " " + c.input);
    const ProgramRun run = dir.Run("wgs-to-plane --zone 11 " + c.options, c.input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
}

TEST(CliInputs, NoMessageNamesAnOptionThatWasNotGiven) {
  ScratchDirectory dir;
  // The hint names the option that reads the file; following it, the file
  // is read, and a row too short says so of itself.
  const ProgramRun tabs = dir.Run("wgs-to-plane --zone 11", "55,1\t61,7\t100\n");
  EXPECT_EQ(tabs.err,
            "perevod-cli: -:1:1: '55,1' is not a valid floating point value\n"
            "perevod-cli: numbers with a decimal comma need --decimal-comma\n");
  // Under --russian-csv the tab is not the delimiter, so the whole line is field 1 and is quoted
  // in full, each tab shown as \x09. The hint about --decimal-comma must not follow here.
  const ProgramRun semicolons = dir.Run("wgs-to-plane --zone 11 --russian-csv", "55,1\t61,7\t100\n");
  EXPECT_EQ(semicolons.err,
            "perevod-cli: -:1:1: '55,1\\x0961,7\\x09100' is not a valid floating point value\n");
  const ProgramRun fixed = dir.Run("wgs-to-plane --zone 11 --decimal-comma", "55,1\t61,7\t100\n");
  EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
}

// The program on pipes, as behind a receiver that sends a line now and then.
class StreamRun {
 public:
  explicit StreamRun(const char* command) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      // The program must not keep a copy of in[1]: while a write end of its own input is open, it
      // would not see the end of input after CloseInput. The copies made by dup2 stay open across
      // exec.
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::execl(PEREVOD_CLI, "perevod-cli", command, "--zone", "11", "--threads", "4", nullptr);
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  // The input is closed first so that the program can finish, then the output, so that a program
  // blocked on a full pipe is released. Waiting before either could hang.
  ~StreamRun() {
    CloseInput();
    ::close(out_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }

  // A failed ASSERT_EQ leaves only Send, not the calling test. A write that takes just part of the
  // line counts as a failure and is not resumed.
  void Send(const std::string& line) {
    ASSERT_EQ(::write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  void CloseInput() {
    if (in_ >= 0) ::close(in_);
    // Marks the descriptor as closed, so that the destructor's call does not close a number the
    // system may have given to another file since.
    in_ = -1;
  }
  // The next whole line of output; empty at its end or after a minute without one.
  std::string NextLine() {
    // One read may bring part of a line or several lines. Bytes after the newline stay in pending_
    // for the next call, and a tail without a newline at the end of output is not returned.
    for (;;) {
      const std::size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        std::string line = pending_.substr(0, newline + 1);
        pending_.erase(0, newline + 1);
        return line;
      }
      ::pollfd readable{out_, POLLIN, 0};
      // A result other than 1 is a timeout or an error. The minute starts afresh at each wait, so
      // a line arriving in pieces may take longer in all.
      if (::poll(&readable, 1, 60'000) != 1) return {};
      char buffer[4096];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Call CloseInput first, or the program may still be waiting for rows. The result is 127 if exec
  // failed and -1 if a signal ended the program. Clearing pid_ keeps the destructor from waiting
  // for the same process again.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

TEST(CliInputs, EachRowOfAStreamComesOutWhileTheStreamStaysOpen) {
  ScratchDirectory dir;
  const std::string rows[] = {"55.1,61.6,150\n", "55.2,61.7,151\n", "55.3,61.8,152\n"};
  StreamRun stream("wgs-to-plane");
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    stream.Send(row);
    // Nothing more comes until this row's output has been read.
    EXPECT_EQ(stream.NextLine(), dir.Run("wgs-to-plane --zone 11", row).out);
  }
  stream.CloseInput();
  EXPECT_EQ(stream.NextLine(), "");
  EXPECT_EQ(stream.Wait(), 0);
}

}  // namespace
