// perevod-cli: the spreadsheet's batch conversions for delimited text files.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/BatchRun.h"
#include "cli/ByteStreams.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/StderrReport.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Run(const cli::Options& options) {
  std::optional<cli::InputFile> inputFile;
  std::optional<cli::FdSource> standardInput;
  cli::ByteSource* input;
  if (options.input.empty()) {
    input = &standardInput.emplace(STDIN_FILENO, "standard input");
  } else {
    input = &inputFile.emplace(options.input).source();
  }

  std::unique_ptr<cli::OutputFile> outputFile;
  std::optional<cli::FdSink> standardOutput;
  cli::ByteSink* output;
  if (options.output.empty()) {
    output = &standardOutput.emplace(STDOUT_FILENO, "standard output");
  } else {
    outputFile = std::make_unique<cli::OutputFile>(options.output);
    output = &outputFile->sink();
  }

  cli::StderrReport report(::isatty(STDERR_FILENO) == 1, input->Size());
  const cli::BatchSummary summary = cli::RunBatch(*input, *output, options.batch, report);
  report.Finish();
  if (summary.decimalCommaSeen)
    std::fputs("perevod-cli: numbers with a decimal comma need --russian-csv\n", stderr);
  if (summary.stopped) return kExitFailure;
  if (outputFile) outputFile->Commit();
  if (summary.badRows > 0) {
    std::fprintf(stderr, "%llu of %llu rows could not be converted\n",
                 static_cast<unsigned long long>(summary.badRows),
                 static_cast<unsigned long long>(summary.rows));
    return kExitFailure;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLine line;
  try {
    line = cli::ParseCommandLine(argc, argv);
  } catch (const cli::UsageError& e) {
    std::fprintf(stderr, "perevod-cli: %s\nTry 'perevod-cli --help'.\n", e.what());
    return kExitUsage;
  }
  switch (line.request) {
    case cli::Request::Help:
      std::fputs(cli::HelpText().c_str(), stdout);
      return 0;
    case cli::Request::Version:
      std::puts("perevod-cli " PEREVOD_VERSION);
      return 0;
    case cli::Request::Run:
      break;
  }
  try {
    return Run(line.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "perevod-cli: %s\n", e.what());
    return kExitFailure;
  }
}
