#pragma once

#include <QImage>
#include <QRegion>

#include <functional>

class QWidget;

namespace hv {

// The frame skins, drawn here with the geometry the frames cut them by:
//   "caparea"          49 x 49, key colour olive at (0, 0): the capture frame;
//   "viewframe"       119 x 69, key colour black at (0, 0): the view frame's
//                     corners, tabs and edges;
//   "viewframeresize" 119 x 69, key colour black: the two white size grips
//                     and the two close buttons.
// Colours keep clear of red against green: dark grey, yellow and white.
QImage CapAreaSkin();
QImage ViewFrameSkin();
QImage ViewFrameResizeSkin();

// A frame's skin on a monitor of any scale: Shape in whole logical pixels,
// for the window's shape; Shown at the device pixel ratio, for the screen,
// so that the edges keep their size and stay sharp. Paint draws the skin
// into the image it is given (at a ratio of 1 both are the same picture).
struct TScaledSkin {
  QImage Shape, Shown;
};
TScaledSkin PaintScaledSkin(QSize Size, qreal Ratio, const std::function<void(QImage&)>& Paint);

// Gives Window the shape Shape (logical pixels). Qt hands a shape to the
// window system in device pixels once and keeps it when the window changes
// to a monitor of another scale, where it would cut the frame at the old
// size; so the shape goes out again whenever the ratio differs from
// ShapeRatio, the ratio it last went out at.
void SetWindowShape(QWidget& Window, const QRegion& Shape, qreal& ShapeRatio);

}  // namespace hv
