#include "zido/ui/SkinArtwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace hv {

namespace {

const QColor Olive(0x80, 0x80, 0x00);
const QColor Dark(0x30, 0x34, 0x3c);
const QColor Line(0xff, 0xd2, 0x1f);   // yellow: seen alike by every colour vision
const QColor Light(0xf4, 0xf4, 0xf4);
const QColor Tab(0x44, 0x4a, 0x56);

// A frame edge: dark, with a yellow line down its middle.
void DrawEdge(QPainter& P, const QRect& R, bool Horizontal) {
  P.fillRect(R, Dark);
  P.fillRect(Horizontal ? R.adjusted(0, 2, 0, -2) : R.adjusted(2, 0, -2, 0), Line);
}

}  // namespace

QImage CapAreaSkin() {
  QImage Skin(49, 49, QImage::Format_RGB888);
  Skin.fill(Olive);
  QPainter P(&Skin);
  // A 6-pixel edge along every side of the 49 x 49 picture, so that the
  // corners and the edge strips cut from it agree.
  auto Edge = [&](const QRect& R, bool Horizontal) { DrawEdge(P, R, Horizontal); };
  Edge(QRect(0, 0, 49, 6), true);
  Edge(QRect(0, 43, 49, 6), true);
  Edge(QRect(0, 0, 6, 49), false);
  Edge(QRect(43, 0, 6, 49), false);
  // Corner handles: solid dark squares with a yellow dot, 12 x 12.
  for (const QPoint C : {QPoint(0, 0), QPoint(37, 0), QPoint(0, 37), QPoint(37, 37)}) {
    P.fillRect(QRect(C, QSize(12, 12)), Dark);
    P.fillRect(QRect(C + QPoint(4, 4), QSize(4, 4)), Line);
  }
  P.end();
  Skin.setPixelColor(0, 0, Olive);  // the key colour is read from (0, 0)
  return Skin;
}

QImage ViewFrameSkin() {
  QImage Skin(119, 69, QImage::Format_RGB888);
  Skin.fill(Qt::black);
  QPainter P(&Skin);
  P.setRenderHint(QPainter::Antialiasing, false);
  // Frame lines: 5 pixels.
  auto Edge = [&](const QRect& R, bool Horizontal) { DrawEdge(P, R, Horizontal); };
  // Top half (rows 0..33): tab, top line at rows 24..28, side lines below it.
  QPainterPath TopTab;
  TopTab.addRoundedRect(QRectF(0, 0, 80, 30), 4, 4);
  P.fillPath(TopTab, Tab);
  Edge(QRect(0, 24, 119, 5), true);
  Edge(QRect(0, 24, 5, 11), false);  // rows 24..34: row 34 is the strip that stretches down
  Edge(QRect(114, 24, 5, 11), false);
  // Bottom half (rows 35..68): bottom line at rows 40..44, tab below it at the right.
  QPainterPath BottomTab;
  BottomTab.addRoundedRect(QRectF(39, 39, 80, 30), 4, 4);
  P.fillPath(BottomTab, Tab);
  Edge(QRect(0, 40, 119, 5), true);
  Edge(QRect(0, 35, 5, 10), false);
  Edge(QRect(114, 35, 5, 10), false);
  // The tabs carry the program's name.
  P.setPen(Light);
  QFont Font = P.font();
  Font.setPixelSize(11);
  Font.setBold(true);
  P.setFont(Font);
  P.drawText(QRect(27, 2, 27, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Zari"));
  P.drawText(QRect(68, 46, 24, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Zari"));
  P.end();
  Skin.setPixelColor(0, 0, Qt::black);
  return Skin;
}

QImage ViewFrameResizeSkin() {
  QImage Skin(119, 69, QImage::Format_RGB888);
  Skin.fill(Qt::black);
  QPainter P(&Skin);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setPen(Qt::NoPen);
  // Size grips: white right triangles with a dark rim.
  P.setBrush(Dark);
  P.drawPolygon(QPolygon({QPoint(0, 0), QPoint(26, 0), QPoint(0, 26)}));
  P.drawPolygon(QPolygon({QPoint(118, 41), QPoint(118, 68), QPoint(91, 68)}));
  P.setBrush(Light);
  P.drawPolygon(QPolygon({QPoint(2, 2), QPoint(21, 2), QPoint(2, 21)}));
  P.drawPolygon(QPolygon({QPoint(116, 47), QPoint(116, 66), QPoint(97, 66)}));
  // Close buttons: a light disc with a dark cross, 17 x 17.
  for (const QPoint At : {QPoint(54, 5), QPoint(48, 47)}) {
    P.setBrush(Light);
    P.drawEllipse(QRect(At, QSize(17, 17)));
    P.setPen(QPen(Dark, 2));
    P.drawLine(At + QPoint(5, 5), At + QPoint(11, 11));
    P.drawLine(At + QPoint(11, 5), At + QPoint(5, 11));
    P.setPen(Qt::NoPen);
  }
  P.end();
  Skin.setPixelColor(0, 0, Qt::black);
  return Skin;
}

TScaledSkin PaintScaledSkin(QSize Size, qreal Ratio, const std::function<void(QImage&)>& Paint) {
  TScaledSkin Skin{QImage(Size, QImage::Format_RGB32), {}};
  Paint(Skin.Shape);
  if (Ratio == 1) {
    Skin.Shown = Skin.Shape;
  } else {
    Skin.Shown = QImage((QSizeF(Size) * Ratio).toSize(), QImage::Format_RGB32);
    Skin.Shown.setDevicePixelRatio(Ratio);
    Paint(Skin.Shown);
  }
  return Skin;
}

void SetWindowShape(QWidget& Window, const QRegion& Shape, qreal& ShapeRatio) {
  const qreal Ratio = Window.devicePixelRatioF();
  // QWidget::setMask ignores a region equal to the one it has.
  if (Ratio != ShapeRatio) Window.clearMask();
  Window.setMask(Shape);
  ShapeRatio = Ratio;
}

}  // namespace hv
