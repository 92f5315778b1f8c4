#include "cli/GisFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/GisFormats.h"

#if PEREVOD_WITH_GDAL
#include <dlfcn.h>

#include "cli/GisModule.h"
#endif

namespace cli {

namespace {

// The files a GIS path stands for: a Shapefile's beside it, in the case of
// its extension, as GDAL writes them.
std::vector<std::string> FilesOf(const std::string& path, const GisFormat* format) {
  if (!format || format->driver != "ESRI Shapefile") return {path};
  std::filesystem::path file(path);
  const std::string extension = file.extension().string();
  const bool upper = std::any_of(extension.begin(), extension.end(),
                                 [](unsigned char c) { return std::isupper(c); });
  std::vector<std::string> files;
  for (std::string sidecar : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
    if (upper)
      std::transform(sidecar.begin(), sidecar.end(), sidecar.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    files.push_back(file.replace_extension(sidecar).string());
  }
  return files;
}

// The input's file the output would replace, by device and inode, so that
// links and other spellings of its name are found too; empty for none.
std::string InputReplaced(const std::string& input, const GisFormat* inputFormat,
                          const std::string& output, const GisFormat& outputFormat) {
  if (input == "-" || output.empty()) return {};
  for (const std::string& out : FilesOf(output, &outputFormat)) {
    struct stat written {};
    if (::stat(out.c_str(), &written) != 0) continue;
    for (const std::string& in : FilesOf(input, inputFormat)) {
      struct stat read {};
      if (::stat(in.c_str(), &read) == 0 && read.st_dev == written.st_dev &&
          read.st_ino == written.st_ino)
        return in;
    }
  }
  return {};
}

}  // namespace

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
  const std::string replaced = InputReplaced(input, inputFormat, options.output, *outputFormat);
  if (!replaced.empty())
    return Refuse("-o " + options.output + " would replace the input '" + replaced +
                  "'; the input is never changed: give another output");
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
