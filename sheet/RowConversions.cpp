#include "sheet/RowConversions.h"

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "geodesy/PlaneSeries.h"
#include "sheet/LongitudeDifference.h"
#include "sheet/SheetColumn.h"

namespace sheet {

using namespace geodesy;

namespace {

void WriteGeneral(Row& row, int column, long double v) { row.WriteText(column, FormatGeneral(v)); }

}  // namespace

// Each conversion here is where a computation enters from outside (a sheet, a
// file, an array), and so starts from clear flags: a flag left up by the
// caller's code is not its fault. A row starts afresh after each call into the
// spreadsheet, once all it computed before has been checked.

PlanePoint PlaneOfSk42(double latitude, double longitude, long double axialMeridian) {
  ClearFaults();
  const double radians = RoundToDouble(latitude * DegToRad);
  const long double latitudeSeconds = radians * RadToDeg * 3600;
  // An axial meridian far enough off overflows even the extended format here.
  const double longitudeDifferenceSeconds = LongitudeDifferenceFromDecimalDegrees(longitude, axialMeridian);
  return GaussKrugerForward(latitudeSeconds, longitudeDifferenceSeconds);
}

Sk42LatLon Sk42OfPlane(const PlanePoint& plane, long double axialMeridian) {
  ClearFaults();
  const PlaneLatLon sk = GaussKrugerInverse(plane, axialMeridian);
  return {RoundToDouble(sk.B), sk.L};
}

void ConvertWgsToSk42Row(Row& row, RowSettings& settings) {
  // Each cell is stored as a double as soon as it is read.
  const double b = RoundToDouble(row.ReadNumber(WgsB));
  const double l = RoundToDouble(row.ReadNumber(WgsL));
  const double h = RoundToDouble(row.ReadNumber(WgsH));
  ClearFaults();

  const GeodeticPoint sk = WgsToSk42({b, l, h}, settings.Elements());
  WriteGeneral(row, Sk42B, sk.B);
  WriteGeneral(row, Sk42L, sk.L);
  WriteGeneral(row, Sk42H, sk.H);

  const PlanePoint plane = PlaneOfSk42(sk.B, sk.L, settings.AxialMeridian());
  row.WriteText(PlaneX, FormatFixed(plane.X, 10, 2));
  row.WriteText(PlaneY, FormatFixed(plane.Y, 11, 2));
}

void ConvertPlaneToWgsRow(Row& row, RowSettings& settings) {
  const long double axialMeridian = settings.AxialMeridian();
  const long double y = row.ReadNumber(PlaneY);
  const long double x = row.ReadNumber(PlaneX);

  const Sk42LatLon sk = Sk42OfPlane({x, y}, axialMeridian);
  WriteGeneral(row, Sk42B, sk.B);
  WriteGeneral(row, Sk42L, sk.L);

  const double h = RoundToDouble(row.ReadNumber(Sk42H));
  ClearFaults();
  const GeodeticPoint wgs = Sk42ToWgs({sk.B, sk.L, h}, settings.Elements());
  WriteGeneral(row, WgsB, wgs.B);
  WriteGeneral(row, WgsL, wgs.L);
  WriteGeneral(row, WgsH, wgs.H);
}

}  // namespace sheet
