#include "platform/ImageFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hv {

namespace {

// Larger than any screen picture this program handles, small enough that a
// hostile file cannot exhaust memory before it is decoded.
constexpr qint64 MaxImageFileBytes = qint64{512} << 20;

const char* QtFormatName(TImageFileFormat Format) {
  switch (Format) {
    case TImageFileFormat::Png: return "png";
    case TImageFileFormat::Bmp: return "bmp";
    case TImageFileFormat::Ppm: return "ppm";
  }
  return "";
}

std::uint32_t ReadLe32(const QByteArray& Bytes, qsizetype Offset) {
  std::uint32_t V = 0;
  std::memcpy(&V, Bytes.constData() + Offset, 4);
  return V;  // the x86-64 and Windows targets are little-endian
}
std::uint16_t ReadLe16(const QByteArray& Bytes, qsizetype Offset) {
  std::uint16_t V = 0;
  std::memcpy(&V, Bytes.constData() + Offset, 2);
  return V;
}

// Qt decodes a BMP whose pixel rows are cut short as if the missing rows were
// black. For uncompressed BMPs the needed length is known from the header.
void CheckBmpLength(const QByteArray& Bytes, const QString& Path) {
  constexpr qsizetype FileHeader = 14;
  if (Bytes.size() < FileHeader + 16 || Bytes[0] != 'B' || Bytes[1] != 'M')
    throw EImageFileError(Path.toStdString() + ": not a BMP file");
  const std::uint32_t PixelOffset = ReadLe32(Bytes, 10);
  const std::uint32_t InfoSize = ReadLe32(Bytes, 14);
  if (InfoSize < 40 || Bytes.size() < FileHeader + 40) return;  // old core headers: leave to Qt
  const auto Width = static_cast<std::int32_t>(ReadLe32(Bytes, 18));
  const auto Height = static_cast<std::int32_t>(ReadLe32(Bytes, 22));
  const std::uint16_t BitCount = ReadLe16(Bytes, 28);
  const std::uint32_t Compression = ReadLe32(Bytes, 30);
  if (Width <= 0 || Height == 0 || BitCount == 0)
    throw EImageFileError(Path.toStdString() + ": BMP header gives no picture size");
  if (Compression != 0 && Compression != 3) {  // RLE and the rest: only the offset can be checked
    if (PixelOffset >= static_cast<std::uint64_t>(Bytes.size()))
      throw EImageFileError(Path.toStdString() + ": BMP pixel data is missing");
    return;
  }
  const std::uint64_t RowBytes = ((std::uint64_t{static_cast<std::uint32_t>(Width)} * BitCount + 31) / 32) * 4;
  const std::uint64_t Rows = Height < 0 ? std::uint64_t{0} - static_cast<std::int64_t>(Height) : static_cast<std::uint64_t>(Height);
  if (PixelOffset + RowBytes * Rows > static_cast<std::uint64_t>(Bytes.size()))
    throw EImageFileError(Path.toStdString() + ": BMP pixel data is cut short");
}

// The chunks of a PNG must lie within the file and end with IEND; a file cut
// short fails here with a clear reason instead of inside the decoder.
void CheckPngLength(const QByteArray& Bytes, const QString& Path) {
  static const char Signature[] = "\x89PNG\r\n\x1a\n";
  if (Bytes.size() < 8 || std::memcmp(Bytes.constData(), Signature, 8) != 0)
    throw EImageFileError(Path.toStdString() + ": not a PNG file");
  qsizetype At = 8;
  while (At + 12 <= Bytes.size()) {
    std::uint32_t Length = 0;
    for (int i = 0; i < 4; ++i) Length = Length << 8 | static_cast<std::uint8_t>(Bytes[At + i]);
    if (std::memcmp(Bytes.constData() + At + 4, "IEND", 4) == 0) return;
    At += 12 + static_cast<qsizetype>(Length);
  }
  throw EImageFileError(Path.toStdString() + ": PNG data is cut short");
}

// libpng reports some errors straight to stderr before Qt's handlers are in
// place. The caller reports every failure itself, once.
class TQuietStderr {
 public:
  TQuietStderr() {
#ifdef Q_OS_UNIX
    std::fflush(stderr);
    Saved_ = ::dup(2);
    const int Null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (Saved_ >= 0 && Null >= 0) ::dup2(Null, 2);
    if (Null >= 0) ::close(Null);
#endif
  }
  ~TQuietStderr() {
#ifdef Q_OS_UNIX
    if (Saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(Saved_, 2);
      ::close(Saved_);
    }
#endif
  }
  TQuietStderr(const TQuietStderr&) = delete;
  TQuietStderr& operator=(const TQuietStderr&) = delete;

