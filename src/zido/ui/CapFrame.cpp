#include "zido/ui/CapFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "filters/ui/GraphicsEx.h"
#include "platform/Screen.h"
#include "zido/ui/SkinArtwork.h"
#include "zido/ui/ZidoFrame.h"

namespace hv {

namespace CapFrameGeometry {

QRect ResizeTopLeft(QPoint FixedBottomRight, QPoint Cursor) {
  const int W = std::max(FixedBottomRight.x() - Cursor.x(), MinFrameWidth);
  const int H = std::max(FixedBottomRight.y() - Cursor.y(), MinFrameHeight);
  return QRect(FixedBottomRight.x() - W, FixedBottomRight.y() - H, W, H);
}

QRect ResizeBottomRight(QPoint FixedTopLeft, QPoint Cursor) {
  const int W = std::max(Cursor.x() - FixedTopLeft.x(), MinFrameWidth);
  const int H = std::max(Cursor.y() - FixedTopLeft.y(), MinFrameHeight);
  return QRect(FixedTopLeft, QSize(W, H));
}

int ClampMagnification(int Percent, QSize Capture, QSize Desktop) {
  Percent = std::clamp(Percent, 100, 300);
  if (Capture.height() > 0 && Capture.height() * Percent / 100 > Desktop.height())
    Percent = Desktop.height() * 100 / Capture.height();
  if (Capture.width() > 0 && Capture.width() * Percent / 100 > Desktop.width())
    Percent = Desktop.width() * 100 / Capture.width();
  return Percent;
}

}  // namespace CapFrameGeometry

using namespace CapFrameGeometry;

TFormCapFrame01::TFormCapFrame01(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Source_(CapAreaSkin()) {
  setObjectName(QStringLiteral("FormCapFrame01"));
  setAttribute(Qt::WA_TranslucentBackground, false);
  FrameColorKey_ = Source_.pixel(0, 0);
  resize(248, 229);
  const QRect Screen = Monitors::PrimaryBounds();
  move(Screen.center() - rect().center());
  SetAlphaBlend(true, 170);
}

// From the widget's own position, not mapToGlobal: while the frame is hidden
// the window system still has it where it was shown last, and a move made
// meanwhile would be missed.
QRect TFormCapFrame01::GetCaptureRect() const {
  return QRect(pos() + QPoint(Edge, Edge), QSize(GetCaptureWidth(), GetCaptureHeight()));
}

QPoint TFormCapFrame01::GetCaptureCenter() const {
  const QPoint TopLeft = pos() + QPoint(Edge, Edge);
  const QPoint BottomRight = pos() + QPoint(width() - Edge, height() - Edge);
  return QPoint(TopLeft.x() + (BottomRight.x() - TopLeft.x()) / 2, TopLeft.y() + (BottomRight.y() - TopLeft.y()) / 2);
}

void TFormCapFrame01::CenterOn(QPoint ScreenPoint) {
  const QPoint Offset = GetCaptureCenter() - pos();
  move(ScreenPoint - Offset);
}

void TFormCapFrame01::SetMagnification(int Percent) {
  Magnification_ = ClampMagnification(Percent, QSize(GetCaptureWidth(), GetCaptureHeight()), Monitors::VirtualDesktop().size());
  if (ZidoFrame_) {
    SizeZidoFrame();
    ZidoFrame_->KeepOnMonitor();
    ZidoFrame_->update();
  }
}

void TFormCapFrame01::SizeZidoFrame() {
  ZidoFrame_->SetImageWidth(GetCaptureWidth() * Magnification_ / 100);
  ZidoFrame_->SetImageHeight(GetCaptureHeight() * Magnification_ / 100);
}

void TFormCapFrame01::BeginResizeTopLeft() {
  FixedTopLeft_ = pos();
  FixedBottomRight_ = pos() + QPoint(width(), height());
  ResizingTopLeft_ = true;
}

void TFormCapFrame01::BeginResizeBottomRight() {
  FixedTopLeft_ = pos();
  FixedBottomRight_ = pos() + QPoint(width(), height());
  ResizingBottomRight_ = true;
}

void TFormCapFrame01::StartDrag() {
  ButtonDown();
  show();
  raise();
  TakeMouse(50);
}

void TFormCapFrame01::TakeMouse(int TriesLeft) {
  // The window system grants the pointer only to a window that is already
  // on screen, which takes a round trip after show(); try again shortly. The
  // grab is the widget's own, so that moves outside the window reach it.
  if (!isVisible() || !(Moving_ || ResizingTopLeft_ || ResizingBottomRight_)) return;
  // (Qt reports a pointer grab on an unexposed window as done when it is not.)
  if (windowHandle() != nullptr && windowHandle()->isExposed()) {
    grabMouse();
    return;
  }
  if (TriesLeft > 0) QTimer::singleShot(10, this, [this, TriesLeft] { TakeMouse(TriesLeft - 1); });
}

void TFormCapFrame01::SetAlphaBlend(bool On, int Value) {
  AlphaBlend_ = On;
  AlphaValue_ = Value & 0xFF;
  setWindowOpacity(AlphaBlend_ ? AlphaValue_ / 255.0 : 1.0);
}

void TFormCapFrame01::ButtonDown() {
  DownCursor_ = Cursor::Pos();
  if (ResizingTopLeft_ || ResizingBottomRight_) return;
  Moving_ = true;
  DownPos_ = pos();
}

void TFormCapFrame01::RebuildSkin() {
  TScaledSkin Scaled = PaintScaledSkin(size(), devicePixelRatioF(), [this](QImage& Into) { PaintSkin(Into); });
  const QImage& Shape = Scaled.Shape;
  Skin_ = std::move(Scaled.Shown);
  // The interior is not part of the window: clicks and the screen pass through.
  SetWindowShape(*this, RegionFromBitmap(Shape, FrameColorKey_), ShapeRatio_);
}

void TFormCapFrame01::PaintSkin(QImage& Into) const {
  const int W = width(), H = height();
  Into.fill(FrameColorKey_);
  QPainter P(&Into);
  const int SW = Source_.width(), SH = Source_.height();
  P.drawImage(QPoint(0, 0), Source_, QRect(0, 0, 24, 24));
  P.drawImage(QPoint(W - 24, 0), Source_, QRect(SW - 24, 0, 24, 24));
  P.drawImage(QPoint(0, H - 24), Source_, QRect(0, SH - 24, 24, 24));
  P.drawImage(QPoint(W - 24, H - 24), Source_, QRect(SW - 24, SH - 24, 24, 24));
  const QImage Vertical = Source_.copy(0, 24, 6, 1);
  const QImage Horizontal = Source_.copy(24, 0, 1, 6);
  if (H > 48) {
    P.drawImage(QRect(0, 24, 6, H - 48), Vertical);
    P.drawImage(QRect(W - 6, 24, 6, H - 48), Vertical);
  }
  if (W > 48) {
    P.drawImage(QRect(24, 0, W - 48, 6), Horizontal);
    P.drawImage(QRect(24, H - 6, W - 48, 6), Horizontal);
  }
}

void TFormCapFrame01::paintEvent(QPaintEvent*) {
  if (Skin_.deviceIndependentSize() != QSizeF(size()) || Skin_.devicePixelRatio() != devicePixelRatioF()) RebuildSkin();
  QPainter(this).drawImage(0, 0, Skin_);
}

void TFormCapFrame01::resizeEvent(QResizeEvent*) {
  RebuildSkin();
  update();
}

void TFormCapFrame01::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) ButtonDown();
}

void TFormCapFrame01::mouseMoveEvent(QMouseEvent*) {
  const QPoint C = Cursor::Pos();
  QRect Bounds;
  if (ResizingTopLeft_)
    Bounds = ResizeTopLeft(FixedBottomRight_, C);
  else if (ResizingBottomRight_)
    Bounds = ResizeBottomRight(FixedTopLeft_, C);
  else if (Moving_)
    Bounds = QRect(DownPos_ + C - DownCursor_, size());
  else
    return;
  setGeometry(Bounds);
}

void TFormCapFrame01::mouseReleaseEvent(QMouseEvent*) { ButtonUp(); }

void TFormCapFrame01::ButtonUp() {
  Moving_ = ResizingTopLeft_ = ResizingBottomRight_ = false;
  releaseMouse();
  hide();
  if (!ZidoFrame_) return;
  SizeZidoFrame();
  ZidoFrame_->PlaceAt(GetCaptureCenter());
  // Let the screen under the hidden frame repaint before it is grabbed.
  ZidoFrame_->GrabScreenAfter(200, GetCaptureRect());
}

}  // namespace hv
