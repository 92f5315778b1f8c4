// LibreOffice Calc for the program: the office part is a module loaded when
// the first office starts, so that the program itself needs neither the
// office's libraries nor a search path into the office's directory.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/LibreOfficeCalc.h"

namespace platform {

namespace {

const std::filesystem::path kProgramDir = PEREVOD_LIBREOFFICE_PROGRAM_DIR;

std::string LoadError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

// The entry of the office part by that name.
void* ModuleEntry(const std::string& modulePath, const char* name) {
  // The office's UNO helper library finds its private libraries beside itself:
  // loaded from the office's directory first, it serves the module by its name.
  const auto helper = kProgramDir / "libuno_cppuhelpergcc3.so.3";
  if (!dlopen(helper.c_str(), RTLD_NOW | RTLD_LOCAL))
    throw sheet::CannotCreate("LibreOffice's UNO libraries cannot be loaded: " + LoadError());
  void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw sheet::CannotCreate("the LibreOffice Calc part cannot be loaded: " + LoadError());
  void* entry = dlsym(module, name);
  if (!entry) throw sheet::CannotCreate("the LibreOffice Calc part has no entry: " + LoadError());
  return entry;
}

std::string ModuleBesideProgram() {
  const auto program = std::filesystem::read_symlink("/proc/self/exe");
  return program.parent_path() / PEREVOD_CALC_MODULE_FROM_PROGRAM;
}

}  // namespace

bool LibreOfficeInstalled() {
  return access((kProgramDir / "soffice").c_str(), X_OK) == 0 &&
         access((kProgramDir / "fundamentalrc").c_str(), R_OK) == 0;
}

std::unique_ptr<sheet::SpreadsheetLauncher> LoadLibreOfficeLauncher(const std::string& modulePath) {
  using Entry = sheet::SpreadsheetLauncher* (*)();
  return std::unique_ptr<sheet::SpreadsheetLauncher>(
      reinterpret_cast<Entry>(ModuleEntry(modulePath, "PerevodCalcLauncher"))());
}

std::unique_ptr<sheet::SpreadsheetLauncher> MakeLibreOfficeLauncher() {
  return LoadLibreOfficeLauncher(ModuleBesideProgram());
}

void ConvertSpreadsheetFile(const libreoffice::SpreadsheetFileJob& job) {
  using Entry = void (*)(const libreoffice::SpreadsheetFileJob&);
  reinterpret_cast<Entry>(ModuleEntry(ModuleBesideProgram(), "PerevodConvertSpreadsheetFile"))(job);
}

}  // namespace platform
