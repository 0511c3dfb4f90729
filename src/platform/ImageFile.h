#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>

#include "colour/Bitmap24.h"

namespace hv {

class EImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TImageFileFormat { Png, Bmp, Ppm };

// The format named by a path's extension (.png, .bmp, .ppm; any case).
std::optional<TImageFileFormat> ImageFileFormatOf(const QString& Path);

// Reads a PNG, BMP or PPM file, chosen by its extension, into a 24-bit
// bitmap (alpha is dropped). Throws EImageFileError with a one-line reason
// for a missing or unreadable file, a folder or FIFO, a file that does not
// decode as its extension says, and a BMP whose pixel data is cut short
// (Qt would load that one without complaint).
TBitmap24 LoadImageFile(const QString& Path);

// Writes a PNG, BMP or binary PPM (P6), chosen by the extension, through a
// temporary file that replaces Path only once complete: a failed write leaves
// no file behind. Throws EImageFileError.
void SaveImageFile(const QString& Path, TConstBitmap24View Bitmap);

// A QImage over the bitmap's own bytes, without copying; valid while the
// bitmap lives and is not resized.
QImage WrapAsQImage(TConstBitmap24View Bitmap);
QImage WrapAsQImage(TBitmap24View Bitmap);

// A deep copy of any QImage as a 24-bit bitmap.
TBitmap24 BitmapFromQImage(const QImage& Image);

}  // namespace hv
