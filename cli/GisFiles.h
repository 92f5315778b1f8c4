// GIS files for perevod-cli: points of GeoPackage, Shapefile, GeoJSON, KML,
// GPX, DXF and FlatGeobuf layers read and written through GDAL/OGR, each row
// converted as the delimited-text route converts it, its attributes passed on.
#pragma once

#include "cli/Options.h"
#include "cli/OutputFile.h"

namespace cli {

// Whether the input or the output is a GIS file, or --format names one.
bool UsesGisFiles(const Options& options);

// Converts, reporting on standard error; the exit status.
int RunGisFiles(const Options& options, TemporaryNames& names);

}  // namespace cli
