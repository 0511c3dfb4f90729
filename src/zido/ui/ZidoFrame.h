#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>

#include "colour/Bitmap24.h"

namespace hv {

class IZidoHost;
class TFormCapFrame01;

// A clickable piece of a skin: an image cut from a key-coloured bitmap and
// the mask of its non-key pixels.
class TSimpleSkinPart {
 public:
  TSimpleSkinPart(const QImage& Source, QRgb Key, const QRect& From);
  void Draw(QPainter& Painter) const;
  int Width() const { return Image_.width(); }
  int Height() const { return Image_.height(); }
  int Left = 0;
  int Top = 0;
  bool Visible = true;
  // (X, Y) in the owner's coordinates lies on a non-key pixel of the part.
  bool HitTest(int X, int Y) const;

 private:
  QImage Image_;  // the key colour fully transparent, every other pixel opaque
};

namespace ZidoFrameGeometry {
inline constexpr int FrameLine = 5;
inline constexpr int Band = 24;
// The image rectangle of a window of the given size.
QRect ImageRect(QSize Window);
// The wheel: towards the user (Delta < 0) zooms in, away zooms out, in
// steps of 50 from the multiple of 50 below the current value.
int WheelZoom(int Current, int Delta);
}  // namespace ZidoFrameGeometry

// The view frame: one still picture of the captured screen area, converted
// by the current filter and magnified, where the capture frame was.
class TFormZidoFrame01 : public QWidget {
  Q_OBJECT
 public:
  TFormZidoFrame01(IZidoHost& Host, TFormCapFrame01& CapFrame, QWidget* Parent = nullptr);

  void SetImageWidth(int W);
  void SetImageHeight(int H);
  void CenterOn(QPoint ScreenPoint);
  void PlaceAt(QPoint ScreenPoint);
  // Moves the window, size unchanged, back inside the monitor that holds
  // most of it, as PlaceAt does (a frame grown by a new magnification must
  // keep its tabs within reach).
  void KeepOnMonitor();

  // Copies the capture rectangle from the screen into SourceBitmap.
  void GrabScreen(const QRect& CaptureRect);
  // After Milliseconds (the screen under the hidden capture frame repaints
  // meanwhile): GrabScreen, then show.
  void GrabScreenAfter(int Milliseconds, const QRect& CaptureRect);

  const TBitmap24& SourceBitmap() const { return Source_; }
  // The picture as the last paint drew it (converted, magnified), for tests.
  const QImage& SkinBitmap() const { return Skin_; }
  QRect ImageRect() const { return ZidoFrameGeometry::ImageRect(size()); }
  // The centre of the image rectangle, in window coordinates.
  QPoint ImageCentre() const;

 signals:
  void Grabbed();

 protected:
  bool event(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  void RebuildSkin();
  void MoveTo(QPoint TopLeft);
  void FollowScaleSoon();
  void FollowScale();
  void PaintSkin(QImage& Into);
  void DrawUsageText();

  IZidoHost& Host_;
  TFormCapFrame01& CapFrame_;
  TBitmap24 Source_;
  QImage Skin_;
  QImage Frame_;  // "viewframe"
  QRgb FrameKey_ = 0;
  QRgb PartKey_ = 0;
  TSimpleSkinPart GripTopLeft_, GripBottomRight_, CloseUpper_, CloseLower_;
  bool RightDrag_ = false;
  QPoint DownCursor_, DownPos_;
  bool FirstShow_ = true;
  // The logical size the program gave the window: the window system may
  // hand back another one when the window changes to a monitor of another
  // scale (it keeps the device size), and then it is asked for this again.
  QSize Wanted_;
  bool FollowPending_ = false;
  static constexpr int MaxFollowTries = 40;
  static constexpr int FollowPause = 100;  // milliseconds between two looks
  int FollowTries_ = MaxFollowTries;
  std::optional<QRect> Settling_;  // where the window system had it at the last look
  bool HandingOver_ = false;  // MoveTo is handing the window to another monitor
  static constexpr int MaxAsks = 3;
  int Asks_ = 0;  // geometry requests since the window was last seen right
  qreal ShapeRatio_ = 0;  // the scale the window shape last went out at
};

}  // namespace hv