 private:
  int Saved_ = -1;
};

}  // namespace

std::optional<TImageFileFormat> ImageFileFormatOf(const QString& Path) {
  const QString Suffix = QFileInfo(Path).suffix().toLower();
  if (Suffix == QLatin1String("png")) return TImageFileFormat::Png;
  if (Suffix == QLatin1String("bmp")) return TImageFileFormat::Bmp;
  if (Suffix == QLatin1String("ppm")) return TImageFileFormat::Ppm;
  return std::nullopt;
}

TBitmap24 BitmapFromQImage(const QImage& Image) {
  const QImage Bgr = Image.convertToFormat(QImage::Format_BGR888);
  TBitmap24 Bitmap(Bgr.width(), Bgr.height());
  for (int y = 0; y < Bgr.height(); ++y)
    std::memcpy(Bitmap.ScanLine(y), Bgr.constScanLine(y), static_cast<std::size_t>(Bgr.width()) * 3);
  return Bitmap;
}

TBitmap24 LoadImageFile(const QString& Path) {
  const std::string Name = Path.toStdString();
  const auto Format = ImageFileFormatOf(Path);
  if (!Format) throw EImageFileError(Name + ": unknown picture type (use .png, .bmp or .ppm)");
  const QFileInfo Info(Path);
  if (!Info.exists()) throw EImageFileError(Name + ": no such file");
  if (!Info.isFile()) throw EImageFileError(Name + ": not a plain file");
  if (Info.size() > MaxImageFileBytes) throw EImageFileError(Name + ": file too large");

  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) throw EImageFileError(Name + ": cannot open: " + File.errorString().toStdString());
  QByteArray Bytes = File.read(MaxImageFileBytes + 1);
  if (File.error() != QFileDevice::NoError)
    throw EImageFileError(Name + ": read error: " + File.errorString().toStdString());
  if (*Format == TImageFileFormat::Bmp) CheckBmpLength(Bytes, Path);
  if (*Format == TImageFileFormat::Png) CheckPngLength(Bytes, Path);

  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, QtFormatName(*Format));
  Reader.setDecideFormatFromContent(false);
  QImage Image;
  {
    const TQuietStderr Quiet;
    Image = Reader.read();
  }
  if (Image.isNull())
    throw EImageFileError(Name + ": does not decode as " + QtFormatName(*Format) + " (" +
                          Reader.errorString().toStdString() + ")");
  return BitmapFromQImage(Image);
}

QImage WrapAsQImage(TConstBitmap24View Bitmap) {
  return QImage(Bitmap.Bits(), Bitmap.Width(), Bitmap.Height(), Bitmap.Stride(), QImage::Format_BGR888);
}

QImage WrapAsQImage(TBitmap24View Bitmap) {
  return QImage(Bitmap.Bits(), Bitmap.Width(), Bitmap.Height(), Bitmap.Stride(), QImage::Format_BGR888);
}

void SaveImageFile(const QString& Path, TConstBitmap24View Bitmap) {
  const std::string Name = Path.toStdString();
  const auto Format = ImageFileFormatOf(Path);
  if (!Format) throw EImageFileError(Name + ": unknown picture type (use .png, .bmp or .ppm)");
  if (Bitmap.Empty()) throw EImageFileError(Name + ": nothing to write (empty picture)");

  QSaveFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) throw EImageFileError(Name + ": cannot write: " + File.errorString().toStdString());
  QImageWriter Writer(&File, QtFormatName(*Format));
  if (!Writer.write(WrapAsQImage(Bitmap))) {
    File.cancelWriting();
    throw EImageFileError(Name + ": cannot write: " + Writer.errorString().toStdString());
  }
  if (!File.commit()) throw EImageFileError(Name + ": cannot write: " + File.errorString().toStdString());
}

}  // namespace hv
