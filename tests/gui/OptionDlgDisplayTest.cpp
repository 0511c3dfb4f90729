// The options dialog on a real display, opened from the real main window:
// every key read and written, the settings pushed into the running
// objects, the proxy entries' checks, the notice picture file and the file
// choosers.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "BoxAnswers.h"
#include "PointerHand.h"
#include "app/ui/FormMain.h"
#include "app/ui/FormOptionDlg.h"
#include "app/ui/HvwDLManager.h"
#include "app/ui/TrayNotice.h"
#include "common/ui/MessageBox.h"
#include "cvcheck/CBChkWizard.h"
#include "cvcheck/ui/CBChkWizDlg.h"
#include "platform/Files.h"
#include "radar/CBBlockChecker.h"
#include "radar/ui/CBRadar.h"
#include "radar/ui/FormNoticeMark.h"
#include "radar/ui/NoticeMarkArtwork.h"
#include "zido/ui/CapFrame.h"

using namespace hv;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray ReadBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Every key the dialog edits, with a value that is not its default.
const char* const AllKeys =
    "[Main]\nCapFrameAlphaBlend=0\nCapFrameAlphaBlendValue=99\n"
    "[ColorBlindType]\nColorBlindType=0\n"
    "[Radar]\nRadarDblClick=0\nRadarSensitivityLevel=4\nRadarCheckMethod=9\n"
    "[RadarNotice]\nRadarSensitivityLevel=1\nRadarNoticeShowMethod=2\nSoundAlarm=0\nSoundAlarmWaveFileName=/tmp/ding.wav\n"
    "[Proxy]\nProxyUseProxyServer=2\nProxyHostName=proxy.example\nProxyPort=3128\n"
    "[AppInfo]\nVersion=1.5.0.0\nVerChkUrl=http://127.0.0.1:1/verup/hvwup.cgi\n";

// One option key: its section and name, the value AllKeys gives it (Changed), and the value OK is
// expected to write when the file lacks the key (Default).
struct TKey {
  const char *Section, *Key, *Changed, *Default;
};
// Lists the same option keys as AllKeys, row for row with its values; the AppInfo entries are left
// out because the tests check them on their own.
const TKey Keys[] = {
    {"Main", "CapFrameAlphaBlend", "0", "1"},
    {"Main", "CapFrameAlphaBlendValue", "99", "170"},
    {"ColorBlindType", "ColorBlindType", "0", "1"},
    {"Radar", "RadarDblClick", "0", "1"},
    {"Radar", "RadarSensitivityLevel", "4", "2"},
    {"Radar", "RadarCheckMethod", "9", "8"},
    {"RadarNotice", "RadarSensitivityLevel", "1", "3"},
    {"RadarNotice", "RadarNoticeShowMethod", "2", "0"},
    {"RadarNotice", "SoundAlarm", "0", "1"},
    {"RadarNotice", "SoundAlarmWaveFileName", "/tmp/ding.wav", ""},
    {"Proxy", "ProxyUseProxyServer", "2", "1"},
    {"Proxy", "ProxyHostName", "proxy.example", ""},
    {"Proxy", "ProxyPort", "3128", "0"},
};

}  // namespace

// All tests share one main window, built in initTestCase and reached through Main. Each test first
// writes the settings file it needs, so the order of the tests does not carry settings from one to
// the next.
class OptionDlgDisplayTest : public QObject {
  Q_OBJECT
  TBoxAnswers Boxes_;
  // Config and Runtime become the XDG directories before the main window is built, so the
  // program's settings land in them; Files holds the pictures and sound files handed to the
  // choosers.
  QTemporaryDir Config, Runtime, Files;
  std::unique_ptr<TFormMain> Main;

