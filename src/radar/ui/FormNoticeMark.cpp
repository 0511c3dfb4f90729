#include "radar/ui/FormNoticeMark.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

#include "platform/ImageFile.h"
#include "platform/Screen.h"
#include "radar/ui/NoticeMarkArtwork.h"

namespace hv {

TFormNoticeMark::TFormNoticeMark(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("FormNoticeMark"));
  setWindowTitle(QStringLiteral("お知らせマーク"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  TimerCloseNoticeMark_.setObjectName(QStringLiteral("TimerCloseNoticeMark"));
  TimerCloseNoticeMark_.setInterval(FadeIntervalMs);
  connect(&TimerCloseNoticeMark_, &QTimer::timeout, this, &TFormNoticeMark::TimerCloseNoticeMarkTimer);
  const QImage Default = DefaultMarkPicture();
  SetTransparentColor(Default.pixelColor(0, Default.height() - 1));
  SetMarkPicture(Default);
}

void TFormNoticeMark::SetTransparentColor(QColor Colour) {
  TransparentColor_ = Colour;
  UpdateRegion();
}

void TFormNoticeMark::SetMarkPicture(const QImage& Graphic) {
  if (Graphic.isNull()) return;
  MarkBitmap_ = QImage(Graphic.size(), QImage::Format_RGB32);
  MarkBitmap_.fill(TransparentColor_);
  {
    QPainter P(&MarkBitmap_);
    P.drawImage(0, 0, Graphic);
  }
  setFixedSize(MarkBitmap_.size());
  UpdateRegion();
}

void TFormNoticeMark::UpdateRegion() {
  if (MarkBitmap_.isNull()) return;
  // Runs of the other colours, row by row.
  QRegion Shape;
  const QRgb Cut = TransparentColor_.rgb() | 0xFF000000u;
  for (int y = 0; y < MarkBitmap_.height(); ++y) {
    const QRgb* Line = reinterpret_cast<const QRgb*>(MarkBitmap_.constScanLine(y));
    for (int x = 0; x < MarkBitmap_.width();) {
      if ((Line[x] | 0xFF000000u) == Cut) {
        ++x;
        continue;
      }
      const int Start = x;
      while (x < MarkBitmap_.width() && (Line[x] | 0xFF000000u) != Cut) ++x;
      Shape += QRect(Start, y, x - Start, 1);
    }
  }
  // A picture all of the transparent colour gives no shape: the window is
  // then a plain rectangle rather than nothing.
  if (Shape.isEmpty())
    clearMask();
  else
    setMask(Shape);
  update();
}

void TFormNoticeMark::LoadMarkPicture(const QString& Folder) {
  QImage Picture;
  const QString Path = QDir(Folder).filePath(QStringLiteral("mark.bmp"));
  if (QFileInfo(Path).isFile()) {
    try {
      const TBitmap24 Loaded = LoadImageFile(Path);
      Picture = WrapAsQImage(Loaded.View()).copy();
    } catch (...) {
      Picture = QImage();  // unreadable: the default picture stands in
    }
  }
  if (Picture.isNull() || Picture.width() <= 0 || Picture.height() <= 0) Picture = DefaultMarkPicture();
  SetTransparentColor(Picture.pixelColor(0, Picture.height() - 1));
  SetMarkPicture(Picture);
}

void TFormNoticeMark::SetPositioning(bool On) {
  Positioning_ = On;
  // The options dialog that asks for placing is modal and would block the
  // mark's mouse; as a window of that dialog the mark takes the drag and
  // stays above it.
  create();
  QWidget* Modal = QApplication::activeModalWidget();
  windowHandle()->setTransientParent(On && Modal ? Modal->windowHandle() : nullptr);
  if (On) {
    // Placing it: opaque and no fading, also when a notice had shown it.
    TimerCloseNoticeMark_.stop();
    SetAlphaBlendValue(255);
    show();
  } else {
    TimerCloseNoticeMark_.stop();
    hide();
  }
}

void TFormNoticeMark::RestorePlacement(bool SectionPresent, std::optional<int> Left, std::optional<int> Top,
                                       std::optional<bool> Visible) {
  if (!SectionPresent) {
    const QRect Screen = Monitors::PrimaryBounds();
    move(Screen.left() + (Screen.width() - width()) / 2, Screen.top() + (Screen.height() - height()) / 2);
    return;
  }
  move(Left.value_or(x()), Top.value_or(y()));
  if (Visible.value_or(isVisible())) show();
}

void TFormNoticeMark::SetAlphaBlendValue(int Value) {
  AlphaBlendValue_ = Value;
  setWindowOpacity(Value / 255.0);
  // On X11 the new opacity is a window property that waits in Qt's request
  // buffer until something else goes to the server; a repaint sends it.
  update();
}

void TFormNoticeMark::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // A stored place on a monitor that is gone: back onto the nearest one.
  // A window that touches its monitor, even by an edge, stays.
  const QRect W = frameGeometry();
  const QRect M = Monitors::BoundsFor(W);
  const bool Touches = W.right() + 1 >= M.left() && W.left() <= M.right() + 1 && W.bottom() + 1 >= M.top() && W.top() <= M.bottom() + 1;
  if (!Touches) move(Monitors::KeepInside(W, M).topLeft());
  SetAlphaBlendValue(255);
  if (!Positioning_) TimerCloseNoticeMark_.start();
  FadeStep_ = 0;
}

void TFormNoticeMark::TimerCloseNoticeMarkTimer() {
  ++FadeStep_;
  if (FadeStep_ >= 6) {
    TimerCloseNoticeMark_.stop();
    hide();
    return;
  }
  // Opaque for 5 s, then 239, 207, 159, 95 and 15.
  SetAlphaBlendValue(AlphaBlendValue_ - 16 * FadeStep_);
}

void TFormNoticeMark::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.drawImage(0, 0, MarkBitmap_);
}

void TFormNoticeMark::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  // The window manager moves it, as by a caption.
  if (QWindow* Handle = windowHandle()) Handle->startSystemMove();
}

}  // namespace hv
