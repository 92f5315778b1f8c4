#include "cli/GisFiles.h"

#include <string>

#include "cli/ExitStatus.h"
#include "cli/GisFormats.h"

#if PEREVOD_WITH_GDAL
#include <dlfcn.h>

#include <filesystem>

#include "cli/GisModule.h"
#endif

namespace cli {

bool UsesGisFiles(const Options& options) {
  if (!options.format.empty()) return true;
  for (const std::string& path : options.inputs)
    if (path != "-" && GisFormatOfPath(path)) return true;
  return GisFormatOfPath(options.output) != nullptr;
}

int RunGisFiles(const Options& options, TemporaryNames& names) {
  if (options.inputs.size() != 1) return Refuse("GIS files are converted one at a time");
  const std::string& input = options.inputs.front();
  const GisFormat* inputFormat = input == "-" ? nullptr : GisFormatOfPath(input);
  const GisFormat* outputFormat = !options.format.empty() ? FindGisFormat(options.format)
                                                          : GisFormatOfPath(options.output);
  if (!outputFormat) outputFormat = &DelimitedTextFormat();
  if (!inputFormat && outputFormat->text)
    return Refuse("--format " + options.format + ": neither the input nor the output is a GIS file");
#if PEREVOD_WITH_GDAL
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  const std::string module = program.parent_path() / PEREVOD_GIS_MODULE_FROM_PROGRAM;
  // The GIS part and GDAL come in a package of their own, which perevod-cli
  // only recommends; a module that is there but cannot be read is dlopen's to explain.
  std::error_code unreadable;
  if (!std::filesystem::exists(module, unreadable) && !unreadable)
    return Fail("GIS files are read and written by the GIS part, which is not installed "
                "(on Debian: apt install perevod-gis)");
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = handle ? ::dlsym(handle, "PerevodRunGisFiles") : nullptr;
  if (!entry) {
    const char* reason = ::dlerror();
    return Fail("the GIS part (GDAL) cannot be loaded: " +
                std::string(reason ? reason : "unknown error"));
  }
  return reinterpret_cast<GisRunEntry>(entry)(options, inputFormat, *outputFormat, names);
#else
  (void)names;
  const bool inputIsGis = inputFormat != nullptr;
  return Fail("'" + (inputIsGis ? input : options.output) + "' is a " +
              std::string((inputIsGis ? inputFormat : outputFormat)->title) +
              " file; this perevod-cli was built without GDAL, so GIS formats are not built in");
#endif
}

}  // namespace cli