  // Reaches the dialog through the main window on each call, so it is usable only between
  // initTestCase and cleanupTestCase.
  TFormOptionDlg& Dlg() { return Main->OptionDlg(); }
  QString SettingsFile() const { return Main->SettingsFileName(); }
  // Replaces the whole file. A failing QVERIFY here returns from this helper only; the calling
  // test goes on.
  void WriteSettings(const char* Text) {
    QFile F(SettingsFile());
    QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Text);
  }
  // Reads the file again on every call, so each check sees what is on disk at that moment.
  TMemIniFile Settings() const { return ReadIniFile(SettingsFile()); }

  // Opens the dialog as the menu does and runs Act once it is shown; Act
  // closes it (or the test fails on the timeout).
  int Openings_ = 0;
  // The timer is set before the trigger because Act is meant to run while the opening is still in
  // progress. The result is true only if Act finished before trigger() returned. Act and Ran are
  // captured by reference, so the lambda must run inside that call.
  bool OpenAnd(const std::function<void()>& Act) {
    bool Ran = false;
    // Numbers each opening so that an earlier opening's guard cannot close a later one. For
    // example, if opening 2's guard fires while opening 3 is shown, 2 differs from Openings_ (3)
    // and nothing happens.
    const int Opening = ++Openings_;
    QTimer::singleShot(0, this, [&, Opening] {
      // If the dialog does not appear within QTRY's timeout, the lambda returns here, Act is
      // skipped and Ran stays false.
      QTRY_VERIFY(Dlg().isVisible());
      QTest::qWait(50);
      Act();
      Ran = true;
      // A dialog left open by a failing Act is closed so the test goes on.
      QTimer::singleShot(3000, &Dlg(), [this, Opening] {
        if (Opening == Openings_ && Dlg().isVisible()) Dlg().reject();
      });
    });
    Main->Action(QStringLiteral("ActionFileOption"))->trigger();
    return Ran;
  }
  // The file chooser, answered with Path as a person would: typed in and
  // confirmed.
  int Choosings_ = 0;
  // Call this before the click that opens the chooser: the zero timer then fires once the
  // chooser's opening lets events run. Title and Filters are copied as pointers, so what they
  // point to must outlive the chooser.
  void ChooseFileWhenAsked(const QString& Path, QString* Title = nullptr, QStringList* Filters = nullptr) {
    const int Choosing = ++Choosings_;
    QTimer::singleShot(0, this, [=, this] {
      QFileDialog& D = Dlg().OpenDialog();
      QTRY_VERIFY(D.isVisible());
      if (Title) *Title = D.windowTitle();
      if (Filters) *Filters = D.nameFilters();
      // Looks up the file-name field by its object name in Qt's widget-based file dialog; with no
      // such field the check fails and nothing is typed.
      QLineEdit* Name = D.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(Name);
      // The field is focused and confirmed to have focus first, so the Return below reaches it as
      // it would from the keyboard.
      Name->setFocus();
      QTRY_VERIFY(Name->hasFocus());
      Name->setText(Path);
      QTest::qWait(50);
      // Return in the name field accepts the typed path as the chosen file.
      QTest::keyClick(Name, Qt::Key_Return);
      // A chooser that did not take the name is closed, so the test goes on.
      QTimer::singleShot(3000, &D, [&D, Choosing, this] {
        if (Choosing == Choosings_ && D.isVisible()) D.reject();
      });
    });
  }
  // Does nothing unless HV_SCREENSHOT_DIR is set. It grabs the whole screen (window 0) after a
  // short wait, so that pending repaints show.
  void Screenshot(const QString& Name) {
    const QString Dir = qEnvironmentVariable("HV_SCREENSHOT_DIR");
    if (Dir.isEmpty()) return;
    QTest::qWait(150);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(Dir).filePath(Name));
  }

 private slots:
  // The XDG variables must be set before TFormMain is constructed, so that UserDataDir and the
  // settings file resolve inside the temporary directories. The version written to hvw.ini matches
  // the one passed to the window.
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
    TMemIniFile Ini;
    Ini.WriteString("AppInfo", "Version", "1.5.0.0");
    // WriteIniFile's result is expected to be false on success, so any true result fails setup.
    QVERIFY(!WriteIniFile(QDir(UserDataDir()).filePath(QStringLiteral("hvw.ini")), Ini));
    Main = std::make_unique<TFormMain>(QStringLiteral("1.5.0.0"));
    Main->RestoreWindowPositions();
    Main->show();
    // Waits until the main window is actually mapped, so every later test starts with it on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
  }
  void cleanupTestCase() { Main.reset(); }

  // Tests three files in turn. With every key present, OK writes each one back as read. With only
  // AppInfo present, OK writes each Default. With no VerChkUrl, OK must not add one.
  void OkWithoutChangesRewritesEveryKey() {
    WriteSettings(AllKeys);
    QVERIFY(OpenAnd([&] { Dlg().ButtonOk().click(); }));
    // The "missing" fall-back makes an absent key fail the comparison instead of matching an empty
    // default.
    for (const TKey& K : Keys) QCOMPARE(Settings().ReadString(K.Section, K.Key, "missing"), std::string(K.Changed));
    QCOMPARE(Settings().ReadString("AppInfo", "Version", ""), std::string("1.5.0.0"));

    // A file without the keys: OK writes every one of them with its default.
    // The user's own service address is no option: it stays as it was.
    WriteSettings("[AppInfo]\nVersion=1.5.0.0\nVerChkUrl=http://127.0.0.1:1/verup/hvwup.cgi\n");
    QVERIFY(OpenAnd([&] { Dlg().ButtonOk().click(); }));
    for (const TKey& K : Keys) QCOMPARE(Settings().ReadString(K.Section, K.Key, "missing"), std::string(K.Default));
    // Checks the raw line, so the service address must survive exactly as written. Splitting on an
    // optional \r accepts either line ending.
    QVERIFY(QString::fromUtf8(ReadBytes(SettingsFile()))
                .split(QRegularExpression(QStringLiteral("\r?\n")))
                .contains(QStringLiteral("VerChkUrl=http://127.0.0.1:1/verup/hvwup.cgi")));

    // And none where the user set none.
    WriteSettings("[AppInfo]\nVersion=1.5.0.0\n");
    QVERIFY(OpenAnd([&] { Dlg().ButtonOk().click(); }));
    // RadarCheckMethod being present shows that OK did write this time, so the VerChkUrl check
    // below is meaningful.
    QVERIFY(Settings().ValueExists("Radar", "RadarCheckMethod"));
    QVERIFY(!Settings().ValueExists("AppInfo", "VerChkUrl"));
  }

  // Edits made in the controls before Cancel must not reach the disk; the file is compared byte
  // for byte.
  void CancelWritesNothing() {
    WriteSettings(AllKeys);
    const QByteArray Before = ReadBytes(SettingsFile());
    QVERIFY(OpenAnd([&] {
      Dlg().CheckBoxSoundAlarm().setChecked(true);
      Dlg().TrackBarRadarSensitivityLevel().setValue(0);
      Dlg().ButtonCancel().click();
    }));
    QCOMPARE(ReadBytes(SettingsFile()), Before);
  }

  // First checks that each control shows its AllKeys value, then sends values outside their
  // ranges.
  void ControlsShowTheFile() {
    WriteSettings(AllKeys);
    QVERIFY(OpenAnd([&] {
      QVERIFY(!Dlg().CheckBoxCapFrameAlphaBlend().isChecked());
      QCOMPARE(Dlg().UpDownCapFrameAlphaBlend().value(), 99);
      QCOMPARE(Dlg().RadioGroupColorBlindType().checkedId(), 0);
      QCOMPARE(Dlg().TrackBarRadarSensitivityLevel().value(), 4);
      QCOMPARE(Dlg().RadioGroupRadarCheckMethod().checkedId(), 9);
      QCOMPARE(Dlg().TrackBarRadarNoticeSensitivityLevel().value(), 1);
      QCOMPARE(Dlg().RadarNoticeShowMethod().checkedId(), 2);
      QCOMPARE(Dlg().EditSoundAlarmWaveFileName().text(), QStringLiteral("/tmp/ding.wav"));
      QCOMPARE(Dlg().ProxyUseProxyServer().checkedId(), 2);
      QCOMPARE(Dlg().EditProxyHostName().text(), QStringLiteral("proxy.example"));
      QCOMPARE(Dlg().EditProxyPort().text(), QStringLiteral("3128"));
      Dlg().ButtonCancel().click();
    }));
    // Values outside their choices show the program's fall-backs.
    WriteSettings(
        "[RadarNotice]\nRadarNoticeShowMethod=7\n[Proxy]\nProxyUseProxyServer=5\n[Main]\nCapFrameAlphaBlendValue=5\n"
        "[Radar]\nRadarCheckMethod=10\n");
    // RadarCheckMethod 10, ShowMethod 7 and proxy choice 5 fall back to their Default column
    // values (8, 0, 1). The alpha value 5 shows as 20, not as the default 170.
    QVERIFY(OpenAnd([&] {
      QCOMPARE(Dlg().RadioGroupRadarCheckMethod().checkedId(), 8);
      QCOMPARE(Dlg().RadarNoticeShowMethod().checkedId(), 0);
      QCOMPARE(Dlg().ProxyUseProxyServer().checkedId(), 1);
      QCOMPARE(Dlg().UpDownCapFrameAlphaBlend().value(), 20);
      Dlg().ButtonCancel().click();
    }));
  }

  // Checks the running objects rather than the file: the download manager's proxy, the tray
  // notice's sound settings, the notice show method, the capture frame's opacity and the radar's
  // method.
  void OkPushesTheSettingsIntoTheProgram() {
    const QUrl Service(QStringLiteral("http://127.0.0.1:1/verup/hvwup.cgi"));
    WriteSettings(AllKeys);
    QVERIFY(OpenAnd([&] { Dlg().ButtonOk().click(); }));
    QCOMPARE(Main->DLManager().ProxyFor(Service).Host, std::string("proxy.example"));
    QCOMPARE(Main->DLManager().ProxyFor(Service).Port, 3128);
    QVERIFY(!Main->TrayNotice().SoundAlarm());
    QCOMPARE(Main->TrayNotice().SoundAlarmWaveFileName(), QStringLiteral("/tmp/ding.wav"));
    QCOMPARE(Main->NoticeShowMethod(), 2);
    // The opacity stays 1.0 because CapFrameAlphaBlend=0, even though the blend value is 99.
    QCOMPARE(Main->CapFrame().windowOpacity(), 1.0);  // not semi-transparent
    QCOMPARE(Main->Radar().CheckMethod(), 9);

    QVERIFY(OpenAnd([&] {
      // The "don't use" radio button has no accessor, so it is found by its object name.
      Dlg().findChild<QAbstractButton*>(QStringLiteral("RadioButtonDontUseProxyServer"))->click();
      Dlg().CheckBoxCapFrameAlphaBlend().setChecked(true);
      Dlg().ButtonOk().click();
    }));
    QCOMPARE(Main->DLManager().ProxyFor(Service).Host, std::string());
    QCOMPARE(Settings().ReadString("Proxy", "ProxyUseProxyServer", ""), std::string("0"));
    // With blending switched on, the value 99 becomes an opacity of 99/255, about 0.388.
    QVERIFY(std::abs(Main->CapFrame().windowOpacity() - 99 / 255.0) < 0.01);

    // A proxy choice the program does not know leaves the client as it was.
    Main->DLManager().SetProxy(QStringLiteral("kept.example"), 8080);
    WriteSettings("[Proxy]\nProxyUseProxyServer=5\n");
    Dlg().ApplySettings();
    QCOMPARE(Main->DLManager().ProxyFor(Service).Host, std::string("kept.example"));
  }

  // The choice on the radar page reaches the running search: the checker
  // judges each block with the chosen method (method n is entry n - 1 of
  // its list), read while the search waits in its report of a block.
  void TheRadarJudgesWithTheChosenMethod_data() {
    // Each row gives the radio button's object name and the checker index expected for it.
    QTest::addColumn<QString>("Button");
    QTest::addColumn<int>("Index");
    QTest::newRow("perceptual") << "RadioButtonRadarCheckMethodPerceptual" << 8;
    QTest::newRow("standard") << "RadioButtonRadarCheckMethodStandard" << 7;
  }
  void TheRadarJudgesWithTheChosenMethod() {
    QFETCH(QString, Button);
    QFETCH(int, Index);
    // Start from the other choice, so that the click is a change.
    WriteSettings(Index == 8 ? "[Radar]\nRadarCheckMethod=8\n" : "[Radar]\nRadarCheckMethod=9\n");
    // Makes the running program take the starting value without opening the dialog.
    Dlg().ApplySettings();
    Main->SetRadarActive(true);
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(1);
      auto* Choice = Dlg().findChild<QRadioButton*>(Button);
      QVERIFY(Choice);
      // Clicks 8 pixels from the left edge at mid-height, on the button's indicator or its start,
      // as a user would.
      QTest::mouseClick(Choice, Qt::LeftButton, {}, QPoint(8, Choice->height() / 2));
      QVERIFY(Choice->isChecked());
      Dlg().ButtonOk().click();
    }));
    // Method n is stored as n = index + 1, so index 8 is stored as "9".
    QCOMPARE(Settings().ReadString("Radar", "RadarCheckMethod", ""), std::to_string(Index + 1));
    QVERIFY(Main->RadarActive());
    QList<int> Seen;
    TCBRadar& Radar = Main->Radar();
    const auto Connection = connect(&Radar, &TCBRadar::OnRadarUpdate, this, [&] {
      // Thread and Checker are checked for null because a report can arrive when no checker
      // exists.
      if (Radar.Thread() && Radar.Thread()->Checker()) Seen << Radar.Thread()->Checker()->MethodIndex();
    });
    // Waits up to 20 seconds for at least three reports, so more than one block is judged before
    // the check.
    QTRY_VERIFY_WITH_TIMEOUT(Seen.size() >= 3, 20000);
    disconnect(Connection);
    Main->SetRadarActive(false);
    for (int I : Seen) QCOMPARE(I, Index);
  }

  // The radar must be off while the dialog is shown, and afterwards back in the state it was in
  // before, both from on and from off.
  void TheRadarRestsWhileTheDialogIsOpen() {
    for (const bool Active : {true, false}) {
      Main->SetRadarActive(Active);
      // Starts true, so the check fails if Act never runs.
      bool DuringOpen = true;
      QVERIFY(OpenAnd([&] {
        DuringOpen = Main->RadarActive();
        Dlg().ButtonCancel().click();
      }));
      QVERIFY(!DuringOpen);
      QCOMPARE(Main->RadarActive(), Active);
    }
  }

  // Letters of either case, digits, dots and hyphens pass, and an empty name passes too.
  // Underscores, colons and non-ASCII letters are refused.
  void ProxyHostNameCheck_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<bool>("Accepted");
    QTest::newRow("upper case") << "Proxy.EXAMPLE.org" << true;
    QTest::newRow("digits and hyphen") << "10.0.0-1" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("underscore") << "proxy_host" << false;
    QTest::newRow("colon and port") << "proxy:8080" << false;
    QTest::newRow("non-ASCII letter") << "pröxy" << false;
  }
  // The test shows a "marker" box itself. Boxes_.Last() then stays "marker" unless the dialog
  // shows its own box when focus leaves the edit. The second SetNext queues the answer for that
  // box.
  void ProxyHostNameCheck() {
    QFETCH(QString, Typed);
    QFETCH(bool, Accepted);
    WriteSettings("[Proxy]\nProxyHostName=before.example\n");
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(3);
      QLineEdit& Edit = Dlg().EditProxyHostName();
      Edit.setFocus();
      QTRY_VERIFY(Edit.hasFocus());
      Edit.selectAll();
      // Clearing with select-all and Delete goes through the same key handling as typing.
      QTest::keyClick(&Edit, Qt::Key_Delete);
      // QTest types ASCII only; other letters arrive as an input method would put them.
      if (std::all_of(Typed.begin(), Typed.end(), [](QChar C) { return C.unicode() < 128; }))
        QTest::keyClicks(&Edit, Typed);
      else
        Edit.insert(Typed);
      Boxes_.SetNext(QMessageBox::Ok);
      MessageBox::Information(nullptr, QStringLiteral("marker"));
      Boxes_.SetNext(QMessageBox::Ok);
      Dlg().EditProxyPort().setFocus();  // leaving the edit
      QTest::qWait(100);
      if (Accepted) {
        QCOMPARE(Boxes_.Last(), QStringLiteral("marker"));
        // When nothing was refused, this box takes the answer queued for the dialog, so it is not
        // left for a later box.
        MessageBox::Information(nullptr, QStringLiteral("the unused answer"));
        QCOMPARE(Edit.text(), Typed);
      } else {
        QCOMPARE(Boxes_.Last(), QStringLiteral("正しいサーバー名ではありません。"));
        // A refused name is replaced by the value from the file, and focus is sent back to the
        // edit.
        QCOMPARE(Edit.text(), QStringLiteral("before.example"));
        QTRY_VERIFY(Edit.hasFocus());
      }
      Dlg().ButtonCancel().click();
    }));
  }

  // The accepted range is 0 to 65535 inclusive. Unlike the host name, an empty port is refused.
  // "huge" is beyond the 32-bit int range.
  void ProxyPortCheck_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<bool>("Accepted");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("65535") << "65535" << true;
    QTest::newRow("65536") << "65536" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("no number") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("huge") << "99999999999" << false;
  }
  void ProxyPortCheck() {
    QFETCH(QString, Typed);
    QFETCH(bool, Accepted);
    WriteSettings("[Proxy]\nProxyPort=8080\n");
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(3);
      QLineEdit& Edit = Dlg().EditProxyPort();
      Edit.setFocus();
      QTRY_VERIFY(Edit.hasFocus());
      Edit.selectAll();
      QTest::keyClick(&Edit, Qt::Key_Delete);
      QTest::keyClicks(&Edit, Typed);
      Boxes_.SetNext(QMessageBox::Ok);
      MessageBox::Information(nullptr, QStringLiteral("marker"));
      Boxes_.SetNext(QMessageBox::Ok);
      Dlg().EditProxyHostName().setFocus();
      QTest::qWait(100);
      if (Accepted) {
        QCOMPARE(Boxes_.Last(), QStringLiteral("marker"));
        MessageBox::Information(nullptr, QStringLiteral("the unused answer"));
      } else {
        QCOMPARE(Boxes_.Last(), QStringLiteral("有効な数値ではありません。"));
        QCOMPARE(Edit.text(), QStringLiteral("8080"));
        QTRY_VERIFY(Edit.hasFocus());
      }
      Dlg().ButtonOk().click();
    }));
    // After OK, the file holds the typed port when it was accepted, and otherwise the restored
    // 8080.
    QCOMPARE(Settings().ReadString("Proxy", "ProxyPort", ""), (Accepted ? Typed : QStringLiteral("8080")).toStdString());
  }

  // Return presses the default button while focus stays in the edit. The port is still checked,
  // the dialog stays open and the file is not written.
  void EnterInABadPortKeepsTheDialogOpen() {
    WriteSettings("[Proxy]\nProxyPort=8080\n");
    const QByteArray Before = ReadBytes(SettingsFile());
    bool StillOpen = false;
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(3);
      QLineEdit& Edit = Dlg().EditProxyPort();
      Edit.setFocus();
      // setText puts in the value without keystrokes; 70000 is above 65535.
      Edit.setText(QStringLiteral("70000"));
      Boxes_.SetNext(QMessageBox::Ok);
      QTest::keyClick(&Edit, Qt::Key_Return);  // the default button, without leaving the edit
      QTest::qWait(100);
      StillOpen = Dlg().isVisible();
      QCOMPARE(Boxes_.Last(), QStringLiteral("有効な数値ではありません。"));
      QCOMPARE(Edit.text(), QStringLiteral("8080"));
      Dlg().ButtonCancel().click();
    }));
    QVERIFY(StillOpen);
    QCOMPARE(ReadBytes(SettingsFile()), Before);
  }

  // When the file is larger than the program reads, OK shows an error naming the file, keeps the
  // dialog open and leaves the file byte for byte as it was.
  void AnUnreadableFileIsNotWrittenOver() {
    // Over the size the program reads: OK must not replace it with the
    // dialog's keys alone.
    QByteArray Big(TMemIniFile::MaxFileBytes + 1, ';');
    // MaxFileBytes + 1 semicolons, with a short header in front, keep the file over the limit
    // whatever the header adds.
    Big.prepend("[AppInfo]\nVersion=1.5.0.0\n");
    {
      QFile F(SettingsFile());
      QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
      F.write(Big);
    }
    bool StillOpen = false;
    QVERIFY(OpenAnd([&] {
      Boxes_.SetNext(QMessageBox::Ok);
      Dlg().ButtonOk().click();
      QTest::qWait(50);
      StillOpen = Dlg().isVisible();
      QVERIFY(Boxes_.Last().startsWith(QStringLiteral("設定ファイルを保存できませんでした。")));
      QVERIFY(Boxes_.Last().contains(SettingsFile()));
      QVERIFY(Boxes_.Last().contains(QStringLiteral("上書きしません")));
      Dlg().ButtonCancel().click();
    }));
    QVERIFY(StillOpen);
    QCOMPARE(ReadBytes(SettingsFile()), Big);
  }

  // Triggering the action again while the dialog is open must return with the same dialog still
  // shown and the edit in progress kept. OK then saves that edit.
  void ASecondOpeningWhileOpenIsTheSameDialog() {
    WriteSettings(AllKeys);
    QVERIFY(OpenAnd([&] {
      Dlg().CheckBoxSoundAlarm().setChecked(true);  // an edit in progress
      Main->Action(QStringLiteral("ActionFileOption"))->trigger();
      QVERIFY(Dlg().isVisible());
      QVERIFY(Dlg().CheckBoxSoundAlarm().isChecked());  // not reloaded
      Dlg().ButtonOk().click();
    }));
    QTest::qWait(100);
    QVERIFY(!Dlg().isVisible());
    // SoundAlarm is 0 in AllKeys, so "1" can only come from the edit made before the second
    // trigger.
    QCOMPARE(Settings().ReadString("RadarNotice", "SoundAlarm", ""), std::string("1"));
  }

  // The mark-position toggle is checked while the dialog is open and must be unchecked once it
  // closes, even after Cancel.
  void PositionModeEndsWithTheDialog() {
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(2);
      Dlg().SpeedButtonNoticeMarkPosSet().click();
      QVERIFY(Dlg().SpeedButtonNoticeMarkPosSet().isChecked());
      Dlg().ButtonCancel().click();
    }));
    QVERIFY(!Dlg().SpeedButtonNoticeMarkPosSet().isChecked());
  }

  // Each opening is centred on the screen, frame included, the first one of
  // the run too, and none drifts from the one before.
  void EveryOpeningIsCentredOnTheScreen() {
    // The frame is read after 300 ms so the window manager's decoration is included. The centre
    // may differ from the screen's by at most 1 pixel in Manhattan length, which allows rounding
    // with odd sizes.
    QList<QRect> Openings;
    for (int i = 0; i < 3; ++i)
      QVERIFY(OpenAnd([&] {
        QTest::qWait(300);  // framed by the window manager
        Openings << Dlg().frameGeometry();
        Dlg().ButtonCancel().click();
      }));
    const QPoint Centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const QRect& R : Openings)
      QVERIFY2((R.center() - Centre).manhattanLength() <= 1,
               qPrintable(QStringLiteral("opened at (%1, %2) %3 x %4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height())));
  }

  // Moves the mark so its grip point lands on the dialog's centre. widgetAt must still find the
  // mark there, and a drag must move it by exactly the drag offset.
  void TheMarkIsDraggedIntoPlaceWhileTheDialogIsOpen() {
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(2);
      Dlg().SpeedButtonNoticeMarkPosSet().click();
      TFormNoticeMark& Mark = Main->NoticeMark();
      QVERIFY(QTest::qWaitForWindowExposed(&Mark));
      // Wherever the mark is, the dialog never covers it.
      Mark.move(Dlg().frameGeometry().center() - QPoint(32, 32));
      QTest::qWait(300);
      const QPoint Start = Mark.frameGeometry().topLeft();
      // The grip is at (32, 32) inside the mark, the same offset used when the mark was moved onto
      // the dialog's centre.
      const QPoint Grip = Mark.mapToGlobal(QPoint(32, 32));
      QCOMPARE(QApplication::widgetAt(Grip), &Mark);
      DragWithLeftButton(Grip, QPoint(120, 50));
      QTRY_COMPARE(Mark.frameGeometry().topLeft(), Start + QPoint(120, 50));
      Dlg().ButtonCancel().click();
    }));
    // Closing the dialog also hides the mark.
    QTRY_VERIFY(!Main->NoticeMark().isVisible());
  }

  // Removing the mark file and opening the dialog must write it again from the default picture.
  void DeletedMarkIsRecreatedFromTheDefault() {
    QFile::remove(Dlg().MarkFileName());
    QVERIFY(OpenAnd([&] { Dlg().ButtonCancel().click(); }));
    const QByteArray Bmp = ReadBytes(Dlg().MarkFileName());
    // The BMP header fields read here are the width at byte 18 and the height at byte 22 (taken as
    // absolute because a negative height means top-down rows). The bits per pixel are at byte 28.
    QVERIFY(Bmp.startsWith("BM"));
    QCOMPARE(qFromLittleEndian<qint32>(Bmp.constData() + 18), 64);  // width
    QCOMPARE(std::abs(qFromLittleEndian<qint32>(Bmp.constData() + 22)), 64);
    QCOMPARE(qFromLittleEndian<quint16>(Bmp.constData() + 28), quint16(24));  // bits per pixel
    const QImage Written(Dlg().MarkFileName());
    const QImage Default = DefaultMarkPicture().convertToFormat(QImage::Format_RGB32);
    // Samples every 7th row and 5th column of the written file against the default picture in the
    // same RGB32 form.
    for (int y = 0; y < 64; y += 7)
      for (int x = 0; x < 64; x += 5) QCOMPARE(Written.pixel(x, y), Default.pixel(x, y));
  }

  // The chosen picture is written to the mark file even though the dialog is then cancelled, while
  // the settings file stays unchanged.
  void ALoadedPictureStaysAfterCancel() {
    // Four coloured quarters, 10 x 20: stretched to 64 x 64 each quarter
    // keeps its colour and the corners keep theirs.
    QImage Picture(10, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 10; ++x) Picture.setPixel(x, y, (y < 10 ? (x < 5 ? 0xFF0000 : 0x00FF00) : (x < 5 ? 0x0000FF : 0xFFFFFF)));
    const QString Source = Files.filePath(QStringLiteral("quarters.bmp"));
    QVERIFY(Picture.save(Source, "BMP"));
    WriteSettings(AllKeys);
    const QByteArray SettingsBefore = ReadBytes(SettingsFile());
    QString Title;
    QStringList Filters;
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(2);
      ChooseFileWhenAsked(Source, &Title, &Filters);
      Dlg().ButtonNoticeMarkBmpFileSelect().click();
      QTRY_VERIFY(!Dlg().OpenDialog().isVisible());
      Screenshot(QStringLiteral("options-notice-loaded.png"));
      Dlg().ButtonCancel().click();
    }));
    QCOMPARE(Filters, (QStringList{QStringLiteral("ビットマップファイル (*.bmp)"), QStringLiteral("すべてのファイル (*)")}));
    QCOMPARE(ReadBytes(SettingsFile()), SettingsBefore);
    const QImage Mark(Dlg().MarkFileName());
    QCOMPARE(Mark.size(), QSize(64, 64));
    const struct {
      int x, y;
      QRgb Colour;
    } Spots[] = {{0, 0, 0xFF0000}, {31, 31, 0xFF0000}, {63, 0, 0x00FF00}, {32, 31, 0x00FF00}, {0, 63, 0x0000FF}, {31, 32, 0x0000FF},
                 {63, 63, 0xFFFFFF}, {32, 32, 0xFFFFFF}};
    // The mask drops the alpha byte so only RGB is compared.
    for (const auto& S : Spots) QCOMPARE(Mark.pixel(S.x, S.y) & 0xFFFFFF, S.Colour);
    // The in-memory picture must match the file too.
    QCOMPARE(Dlg().NoticeMarkPicture().pixel(0, 63) & 0xFFFFFF, 0x0000FFu);
  }

  // Restores the default first so the mark file's contents are known. A default BMP cut to 200
  // bytes must be refused with a message, and the mark file must be left unchanged.
  void ABadPictureLeavesTheMarkAlone() {
    QVERIFY(Dlg().RestoreDefaultNoticeMarkPicture());
    const QByteArray Before = ReadBytes(Dlg().MarkFileName());
    const QString Bad = Files.filePath(QStringLiteral("broken.bmp"));
    QFile F(Bad);
    QVERIFY(F.open(QIODevice::WriteOnly));
    // 200 bytes cover little more than the header of a 64 x 64, 24-bit picture.
    F.write(ReadBytes(Dlg().MarkFileName()).left(200));  // a BMP cut short
    F.close();
    Boxes_.SetNext(QMessageBox::Ok);
    QVERIFY(!Dlg().LoadNoticeMarkPicture(Bad));
    QVERIFY(Boxes_.Last().startsWith(QStringLiteral("画像を読み込めませんでした。")));
    QCOMPARE(ReadBytes(Dlg().MarkFileName()), Before);
  }

  // The chooser only takes a path, so a file holding just "RIFF" is enough. The chosen path must
  // reach the edit, the settings file and the tray notice.
  void WaveChooserFillsTheEdit() {
    const QString Wave = Files.filePath(QStringLiteral("ding.wav"));
    QFile F(Wave);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("RIFF");
    F.close();
    WriteSettings("[RadarNotice]\nSoundAlarmWaveFileName=\n");
    QStringList Filters;
    QVERIFY(OpenAnd([&] {
      Dlg().PageControlOption().setCurrentIndex(2);
      ChooseFileWhenAsked(Wave, nullptr, &Filters);
      Dlg().ButtonSoundAlarmWaveFileSelect().click();
      QTRY_VERIFY(!Dlg().OpenDialog().isVisible());
      Dlg().ButtonOk().click();
    }));
    QCOMPARE(Filters, (QStringList{QStringLiteral("waveファイル (*.wav)"), QStringLiteral("すべてのファイル (*)")}));
    QCOMPARE(QString::fromStdString(Settings().ReadString("RadarNotice", "SoundAlarmWaveFileName", "")), Wave);
    QCOMPARE(Main->TrayNotice().SoundAlarmWaveFileName(), Wave);
  }

  void WizardButtonOpensTheWizardFromTheOptions() {
    int Mode = -1;
    QVERIFY(OpenAnd([&] {
      const int Before = Dlg().RadioGroupColorBlindType().checkedId();
      // Set before the click because the wizard opens from within that click; it records the
      // wizard's mode, then cancels it.
      QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(Main->CBChkWizDlg().isVisible());
        Mode = Main->CBChkWizDlg().WizardMode();
        Main->CBChkWizDlg().reject();
      });
      Dlg().ButtonColorBlindTypeWizard().click();
      QCOMPARE(Dlg().RadioGroupColorBlindType().checkedId(), Before);  // cancelled: no change
      Dlg().ButtonCancel().click();
    }));
    QCOMPARE(Mode, 1);
  }

  // Stored is always the opposite of Shown, so the wizard's verdict is a real change: the
  // first-type item leads to 0 and the second to 1.
  void WizardVerdictSelectsTheType_data() {
    QTest::addColumn<int>("Item");
    QTest::addColumn<int>("Stored");
    QTest::addColumn<int>("Shown");
    QTest::newRow("first type chosen") << int(TCBChkWizard::FirstTypeItem) << 1 << 0;
    QTest::newRow("second type chosen") << int(TCBChkWizard::SecondTypeItem) << 0 << 1;
  }
  void WizardVerdictSelectsTheType() {
    QFETCH(int, Item);
    QFETCH(int, Stored);
    QFETCH(int, Shown);
    // The UTF-8 temporary lives until the end of the statement, which is long enough for
    // WriteSettings to write it.
    WriteSettings(QStringLiteral("[ColorBlindType]\nColorBlindType=%1\n").arg(Stored).toUtf8().constData());
    QVERIFY(OpenAnd([&] {
      QCOMPARE(Dlg().RadioGroupColorBlindType().checkedId(), Stored);
      QTimer::singleShot(0, this, [&] {
        TFormCBChkWizDlg& W = Main->CBChkWizDlg();
        QTRY_VERIFY(W.isVisible());
        W.RadioItem(Item).click();
        W.ButtonSelectCBTypeFinish().click();
      });
      Dlg().ButtonColorBlindTypeWizard().click();
      QCOMPARE(Dlg().RadioGroupColorBlindType().checkedId(), Shown);
      Dlg().ButtonOk().click();
    }));
    QCOMPARE(Settings().ReadString("ColorBlindType", "ColorBlindType", ""), std::to_string(Shown));
  }

  // On each of the four pages, every visible control must have an accessible name and be at least
  // as wide as its minimumSizeHint. Each visible label with text must be at least as wide as its
  // sizeHint.
  void EveryControlIsNamedAndFits() {
    WriteSettings(AllKeys);
    QVERIFY(OpenAnd([&] {
      for (int Page = 0; Page < 4; ++Page) {
        Dlg().PageControlOption().setCurrentIndex(Page);
        QTest::qWait(50);
        Screenshot(QStringLiteral("options-page%1.png").arg(Page));
        QWidget* P = Dlg().PageControlOption().currentWidget();
        for (QWidget* W : P->findChildren<QWidget*>()) {
          if (!W->isVisible()) continue;
          const bool Control = qobject_cast<QAbstractButton*>(W) || qobject_cast<QLineEdit*>(W) || qobject_cast<QSlider*>(W) ||
                               qobject_cast<QSpinBox*>(W) || W->objectName() == QStringLiteral("ImageNoticeMarkBmpFile");
          // Widgets inside a QSpinBox (its own line edit) are skipped; the spin box itself is
          // checked.
          if (!Control || W->parentWidget()->inherits("QSpinBox")) continue;
          QVERIFY2(!W->accessibleName().isEmpty(), qPrintable(W->objectName()));
          // Texts fit: the widget is at least as wide as it asks to be.
          QVERIFY2(W->width() >= W->minimumSizeHint().width(), qPrintable(W->objectName()));
        }
        for (QLabel* L : P->findChildren<QLabel*>())
          if (L->isVisible() && !L->text().isEmpty()) QVERIFY2(L->width() >= L->sizeHint().width(), qPrintable(L->text()));
      }
      // The two buttons side by side are of one size.
      QCOMPARE(Dlg().ButtonOk().size(), Dlg().ButtonCancel().size());
      Dlg().ButtonCancel().click();
    }));
    // The window title is checked after the dialog has closed.
    QCOMPARE(Dlg().windowTitle(), QStringLiteral("設定"));
  }
};

// QTEST_MAIN builds the application object and runs each private slot in order. The .moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OptionDlgDisplayTest)
#include "OptionDlgDisplayTest.moc"
