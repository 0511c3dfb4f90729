// The view frame and the capture frame on two monitors of different scales
// (Xorg with the dummy driver, QT_SCREEN_SCALE_FACTORS): a window follows
// the scale of the monitor it is on, however it got there. Every monitor
// shows the coded picture, so the view frame's picture is checked device
// pixel by device pixel: at 100 % one grabbed pixel is one pixel of the
// monitor, at 200 % a block of 2 x 2, and the frame keeps its logical size.

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "CodedPicture.h"
#include "platform/Screen.h"
#include "zido/ui/CapFrame.h"
#include "zido/ui/ZidoFrame.h"
#include "zido/ui/ZidoHost.h"

using namespace hv;

namespace {

// A capture frame and its view frame, through Filter.
struct TFrames {
  TZidoTestHost Host;
  TFormCapFrame01 Cap;
  std::unique_ptr<TFormZidoFrame01> Zido;
  explicit TFrames(TCustomFilter& Filter) {
    Host.Filter = &Filter;
    Host.Cap = &Cap;
    Zido = std::make_unique<TFormZidoFrame01>(Host, Cap);
    Cap.SetZidoFrame(Zido.get());
  }
};

// The monitor of scale 1 and one of another scale, or nothing.
std::pair<QScreen*, QScreen*> MonitorsOneAndOther() {
  QScreen *One = nullptr, *Other = nullptr;
  for (QScreen* S : QGuiApplication::screens()) (S->devicePixelRatio() == 1 ? One : Other) = S;
  return {One, Other};
}

// Everything wrong with the shown view frame on the monitor it is on now:
// its scale and device size, its picture pixel by pixel, its frame line.
QString ShownFaults(TFormZidoFrame01& Zido, int Percent) {
  const QSize Logical(120 * Percent / 100 + 10, 90 * Percent / 100 + 58);
  if (Zido.size() != Logical)
    return QStringLiteral("%1 x %2 logical pixels, not %3 x %4").arg(Zido.width()).arg(Zido.height()).arg(Logical.width()).arg(Logical.height());
  QScreen* S = Zido.screen();
  const qreal R = S->devicePixelRatio();
  if (Zido.devicePixelRatioF() != R)
    return QStringLiteral("drawn at scale %1 on a monitor of scale %2").arg(Zido.devicePixelRatioF()).arg(R);
  const QSize Want = (QSizeF(Zido.size()) * R).toSize(), Got = DeviceSize(Zido);
  if (Got != Want)
    return QStringLiteral("%1 x %2 device pixels for %3 x %4 logical ones at scale %5")
        .arg(Got.width()).arg(Got.height()).arg(Zido.width()).arg(Zido.height()).arg(R);
  const QImage Shot = ScreenShot(S);
  const QPoint Window = DeviceOrigin(Zido) - S->geometry().topLeft();
  const QRect Image = Zido.ImageRect();
  const QRect DeviceImage(Window + (QPointF(Image.topLeft()) * R).toPoint(),
                          Window + (QPointF(Image.bottomRight() + QPoint(1, 1)) * R).toPoint() - QPoint(1, 1));
  // Below the top corner pieces and above the bottom ones (34 logical rows each).
  const QRect Plain(QPoint(DeviceImage.left(), Window.y() + qRound(34 * R)),
                    QPoint(DeviceImage.right(), Window.y() + qRound((Zido.height() - 34) * R) - 1));
  QString Faults = ViewPictureFaults(Shot, DeviceImage, Plain, Zido.SourceBitmap(), Percent);
  // HV_DPI_SHOTS=folder keeps what was checked, to look at.
  if (!Faults.isEmpty() && qEnvironmentVariableIsSet("HV_DPI_SHOTS"))
    Shot.copy(QRect(Window, DeviceSize(Zido)).adjusted(-20, -20, 20, 20))
        .save(qEnvironmentVariable("HV_DPI_SHOTS") + QStringLiteral("/moved-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
  if (Faults.isEmpty()) Faults = FrameLineFaults(Shot, Window, Window.y() + int((Image.top() + 20) * R), R);
  return Faults;
}

}  // namespace

class ZidoMoveScaleTest : public QObject {
  Q_OBJECT
  std::vector<std::unique_ptr<TCodedWindow>> Coded;
  TInvertFilter Invert;

  // A view frame holding a grab of 120 x 90 logical pixels in the middle of
  // Monitor at Percent, placed there and shown (120 x Percent / 100 + 10 by
  // 90 x Percent / 100 + 58 logical pixels with its frame).
  void ShowGrabbedOn(QScreen* Monitor, int Percent, TFormCapFrame01& Cap, TFormZidoFrame01& Zido) {
    Cap.resize(120 + 2 * CapFrameGeometry::Edge, 90 + 2 * CapFrameGeometry::Edge);
    Cap.CenterOn(Monitor->geometry().center());
    Cap.SetMagnification(Percent);
    Zido.PlaceAt(Monitor->geometry().center());
    // Windows of an earlier case may still be on the screen there.
    QTRY_VERIFY(ShowsCode(Monitor, Monitors::DeviceRect(Cap.GetCaptureRect())));
    Zido.GrabScreen(Cap.GetCaptureRect());
    QCOMPARE(Zido.SourceBitmap().Width(), qRound(120 * Monitor->devicePixelRatio()));
    Zido.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Zido));
    QTRY_COMPARE(Zido.screen(), Monitor);
    const QString Faults = SettlesWithin(5000, [&] { return ShownFaults(Zido, Percent); });
    QVERIFY2(Faults.isEmpty(), qPrintable(QStringLiteral("before the move: ") + Faults));
  }

