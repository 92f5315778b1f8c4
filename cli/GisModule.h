// The GIS part of perevod-cli is a module beside the program, loaded only when
// a run involves a GIS file: GDAL's libraries, over a hundred, then cost the
// program's every other start nothing.
#pragma once

#include "cli/GisFormats.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"

namespace cli {

// The module's entry, PerevodRunGisFiles: converts one input, reporting on
// standard error; the exit status. inputFormat is null for delimited text.
using GisRunEntry = int (*)(const Options& options, const GisFormat* inputFormat,
                            const GisFormat& outputFormat, TemporaryNames& names);

}  // namespace cli
