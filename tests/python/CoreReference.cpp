// The core's results for points given as raw doubles on standard input, written
// as raw doubles to standard output, for the Python tests to compare bits with.
//   core_reference CONVERSION AXIAL_MERIDIAN PZ_TO_WGS SK42_TO_PZ
// CONVERSION: wgs84-to-sk42 or sk42-to-wgs84 (3 doubles in, 3 out per point),
// sk42-to-plane or plane-to-sk42 (2 in, 2 out). The axial meridian is a text,
// each element set its texts joined by commas. A point that fails gives NaNs.
#include <array>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/PlaneHalves.h"

using namespace geodesy;

namespace {

template <std::size_t N>
std::array<std::string_view, N> Split(std::string_view joined) {
  std::array<std::string_view, N> parts{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t comma = joined.find(',');
    parts[i] = joined.substr(0, comma);
    joined = comma == std::string_view::npos ? std::string_view{} : joined.substr(comma + 1);
  }
  return parts;
}

std::vector<double> Convert(std::string_view conversion, const double* in, long double meridian,
                            FixedElementSource& sets) {
  if (conversion == "wgs84-to-sk42" || conversion == "sk42-to-wgs84") {
    const GeodeticPoint p = conversion == "wgs84-to-sk42"
                                ? WgsToSk42({in[0], in[1], in[2]}, sets)
                                : Sk42ToWgs({in[0], in[1], in[2]}, sets);
    return {p.B, p.L, p.H};
  }
  if (conversion == "sk42-to-plane") {
    const PlanePoint p = sheet::PlaneOfSk42(in[0], in[1], meridian);
    return {RoundToDouble(p.X), RoundToDouble(p.Y)};
  }
  const sheet::Sk42LatLon p = sheet::Sk42OfPlane({in[0], in[1]}, meridian);
  return {p.B, p.L};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: core_reference CONVERSION AXIAL_MERIDIAN PZ_TO_WGS SK42_TO_PZ\n";
    return 2;
  }
  const std::string_view conversion = argv[1];
  const long double meridian = ParseNumber(argv[2]);
  FixedElementSource sets(PzToWgsFromTexts(Split<5>(argv[3])),
                          Sk42ToPzFromTexts(Split<7>(argv[4])));
  const std::size_t width = conversion.find("plane") == std::string_view::npos ? 3 : 2;

  std::array<double, 3> in{};
  while (std::fread(in.data(), sizeof(double), width, stdin) == width) {
    std::vector<double> out;
    try {
      out = Convert(conversion, in.data(), meridian, sets);
    } catch (const Error&) {
      out.assign(width, std::numeric_limits<double>::quiet_NaN());
    }
    std::fwrite(out.data(), sizeof(double), out.size(), stdout);
  }
  return 0;
}
