#include "platform/StartupOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sheet/HelpLanguage.h"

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

constexpr std::string_view kRussianHelp =
    "Использование: perevod [--help | --version] [параметры Qt]\n"
    "«Перевод координат» пересчитывает координаты между WGS-84, СК-42 и плоскими\n"
    "прямоугольными координатами Гаусса-Крюгера: одну точку в окне и каждую строку\n"
    "электронной таблицы.\n"
    "\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  --version      показать версию и выйти\n"
    "\n"
    "Переменные окружения:\n"
    "  PEREVOD_SPREADSHEET=libreoffice|builtin   таблица для «ExccelOpen»\n"
    "  QT_QPA_PLATFORM=offscreen                 работа без дисплея\n"
    "\n"
    "Файлы пересчитывает perevod-cli. Подробнее: man perevod.\n";

// The help in the language of the locale's messages.
std::string_view HelpText() {
  return sheet::HelpLanguageFromEnvironment() == sheet::HelpLanguage::Russian ? kRussianHelp : kHelp;
}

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

// Qt's own options, for the window system, the style and the first window,
// as Qt 6 and its xcb platform take them out of argv. Those with a value take
// the next argument; Qt drops one given last without its value, so that it
// is refused here.
struct QtOption {
  std::string_view name;  // with one leading '-'; Qt takes "--name" alike
  bool takesValue;
  bool valueAfterEquals = false;  // also as "-name=value"
};

constexpr QtOption kQtOptions[] = {
    {"-platform", true},      {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},        {"-qwindowgeometry", true},    {"-qwindowtitle", true},
    {"-qwindowicon", true},   {"-geometry", true},           {"-title", true},
    {"-icon", true},          {"-display", true},            {"-name", true},
    {"-visual", true},        {"-session", true},            {"-style", true, true},
    {"-stylesheet", true, true}, {"-reverse", false},        {"-widgetcount", false},
    {"-nograb", false},
};

// The Qt option `arg` names, if any; `valueAttached` when it is "-name=value".
const QtOption* QtOptionOf(std::string_view arg, bool& valueAttached) {
  if (arg.starts_with("--")) arg.remove_prefix(1);
  const std::size_t equals = arg.find('=');
  valueAttached = equals != std::string_view::npos;
  const std::string_view name = arg.substr(0, equals);
  for (const QtOption& option : kQtOptions)
    if (option.name == name && (!valueAttached || option.valueAfterEquals)) return &option;
  return nullptr;
}

int RefuseArgument(std::string_view arg, std::ostream& err) {
  if (arg.size() > 1 && arg.front() == '-')
    err << "perevod: unknown option '" << arg << "'\n";
  else
    err << "perevod: unexpected argument '" << arg << "'\n";
  err << "Try 'perevod --help'.\n";
  return 2;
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
  std::optional<std::string_view> shown;  // the text --help or --version asks for
  std::optional<std::string_view> unknown;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool valueAttached = false;
    if (const QtOption* option = QtOptionOf(arg, valueAttached)) {
      if (!option->takesValue || valueAttached) continue;
      if (i + 1 == argc) {
        err << "perevod: " << arg << " needs a value\nTry 'perevod --help'.\n";
        return 2;
      }
      ++i;
    } else if (arg == "--help" || arg == "-h") {
      if (!shown) shown = HelpText();
    } else if (arg == "--version") {
      if (!shown) shown = "perevod " PEREVOD_VERSION "\n";
    } else if (!unknown) {
      unknown = arg;
    }
  }
  // Qt refuses nothing itself: what it does not know is refused after it
  // has started, unless --help or --version ends the program first.
  if (shown && unknown) return RefuseArgument(*unknown, err);
  if (shown) return Show(*shown, out, err);
  if (DisplayMissing(argc, argv)) {
    err << "perevod: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "run it on a desktop, or with QT_QPA_PLATFORM=offscreen without one\n";
    return 1;
  }
  return std::nullopt;
}

std::optional<int> RefuseLeftoverArguments(int argc, char** argv, std::ostream& err) {
  if (argc < 2) return std::nullopt;
  return RefuseArgument(argv[1], err);
}

}  // namespace platform
