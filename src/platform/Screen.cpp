#include "platform/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#ifdef Q_OS_UNIX
#include <xcb/xcb.h>
#include <cstdlib>
#endif
#include <climits>
#include <cstring>

#include "platform/ImageFile.h"

namespace hv {

namespace {

std::unique_ptr<TScreenSource>& CurrentSource() {
  static std::unique_ptr<TScreenSource> Source = std::make_unique<TDisplayScreenSource>();
  return Source;
}

QScreen* ScreenFor(const QRect& Rect) {
  QScreen* Best = nullptr;
  qint64 BestArea = -1;
  qint64 BestDistance = LLONG_MAX;
  for (QScreen* S : QGuiApplication::screens()) {
    const QRect Common = S->geometry().intersected(Rect);
    const qint64 Area = Common.isEmpty() ? 0 : qint64{Common.width()} * Common.height();
    const QPoint D = S->geometry().center() - Rect.center();
    const qint64 Distance = qint64{D.x()} * D.x() + qint64{D.y()} * D.y();
    if (Area > BestArea || (Area == BestArea && Distance < BestDistance)) {
      Best = S;
      BestArea = Area;
      BestDistance = Distance;
    }
  }
  return Best;
}

}  // namespace

TScreenSource& ScreenSource() { return *CurrentSource(); }

std::unique_ptr<TScreenSource> SetScreenSource(std::unique_ptr<TScreenSource> Source) {
  std::unique_ptr<TScreenSource> Previous = std::move(CurrentSource());
  CurrentSource() = Source ? std::move(Source) : std::make_unique<TDisplayScreenSource>();
  return Previous;
}

void TDisplayScreenSource::Grab(QPoint TopLeft, TBitmap24View Dst) {
  QImage Target = WrapAsQImage(Dst);
  Target.fill(Qt::black);
  const QRect Wanted(TopLeft, QSize(Dst.Width(), Dst.Height()));
  QPainter Painter(&Target);
  for (QScreen* S : QGuiApplication::screens()) {
    const QRect Part = S->geometry().intersected(Wanted);
    if (Part.isEmpty()) continue;
    // grabWindow(0, ...) takes coordinates relative to the screen.
    const QPixmap Shot = S->grabWindow(0, Part.x() - S->geometry().x(), Part.y() - S->geometry().y(), Part.width(), Part.height());
    QImage Pixels = Shot.toImage();
    if (Pixels.size() != Part.size()) Pixels = Pixels.scaled(Part.size());  // high-DPI screens: back to logical pixels
    Painter.drawImage(Part.topLeft() - TopLeft, Pixels);
  }
}

TBitmap24 TScreenSource::GrabDevicePixels(const QRect& Area) {
  TBitmap24 Out(Area.width(), Area.height());
  Grab(Area.topLeft(), Out);
  return Out;
}

TBitmap24 TDisplayScreenSource::GrabDevicePixels(const QRect& Area) {
  QRect Wanted = Monitors::DeviceRect(Area);
  // A monitor's device size, from a whole grab of it: its logical size is
  // the device size divided and rounded, so scaling it back can be a pixel
  // off. An area that reaches the monitor's edge reaches its last pixel.
  auto DevicePixels = [](QScreen* S) {
    QImage Pixels = S->grabWindow(0).toImage();
    Pixels.setDevicePixelRatio(1);
    return Pixels;
  };
  QScreen* Home = ScreenFor(Area);
  QImage HomePixels;
  if (Home != nullptr && Home->devicePixelRatio() != 1) {
    HomePixels = DevicePixels(Home);
    const QRect HomeDevice(Home->geometry().topLeft(), HomePixels.size());
    if (Area.right() == Home->geometry().right()) Wanted.setRight(HomeDevice.right());
    if (Area.bottom() == Home->geometry().bottom()) Wanted.setBottom(HomeDevice.bottom());
  }
  TBitmap24 Out(Wanted.width(), Wanted.height());
  QImage Target = WrapAsQImage(Out.View());
  Target.fill(Qt::black);
  QPainter Painter(&Target);
  for (QScreen* S : QGuiApplication::screens()) {
    // The monitor's corner is not scaled; its size is roughly the logical
    // one times the ratio, exactly the size of a whole grab.
    const qreal Ratio = S->devicePixelRatio();
    const QRect Rough(S->geometry().topLeft(), S->geometry().size() * Ratio + QSize(1, 1));
    if (!Rough.intersects(Wanted)) continue;
    const QImage Pixels = (S == Home && !HomePixels.isNull()) ? HomePixels : DevicePixels(S);
    const QRect Part = QRect(S->geometry().topLeft(), Pixels.size()).intersected(Wanted);
    if (Part.isEmpty()) continue;
    Painter.drawImage(Part.topLeft() - Wanted.topLeft(), Pixels, Part.translated(-S->geometry().topLeft()));
  }
  return Out;
}

void TPictureScreenSource::Grab(QPoint TopLeft, TBitmap24View Dst) {
  for (int y = 0; y < Dst.Height(); ++y) {
    TPixel24* Out = Dst.ScanLine(y);
    std::memset(static_cast<void*>(Out), 0, static_cast<std::size_t>(Dst.Width()) * 3);
    const int Sy = TopLeft.y() - Origin_.y() + y;
    if (Sy < 0 || Sy >= Picture_.Height()) continue;
    for (int x = 0; x < Dst.Width(); ++x) {
      const int Sx = TopLeft.x() - Origin_.x() + x;
      if (Sx >= 0 && Sx < Picture_.Width()) Out[x] = Picture_.Pixel(Sx, Sy);
    }
  }
}

namespace Windows {

std::optional<QMargins> FrameExtents(const QWidget& Window) {
#ifdef Q_OS_UNIX
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (X11 != nullptr && Window.windowHandle() != nullptr) {
    xcb_connection_t* Connection = X11->connection();
    const auto Id = static_cast<xcb_window_t>(Window.windowHandle()->winId());
    static const char Name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* Atom = xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 1, sizeof Name - 1, Name), nullptr);
    if (Atom == nullptr) return std::nullopt;
    xcb_get_property_reply_t* Reply =
        xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, Id, Atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    free(Atom);
    std::optional<QMargins> Extents;
    if (Reply != nullptr && xcb_get_property_value_length(Reply) == 16) {
      const auto* V = static_cast<const std::uint32_t*>(xcb_get_property_value(Reply));
      // The property is left, right, top, bottom, in the screen's device
      // pixels; the program places windows in logical ones.
      const qreal Ratio = Window.devicePixelRatioF();
      auto Logical = [Ratio](std::uint32_t Device) { return qRound(qreal(Device) / Ratio); };
      Extents = QMargins(Logical(V[0]), Logical(V[2]), Logical(V[1]), Logical(V[3]));
    }
    free(Reply);
    return Extents;
  }
#endif
  const QRect Frame = Window.frameGeometry(), Inner = Window.geometry();
  if (Frame == Inner) return std::nullopt;
  return QMargins(Inner.left() - Frame.left(), Inner.top() - Frame.top(), Frame.right() - Inner.right(), Frame.bottom() - Inner.bottom());
}

