#pragma once

#include <QImage>
#include <QRegion>

namespace hv {

// The region of all pixels of Bitmap whose colour differs from
// TransparentColour (compared on red, green and blue), built row by row
// from runs. A bitmap with no such pixel gives an empty region.
QRegion RegionFromBitmap(const QImage& Bitmap, QRgb TransparentColour);

}  // namespace hv
