// The first start of the real program, driven as a person would with the
// keyboard through xdotool: the wizard, the flicker test with its circles
// read from the screen, and hvw.ini afterwards.

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "common/MemIniFile.h"

namespace {

bool Xdo(const QStringList& Args) { return QProcess::execute(QStringLiteral("xdotool"), Args) == 0; }

bool WindowShown(const QString& Name) {
  QProcess P;
  P.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", Name});
  P.waitForFinished(5000);
  return P.exitCode() == 0 && !P.readAllStandardOutput().trimmed().isEmpty();
}

// The window with the keyboard focus, by name.
QString ActiveWindowName() {
  QProcess P;
  P.start(QStringLiteral("xdotool"), {"getactivewindow", "getwindowname"});
  P.waitForFinished(5000);
  return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
}

QRgb ScreenPixel(QPoint Global) {
  return QGuiApplication::primaryScreen()->grabWindow(0, Global.x(), Global.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
}

void Keys(const QString& Key, int Times = 1) {
  for (int i = 0; i < Times; ++i) QVERIFY(Xdo({"key", "--delay", "20", Key}));
}

}  // namespace

class CBChkProcessTest : public QObject {
  Q_OBJECT
  QTemporaryDir Runtime;

  void Start(QProcess& App, const QString& Config) {
    QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
    E.insert(QStringLiteral("XDG_CONFIG_HOME"), Config);
    E.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
    App.setProcessEnvironment(E);
    App.start(QStringLiteral(HV_VIRIDOR_PATH), {});
    QVERIFY(App.waitForStarted());
  }

 private slots:
  void AWholeTestByKeyboardStoresTheType() {
    QTemporaryDir Config;
    QProcess App;
    Start(App, Config.path());
    const QString Settings = Config.path() + QStringLiteral("/Corvana/viridor/1.5/hvw.ini");
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindowName(), QStringLiteral("色覚異常タイプ判別"), 15000);
    // A button pressed with Return clicks after a short animation: wait
    // for each page as a person would.
    Keys("Return");  // 簡易判別へ has the focus
    QTest::qWait(400);
    Keys("alt+n");
    QTest::qWait(400);
    Keys("alt+n");
    QTest::qWait(400);
    QVERIFY2(!WindowShown(QStringLiteral("色覚特性の測定")), "no flicker before the start button");
    Keys("alt+m");
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindowName(), QStringLiteral("色覚特性の測定"), 10000);
    // "G/W", 150 steps up from the bottom: ratio 1.5. The circles sit around
    // the middle of the screen and show white 120 and green 180 in turn.
    Keys("Up", 150);
    QTest::qWait(200);
    const QRect Screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint Top = Screen.center() + QPoint(1, 1) - QPoint(0, 60);
    QSet<QRgb> Seen;
    for (int i = 0; i < 40; ++i) {
      Seen.insert(ScreenPixel(Top));
      QTest::qWait(17);
    }
    QCOMPARE(Seen, (QSet<QRgb>{qRgb(120, 120, 120) & 0xFFFFFF, qRgb(0, 180, 0) & 0xFFFFFF}));
    Keys("Right", 6);
    QTest::qWait(300);
    Keys("Return");  // 完了 on the closing page
    QTRY_VERIFY_WITH_TIMEOUT(!WindowShown(QStringLiteral("色覚特性の測定")), 10000);
    QVERIFY(!QFileInfo::exists(Settings));
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindowName(), QStringLiteral("色覚異常タイプ判別"), 10000);
    Keys("Return");  // 完了 on the result page
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Settings), 10000);
    const hv::TMemIniFile Ini = hv::TMemIniFile::FromFile(Settings.toStdString());
    // Only "G/W" was matched: undeterminable, which keeps the second type.
    QCOMPARE(Ini.ReadString("ColorBlindType", "ColorBlindType", ""), std::string("1"));
    QVERIFY(Ini.ValueExists("Proxy", "ProxyPort"));
    QVERIFY(Ini.ValueExists("Main", "CapFrameAlphaBlendValue"));
    App.kill();
    App.waitForFinished(5000);
  }

  void CancellingTheWizardTellsWhereTheCheckLives() {
    QTemporaryDir Config;
    QProcess App;
    Start(App, Config.path());
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindowName(), QStringLiteral("色覚異常タイプ判別"), 15000);
    Keys("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(!WindowShown(QStringLiteral("色覚異常タイプ判別")), 10000);
    QTest::qWait(300);
    QVERIFY2(!WindowShown(QStringLiteral("Huevia Zari")), "the message comes before the main window");
    Keys("Return");  // the information box
    QTRY_VERIFY_WITH_TIMEOUT(WindowShown(QStringLiteral("Huevia Zari")), 10000);
    QVERIFY(!QFileInfo::exists(Config.path() + QStringLiteral("/Corvana/viridor/1.5/hvw.ini")));
    App.kill();
    App.waitForFinished(5000);
  }

  // However long the user stays in the first start's wizard, the main window
  // then opens 20 pixels from the top and right of the work area, its frame
  // counted.
  void AfterALongWizardTheWindowOpensAtTheTopRight() {
    QTemporaryDir Config;
    QProcess App;
    Start(App, Config.path());
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindowName(), QStringLiteral("色覚異常タイプ判別"), 15000);
    QTest::qWait(6000);
    Keys("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(!WindowShown(QStringLiteral("色覚異常タイプ判別")), 10000);
    QTest::qWait(300);
    Keys("Return");  // the information box
    QTRY_VERIFY_WITH_TIMEOUT(WindowShown(QStringLiteral("^Huevia Zari$")), 10000);
    QTest::qWait(1500);  // as the window manager left it
    QProcess Find;
    Find.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Huevia Zari$"});
    Find.waitForFinished(5000);
    const QString Window = QString::fromLatin1(Find.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    // The client's place on the screen, as xwininfo tells it.
    QProcess Info;
    Info.start(QStringLiteral("xwininfo"), {"-id", Window});
    Info.waitForFinished(5000);
    QMap<QString, int> Geometry;
    for (const QByteArray& Line : Info.readAllStandardOutput().split('\n'))
      if (const int Colon = Line.indexOf(':'); Colon > 0) Geometry[QString::fromLatin1(Line.left(Colon).trimmed())] = Line.mid(Colon + 1).trimmed().toInt();
    QProcess Extents;
    Extents.start(QStringLiteral("xprop"), {"-id", Window, "_NET_FRAME_EXTENTS"});
    Extents.waitForFinished(5000);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList Frame = QString::fromLatin1(Extents.readAllStandardOutput()).section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QCOMPARE(Frame.size(), 4);
    const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
    const int OuterTop = Geometry.value(QStringLiteral("Absolute upper-left Y")) - Frame[2].trimmed().toInt();
    const int OuterRight = Geometry.value(QStringLiteral("Absolute upper-left X")) + Geometry.value(QStringLiteral("Width")) + Frame[1].trimmed().toInt();
    QCOMPARE(OuterTop, Work.top() + 20);
    QCOMPARE(OuterRight, Work.left() + Work.width() - 20);
    App.kill();
    App.waitForFinished(5000);
  }
};

QTEST_MAIN(CBChkProcessTest)
#include "CBChkProcessTest.moc"
