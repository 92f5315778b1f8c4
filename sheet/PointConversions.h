// The single-point commands of the main window, from field texts to field
// texts. Each reads its texts in a fixed order, so that of several bad fields
// the first one read is the one named, and throws the error of the first bad
// text or arithmetic fault before it returns any text.
#pragma once

#include <string>

#include "geodesy/DatumChain.h"
#include "sheet/AngleText.h"

namespace sheet {

struct LatLonTexts {
  DmsTexts latitude;   // north positive
  DmsTexts longitude;  // east positive
};

struct GeodeticPointTexts {
  DmsTexts latitude;
  DmsTexts longitude;
  std::string heightMetres;  // ellipsoidal
};

struct PlanePointTexts {
  std::string northingMetres;  // X
  std::string eastingMetres;   // Y, with the 500000 m false easting and no zone number
};

// WGS-84 to SK-42 with the elements' sets, each read just before its stage.
// Reads each angle's seconds, minutes, degrees, the latitude first, then the height.
GeodeticPointTexts ConvertWgsPointToSk42(const GeodeticPointTexts& wgs,
                                         geodesy::ElementSource& elements);
// SK-42 to WGS-84, read in the same order.
GeodeticPointTexts ConvertSk42PointToWgs(const GeodeticPointTexts& sk42,
                                         geodesy::ElementSource& elements);

// SK-42 latitude and longitude to plane coordinates around the axial meridian
// (degrees). Reads longitude degrees, the meridian, longitude minutes and
// seconds, then latitude degrees, minutes and seconds.
PlanePointTexts ConvertSk42PointToPlane(const LatLonTexts& sk42,
                                        const std::string& axialMeridianDegrees);
// Plane coordinates to SK-42 latitude and longitude. Reads the meridian, then
// the easting, then the northing.
LatLonTexts ConvertPlanePointToSk42(const PlanePointTexts& plane,
                                    const std::string& axialMeridianDegrees);

// The height change from PZ-90 to SK-42 with the standard's elements of that
// direction, for a point taken as it stands for a PZ-90 point. Reads as
// ConvertWgsPointToSk42 does; the text is in the general format.
std::string HeightChangePz90ToSk42(const GeodeticPointTexts& point);

}  // namespace sheet