 private slots:
  void initTestCase() {
    ShowCodedOnEveryMonitor(Coded);
  }

  // Moved while shown, by the program (PlaceAt) or by the window manager
  // (as when the user drags it or a tool moves it): the picture keeps its
  // grabbed device pixels, one to one at 100 %, on the new monitor too,
  // and the frame keeps its logical size.
  void AShownFrameFollowsTheScaleOfItsNewMonitor_data() {
    QTest::addColumn<bool>("FromOne");
    QTest::addColumn<bool>("ByWindowManager");
    QTest::addColumn<int>("Percent");
    for (bool ByWindowManager : {true, false})
      for (bool FromOne : {true, false})
        for (int Percent : {100, 200})
          QTest::addRow("%s, %s, %d %%", ByWindowManager ? "window manager" : "program", FromOne ? "scale 1 to other" : "other to scale 1",
                        Percent)
              << FromOne << ByWindowManager << Percent;
  }

  void AShownFrameFollowsTheScaleOfItsNewMonitor() {
    QFETCH(bool, FromOne);
    QFETCH(bool, ByWindowManager);
    QFETCH(int, Percent);
    auto [One, Other] = MonitorsOneAndOther();
    if (One == nullptr || Other == nullptr) QSKIP("needs monitors of scale 1 and of another scale");
    QScreen* From = FromOne ? One : Other;
    QScreen* To = FromOne ? Other : One;
    TFrames Frames(Invert);
    TFormCapFrame01& Cap = Frames.Cap;
    TFormZidoFrame01& Zido = *Frames.Zido;
    ShowGrabbedOn(From, Percent, Cap, Zido);
    if (QTest::currentTestFailed()) return;
    const QSize Logical = Zido.size();
    if (ByWindowManager) {
      // A monitor's corner is not scaled: 60 device pixels in from it.
      const QPoint Device = To->geometry().topLeft() + QPoint(60, 60);
      QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                 {"windowmove", QString::number(Zido.winId()), QString::number(Device.x()), QString::number(Device.y())}),
               0);
    } else {
      Zido.PlaceAt(To->geometry().center());
    }
    QTRY_COMPARE(Zido.screen(), To);
    const QString Faults = SettlesWithin(5000, [&] { return ShownFaults(Zido, Percent); });
    QVERIFY2(Faults.isEmpty(), qPrintable(QStringLiteral("after the move: ") + Faults));
    QCOMPARE(Zido.size(), Logical);
    QVERIFY(To->geometry().contains(Zido.geometry()));
  }

  // Never shown before, placed on a monitor whose scale differs from the
  // primary's and shown there: its logical size at that monitor's scale.
  // Also when its native window was made beforehand, on the primary where
  // the frame starts (as anything asking for its window id does): then the
  // window system hands back the size worked out at the primary's scale.
  void AFrameFirstShownOffThePrimaryHasItsLogicalSize_data() {
    QTest::addColumn<bool>("NativeFirst");
    QTest::addColumn<int>("Percent");
    for (bool NativeFirst : {false, true})
      for (int Percent : {100, 200})
        QTest::addRow("%s, %d %%", NativeFirst ? "native window made first" : "plain", Percent) << NativeFirst << Percent;
  }

  void AFrameFirstShownOffThePrimaryHasItsLogicalSize() {
    QFETCH(bool, NativeFirst);
    QFETCH(int, Percent);
    QScreen* Primary = QGuiApplication::primaryScreen();
    QScreen* Elsewhere = nullptr;
    for (QScreen* S : QGuiApplication::screens())
      if (S->devicePixelRatio() != Primary->devicePixelRatio()) Elsewhere = S;
    if (Elsewhere == nullptr) QSKIP("needs a monitor whose scale differs from the primary's");
    TFrames Frames(Invert);
    TFormCapFrame01& Cap = Frames.Cap;
    TFormZidoFrame01& Zido = *Frames.Zido;
    if (NativeFirst) {
      Zido.winId();
      QCOMPARE(Zido.windowHandle()->screen(), Primary);
    }
    ShowGrabbedOn(Elsewhere, Percent, Cap, Zido);
  }

  // The capture frame follows the pointer across the seam during a drag.
  void TheCaptureFrameFollowsTheScaleOfItsNewMonitor() {
    auto [One, Other] = MonitorsOneAndOther();
    if (One == nullptr || Other == nullptr) QSKIP("needs monitors of scale 1 and of another scale");
    TFormCapFrame01 Cap;
    for (auto [From, To] : {std::pair{One, Other}, std::pair{Other, One}}) {
      Cap.hide();
      Cap.CenterOn(From->geometry().center());
      Cap.show();
      QVERIFY(QTest::qWaitForWindowExposed(&Cap));
      QTRY_COMPARE(Cap.screen(), From);
      QTRY_COMPARE(DeviceSize(Cap), (QSizeF(Cap.size()) * From->devicePixelRatio()).toSize());
      Cap.CenterOn(To->geometry().center());
      QTRY_COMPARE(Cap.screen(), To);
      QTRY_COMPARE_WITH_TIMEOUT(DeviceSize(Cap), (QSizeF(Cap.size()) * To->devicePixelRatio()).toSize(), 3000);
    }
  }

  void cleanupTestCase() { Coded.clear(); }
};

QTEST_MAIN(ZidoMoveScaleTest)
#include "ZidoMoveScaleTest.moc"
