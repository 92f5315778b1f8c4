#include "sheet/RowConversions.h"

#include "geodesy/Angles.h"
#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "geodesy/PlaneSeries.h"

namespace sheet {

using namespace geodesy;

namespace {

enum Column { WgsB = 1, WgsL, WgsH, SkB, SkL, SkH, PlaneX, PlaneY };

void WriteGeneral(Row& row, int column, long double v) { row.WriteText(column, FormatGeneral(v)); }

}  // namespace

void ConvertWgsToSk42Row(Row& row, RowSettings& settings) {
  // Each cell is stored as a double as soon as it is read.
  const double b = RoundToDouble(row.ReadNumber(WgsB));
  const double l = RoundToDouble(row.ReadNumber(WgsL));
  const double h = RoundToDouble(row.ReadNumber(WgsH));

  const GeodeticPoint sk = WgsToSk42({b, l, h}, settings.Elements());
  WriteGeneral(row, SkB, sk.B);
  WriteGeneral(row, SkL, sk.L);
  WriteGeneral(row, SkH, sk.H);

  const double latitude = RoundToDouble(sk.B * DegToRad);
  const long double latitudeSeconds = latitude * RadToDeg * 3600;
  const long double axialMeridian = settings.AxialMeridian();
  // An axial meridian far enough off overflows even the extended format here.
  ClearFaults();
  const long double longitudeDifference =
      (static_cast<long double>(Trunc(sk.L)) - axialMeridian + Frac(sk.L)) * 3600;
  Materialize(longitudeDifference);
  RaiseFaults();
  const double longitudeDifferenceSeconds = RoundToDouble(longitudeDifference);

  const PlanePoint plane = GaussKrugerForward(latitudeSeconds, longitudeDifferenceSeconds);
  row.WriteText(PlaneX, FormatFixed(plane.X, 10, 2));
  row.WriteText(PlaneY, FormatFixed(plane.Y, 11, 2));
}

void ConvertPlaneToWgsRow(Row& row, RowSettings& settings) {
  const long double axialMeridian = settings.AxialMeridian();
  const long double y = row.ReadNumber(PlaneY);
  const long double x = row.ReadNumber(PlaneX);

  const PlaneLatLon sk = GaussKrugerInverse({x, y}, axialMeridian);
  const double latitude = RoundToDouble(sk.B);
  WriteGeneral(row, SkB, latitude);
  WriteGeneral(row, SkL, sk.L);

  const double h = RoundToDouble(row.ReadNumber(SkH));
  const GeodeticPoint wgs = Sk42ToWgs({latitude, sk.L, h}, settings.Elements());
  WriteGeneral(row, WgsB, wgs.B);
  WriteGeneral(row, WgsL, wgs.L);
  WriteGeneral(row, WgsH, wgs.H);
}

}  // namespace sheet
