#include "zido/ui/ZidoFrame.h"

#include <QMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "filters/ui/GraphicsEx.h"
#include "filters/HvFilter.h"
#include "filters/ParallelConvert.h"
#include "platform/ImageFile.h"
#include "platform/Screen.h"
#include "zido/ui/CapFrame.h"
#include "zido/ui/SkinArtwork.h"
#include "zido/ui/ZidoHost.h"

namespace hv {

namespace {

const QString UsageText = QStringLiteral(
    "このウィンドウは『ビューフレーム』です\r\n\r\n操作方法\r\n\r\n左ドラッグ：\r\n　ウィンドウを移動して拡大･変換表示\r\n\r\n"
    "右ドラッグ：\r\n　ウィンドウの移動\r\n\r\nホイールの上下：\r\n　拡大縮小\r\n\r\n"
    "左上と右下の白い三角形をドラッグ：\r\n　キャプチャ領域のサイズ変更");

const QColor ImageBackground(0x80, 0x80, 0x00);  // olive, under the picture

// "viewframeresize", drawn once for the four parts cut from it.
const QImage& ResizeSkin() {
  static const QImage Skin = ViewFrameResizeSkin();
  return Skin;
}

}  // namespace

TSimpleSkinPart::TSimpleSkinPart(const QImage& Source, QRgb Key, const QRect& From)
    : Image_(Source.copy(From).convertToFormat(QImage::Format_ARGB32)) {
  for (int y = 0; y < Image_.height(); ++y)
    for (int x = 0; x < Image_.width(); ++x)
      if ((Image_.pixel(x, y) & 0xFFFFFFu) == (Key & 0xFFFFFFu)) Image_.setPixel(x, y, 0u);
}

void TSimpleSkinPart::Draw(QPainter& Painter) const {
  if (Visible) Painter.drawImage(Left, Top, Image_);
}

bool TSimpleSkinPart::HitTest(int X, int Y) const {
  const int x = X - Left, y = Y - Top;
  if (!Visible || x < 0 || y < 0 || x >= Image_.width() || y >= Image_.height()) return false;
  return qAlpha(Image_.pixel(x, y)) != 0;
}

namespace ZidoFrameGeometry {

QRect ImageRect(QSize W) {
  return QRect(QPoint(FrameLine, Band + FrameLine), QPoint(W.width() - FrameLine - 1, W.height() - Band - FrameLine - 1));
}

int WheelZoom(int Current, int Delta) { return Delta > 0 ? (Current / 50 - 1) * 50 : (Current / 50 + 1) * 50; }

}  // namespace ZidoFrameGeometry

using namespace ZidoFrameGeometry;

TFormZidoFrame01::TFormZidoFrame01(IZidoHost& Host, TFormCapFrame01& CapFrame, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Host_(Host),
      CapFrame_(CapFrame),
      Frame_(ViewFrameSkin().convertToFormat(QImage::Format_ARGB32)),
      FrameKey_(Frame_.pixel(0, 0)),
      PartKey_(ResizeSkin().pixel(0, 0)),
      GripTopLeft_(ResizeSkin(), PartKey_, QRect(QPoint(0, 0), QPoint(26, 26))),
      GripBottomRight_(ResizeSkin(), PartKey_, QRect(QPoint(91, 41), QPoint(118, 68))),
      CloseUpper_(ResizeSkin(), PartKey_, QRect(QPoint(54, 5), QPoint(70, 21))),
      CloseLower_(ResizeSkin(), PartKey_, QRect(QPoint(48, 47), QPoint(64, 63))) {
  setObjectName(QStringLiteral("FormZidoFrame01"));
  // The frame pieces are drawn with their key colour transparent: the black
  // inside the corner pieces must not cover the image rectangle, or the
  // window shape would get holes next to the picture.
  for (int y = 0; y < Frame_.height(); ++y)
    for (int x = 0; x < Frame_.width(); ++x)
      if ((Frame_.pixel(x, y) & 0xFFFFFFu) == (FrameKey_ & 0xFFFFFFu)) Frame_.setPixel(x, y, 0u);
  setCursor(Qt::SizeAllCursor);
  setMouseTracking(true);
  setToolTip(QStringLiteral("この『ビューフレーム』は変換画像が表示されています。\r\nクリックはできません。").replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  setAccessibleName(QStringLiteral("ビューフレーム"));
  // The view frame is never the active window; its hint shows all the same.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  Wanted_ = QSize(183, 147);
  resize(Wanted_);
  move(Monitors::PrimaryBounds().center() - rect().center());
}

void TFormZidoFrame01::SetImageWidth(int W) {
  Wanted_.setWidth(W + 2 * FrameLine);
  resize(Wanted_);
}

void TFormZidoFrame01::SetImageHeight(int H) {
  Wanted_.setHeight(H + 2 * (FrameLine + Band));
  resize(Wanted_);
}

QPoint TFormZidoFrame01::ImageCentre() const {
  const QRect Image = ImageRect();  // right and bottom exclusive: + 1
  return QPoint(Image.left() + (Image.right() + 1 - Image.left()) / 2, Image.top() + (Image.bottom() + 1 - Image.top()) / 2);
}

void TFormZidoFrame01::CenterOn(QPoint ScreenPoint) { move(ScreenPoint - ImageCentre()); }

void TFormZidoFrame01::PlaceAt(QPoint ScreenPoint) {
  CenterOn(ScreenPoint);
  KeepOnMonitor();
}

void TFormZidoFrame01::KeepOnMonitor() {
  const QRect Window(pos(), size());
  MoveTo(Monitors::KeepInside(Window, Monitors::BoundsFor(Window)).topLeft());
}

void TFormZidoFrame01::MoveTo(QPoint TopLeft) {
  // Onto a monitor of another scale the window is taken over to that monitor
  // first, so that its device size is worked out at the new scale; the
  // window system would otherwise keep the old device size.
  const QRect Bounds(TopLeft, size());
  QScreen* Target = QGuiApplication::screenAt(Bounds.center());
  // Scaled monitors of the same ratio as well: Qt works out a scaled
  // window's place from its monitor's corner.
  if (windowHandle() != nullptr && Target != nullptr && Target != windowHandle()->screen() &&
      (Target->devicePixelRatio() != windowHandle()->screen()->devicePixelRatio() || Target->devicePixelRatio() != 1)) {
    HandingOver_ = true;
    windowHandle()->setScreen(Target);
    windowHandle()->setGeometry(Bounds);
    HandingOver_ = false;
    move(TopLeft);
    FollowScaleSoon();
    return;
  }
  move(TopLeft);
}

void TFormZidoFrame01::GrabScreen(const QRect& CaptureRect) {
  // Device pixels, not logical ones: on a scaled monitor every captured
  // pixel is kept and shown once at 100 %.
  Source_ = ScreenSource().GrabDevicePixels(CaptureRect);
  FirstShow_ = false;
  update();
  emit Grabbed();
}

void TFormZidoFrame01::GrabScreenAfter(int Milliseconds, const QRect& CaptureRect) {
  QTimer::singleShot(Milliseconds, this, [this, CaptureRect] {
    GrabScreen(CaptureRect);
    show();
    raise();
  });
}

void TFormZidoFrame01::DrawUsageText() {
  // A picture like a grab of the capture area: in device pixels, the text
  // at its logical size.
  const qreal Ratio = devicePixelRatioF();
  const QSize Logical(CapFrame_.GetCaptureWidth(), CapFrame_.GetCaptureHeight());
  const QSize Device = (QSizeF(Logical) * Ratio).toSize();
  Source_.SetSize(Device.width(), Device.height());
  QImage Target = WrapAsQImage(Source_.View());
  Target.setDevicePixelRatio(Ratio);
  QPainter P(&Target);
  const QRect Box(10, 10, Logical.width() - 20, Logical.height() - 20);
  const QString Text = QString(UsageText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The largest type, from 12 pixels down, in which the whole text fits.
  QFont Font = P.font();
  Font.setBold(true);
  for (int Pixels = 12; Pixels >= 7; --Pixels) {
    Font.setPixelSize(Pixels);
    if (QFontMetrics(Font).boundingRect(Box, Qt::AlignLeft | Qt::AlignTop, Text).height() <= Box.height()) break;
  }
  P.setFont(Font);
  P.setPen(Qt::white);
  P.drawText(Box, Qt::AlignLeft | Qt::AlignTop, Text);
}

void TFormZidoFrame01::showEvent(QShowEvent*) {
  if (FirstShow_) {
    FirstShow_ = false;
    DrawUsageText();
  }
  FollowScaleSoon();
}

void TFormZidoFrame01::resizeEvent(QResizeEvent*) {
  // A size nobody here asked for: the window system's, read at a scale it
  // was not meant for.
  if (isVisible() && size() != Wanted_) FollowScaleSoon();
}

bool TFormZidoFrame01::event(QEvent* Event) {
  // Another monitor while shown: moved there by the window manager or by
  // the user. (The program's own moves hand the window over themselves.)
  if (Event->type() == QEvent::ScreenChangeInternal && isVisible() && !HandingOver_) FollowScaleSoon();
  return QWidget::event(Event);
}

void TFormZidoFrame01::FollowScaleSoon() {
  if (FollowPending_) return;
  FollowPending_ = true;
  FollowTries_ = MaxFollowTries;
  Settling_ = std::nullopt;
  QTimer::singleShot(FollowPause, this, &TFormZidoFrame01::FollowScale);
}

void TFormZidoFrame01::FollowScale() {
  // Judged by where the window system has the window, once that has stayed
  // the same for a moment: on its way to a monitor, and while the window
  // manager takes a window in, both Qt and the server report passing states
  // (the corner of the screen, a monitor already left, a size read at the
  // wrong scale), and answering those would move the window away.
  FollowPending_ = false;
  if (windowHandle() == nullptr || !isVisible()) return;
  const std::optional<QRect> Device = Windows::DeviceGeometry(*this);
  if (!Device) return;
  if (Settling_ != Device) {
    Settling_ = Device;
    if (FollowTries_-- > 0) {
      FollowPending_ = true;
      QTimer::singleShot(FollowPause, this, &TFormZidoFrame01::FollowScale);
    }
    return;
  }
  QScreen* Holder = QGuiApplication::screenAt(Monitors::LogicalPoint(Device->center()));
  if (Holder == nullptr) return;
  const qreal Ratio = Holder->devicePixelRatio();
  const QSize Want = (QSizeF(Wanted_) * Ratio).toSize();
  const int Slack = Ratio == std::floor(Ratio) ? 0 : 1;  // Qt may round a fractional size either way
  const bool DeviceRight = std::abs(Device->width() - Want.width()) <= Slack && std::abs(Device->height() - Want.height()) <= Slack;
  const QPoint Corner = Monitors::LogicalPoint(Device->topLeft());
  const bool QtRight = windowHandle()->screen() == Holder && size() == Wanted_ && (pos() - Corner).manhattanLength() <= 1;
  if (DeviceRight && QtRight) {
    Asks_ = 0;
  } else if (Asks_ < MaxAsks) {
    // Either the window system kept the device size of the old monitor, or
    // Qt took one of the passing states for the last word (another monitor,
    // a size read at the wrong scale). The window goes to the monitor it is
    // on, with its logical size in that monitor's device pixels, where it
    // is; then it is looked at once more. Asked a few times at most, so
    // that a window system that will not have it cannot make this go round
    // for ever.
    ++Asks_;
    if (windowHandle()->screen() != Holder) {
      HandingOver_ = true;
      windowHandle()->setScreen(Holder);
      HandingOver_ = false;
    }
    const QRect Right(Corner, Wanted_);
    // A request for the geometry the window system has already changes
    // nothing there and tells Qt nothing: one logical pixel more first, so
    // that Qt hears the right geometry back.
    if (DeviceRight) windowHandle()->setGeometry(Right.adjusted(0, 0, 0, 1));
    windowHandle()->setGeometry(Right);
    FollowScaleSoon();
  }
  update();
}

void TFormZidoFrame01::RebuildSkin() {
  TScaledSkin Scaled = PaintScaledSkin(size(), devicePixelRatioF(), [this](QImage& Into) { PaintSkin(Into); });
  const QImage& Shape = Scaled.Shape;
  Skin_ = std::move(Scaled.Shown);
  // The shape comes from the skin before the picture goes in, so that black
  // pixels of the picture never cut holes into the window; the picture area
  // belongs to the shape whatever the artwork around it holds.
  SetWindowShape(*this, RegionFromBitmap(Shape, PartKey_) + QRegion(ImageRect()), ShapeRatio_);
}

void TFormZidoFrame01::PaintSkin(QImage& Into) {
  const int W = width(), H = height();
  Into.fill(FrameKey_);
  QPainter P(&Into);
  P.fillRect(ImageRect(), ImageBackground);
  P.drawImage(QPoint(0, 0), Frame_, QRect(0, 0, 108, 34));
  P.drawImage(QPoint(W - 10, 0), Frame_, QRect(109, 0, 10, 34));
  P.drawImage(QPoint(0, H - 34), Frame_, QRect(0, 35, 10, 34));
  P.drawImage(QPoint(W - 108, H - 34), Frame_, QRect(11, 35, 108, 34));
  const QImage Vertical = Frame_.copy(0, 34, 5, 1);
  const QImage Horizontal = Frame_.copy(108, 24, 1, 5);
  if (H > 68) {
    P.drawImage(QRect(0, 34, 5, H - 68), Vertical);
    P.drawImage(QRect(W - 5, 34, 5, H - 68), Vertical);
  }
  if (W > 118) P.drawImage(QRect(108, 24, W - 118, 5), Horizontal);
  if (W > 118) P.drawImage(QRect(10, H - 29, W - 118, 5), Horizontal);
  GripBottomRight_.Left = W - 28;
  GripBottomRight_.Top = H - 28;
  CloseLower_.Left = W - 71;
  CloseLower_.Top = H - 22;
  CloseUpper_.Left = 54;
  CloseUpper_.Top = 5;
  for (const TSimpleSkinPart* Part : {&GripTopLeft_, &GripBottomRight_, &CloseUpper_, &CloseLower_}) Part->Draw(P);
}

void TFormZidoFrame01::paintEvent(QPaintEvent*) {
  RebuildSkin();
  const qreal Ratio = Skin_.devicePixelRatio();
  // The picture goes in device pixel by device pixel: at 100 % one grabbed
  // pixel is one pixel of the monitor, at 200 % a block of 2 x 2.
  Skin_.setDevicePixelRatio(1);
  QPainter P(&Skin_);
  const QRect Image = ImageRect();
  const QRect Target(QPointF(QPointF(Image.topLeft()) * Ratio).toPoint(),
                     QPointF(QPointF(Image.bottomRight() + QPoint(1, 1)) * Ratio).toPoint() - QPoint(1, 1));
  P.setClipRect(Target);
  if (!Source_.Empty()) {
    const QRect Magnified(Target.topLeft(), QSize(Source_.Width(), Source_.Height()) * CapFrame_.Magnification() / 100);
    TCustomFilter* Filter = Host_.CurrentFilter();
    if (Filter != nullptr) {
      // Converted at 100 % on every paint, on every core, then magnified by replication.
      TBitmap24 Converted(Source_.Width(), Source_.Height());
      ConvertParallel(*Filter, Source_, Converted);
      P.drawImage(Magnified, WrapAsQImage(Converted.View()));
    } else {
      P.drawImage(Magnified, WrapAsQImage(std::as_const(Source_).View()));
    }
  }
  P.end();
  Skin_.setDevicePixelRatio(Ratio);
  QPainter(this).drawImage(0, 0, Skin_);
}

void TFormZidoFrame01::mousePressEvent(QMouseEvent* Event) {
  const QPoint At = Event->position().toPoint();
  if (Event->buttons() & Qt::RightButton) {
    // The pressed button keeps the mouse with this window until it is
    // released: the window system's implicit grab.
    RightDrag_ = true;
    DownCursor_ = Cursor::Pos();
    DownPos_ = pos();
    return;
  }
  if (!(Event->buttons() & Qt::LeftButton)) return;
  if (CloseUpper_.HitTest(At.x(), At.y()) || CloseLower_.HitTest(At.x(), At.y())) {
    Host_.CloseZidoFrame();
    return;
  }
  // From the window's own position: the view frame may have moved since the
  // last capture (a right drag, or pushed back onto its monitor).
  CapFrame_.CenterOn(pos() + ImageCentre());
  if (GripTopLeft_.HitTest(At.x(), At.y())) {
    CapFrame_.BeginResizeTopLeft();
    Cursor::SetPos(CapFrame_.pos());
  } else if (GripBottomRight_.HitTest(At.x(), At.y())) {
    CapFrame_.BeginResizeBottomRight();
    Cursor::SetPos(CapFrame_.pos() + QPoint(CapFrame_.width(), CapFrame_.height()));
  } else {
    // A plain drag starts where the user pressed: the capture frame comes
    // up centred under the pointer, which stays where it is.
    CapFrame_.CenterOn(Event->globalPosition().toPoint());
  }
  hide();
  CapFrame_.StartDrag();
}

void TFormZidoFrame01::mouseMoveEvent(QMouseEvent* Event) {
  if (RightDrag_) {
    MoveTo(DownPos_ + Cursor::Pos() - DownCursor_);
    return;
  }
  const QPoint At = Event->position().toPoint();
  if (GripTopLeft_.HitTest(At.x(), At.y()) || GripBottomRight_.HitTest(At.x(), At.y()))
    setCursor(Qt::SizeFDiagCursor);
  else if (CloseUpper_.HitTest(At.x(), At.y()) || CloseLower_.HitTest(At.x(), At.y()))
    setCursor(Qt::ArrowCursor);
  else
    setCursor(Qt::SizeAllCursor);
}

void TFormZidoFrame01::mouseReleaseEvent(QMouseEvent*) { RightDrag_ = false; }

void TFormZidoFrame01::leaveEvent(QEvent*) { setCursor(Qt::SizeAllCursor); }

void TFormZidoFrame01::wheelEvent(QWheelEvent* Event) {
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) return;
  if (Event->buttons() & Qt::RightButton)
    Host_.StepFilter(Delta > 0 ? -1 : 1);
  else
    Host_.SetZoom(WheelZoom(Host_.GetZoom(), Delta));
}

}  // namespace hv
