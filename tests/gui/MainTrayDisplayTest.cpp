// The main window and its tray icon on a real display: with a tray host
// (trayer) a stored FormMain/Visible=0 hides the window and a double-click
// on the icon brings it back; without any tray host the window stays shown
// and the user is told once.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include "BoxAnswers.h"
#include "app/ui/CoolTrayIcon.h"
#include "app/ui/FormMain.h"
#include "app/ui/TrayNotice.h"
#include "radar/ui/FormNoticeMark.h"
#include "common/MemIniFile.h"
#include "common/ui/MessageBox.h"
#include "platform/Files.h"

using namespace hv;

namespace {

const QString NoTrayText = QStringLiteral("通知領域（タスクトレイ）が見つからないため、メインウィンドウを表示したままにします。");

void XDoTool(const QStringList& Args) {
  QProcess P;
  P.start(QStringLiteral("xdotool"), Args);
  P.waitForFinished(5000);
}

}  // namespace

class MainTrayDisplayTest : public QObject {
  Q_OBJECT
  TBoxAnswers Boxes_;
  QTemporaryDir Config, Runtime;
  QProcess Trayer_;

  void WriteSettings(bool Visible) {
    TMemIniFile Ini;
    Ini.WriteString("AppInfo", "Version", "1.5.0.0");
    Ini.WriteInteger("FormMain", "Left", 900);
    Ini.WriteInteger("FormMain", "Top", 40);
    Ini.WriteBool("FormMain", "Visible", Visible);
    QVERIFY(!WriteIniFile(QDir(UserDataDir()).filePath(QStringLiteral("hvw.ini")), Ini));
  }
  void StartTrayer() {
    Trayer_.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--widthtype"),
                                             QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120"),
                                             QStringLiteral("--heighttype"), QStringLiteral("pixel"), QStringLiteral("--height"),
                                             QStringLiteral("32")});
    QVERIFY(Trayer_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
  }
  static void ShowAndWait(TFormMain& Main) {
    Main.RestoreWindowPositions();
    Main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main));
  }
  void StopTrayer() {
    if (Trayer_.state() == QProcess::NotRunning) return;
    Trayer_.terminate();
    if (!Trayer_.waitForFinished(3000)) Trayer_.kill();
    Trayer_.waitForFinished();
  }

 private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
  }
  void cleanup() { StopTrayer(); }

  void StoredHiddenWindowHidesBehindTheTray() {
    StartTrayer();
    WriteSettings(false);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    Main.RestoreWindowPositions();
    Main.show();
    QTRY_VERIFY_WITH_TIMEOUT(!Main.isVisible(), 5000);
    QVERIFY(!Main.Action(QStringLiteral("ActionShowZidoController"))->isChecked());
    TCoolTrayIcon& Icon = Main.TrayNotice().CoolTrayIcon();
    QTRY_VERIFY_WITH_TIMEOUT(Icon.Geometry().width() > 0, 10000);

    // A double-click on the icon brings the window back and never counts
    // as a click (a click would end a blink).
    Main.SetTrayBlink(true);
    QSignalSpy Clicks(&Icon, &TCoolTrayIcon::Click);
    const QPoint C = Icon.Geometry().center();
    XDoTool({QStringLiteral("mousemove"), QString::number(C.x()), QString::number(C.y())});
    QTest::qWait(100);
    XDoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("60"),
             QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(Main.isVisible(), 5000);
    QVERIFY(Main.Action(QStringLiteral("ActionShowZidoController"))->isChecked());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 300);
    QCOMPARE(Clicks.count(), 0);

    // And once more: hidden again.
    XDoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("60"),
             QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(!Main.isVisible(), 5000);
    // Shown again through the menu action, the icon is the normal one.
    Main.Action(QStringLiteral("ActionShowZidoController"))->trigger();
    QTRY_VERIFY(Main.isVisible());
    QVERIFY(!Main.TrayNotice().TrayBlinking());
    QCOMPARE(Icon.IconList(), &Main.TrayNotice().ImageListTrayIcon2());
    Main.close();
  }

  void MinimisedByTheWindowManagerOneDoubleClickRestores() {
    StartTrayer();
    WriteSettings(true);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    ShowAndWait(Main);
    QAction* Controller = Main.Action(QStringLiteral("ActionShowZidoController"));
    QVERIFY(Controller->isChecked());
    // The window manager may still be taking the new window in: asked again
    // until it minimises it.
    for (int Try = 0; Try < 10 && !Main.isMinimized(); ++Try) {
      XDoTool({QStringLiteral("windowminimize"), QString::number(Main.winId())});
      if (QTest::qWaitFor([&] { return Main.isMinimized(); }, 1000)) break;
    }
    QVERIFY(Main.isMinimized());
    QVERIFY(!Controller->isChecked());
    emit Main.TrayNotice().DblClick();
    QTRY_VERIFY_WITH_TIMEOUT(!Main.isMinimized() && Main.isVisible(), 5000);
    QVERIFY(Controller->isChecked());
    Main.close();
  }

  void ARadarNoticeBringsTheWindowBackFromTheTray() {
    StartTrayer();
    WriteSettings(true);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    ShowAndWait(Main);
    Main.SetSoundAlarm(false);
    struct {
      int Method;
      bool Back;
    } Cases[] = {{1, true}, {0, false}, {2, false}, {3, false}};
    for (const auto& C : Cases) {
      Main.SetNoticeShowMethod(C.Method);
      emit Main.TrayNotice().DblClick();  // into the tray
      QTRY_VERIFY_WITH_TIMEOUT(!Main.isVisible(), 5000);
      Main.HandleRadarNotice();
      QTest::qWait(300);
      QCOMPARE(Main.isVisible(), C.Back);
      QCOMPARE(Main.Action(QStringLiteral("ActionShowZidoController"))->isChecked(), C.Back);
      Main.SetTrayBlink(false);
      Main.NoticeMark().hide();
      if (!C.Back) emit Main.TrayNotice().DblClick();
      QTRY_VERIFY_WITH_TIMEOUT(Main.isVisible(), 5000);
    }
    Main.close();
  }

  void WithoutATrayTheWindowStaysAndSaysSoOnce() {
    QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 5000);
    WriteSettings(false);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    Boxes_.SetNext(QMessageBox::Ok);
    Main.RestoreWindowPositions();
    Main.show();
    QTRY_COMPARE_WITH_TIMEOUT(Boxes_.Last(), NoTrayText, 5000);
    QTest::qWait(300);
    QVERIFY(Main.isVisible());
    // Hiding it through the menu is refused the same way, without a second box.
    Boxes_.SetNext(QMessageBox::Ok);
    MessageBox::Information(nullptr, QStringLiteral("marker"));
    QAction* Controller = Main.Action(QStringLiteral("ActionShowZidoController"));
    Controller->trigger();
    QTest::qWait(300);
    QVERIFY(Main.isVisible());
    QVERIFY(Controller->isChecked());
    QCOMPARE(Boxes_.Last(), QStringLiteral("marker"));
    Main.close();
  }

  void LosingTheTrayWhileHiddenBringsTheWindowBack() {
    StartTrayer();
    WriteSettings(false);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    Main.RestoreWindowPositions();
    Main.show();
    QTRY_VERIFY_WITH_TIMEOUT(!Main.isVisible(), 5000);
    Boxes_.SetNext(QMessageBox::Ok);
    StopTrayer();
    QTRY_VERIFY_WITH_TIMEOUT(Main.isVisible(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Boxes_.Last(), NoTrayText, 3000);
    Main.close();
  }
};

QTEST_MAIN(MainTrayDisplayTest)
#include "MainTrayDisplayTest.moc"