namespace {

// Remembers the window's logical size at the scale it was last laid out for,
// and asks for that size again on a monitor of another scale.
class TScaleFollower : public QObject {
 public:
  explicit TScaleFollower(QWidget& Window) : QObject(&Window), Window_(Window) {}

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Window_.windowHandle() == nullptr) return false;
    const qreal Ratio = Window_.windowHandle()->devicePixelRatio();
    switch (Event->type()) {
      case QEvent::Show:
        Ratio_ = Ratio;
        Size_ = Window_.size();
        break;
      case QEvent::Resize:
        // A resize of a shown window that comes with a new scale is the
        // window system's old device size read at the new scale: not a size
        // anyone asked for. Every other one is.
        if (!Window_.isVisible() || Ratio_ == Ratio) {
          Ratio_ = Ratio;
          Size_ = Window_.size();
        }
        break;
      case QEvent::ScreenChangeInternal:
        if (Window_.isVisible() && Ratio_ != Ratio && Size_.isValid()) Window_.windowHandle()->resize(Size_);
        Ratio_ = Ratio;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget& Window_;
  qreal Ratio_ = 0;
  QSize Size_;
};

}  // namespace

void FollowMonitorScale(QWidget& Window) { Window.installEventFilter(new TScaleFollower(Window)); }

