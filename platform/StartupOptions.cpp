#include "platform/StartupOptions.h"

#include <cstdlib>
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
    if (arg == "--help" || arg == "-h") {
      out << kHelp;
      return 0;
    }
    if (arg == "--version") {
      out << "perevod " PEREVOD_VERSION "\n";
      return 0;
    }
  }
  if (DisplayMissing(argc, argv)) {
    err << "perevod: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "run it on a desktop, or with QT_QPA_PLATFORM=offscreen without one\n";
    return 1;
  }
  return std::nullopt;
}

}  // namespace platform
