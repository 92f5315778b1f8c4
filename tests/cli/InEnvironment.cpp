// perevod-cli's conversion of standard input to standard output, in a
// floating-point environment set first: a program starts in the default one
// whatever its parent's, so perevod-cli itself cannot be run in another. The
// same options and the same batch run (cli/BatchRun.h) as the program's.
// usage: cli-in-environment CASE CONVERSION [OPTIONS]  (CASE: a name of
// tests/support/FloatingPointEnvironment.h)
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "cli/BatchRun.h"
#include "cli/ByteStreams.h"
#include "cli/Options.h"
#include "cli/StderrReport.h"
#include "tests/support/FloatingPointEnvironment.h"

int main(int argc, char** argv) {
  const perevod_test::EnvironmentCase* environment =
      argc > 1 ? perevod_test::FindEnvironmentCase(argv[1]) : nullptr;
  if (!environment) {
    std::fprintf(stderr, "usage: cli-in-environment CASE CONVERSION [OPTIONS]\n");
    return 2;
  }
  try {
    // The case's name stands where the program's name would.
    const cli::CommandLine line = cli::ParseCommandLine(argc - 1, argv + 1);
    const perevod_test::ScopedEnvironment scope(*environment);
    cli::FdSource input(STDIN_FILENO, "standard input");
    cli::FdSink output(STDOUT_FILENO, "standard output");
    cli::StderrReport report(false, std::nullopt);
    cli::InputPart part;
    const cli::BatchSummary summary = cli::RunBatch(input, output, line.options.batch, report, part);
    report.Finish();
    if (!scope.Holds()) {
      std::fprintf(stderr, "cli-in-environment: the run changed the environment\n");
      return 2;
    }
    return summary.stopped || summary.badRows > 0 ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cli-in-environment: %s\n", e.what());
    return 2;
  }
}
