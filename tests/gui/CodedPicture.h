#pragma once

// The coded picture of the monitor tests: every device pixel's colour tells
// its own x and y (low bytes in red and green, the high nibbles in blue), so
// a screenshot or a grab says exactly which source pixel each pixel shows.

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "colour/Bitmap24.h"
#include "filters/HvFilter.h"
#include "zido/ui/CapFrame.h"
#include "zido/ui/ZidoHost.h"

inline QRgb Code(int X, int Y) { return qRgb(X & 0xFF, Y & 0xFF, ((X >> 8) & 0xF) | ((Y >> 8) << 4)); }
inline QPoint Decode(QRgb C) { return QPoint(qRed(C) | ((qBlue(C) & 0xF) << 8), qGreen(C) | ((qBlue(C) >> 4) << 8)); }
inline QPoint Decode(hv::TPixel24 P) { return Decode(qRgb(P.R, P.G, P.B)); }
inline QRgb Inverted(QRgb C) { return qRgb(255 - qRed(C), 255 - qGreen(C), 255 - qBlue(C)); }

// Turns every colour into its opposite: a shown picture is then told apart
// from the screen under it, and a conversion that ran is seen.
class TInvertFilter : public hv::TCustomFilter {
 public:
  std::string_view ClassName() const override { return "TInvertFilter"; }
  void ConvertRows(hv::TConstBitmap24View Src, hv::TBitmap24View Dst, int FirstRow, int EndRow) const override {
    for (int y = FirstRow; y < EndRow; ++y)
      for (int x = 0; x < Src.Width(); ++x) {
        const hv::TPixel24 P = Src.ScanLine(y)[x];
        Dst.ScanLine(y)[x] = hv::TPixel24{std::uint8_t(255 - P.B), std::uint8_t(255 - P.G), std::uint8_t(255 - P.R)};
      }
  }
};

// What the main window is to the view frame, for frames shown without it:
// the filter and the capture frame's zoom.
class TZidoTestHost : public hv::IZidoHost {
 public:
  hv::TCustomFilter* Filter = nullptr;
  hv::TFormCapFrame01* Cap = nullptr;
  hv::TCustomFilter* CurrentFilter() const override { return Filter; }
  int GetZoom() const override { return Cap->Magnification(); }
  void SetZoom(int Percent) override { Cap->SetMagnification(Percent); }
  void StepFilter(int) override {}
  void CloseZidoFrame() override {}
};

// One monitor covered by the coded picture of its device pixels.
class TCodedWindow : public QWidget {
 public:
  explicit TCodedWindow(QScreen* S) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {
    // One row short of the monitor: a window manager lifts an undecorated
    // monitor-sized window above everything, as a full-screen one.
    setGeometry(S->geometry().adjusted(0, 0, 0, -1));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QPoint O = geometry().topLeft();  // a monitor's corner is not scaled
    const qreal R = devicePixelRatioF();
    QImage I((QSizeF(size()) * R).toSize(), QImage::Format_RGB32);
    for (int y = 0; y < I.height(); ++y) {
      auto* Row = reinterpret_cast<QRgb*>(I.scanLine(y));
      for (int x = 0; x < I.width(); ++x) Row[x] = Code(O.x() + x, O.y() + y);
    }
    I.setDevicePixelRatio(R);
    QPainter(this).drawImage(0, 0, I);
  }
};

// The coded picture on every monitor, each window shown and on screen; the
// monitors are listed in the log.
inline void ShowCodedOnEveryMonitor(std::vector<std::unique_ptr<TCodedWindow>>& Coded) {
  for (QScreen* S : QGuiApplication::screens()) {
    qInfo().noquote() << "monitor" << S->name() << S->geometry() << "ratio" << S->devicePixelRatio()
                      << (S == QGuiApplication::primaryScreen() ? "primary" : "");
    Coded.push_back(std::make_unique<TCodedWindow>(S));
    Coded.back()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Coded.back().get()));
  }
}

inline xcb_connection_t* XConnection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Where a window's top-left pixel is on the X screen, from the X server.
inline QPoint DeviceOrigin(const QWidget& W) {
  xcb_connection_t* C = XConnection();
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  auto* R = xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, xcb_window_t(W.winId()), Root, 0, 0), nullptr);
  const QPoint P = R ? QPoint(R->dst_x, R->dst_y) : QPoint(-1, -1);
  std::free(R);
  return P;
}

// The window's size on the X screen, from the X server.
inline QSize DeviceSize(const QWidget& W) {
  xcb_connection_t* C = XConnection();
  auto* R = xcb_get_geometry_reply(C, xcb_get_geometry(C, xcb_window_t(W.winId())), nullptr);
  const QSize S = R ? QSize(R->width, R->height) : QSize();
  std::free(R);
  return S;
}

// The device pixels of a monitor as they are now on the display.
inline QImage ScreenShot(QScreen* S) {
  QImage I = S->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  I.setDevicePixelRatio(1);
  return I;
}

