#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace hv {

class TFormZidoFrame01;

// Pure geometry of the capture frame, for the form and its tests.
namespace CapFrameGeometry {
inline constexpr int Edge = 6;
inline constexpr int MinFrameWidth = 120;
inline constexpr int MinFrameHeight = 120;
// New outer bounds while a corner is dragged: the opposite corner stays.
QRect ResizeTopLeft(QPoint FixedBottomRight, QPoint Cursor);      // FixedBottomRight exclusive
QRect ResizeBottomRight(QPoint FixedTopLeft, QPoint Cursor);
// The magnification clamped to 100..300 and then so that the magnified
// capture fits the desktop (which may bring it below 100 only for a
// capture larger than the desktop).
int ClampMagnification(int Percent, QSize Capture, QSize Desktop);
}  // namespace CapFrameGeometry

// The hollow, optionally semi-transparent frame that marks the screen area
// to be converted. It is visible only while the user moves or resizes it;
// on release it hides and hands the area to the view frame.
class TFormCapFrame01 : public QWidget {
  Q_OBJECT
 public:
  explicit TFormCapFrame01(QWidget* Parent = nullptr);

  void SetZidoFrame(TFormZidoFrame01* ZidoFrame) { ZidoFrame_ = ZidoFrame; }

  QRect GetCaptureRect() const;  // screen coordinates
  int GetCaptureWidth() const { return width() - 2 * CapFrameGeometry::Edge; }
  int GetCaptureHeight() const { return height() - 2 * CapFrameGeometry::Edge; }
  QPoint GetCaptureCenter() const;
  void CenterOn(QPoint ScreenPoint);

  int Magnification() const { return Magnification_; }
  void SetMagnification(int Percent);

  void BeginResizeTopLeft();
  void BeginResizeBottomRight();
  // The view frame hands a pressed left button over: shows the frame and
  // takes the mouse until the button is released.
  void StartDrag();
  // A button release: ends any drag, hides the frame and hands the area to
  // the view frame.
  void ButtonUp();

  void SetAlphaBlend(bool On, int Value);

  // The skin as painted last, for tests.
  const QImage& SkinBitmap() const { return Skin_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void ButtonDown();
  void TakeMouse(int TriesLeft);
  // The view frame's image: the capture size times the magnification.
  void SizeZidoFrame();
  void RebuildSkin();
  void PaintSkin(QImage& Into) const;

  TFormZidoFrame01* ZidoFrame_ = nullptr;
  QImage Source_;  // "caparea"
  QRgb FrameColorKey_ = 0;
  QImage Skin_;
  int Magnification_ = 100;
  qreal ShapeRatio_ = 0;  // the scale the window shape last went out at
  bool Moving_ = false, ResizingTopLeft_ = false, ResizingBottomRight_ = false;
  QPoint DownCursor_, DownPos_;
  QPoint FixedTopLeft_, FixedBottomRight_;
  bool AlphaBlend_ = true;
  int AlphaValue_ = 170;
};

}  // namespace hv
