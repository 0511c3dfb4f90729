// The view road on monitors with their own resolutions (Xorg with the dummy
// driver, laid out by scripts/with-xorg-dummy.sh; the scale factor comes from
// the environment or from Xft.dpi). Every monitor shows a coded picture: the
// colour of each device pixel tells its own x and y, so a screenshot says
// exactly which screen pixel every grabbed and every shown pixel came from.
//
// The rules checked: the grab keeps every device pixel of the capture area
// once; at 100 % one grabbed pixel is one device pixel on screen, at 200 % a
// block of 2 x 2; the full-screen conversion shows the primary monitor pixel
// for pixel; a left drag starts under the pointer wherever the view frame is.

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>
#include <cmath>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "CodedPicture.h"
#include "filters/HvFilter.h"
#include "platform/ImageFile.h"
#include "platform/Screen.h"
#include "zido/ui/CapFrame.h"
#include "zido/ui/FullScreenConvert.h"
#include "zido/ui/ZidoFrame.h"
#include "zido/ui/ZidoHost.h"

using namespace hv;

namespace {

// A monitor's device pixels, as the window system has them: Qt keeps a
// monitor's top-left corner unscaled and scales from there.
QPoint ToDevice(QPoint Logical) {
  QScreen* S = QGuiApplication::screenAt(Logical);
  if (S == nullptr) S = QGuiApplication::primaryScreen();
  const QPoint O = S->geometry().topLeft();
  return O + (QPointF(Logical - O) * S->devicePixelRatio()).toPoint();
}

QPoint DevicePointer() {
  QProcess P;
  P.start(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
  P.waitForFinished();
  int X = -1, Y = -1;
  for (const QByteArray& Line : P.readAllStandardOutput().split('\n')) {
    if (Line.startsWith("X=")) X = Line.mid(2).toInt();
    if (Line.startsWith("Y=")) Y = Line.mid(2).toInt();
  }
  return QPoint(X, Y);
}

void Xdo(const QStringList& Args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), Args), 0); }
QStringList MoveTo(QPoint Device) { return {"mousemove", QString::number(Device.x()), QString::number(Device.y())}; }

}  // namespace

class DpiDisplayTest : public QObject {
  Q_OBJECT
  std::vector<std::unique_ptr<TCodedWindow>> Coded;
  TInvertFilter Invert;
  TZidoTestHost Host;
  std::unique_ptr<TFormCapFrame01> Cap;
  std::unique_ptr<TFormZidoFrame01> Zido;