// What a view frame shows in its image rectangle (device pixels of Shot):
// grabbed pixel (x, y) of Source, inverted, at (x, y) x Percent / 100 from
// the rectangle's corner, as far as the rectangle reaches; olive where the
// picture does not reach, within Plain (the tabs of the frame's artwork
// reach into the rectangle's top and bottom rows). Empty when every pixel
// is right, else how many are wrong and the first of them.
inline QString ViewPictureFaults(const QImage& Shot, const QRect& DeviceImage, const QRect& Plain, const hv::TBitmap24& Source,
                                 int Percent) {
  if (!Shot.rect().contains(DeviceImage)) return QStringLiteral("the image rectangle is not on the monitor");
  const QPoint First = Decode(Source.Pixel(0, 0));
  const QRect Picture = QRect(DeviceImage.topLeft(), QSize(Source.Width(), Source.Height()) * Percent / 100).intersected(DeviceImage);
  const QRgb Olive = qRgb(0x80, 0x80, 0x00);
  const int Step = Percent / 100;
  int Wrong = 0;
  QString FirstWrong;
  for (int y = DeviceImage.top(); y <= DeviceImage.bottom(); ++y)
    for (int x = DeviceImage.left(); x <= DeviceImage.right(); ++x) {
      const QRgb Got = Shot.pixel(x, y);
      QString Fault;
      if (Picture.contains(x, y)) {
        const QPoint Shown = Decode(Inverted(Got));
        const QPoint Want = First + QPoint((x - Picture.left()) / Step, (y - Picture.top()) / Step);
        if (Shown != Want)
          Fault = QStringLiteral("screen (%1, %2) shows (%3, %4), not (%5, %6)")
                      .arg(x).arg(y).arg(Shown.x()).arg(Shown.y()).arg(Want.x()).arg(Want.y());
      } else if (Plain.contains(x, y) && (Got & 0xFFFFFFu) != (Olive & 0xFFFFFFu)) {
        Fault = QStringLiteral("screen (%1, %2) is #%3, not olive").arg(x).arg(y).arg(Got & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
      }
      if (!Fault.isEmpty() && Wrong++ == 0) FirstWrong = Fault;
    }
  return Wrong == 0 ? QString() : QString::number(Wrong) + QStringLiteral(" pixels wrong; ") + FirstWrong;
}

// The view frame's left line keeps its logical size: 5 logical pixels, dark
// with a yellow middle line (logical column 2), on the row Row (device
// pixels of Shot) of a window whose corner is at Window. Empty when right.
inline QString FrameLineFaults(const QImage& Shot, QPoint Window, int Row, qreal Ratio) {
  const QRgb Dark = qRgb(0x30, 0x34, 0x3c), Yellow = qRgb(0xff, 0xd2, 0x1f);
  const struct {
    int X;
    QRgb Want;
  } Probes[] = {{0, Dark},
                {int(std::floor(2 * Ratio)), Yellow},
                {int(std::floor(3 * Ratio)) - 1, Yellow},
                {int(std::floor(5 * Ratio)) - 1, Dark}};
  for (const auto& P : Probes) {
    const QPoint At(Window.x() + P.X, Row);
    if (!Shot.rect().contains(At)) return QStringLiteral("the frame line is off the monitor");
    if ((Shot.pixel(At) & 0xFFFFFFu) != (P.Want & 0xFFFFFFu))
      return QStringLiteral("frame line pixel %1 of the row is #%2, not #%3")
          .arg(P.X).arg(Shot.pixel(At) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).arg(P.Want & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
  }
  return {};
}

// Whether the device pixels DeviceArea (X screen coordinates) of monitor S
// show the coded picture now, with no window left over them.
inline bool ShowsCode(QScreen* S, const QRect& DeviceArea) {
  const QImage Shot = ScreenShot(S);
  const QPoint O = S->geometry().topLeft();
  for (int y = DeviceArea.top(); y <= DeviceArea.bottom(); ++y)
    for (int x = DeviceArea.left(); x <= DeviceArea.right(); ++x)
      if (!Shot.rect().contains(x - O.x(), y - O.y()) || Decode(Shot.pixel(x - O.x(), y - O.y())) != QPoint(x, y)) return false;
  return true;
}

// Polls Check until it finds nothing wrong; what it found last otherwise.
// For what the window system and the window manager do in their own time.
inline QString SettlesWithin(int Milliseconds, const std::function<QString()>& Check) {
  QDeadlineTimer Deadline(Milliseconds);
  QString Faults;
  do {
    Faults = Check();
    if (Faults.isEmpty()) return Faults;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
    QCoreApplication::processEvents();
  } while (!Deadline.hasExpired());
  return Faults;
}

// Where a top-level window is on the X server, if that is not where Qt has
// it: its corner on the device pixel of its logical corner (a monitor's
// corner is not scaled), its device size its logical size at its monitor's
// scale. Empty once the window system and the window manager agree.
inline QString PlacementFaults(const QWidget& W) {
  QScreen* S = W.screen();
  const qreal R = S->devicePixelRatio();
  if (W.devicePixelRatioF() != R) return QStringLiteral("drawn at scale %1 on a monitor of scale %2").arg(W.devicePixelRatioF()).arg(R);
  const QPoint O = S->geometry().topLeft();
  const QPoint WantCorner = O + (QPointF(W.pos() - O) * R).toPoint();
  const QPoint Corner = DeviceOrigin(W);
  const QSize WantSize = (QSizeF(W.size()) * R).toSize(), Size = DeviceSize(W);
  // At a fractional scale Qt may round the device size either way.
  const int Slack = R == std::floor(R) ? 0 : 1;
  if ((Corner - WantCorner).manhattanLength() > 1 || std::abs(Size.width() - WantSize.width()) > Slack ||
      std::abs(Size.height() - WantSize.height()) > Slack)
    return QStringLiteral("at (%1, %2) %3 x %4 on the X screen, not (%5, %6) %7 x %8")
        .arg(Corner.x()).arg(Corner.y()).arg(Size.width()).arg(Size.height())
        .arg(WantCorner.x()).arg(WantCorner.y()).arg(WantSize.width()).arg(WantSize.height());
  return {};
}
