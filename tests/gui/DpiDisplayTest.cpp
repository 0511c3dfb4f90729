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

class THost : public IZidoHost {
 public:
  TCustomFilter* Filter = nullptr;
  TFormCapFrame01* Cap = nullptr;
  TCustomFilter* CurrentFilter() const override { return Filter; }
  int GetZoom() const override { return Cap->Magnification(); }
  void SetZoom(int Percent) override { Cap->SetMagnification(Percent); }
  void StepFilter(int) override {}
  void CloseZidoFrame() override {}
};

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
  THost Host;
  std::unique_ptr<TFormCapFrame01> Cap;
  std::unique_ptr<TFormZidoFrame01> Zido;

  // A capture of 120 x 90 (logical) in the middle of Monitor with a real
  // left drag, at Percent; the view frame is shown when this returns.
  void Capture(QScreen* Monitor, int Percent, QPoint Offset = {}) {
    const QPoint Middle = Monitor->geometry().center();
    // The view frame stays shown when it changes monitor and zoom: it
    // follows the new monitor's scale as it is.
    Cap->SetMagnification(Percent);
    QCOMPARE(Cap->Magnification(), Percent);
    Zido->PlaceAt(Middle - QPoint(60, 40));
    Zido->show();
    Zido->raise();
    QVERIFY(QTest::qWaitForWindowExposed(Zido.get()));
    QTest::qWait(300);
    QSignalSpy Grabbed(Zido.get(), &TFormZidoFrame01::Grabbed);
    const QPoint Press = Zido->pos() + Zido->ImageCentre();
    Xdo(MoveTo(ToDevice(Press)) << "mousedown" << "1");
    QTRY_VERIFY(Cap->isVisible());
    QTest::qWait(200);
    Xdo(MoveTo(ToDevice(Middle + Offset)) << "sleep" << "0.2" << "mouseup" << "1");
    QVERIFY(Grabbed.wait(5000));
    QVERIFY(QTest::qWaitForWindowExposed(Zido.get()));
    QTest::qWait(400);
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
  // device pixel (x, y) x Percent / 100 of the image rectangle.
  void CheckShown(QScreen* Monitor, int Percent) {
    const TBitmap24& Source = Zido->SourceBitmap();
    const QImage Shot = ScreenShot(Monitor);
    const QPoint MonitorOrigin = Monitor->geometry().topLeft();
    const qreal R = Zido->devicePixelRatioF();
    QCOMPARE(R, Monitor->devicePixelRatio());  // the view frame follows its monitor
    const QPoint Window = DeviceOrigin(*Zido) - MonitorOrigin;
    const QRect Image = Zido->ImageRect();
    // The image rectangle on screen, and the part of it the picture fills.
    const QRect DeviceImage(Window + (QPointF(Image.topLeft()) * R).toPoint(),
                            Window + (QPointF(Image.bottomRight() + QPoint(1, 1)) * R).toPoint() - QPoint(1, 1));
    const QRect Picture = QRect(DeviceImage.topLeft(), QSize(Source.Width(), Source.Height()) * Percent / 100).intersected(DeviceImage);
    QVERIFY2(DeviceImage.width() - Picture.width() <= 1 && DeviceImage.height() - Picture.height() <= 1,
             "the picture fills the image rectangle");
    QVERIFY(Shot.rect().contains(Picture));
    const QPoint First = Decode(qRgb(Source.Pixel(0, 0).R, Source.Pixel(0, 0).G, Source.Pixel(0, 0).B));
    const int Step = Percent / 100;
    int Wrong = 0;
    QString FirstWrong;
    for (int y = Picture.top(); y <= Picture.bottom(); ++y)
      for (int x = Picture.left(); x <= Picture.right(); ++x) {
        const QPoint Shown = Decode(Inverted(Shot.pixel(x, y)));
        const QPoint Want = First + QPoint((x - Picture.left()) / Step, (y - Picture.top()) / Step);
        if (Shown != Want && Wrong++ == 0)
          FirstWrong = QStringLiteral("screen (%1, %2) shows (%3, %4), not (%5, %6)")
                           .arg(x).arg(y).arg(Shown.x()).arg(Shown.y()).arg(Want.x()).arg(Want.y());
      }
    // HV_DPI_SHOTS=folder keeps what was checked, to look at.
    if (qEnvironmentVariableIsSet("HV_DPI_SHOTS"))
      Shot.copy(Picture.adjusted(-40, -40, 40, 40)).save(qEnvironmentVariable("HV_DPI_SHOTS") + QStringLiteral("/shown-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY2(Wrong == 0, qPrintable(QString::number(Wrong) + QStringLiteral(" pixels wrong; ") + FirstWrong));
  }

  // The frame keeps its logical size: the left line is 5 logical pixels,
  // dark with a yellow middle line (logical column 2).
  void CheckFrameLine(QScreen* Monitor) {
    const QImage Shot = ScreenShot(Monitor);
    const qreal R = Zido->devicePixelRatioF();
    const QPoint Window = DeviceOrigin(*Zido) - Monitor->geometry().topLeft();
    const int Row = Window.y() + int((Zido->ImageRect().top() + 20) * R);
    const QRgb Dark = qRgb(0x30, 0x34, 0x3c), Yellow = qRgb(0xff, 0xd2, 0x1f);
    const int Last = int(std::floor(5 * R)) - 1;
    QCOMPARE(Shot.pixel(Window.x(), Row), Dark);
    QCOMPARE(Shot.pixel(Window.x() + int(std::floor(2 * R)), Row), Yellow);
    QCOMPARE(Shot.pixel(Window.x() + int(std::floor(3 * R)) - 1, Row), Yellow);
    QCOMPARE(Shot.pixel(Window.x() + Last, Row), Dark);
  }

 private slots:
  void initTestCase() {
    for (QScreen* S : QGuiApplication::screens()) {
      qInfo().noquote() << "monitor" << S->name() << S->geometry() << "ratio" << S->devicePixelRatio()
                        << (S == QGuiApplication::primaryScreen() ? "primary" : "");
      Coded.push_back(std::make_unique<TCodedWindow>(S));
      Coded.back()->show();
      QVERIFY(QTest::qWaitForWindowExposed(Coded.back().get()));
    }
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
    CheckShown(S, Percent);
    CheckFrameLine(S);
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
    const QPoint Was = Zido->pos();
    const QPoint From = Zido->pos() + Zido->ImageCentre();
    // Each step given time to arrive: on a busy machine a move that
    // overtakes the press is no drag at all.
    Xdo(MoveTo(ToDevice(From)));
    QTest::qWait(300);
    Xdo({"mousedown", "3"});
    QTest::qWait(300);
    Xdo(MoveTo(ToDevice(From + QPoint(-30, 20))));
    QTest::qWait(150);
    Xdo(MoveTo(ToDevice(From + QPoint(-60, 40))));
    QTest::qWait(300);
    Xdo({"mouseup", "3"});
    QTRY_COMPARE(Zido->pos(), Was + QPoint(-60, 40));
    QTest::qWait(300);

    // Pressed off the image centre, away from the grips and close buttons.
    const QPoint Press = Zido->pos() + Zido->ImageCentre() + QPoint(20, 10);
    QSignalSpy Grabbed(Zido.get(), &TFormZidoFrame01::Grabbed);
    Xdo(MoveTo(ToDevice(Press)) << "mousedown" << "1");
    QTRY_VERIFY(Cap->isVisible());
    QTest::qWait(200);
    QVERIFY2((DevicePointer() - ToDevice(Press)).manhattanLength() <= 1, "the pointer stays where it was pressed");
    QVERIFY2((Cap->GetCaptureCenter() - Press).manhattanLength() <= 1, "the capture frame comes up under the pointer");
    const QPoint To = Press + QPoint(35, -25);
    Xdo(MoveTo(ToDevice(To)) << "sleep" << "0.2" << "mouseup" << "1");
    QVERIFY(Grabbed.wait(5000));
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
    QTest::qWait(500);
    const QImage Before = ScreenShot(S);
    TFormFullScreenConvert Full(Host);
    Full.ShowConverted({QStringLiteral("フィルター"), QStringLiteral("テスト")}, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&Full));
    QTest::qWait(500);
    QCOMPARE(QSize(Full.ConvertedShot().Width(), Full.ConvertedShot().Height()), Before.size());
    const QImage After = ScreenShot(S);
    QCOMPARE(After.size(), Before.size());
    // The box: 192 x 100 logical pixels below right of the pointer, with its
    // white outline; a generous margin round it.
    const qreal R = S->devicePixelRatio();
    const QRect Box = QRect(QPoint(0, 0), (QSizeF(30 + 16 + 192 + 4, 30 + 16 + 100 + 4) * R).toSize());
    int Wrong = 0, Darkened = 0;
    QString FirstWrong;
    for (int y = 0; y < After.height(); ++y)
      for (int x = 0; x < After.width(); ++x) {
        if (Box.contains(x, y)) continue;
        if (After.pixel(x, y) != Inverted(Before.pixel(x, y)) && Wrong++ == 0)
          FirstWrong = QStringLiteral("(%1, %2)").arg(x).arg(y);
      }
    QVERIFY2(Wrong == 0, qPrintable(QString::number(Wrong) + QStringLiteral(" pixels wrong, the first at ") + FirstWrong));
    // Inside the box, well away from its text: the converted pixel darkened.
    const QPoint Inside = (QPointF(Corner - S->geometry().topLeft() + QPoint(16 + 150, 16 + 90)) * R).toPoint();
    const QRgb Want = Inverted(Before.pixel(Inside));
    const QRgb Got = After.pixel(Inside);
    Darkened = qRed(Got) == qRed(Want) / 4 && qGreen(Got) == qGreen(Want) / 4 && qBlue(Got) == qBlue(Want) / 4;
    QVERIFY2(Darkened, "the notice box keeps its logical place and darkens the picture");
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