  // A capture of 120 x 90 (logical) in the middle of Monitor with a real
  // left drag, at Percent; the view frame is shown when this returns. Each
  // step waits for what it needs: the window where the program put it, the
  // capture frame holding the pointer, the capture frame at the release
  // point; fixed pauses lose the race on a busy machine.
  void Capture(QScreen* Monitor, int Percent, QPoint Offset = {}) {
    const QPoint Middle = Monitor->geometry().center();
    // Onto a monitor of another scale only while hidden. A shown frame that
    // the program moves there lands right on the X server, but now and then
    // Qt keeps a position and size read at the old scale (the move tests
    // check the frame moved while shown, by the program and by the window
    // manager).
    if (Zido->isVisible() && Zido->devicePixelRatioF() != Monitor->devicePixelRatio()) {
      Zido->hide();
      QTRY_VERIFY(!Zido->windowHandle()->isExposed());
    }
    Cap->SetMagnification(Percent);
    QCOMPARE(Cap->Magnification(), Percent);
    Zido->PlaceAt(Middle - QPoint(60, 40));
    Zido->show();
    Zido->raise();
    QVERIFY(QTest::qWaitForWindowExposed(Zido.get()));
    QTRY_COMPARE(Zido->screen(), Monitor);
    // Where the program put it, on the X server too, before it is pressed.
    const QString Placed = SettlesWithin(5000, [&] { return PlacementFaults(*Zido); });
    if (!Placed.isEmpty()) qWarning().noquote() << "view frame before the press:" << Placed;
    QSignalSpy Grabbed(Zido.get(), &TFormZidoFrame01::Grabbed);
    const QPoint Press = Zido->pos() + Zido->ImageCentre();
    Xdo(MoveTo(ToDevice(Press)));
    QTRY_COMPARE(QWidget::mouseGrabber() == nullptr && Zido->underMouse(), true);
    Xdo({"mousedown", "1"});
    QTRY_VERIFY(Cap->isVisible());
    // The capture frame follows the pointer once it holds it.
    QTRY_COMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(Cap.get()));
    const QPoint To = Middle + Offset;
    Xdo(MoveTo(ToDevice(To)));
    QTRY_VERIFY2((Cap->GetCaptureCenter() - To).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("the capture centre is (%1, %2), the pointer at (%3, %4)")
                                .arg(Cap->GetCaptureCenter().x()).arg(Cap->GetCaptureCenter().y()).arg(To.x()).arg(To.y())));
    Xdo({"mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(Grabbed.count(), 1, 5000);
    QVERIFY(QTest::qWaitForWindowExposed(Zido.get()));
    QTRY_COMPARE(Zido->screen(), Monitor);
    const QString Shown = SettlesWithin(5000, [&] { return PlacementFaults(*Zido); });
    if (!Shown.isEmpty()) qWarning().noquote() << "view frame after the capture:" << Shown;
  }

  // Every grabbed pixel: the capture area's device pixels, each once, in order.
  void CheckGrab(QScreen* Monitor) {
    const TBitmap24& Source = Zido->SourceBitmap();
    const QRect Area = Cap->GetCaptureRect();
    const qreal R = Monitor->devicePixelRatio();
    QVERIFY2(std::abs(Source.Width() - Area.width() * R) <= 1 && std::abs(Source.Height() - Area.height() * R) <= 1,
             qPrintable(QStringLiteral("grabbed %1 x %2 for %3 x %4 logical pixels at %5")
                            .arg(Source.Width()).arg(Source.Height()).arg(Area.width()).arg(Area.height()).arg(R)));
    const QPoint First = Decode(qRgb(Source.Pixel(0, 0).R, Source.Pixel(0, 0).G, Source.Pixel(0, 0).B));
    const QPoint Expected = ToDevice(Area.topLeft());
    QVERIFY2((First - Expected).manhattanLength() <= 2, "the grab starts at the capture area's corner");
    int Wrong = 0;
    for (int y = 0; y < Source.Height(); ++y)
      for (int x = 0; x < Source.Width(); ++x) {
        const TPixel24 P = Source.Pixel(x, y);
        Wrong += Decode(qRgb(P.R, P.G, P.B)) != First + QPoint(x, y);
      }
    QCOMPARE(Wrong, 0);
  }

  // Every shown pixel of the picture: grabbed pixel (x, y), converted, at
  // device pixel (x, y) x Percent / 100 of the image rectangle, which it
  // fills; and the frame keeps its logical size (its left line 5 logical
  // pixels, dark with a yellow middle line). Empty when all is right.
  QString ShownFaults(QScreen* Monitor, int Percent) {
    const TBitmap24& Source = Zido->SourceBitmap();
    const qreal R = Zido->devicePixelRatioF();
    if (R != Monitor->devicePixelRatio()) return QStringLiteral("the view frame does not follow its monitor's scale");
    const QImage Shot = ScreenShot(Monitor);
    const QPoint Window = DeviceOrigin(*Zido) - Monitor->geometry().topLeft();
    const QRect Image = Zido->ImageRect();
    const QRect DeviceImage(Window + (QPointF(Image.topLeft()) * R).toPoint(),
                            Window + (QPointF(Image.bottomRight() + QPoint(1, 1)) * R).toPoint() - QPoint(1, 1));
    const QSize Picture = QSize(Source.Width(), Source.Height()) * Percent / 100;
    if (Picture.width() < DeviceImage.width() - 1 || Picture.height() < DeviceImage.height() - 1)
      return QStringLiteral("the picture does not fill the image rectangle");
    QString Faults = ViewPictureFaults(Shot, DeviceImage, QRect(), Source, Percent);
    // HV_DPI_SHOTS=folder keeps what was checked, to look at.
    if (qEnvironmentVariableIsSet("HV_DPI_SHOTS"))
      Shot.copy(DeviceImage.adjusted(-40, -40, 40, 40)).save(qEnvironmentVariable("HV_DPI_SHOTS") + QStringLiteral("/shown-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    if (Faults.isEmpty()) Faults = FrameLineFaults(Shot, Window, Window.y() + int((Image.top() + 20) * R), R);
    return Faults;
  }

 private slots:
  void initTestCase() {
    ShowCodedOnEveryMonitor(Coded);
    if (QTest::currentTestFailed()) return;
    Cap = std::make_unique<TFormCapFrame01>();
    Host.Cap = Cap.get();
    Host.Filter = &Invert;
    Zido = std::make_unique<TFormZidoFrame01>(Host, *Cap);
    Cap->SetZidoFrame(Zido.get());
    Cap->resize(120 + 2 * CapFrameGeometry::Edge, 90 + 2 * CapFrameGeometry::Edge);
    QTest::qWait(300);
  }

  void EveryPixelIsGrabbedAndShownOnEveryMonitor_data() {
    QTest::addColumn<int>("Monitor");
    QTest::addColumn<int>("Percent");
    for (int i = 0; i < QGuiApplication::screens().size(); ++i)
      for (int Percent : {100, 200})
        QTest::addRow("%s at %d %%", qPrintable(QGuiApplication::screens()[i]->name()), Percent) << i << Percent;
  }

  void EveryPixelIsGrabbedAndShownOnEveryMonitor() {
    QFETCH(int, Monitor);
    QFETCH(int, Percent);
    QScreen* S = QGuiApplication::screens()[Monitor];
    Capture(S, Percent, QPoint(7, 5));
    if (QTest::currentTestFailed()) return;
    CheckGrab(S);
    if (QTest::currentTestFailed()) return;
    // The picture reaches the screen in the window system's own time.
    const QString Faults = SettlesWithin(5000, [&] { return ShownFaults(S, Percent); });
    QVERIFY2(Faults.isEmpty(), qPrintable(Faults));
  }

  // A capture that straddles the boundary between two monitors side by
  // side: the pixels of both, each once.
  void ACaptureAcrossTheSeamKeepsEveryPixel() {
    const QList<QScreen*> Screens = QGuiApplication::screens();
    QScreen *Left = nullptr, *Right = nullptr;
    for (QScreen* A : Screens)
      for (QScreen* B : Screens)
        if (A != B && A->geometry().right() + 1 == B->geometry().left() && A->devicePixelRatio() == 1 && B->devicePixelRatio() == 1) {
          Left = A;
          Right = B;
        }
    if (Left == nullptr) QSKIP("no two unscaled monitors side by side");
    const QRect Area(Left->geometry().right() - 50, std::max(Left->geometry().top(), Right->geometry().top()) + 100, 120, 90);
    Zido->GrabScreen(Area);
    const TBitmap24& Source = Zido->SourceBitmap();
    QCOMPARE(QSize(Source.Width(), Source.Height()), Area.size());
    int Wrong = 0;
    for (int y = 0; y < Source.Height(); ++y)
      for (int x = 0; x < Source.Width(); ++x) {
        const TPixel24 P = Source.Pixel(x, y);
        Wrong += Decode(qRgb(P.R, P.G, P.B)) != Area.topLeft() + QPoint(x, y);
      }
    QCOMPARE(Wrong, 0);
  }

  // After a right drag the view frame no longer sits on its capture; a left
  // press elsewhere on it must start the capture frame under the pointer,
  // and the pointer must stay where it was pressed.
  void ALeftDragAfterARightDragStartsUnderThePointer() {
    QScreen* S = QGuiApplication::primaryScreen();
    Capture(S, 100);
    if (QTest::currentTestFailed()) return;
    const QPoint Was = Zido->pos();
    const QPoint From = Zido->pos() + Zido->ImageCentre();
    // Each step waits until the program has taken in the one before: a move
    // that overtakes the press is no drag at all.
    Xdo(MoveTo(ToDevice(From)));
    QTRY_VERIFY(Zido->underMouse());
    Xdo({"mousedown", "3"});
    QTRY_VERIFY(QGuiApplication::mouseButtons() & Qt::RightButton);
    for (QPoint Step : {QPoint(-30, 20), QPoint(-60, 40)}) {
      Xdo(MoveTo(ToDevice(From + Step)));
      QTRY_COMPARE(Zido->pos(), Was + Step);
    }
    Xdo({"mouseup", "3"});
    QTRY_VERIFY(!(QGuiApplication::mouseButtons() & Qt::RightButton));
    const QString Placed = SettlesWithin(5000, [&] { return PlacementFaults(*Zido); });
    if (!Placed.isEmpty()) qWarning().noquote() << "view frame after the right drag:" << Placed;

    // Pressed off the image centre, away from the grips and close buttons.
    const QPoint Press = Zido->pos() + Zido->ImageCentre() + QPoint(20, 10);
    QSignalSpy Grabbed(Zido.get(), &TFormZidoFrame01::Grabbed);
    Xdo(MoveTo(ToDevice(Press)));
    QTRY_VERIFY(Zido->underMouse());
    Xdo({"mousedown", "1"});
    QTRY_VERIFY(Cap->isVisible());
    QTRY_COMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(Cap.get()));
    QVERIFY2((DevicePointer() - ToDevice(Press)).manhattanLength() <= 1, "the pointer stays where it was pressed");
    QVERIFY2((Cap->GetCaptureCenter() - Press).manhattanLength() <= 1, "the capture frame comes up under the pointer");
    const QPoint To = Press + QPoint(35, -25);
    Xdo(MoveTo(ToDevice(To)));
    QTRY_VERIFY((Cap->GetCaptureCenter() - To).manhattanLength() <= 2);
    Xdo({"mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(Grabbed.count(), 1, 5000);
    QVERIFY2((Cap->GetCaptureCenter() - To).manhattanLength() <= 2,
             qPrintable(QStringLiteral("the capture centre is (%1, %2), the pointer was released at (%3, %4)")
                            .arg(Cap->GetCaptureCenter().x()).arg(Cap->GetCaptureCenter().y()).arg(To.x()).arg(To.y())));
  }

  // The whole primary monitor, converted, pixel for pixel; only the notice
  // box near the pointer differs.
  void FullScreenConversionShowsEveryDevicePixel() {
    Zido->hide();
    QScreen* S = QGuiApplication::primaryScreen();
    const QPoint Corner = S->geometry().topLeft() + QPoint(30, 30);
    Xdo(MoveTo(ToDevice(Corner)));
    // Nothing of the program's left over the coded picture (it covers all
    // but the monitor's last logical row, and may round off its last column).
    const QRect Coded = QRect(S->geometry().topLeft(), ScreenShot(S).size()).adjusted(0, 0, -2, -int(std::ceil(S->devicePixelRatio())) - 1);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsCode(S, Coded), 5000);
    const QImage Before = ScreenShot(S);
    TFormFullScreenConvert Full(Host);
    Full.ShowConverted({QStringLiteral("フィルター"), QStringLiteral("テスト")}, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&Full));
    QCOMPARE(QSize(Full.ConvertedShot().Width(), Full.ConvertedShot().Height()), Before.size());
    // The box: 192 x 100 logical pixels below right of the pointer, with its
    // white outline; a generous margin round it.
    const qreal R = S->devicePixelRatio();
    const QRect Box = QRect(QPoint(0, 0), (QSizeF(30 + 16 + 192 + 4, 30 + 16 + 100 + 4) * R).toSize());
    // Inside the box, well away from its text: the converted pixel darkened.
    const QPoint Inside = (QPointF(Corner - S->geometry().topLeft() + QPoint(16 + 150, 16 + 90)) * R).toPoint();
    // Checked once the window system has put the picture on the screen.
    const QString Faults = SettlesWithin(5000, [&]() -> QString {
      const QImage After = ScreenShot(S);
      if (After.size() != Before.size()) return QStringLiteral("the monitor changed size");
      int Wrong = 0;
      QString FirstWrong;
      for (int y = 0; y < After.height(); ++y)
        for (int x = 0; x < After.width(); ++x) {
          if (Box.contains(x, y)) continue;
          if (After.pixel(x, y) != Inverted(Before.pixel(x, y)) && Wrong++ == 0) FirstWrong = QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
      if (Wrong != 0) return QString::number(Wrong) + QStringLiteral(" pixels wrong, the first at ") + FirstWrong;
      const QRgb Want = Inverted(Before.pixel(Inside));
      const QRgb Got = After.pixel(Inside);
      if (qRed(Got) != qRed(Want) / 4 || qGreen(Got) != qGreen(Want) / 4 || qBlue(Got) != qBlue(Want) / 4)
        return QStringLiteral("the notice box does not keep its logical place or does not darken the picture");
      return {};
    });
    QVERIFY2(Faults.isEmpty(), qPrintable(Faults));
    Xdo({"key", "a"});
    QTRY_VERIFY(!Full.isVisible());
  }

  void cleanupTestCase() {
    Zido.reset();
    Cap.reset();
    Coded.clear();
  }
};

QTEST_MAIN(DpiDisplayTest)
#include "DpiDisplayTest.moc"
