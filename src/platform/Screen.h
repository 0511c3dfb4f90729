#pragma once

// The screen, the cursor and the monitors: the only way the rest of the
// program reaches them.

#include <QPoint>
#include <QRect>
#include <QMargins>
#include <QVector>
#include <optional>
#include <memory>

#include "colour/Bitmap24.h"

class QWidget;

namespace hv {

// Where screen pixels come from. The real one grabs the display; tests put
// a picture in its place, so that what the program shows is known exactly.
class TScreenSource {
 public:
  virtual ~TScreenSource() = default;
  // Copies the screen rectangle whose top-left corner is TopLeft (virtual
  // desktop coordinates) into Dst, which gives the size. What lies outside
  // every screen is black.
  virtual void Grab(QPoint TopLeft, TBitmap24View Dst) = 0;
  // The screen area Area (virtual desktop coordinates) at the resolution of
  // the monitor that holds most of it: one pixel per device pixel, so on a
  // monitor scaled by 2 the result is twice as wide and high as Area. A
  // source without scaling (a picture) gives Area's size.
  virtual TBitmap24 GrabDevicePixels(const QRect& Area);
};

// The source every grab of the program goes through.
TScreenSource& ScreenSource();
// Replaces it (nullptr restores the display); returns the previous one.
std::unique_ptr<TScreenSource> SetScreenSource(std::unique_ptr<TScreenSource> Source);

// The display itself, through QScreen::grabWindow.
class TDisplayScreenSource : public TScreenSource {
 public:
  void Grab(QPoint TopLeft, TBitmap24View Dst) override;
  TBitmap24 GrabDevicePixels(const QRect& Area) override;
};

// A picture standing in for the virtual desktop, its top-left at Origin.
class TPictureScreenSource : public TScreenSource {
 public:
  TPictureScreenSource(TBitmap24 Picture, QPoint Origin = {}) : Picture_(std::move(Picture)), Origin_(Origin) {}
  void Grab(QPoint TopLeft, TBitmap24View Dst) override;

 private:
  TBitmap24 Picture_;
  QPoint Origin_;
};

namespace Windows {
// The decoration the window manager put around a top-level window (left,
// top, right, bottom), as the window manager reports it; Qt itself does not
// always learn it on X11. Nothing while the window is not framed yet. In
// logical pixels, like the window's own geometry.
std::optional<QMargins> FrameExtents(const QWidget& Window);
// Window keeps its logical size when the user or the window manager moves it
// to a monitor of another scale. The window system keeps a window's device
// size across monitors, which would show it at the old scale: clipped, or
// with an empty margin. (Moves the program makes itself need nothing: Qt
// sizes the window for the monitor it is moved to.)
void FollowMonitorScale(QWidget& Window);
// Where the window system has Window now (its client area, in device
// pixels of the whole X screen), asked of the server itself: Qt's own
// geometry lags behind while the window system's notices are on their way.
// Nothing for a window not created yet or away from X11.
std::optional<QRect> DeviceGeometry(const QWidget& Window);
}  // namespace Windows

namespace Cursor {
QPoint Pos();
void SetPos(QPoint Point);
// The device pixel under the hot spot (Monitors::DeviceRect's pixels).
QPoint DevicePos();
}  // namespace Cursor

namespace Monitors {
// Every monitor's bounds, the primary first.
QVector<QRect> Bounds();
QRect PrimaryBounds();
// The union of all monitors.
QRect VirtualDesktop();
// The monitor that holds most of Rect (the nearest one when none does).
QRect BoundsFor(const QRect& Rect);
QRect WorkAreaFor(const QRect& Rect);
// Window moved so that it lies inside Monitor: up, left, down, right, in
// that order (top and left win for a window larger than the monitor).
QRect KeepInside(QRect Window, const QRect& Monitor);
// The device pixels that Area covers on the monitor that holds most of it.
// Qt keeps a monitor's top-left corner where the window system has it and
// scales everything else from there by the monitor's device pixel ratio.
QRect DeviceRect(const QRect& Area);
// The logical point of device pixel Device: the inverse of DeviceRect on the
// monitor whose device pixels hold it (Device itself off every monitor).
QPoint LogicalPoint(QPoint Device);
// The union of every monitor's device pixels.
QRect DeviceDesktop();
}  // namespace Monitors

}  // namespace hv
