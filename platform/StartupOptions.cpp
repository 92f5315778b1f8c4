#include "platform/StartupOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kHelp =
    "Usage: perevod [--help | --version] [Qt options]\n"
    "Перевод координат: converts one point between WGS-84, SK-42 and Gauss-Krüger\n"
    "plane coordinates in a window, and every row of a spreadsheet.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Environment:\n"
    "  PEREVOD_SPREADSHEET=libreoffice|builtin   the spreadsheet \"ExccelOpen\" opens\n"
    "  QT_QPA_PLATFORM=offscreen                 run without a display\n"
    "\n"
    "Files are converted by perevod-cli. See perevod(1).\n";

// The text in full on out, or 1 with the reason: the errno of the failed
// write, which a full disk or a closed pipe leaves.
int Show(std::string_view text, std::ostream& out, std::ostream& err) {
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  const int reason = errno;
  err << "perevod: cannot write standard output";
  if (reason != 0) err << ": " << std::strerror(reason);
  err << "\n";
  return 1;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt opens a display unless a platform without one is asked for, in the
// environment or with -platform; Qt itself would abort without one.
bool DisplayMissing(int argc, char** argv) {
  if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return false;
  }
  return true;
}

}  // namespace

std::optional<int> HandleStartupOptions(int argc, char** argv, std::ostream& out, std::ostream& err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Show(kHelp, out, err);
    if (arg == "--version") return Show("perevod " PEREVOD_VERSION "\n", out, err);
  }
  if (DisplayMissing(argc, argv)) {
    err << "perevod: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "run it on a desktop, or with QT_QPA_PLATFORM=offscreen without one\n";
    return 1;
  }
  return std::nullopt;
}

std::optional<int> RefuseLeftoverArguments(int argc, char** argv, std::ostream& err) {
  if (argc < 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg.size() > 1 && arg.front() == '-')
    err << "perevod: unknown option '" << arg << "'\n";
  else
    err << "perevod: unexpected argument '" << arg << "'\n";
  err << "Try 'perevod --help'.\n";
  return 2;
}

}  // namespace platform