std::optional<QRect> DeviceGeometry(const QWidget& Window) {
#ifdef Q_OS_UNIX
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (X11 == nullptr || Window.windowHandle() == nullptr || !Window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  xcb_connection_t* C = X11->connection();
  const auto Id = static_cast<xcb_window_t>(Window.windowHandle()->winId());
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  xcb_get_geometry_reply_t* G = xcb_get_geometry_reply(C, xcb_get_geometry(C, Id), nullptr);
  xcb_translate_coordinates_reply_t* T = xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, Id, Root, 0, 0), nullptr);
  std::optional<QRect> Out;
  if (G != nullptr && T != nullptr) Out = QRect(T->dst_x, T->dst_y, G->width, G->height);
  std::free(G);
  std::free(T);
  return Out;
#else
  (void)Window;
  return std::nullopt;
#endif
}

}  // namespace Windows

namespace Cursor {
QPoint Pos() { return QCursor::pos(); }
void SetPos(QPoint Point) { QCursor::setPos(Point); }

QPoint DevicePos() {
#ifdef Q_OS_UNIX
  // The logical position is rounded on a scaled monitor; the X server has
  // the device pixel itself.
  if (auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* C = X11->connection();
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    if (xcb_query_pointer_reply_t* R = xcb_query_pointer_reply(C, xcb_query_pointer(C, Root), nullptr)) {
      const QPoint P(R->root_x, R->root_y);
      const bool Same = R->same_screen;
      std::free(R);
      if (Same) return P;
    }
  }
#endif
  return Monitors::DeviceRect(QRect(Pos(), QSize(1, 1))).topLeft();
}
}  // namespace Cursor

namespace Monitors {

QVector<QRect> Bounds() {
  QVector<QRect> Out;
  if (QScreen* P = QGuiApplication::primaryScreen()) Out << P->geometry();
  for (QScreen* S : QGuiApplication::screens())
    if (S != QGuiApplication::primaryScreen()) Out << S->geometry();
  return Out;
}

QRect PrimaryBounds() {
  QScreen* P = QGuiApplication::primaryScreen();
  return P ? P->geometry() : QRect(0, 0, 1024, 768);
}

QRect VirtualDesktop() {
  QRect All;
  for (QScreen* S : QGuiApplication::screens()) All |= S->geometry();
  return All.isEmpty() ? PrimaryBounds() : All;
}

QRect BoundsFor(const QRect& Rect) {
  QScreen* S = ScreenFor(Rect);
  return S ? S->geometry() : PrimaryBounds();
}

QRect WorkAreaFor(const QRect& Rect) {
  QScreen* S = ScreenFor(Rect);
  return S ? S->availableGeometry() : PrimaryBounds();
}

QRect KeepInside(QRect W, const QRect& M) {
  if (M.contains(W)) return W;
  if (W.bottom() > M.bottom()) W.moveBottom(M.bottom());
  if (W.right() > M.right()) W.moveRight(M.right());
  if (W.top() < M.top()) W.moveTop(M.top());
  if (W.left() < M.left()) W.moveLeft(M.left());
  return W;
}

QRect DeviceRect(const QRect& Area) {
  QScreen* S = ScreenFor(Area);
  if (S == nullptr) return Area;
  const qreal Ratio = S->devicePixelRatio();
  const QPoint Origin = S->geometry().topLeft();
  // Rounded as Qt rounds a window's geometry, so that this is the very
  // rectangle a window of Area's bounds covers.
  const QPointF Corner = QPointF(Area.topLeft() - Origin) * Ratio;
  return QRect(Origin + Corner.toPoint(), (QSizeF(Area.size()) * Ratio).toSize());
}

QPoint LogicalPoint(QPoint Device) {
  for (QScreen* S : QGuiApplication::screens()) {
    const qreal Ratio = S->devicePixelRatio();
    const QPoint Origin = S->geometry().topLeft();
    if (!QRect(Origin, (QSizeF(S->geometry().size()) * Ratio).toSize()).contains(Device)) continue;
    const QPointF Offset = QPointF(Device - Origin) / Ratio;
    return Origin + QPoint(qFloor(Offset.x()), qFloor(Offset.y()));
  }
  return Device;
}

QRect DeviceDesktop() {
  QRect All;
  for (const QRect& B : Bounds()) All |= DeviceRect(B);
  return All;
}

}  // namespace Monitors

}  // namespace hv
