// The colour-vision type check on a real X display (Xvfb with openbox): the
// wizard's page flow and buttons, the flicker window's pixels read back from
// the screen, its keys sent with xdotool, and the first start of the main
// window without hvw.ini.

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <functional>

#include "app/ui/FormMain.h"
#include "common/MemIniFile.h"
#include "common/ui/MessageBox.h"
#include "common/ui/StringTable.h"
#include "cvcheck/ui/CBChk.h"
#include "cvcheck/ui/CBChkWizDlg.h"
#include "cvcheck/ui/TrackBarEx.h"
#include "platform/Files.h"
#include "platform/Screen.h"
#include "zido/ui/ZidoFrame.h"

using namespace hv;

namespace {

void Xdo(const QStringList& Args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), Args), 0); }

void ClickAt(const QWidget& W) {
  const QPoint P = W.mapToGlobal(W.rect().center());
  Xdo({"mousemove", QString::number(P.x()), QString::number(P.y()), "click", "1"});
}

QString Text(int Id) { return ResStr(Id).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Runs Act once W is on the screen; used to drive a window that a modal
// loop further up the stack is waiting on.
void WhenShown(QWidget& W, std::function<void()> Act, int TriesLeft = 500) {
  QTimer::singleShot(20, &W, [&W, Act, TriesLeft] {
    if (W.isVisible() && W.windowHandle() && W.windowHandle()->isExposed())
      Act();
    else if (TriesLeft > 0)
      WhenShown(W, Act, TriesLeft - 1);
  });
}

QRgb ScreenPixel(QPoint Global) {
  return QGuiApplication::primaryScreen()->grabWindow(0, Global.x(), Global.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
}

// The circle centres of the flicker paint box, on the screen: top, left, right.
std::array<QPoint, 3> CircleCentres(TFormCBChk& F) {
  QWidget& Box = F.PaintBoxFlicker();
  const int Cx = Box.width() / 2, Cy = Box.height() / 2;
  return {Box.mapToGlobal(QPoint(Cx, Cy - 60)), Box.mapToGlobal(QPoint(Cx - 60, Cy)), Box.mapToGlobal(QPoint(Cx + 60, Cy))};
}

// The circles in the middle of the primary monitor, the slider at its
// right edge, the buttons 30 pixels above its bottom.
bool LaidOutOnMonitor(TFormCBChk& F) {
  const QRect Monitor = Monitors::PrimaryBounds();
  return F.PaintBoxFlicker().mapToGlobal(QPoint(240, 180)) == Monitor.center() + QPoint(1, 1) &&
         F.TrackBarBrightRatio().mapToGlobal(QPoint(60, 0)).x() == Monitor.right() + 1 - 19 &&
         F.SpeedButtonNext().mapToGlobal(QPoint(0, 0)).y() == Monitor.bottom() + 1 - 30;
}

struct TFrame {
  bool Base;
  qint64 AtNs;
  std::array<QRgb, 3> Centres;
  QRgb Corner;
};

// Records the next Count images of the flicker with the screen's pixels
// at the circle centres, read while the image is up.
void RecordFrames(TFormCBChk& F, int Count, std::vector<TFrame>& Frames) {
  Frames.clear();
  QElapsedTimer Clock;
  Clock.start();
  const auto Centres = CircleCentres(F);
  const QPoint Corner = F.PaintBoxFlicker().mapToGlobal(QPoint(3, 3));
  auto C = QObject::connect(&F, &TFormCBChk::Flickered, &F, [&](bool Base) {
    Frames.push_back({Base, Clock.nsecsElapsed(), {ScreenPixel(Centres[0]), ScreenPixel(Centres[1]), ScreenPixel(Centres[2])},
                      ScreenPixel(Corner)});
  });
  (void)QTest::qWaitFor([&] { return static_cast<int>(Frames.size()) >= Count; }, 10000);
  QObject::disconnect(C);
  QVERIFY(static_cast<int>(Frames.size()) >= Count);
}

}  // namespace

class CBChkDisplayTest : public QObject {
  Q_OBJECT
  QTemporaryDir Runtime;

  void FreshSettings(QTemporaryDir& Config) {
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
  }

 private slots:
  void init() {
    // Nothing left from a failed test stays in the way of the next.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = qobject_cast<QDialog*>(W); D && D->isVisible()) D->reject();
  }

  void WizardPagesAndButtonsForAKnownType() {
    TFormCBChkWizDlg Wiz;
    Wiz.SetWizardMode(1);
    QSignalSpy Finished(&Wiz, &QDialog::finished);
    Wiz.open();
    QVERIFY(QTest::qWaitForWindowExposed(&Wiz));
    QCOMPARE(Wiz.ActivePage(), 0);
    QCOMPARE(Wiz.ResultType(), 0);
    QVERIFY(!Wiz.LabelInitTitle().isVisible());  // options mode: no welcome
    QCOMPARE(Wiz.Memo("MemoSelectCBType").toPlainText(), Text(65084) + Text(65085) + Text(65086));
    QVERIFY(Wiz.ButtonPrev().isHidden());
    QCOMPARE(Wiz.ButtonNext().text(), QStringLiteral("簡易判別へ"));
    QVERIFY(Wiz.ButtonNext().isVisible() && Wiz.ButtonNext().isEnabled());
    QVERIFY(Wiz.ButtonCancel().isVisible());
    QVERIFY(Wiz.ButtonFinish().isHidden());
    QVERIFY(!Wiz.ButtonSelectCBTypeFinish().isEnabled());
    QVERIFY(!Wiz.RadioItem(0).isChecked() && !Wiz.RadioItem(1).isChecked());

    // Next without a choice: the instructions, not the end.
    ClickAt(Wiz.ButtonNext());
    QTRY_COMPARE(Wiz.ActivePage(), 1);
    QCOMPARE(Wiz.Memo("MemoCBCheckExplanation1").toPlainText(), Text(65081));
    QCOMPARE(Wiz.ButtonNext().text(), QStringLiteral("次へ(&N)"));
    QVERIFY(Wiz.ButtonPrev().isVisible());
    Xdo({"key", "alt+n"});
    QTRY_COMPARE(Wiz.ActivePage(), 2);
    QCOMPARE(Wiz.Memo("MemoCBCheckExplanation2_1").toPlainText(), Text(65082));
    QCOMPARE(Wiz.Memo("MemoCBCheckExplanation2_2").toPlainText(), Text(65083));
    Xdo({"key", "alt+n"});
    QTRY_COMPARE(Wiz.ActivePage(), 3);
    QVERIFY2(!Wiz.ButtonNext().isEnabled(), "no test finished yet");
    QVERIFY2(!Wiz.FormCBChk().isVisible(), "the flicker starts only from the start button");
    for (int Page : {2, 1, 0}) {
      Xdo({"key", "alt+b"});
      QTRY_COMPARE(Wiz.ActivePage(), Page);
    }
    QCOMPARE(Wiz.ButtonNext().text(), QStringLiteral("簡易判別へ"));

    // A type chosen: only finish or cancel remain.
    ClickAt(Wiz.RadioItem(1));
    QTRY_VERIFY(Wiz.RadioItem(1).isChecked());
    QVERIFY(Wiz.ButtonSelectCBTypeFinish().isEnabled());
    QVERIFY(!Wiz.ButtonNext().isEnabled());
    ClickAt(Wiz.RadioItem(0));
    QTRY_VERIFY(Wiz.RadioItem(0).isChecked());
    ClickAt(Wiz.ButtonSelectCBTypeFinish());
    QTRY_COMPARE(Finished.count(), 1);
    QCOMPARE(Finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QCOMPARE(Wiz.ResultType(), 4);

    // The next showing starts over and keeps the choice.
    Wiz.SetWizardMode(0);
    Wiz.open();
    QVERIFY(QTest::qWaitForWindowExposed(&Wiz));
    QVERIFY(Wiz.LabelInitTitle().isVisible());
    QCOMPARE(Wiz.ActivePage(), 0);
    QCOMPARE(Wiz.ResultType(), 0);
    QVERIFY(Wiz.RadioItem(0).isChecked());
    Wiz.SetWizardMode(1);  // ignored while shown
    QCOMPARE(Wiz.WizardMode(), 0);
    ClickAt(Wiz.ButtonSelectCBTypeFinish());
    QTRY_COMPARE(Finished.count(), 2);
    QCOMPARE(Wiz.ResultType(), 4);
  }

  void CancelledTestThenFinishGivesNothingDecided() {
    TFormCBChkWizDlg Wiz;
    QSignalSpy Finished(&Wiz, &QDialog::finished);
    Wiz.open();
    QVERIFY(QTest::qWaitForWindowExposed(&Wiz));
    for (int i = 0; i < 3; ++i) Wiz.ButtonNextClick();
    QCOMPARE(Wiz.ActivePage(), 3);
    TFormCBChk& F = Wiz.FormCBChk();
    bool Escaped = false, LaidOut = false;
    WhenShown(F, [&] {
      // Shown over the wizard, then spread over the desktop.
      LaidOut = QTest::qWaitFor([&] { return LaidOutOnMonitor(F); }, 3000);
      Xdo({"key", "Escape"});
      Escaped = true;
    });
    ClickAt(Wiz.ButtonCBChk());
    QTRY_VERIFY(Escaped);
    QVERIFY(LaidOut);
    QTRY_COMPARE(Wiz.ActivePage(), 4);
    QVERIFY(!F.isVisible());
    QVERIFY(!F.FlickerThread() || F.FlickerThread()->Terminated());
    QVERIFY(!Wiz.TestDone());
    QCOMPARE(Wiz.MemoCBChkResult().toPlainText(), Text(65058));
    QVERIFY(Wiz.ButtonFinish().isVisible() && Wiz.ButtonNext().isHidden() && Wiz.ButtonPrev().isVisible());
    Xdo({"key", "Return"});  // the focus is on finish
    QTRY_COMPARE(Finished.count(), 1);
    QCOMPARE(Finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QCOMPARE(Wiz.ResultType(), 0);
  }

  void ASecondTestReplacesTheResult() {
    TFormCBChkWizDlg Wiz;
    QSignalSpy Finished(&Wiz, &QDialog::finished);
    Wiz.open();
    QVERIFY(QTest::qWaitForWindowExposed(&Wiz));
    for (int i = 0; i < 3; ++i) Wiz.ButtonNextClick();
    TFormCBChk& F = Wiz.FormCBChk();
    // First run: every page set where an average viewer matches it.
    bool Done = false;
    WhenShown(F, [&] {
      for (int k = 0; k < F.PageCount(); ++k) {
        QCOMPARE(F.CurrentPage(), k);
        QCOMPARE(F.TrackBarBrightRatio().Position(), 511);  // a fresh page
        F.TrackBarBrightRatio().SetPosition(static_cast<int>(std::lround(511 - 100 * static_cast<double>(FlickerPages[k].Mean))));
        F.SpeedButtonNext().click();
      }
      QVERIFY(F.SpeedButtonOk().isVisible());
      F.SpeedButtonOk().click();
      Done = true;
    });
    Wiz.ButtonCBChk().click();
    QTRY_VERIFY(Done);
    QTRY_COMPARE(Wiz.ActivePage(), 4);
    QVERIFY(Wiz.TestDone());
    QCOMPARE(Wiz.ResultType(), 2);
    QCOMPARE(Wiz.MemoCBChkResult().toPlainText(), Text(65087));
    Wiz.ButtonPrevClick();
    QCOMPARE(Wiz.ActivePage(), 3);
    QVERIFY2(Wiz.ButtonNext().isEnabled(), "a finished test keeps next awake");

    // Second run, by keyboard: every page untouched, then finish.
    Done = false;
    WhenShown(F, [&] {
      for (int i = 0; i < 6; ++i) Xdo({"key", "Right"});
      QTRY_VERIFY(F.CurrentPage() == F.PageCount());
      Xdo({"key", "Return"});
      Done = true;
    });
    Xdo({"key", "alt+m"});
    QTRY_VERIFY(Done);
    QTRY_COMPARE(Wiz.ActivePage(), 4);
    QCOMPARE(Wiz.ResultType(), 1);
    QCOMPARE(Wiz.MemoCBChkResult().toPlainText(), Text(65058));
    Wiz.ButtonFinish().click();
    QTRY_COMPARE(Finished.count(), 1);
  }

  void FlickerShowsTheTestColoursFirstThenBothInTurn() {
    TFormCBChk F;
    QSignalSpy Images(&F, &TFormCBChk::Flickered);
    F.open();
    QVERIFY(QTest::qWaitForWindowExposed(&F));
    QCOMPARE(F.geometry(), Monitors::VirtualDesktop());
    QTRY_VERIFY(LaidOutOnMonitor(F));
    QTRY_VERIFY(Images.count() >= 1);
    QCOMPARE(Images.at(0).at(0).toBool(), false);  // the test colours first
    QCOMPARE(F.LabelPage().text(), QStringLiteral("1/6 page"));

    // "G/W" at 361: ratio 1.5, so test greens 180, 120, 60 against whites
    // 120, 80, 40 (top, left, right).
    F.TrackBarBrightRatio().SetPosition(361);
    std::vector<TFrame> Frames;
    RecordFrames(F, 1, Frames);  // one image after the change, so both phases use the new levels
    RecordFrames(F, 6, Frames);
    for (size_t i = 0; i < Frames.size(); ++i) {
      const TFrame& Fr = Frames[i];
      if (i > 0) {
        QVERIFY2(Fr.Base != Frames[i - 1].Base, "the images alternate");
        QVERIFY2(Fr.AtNs - Frames[i - 1].AtNs >= 60'000'000, "every image stays up at least 60 ms");
      }
      const std::array<QRgb, 3> Expected =
          Fr.Base ? std::array<QRgb, 3>{qRgb(120, 120, 120), qRgb(80, 80, 80), qRgb(40, 40, 40)}
                  : std::array<QRgb, 3>{qRgb(0, 180, 0), qRgb(0, 120, 0), qRgb(0, 60, 0)};
      for (int c = 0; c < 3; ++c) QCOMPARE(Fr.Centres[c] & 0xFFFFFF, Expected[c] & 0xFFFFFF);
      QCOMPARE(Fr.Corner, 0u);
    }

    // "B/R" at the top: 140 x 5.11 sticks at 255, and so do the others.
    F.ShowPage(5);
    F.TrackBarBrightRatio().SetPosition(0);
    RecordFrames(F, 1, Frames);
    RecordFrames(F, 2, Frames);
    for (const TFrame& Fr : Frames) {
      const std::array<QRgb, 3> Expected = Fr.Base ? std::array<QRgb, 3>{qRgb(140, 0, 0), qRgb(100, 0, 0), qRgb(50, 0, 0)}
                                                   : std::array<QRgb, 3>{qRgb(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 255)};
      for (int c = 0; c < 3; ++c) QCOMPARE(Fr.Centres[c] & 0xFFFFFF, Expected[c] & 0xFFFFFF);
    }
    F.reject();
  }

  void FlickerStaysSteadyWhileTheSliderIsDragged() {
    TFormCBChk F;
    F.open();
    QVERIFY(QTest::qWaitForWindowExposed(&F));
    QTRY_VERIFY(LaidOutOnMonitor(F));
    TTrackBarEx& Bar = F.TrackBarBrightRatio();
    Bar.SetPosition(300);
    QStyleOptionSlider Option;
    Option.initFrom(&Bar);
    Option.orientation = Qt::Vertical;
    Option.minimum = Bar.minimum();
    Option.maximum = Bar.maximum();
    Option.sliderPosition = Option.sliderValue = Bar.value();
    Option.upsideDown = !Bar.invertedAppearance();
    const QPoint Thumb = Bar.mapToGlobal(Bar.style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, &Bar).center());
    // The pointer on the thumb first, with no hint of another control over it
    // (a hint stays up for a moment after the pointer has left its control).
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(Thumb.x()), QString::number(Thumb.y())}) == 0);
    QToolTip::hideText();
    QTRY_COMPARE(QApplication::widgetAt(Thumb), static_cast<QWidget*>(&Bar));
    // A hand moving the thumb up and down for about two seconds.
    QStringList Args{"mousedown", "1"};
    for (int i = 0; i < 120; ++i)
      Args << "mousemove" << QString::number(Thumb.x()) << QString::number(Thumb.y() - (i % 40 < 20 ? i % 20 : 20 - i % 20) * 5)
           << "sleep" << "0.016";
    Args << "mouseup" << "1";
    QProcess Hand;
    Hand.start(QStringLiteral("xdotool"), Args);
    std::vector<TFrame> Frames;
    RecordFrames(F, 20, Frames);
    QVERIFY(Hand.waitForFinished(20000));
    QVERIFY2(Bar.Position() < 300, "the drag moved the slider");
    for (size_t i = 1; i < Frames.size(); ++i) {
      QVERIFY2(Frames[i].Base != Frames[i - 1].Base, "no image doubled");
      QVERIFY2(Frames[i].AtNs - Frames[i - 1].AtNs >= 60'000'000, "every image stays up at least 60 ms");
    }
    F.reject();
  }

  void EveryControlHasAnAccessibleName() {
    TFormCBChkWizDlg Wiz;
    for (QWidget* Owner : {static_cast<QWidget*>(&Wiz), static_cast<QWidget*>(&Wiz.FormCBChk())})
      for (QWidget* W : Owner->findChildren<QWidget*>()) {
        const bool Control = qobject_cast<QAbstractButton*>(W) || qobject_cast<QAbstractSlider*>(W) ||
                             qobject_cast<QPlainTextEdit*>(W) || qobject_cast<QLabel*>(W) || qobject_cast<QGroupBox*>(W);
        if (Control && W->focusProxy() == nullptr && !W->inherits("QScrollBar") && W->objectName() != QStringLiteral("qt_scrollarea_viewport"))
          QVERIFY2(!W->accessibleName().isEmpty(), qPrintable(W->objectName()));
      }
  }

  void FlickerKeysTurnPagesWithoutSwallowingThem() {
    TFormCBChk F;
    QSignalSpy Closed(&F, &QDialog::finished);
    F.open();
    QVERIFY(QTest::qWaitForWindowExposed(&F));
    QTRY_VERIFY(F.TrackBarBrightRatio().hasFocus());
    Xdo({"key", "Up"});
    QTRY_COMPARE(F.TrackBarBrightRatio().Position(), 510);
    F.TrackBarBrightRatio().SetPosition(361);
    Xdo({"key", "Right"});
    QTRY_COMPARE(F.CurrentPage(), 1);
    QCOMPARE(F.TrackBarBrightRatio().Position(), 511);  // fresh page; the bar's own step stops at the end
    QVERIFY(F.SpeedButtonPrev().isVisible());
    QCOMPARE(F.LabelPage().text(), QStringLiteral("2/6 page"));
    // Back on "G/W" the slider comes from its average (361), then the bar
    // takes its own step up for the same key.
    Xdo({"key", "Left"});
    QTRY_COMPARE(F.CurrentPage(), 0);
    QTRY_COMPARE(F.TrackBarBrightRatio().Position(), 360);
    QCOMPARE(F.BrightRatioList().Items(0).Ratio, 1.51f);
    QVERIFY(F.SpeedButtonPrev().isHidden());

    for (int i = 0; i < 8; ++i) Xdo({"key", "Right"});
    QTRY_COMPARE(F.CurrentPage(), F.PageCount());  // held on the closing page
    QCOMPARE(F.LabelPage().text(), QStringLiteral("テストはここまでです。終了する場合は[完了]ボタンを押してください"));
    QVERIFY(F.SpeedButtonNext().isHidden() && F.SpeedButtonOk().isVisible() && F.SpeedButtonPrev().isVisible());
    QSignalSpy Images(&F, &TFormCBChk::Flickered);
    QTest::qWait(300);
    QCOMPARE(Images.count(), 0);  // nothing drawn on the closing page
    Xdo({"key", "Left"});
    QTRY_COMPARE(F.CurrentPage(), F.PageCount() - 1);
    QTRY_VERIFY(Images.count() > 0);

    Xdo({"key", "Escape"});
    QTRY_COMPARE(Closed.count(), 1);
    QCOMPARE(Closed.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(F.FlickerThread()->Terminated());
    Images.clear();
    QTest::qWait(200);
    QCOMPARE(Images.count(), 0);
  }

  void FirstStartWithATypeWritesEverySetting() {
    QTemporaryDir Config;
    FreshSettings(Config);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    TFormCBChkWizDlg& Wiz = Main.CBChkWizDlg();
    bool Driven = false, Welcome = false;
    WhenShown(Wiz, [&] {
      Welcome = Wiz.LabelInitTitle().isVisible();
      Wiz.RadioItem(0).click();
      Wiz.ButtonSelectCBTypeFinish().click();
      Driven = true;
    });
    QVERIFY(!QFileInfo::exists(Main.SettingsFileName()));
    Main.show();  // the wizard's modal loop runs inside the first show
    QVERIFY(Driven);
    QVERIFY2(Welcome, "first-start mode shows the welcome title");
    QTRY_VERIFY(Main.ZidoFrame().isVisible());  // the rest of the first show followed
    const TMemIniFile Ini = TMemIniFile::FromFile(Main.SettingsFileName().toStdString());
    QCOMPARE(Ini.ReadString("ColorBlindType", "ColorBlindType", ""), std::string("0"));
    const struct {
      const char *Section, *Key, *Value;
    } Keys[] = {
        {"Main", "CapFrameAlphaBlend", "1"},     {"Main", "CapFrameAlphaBlendValue", "170"},
        {"Radar", "RadarDblClick", "1"},          {"Radar", "RadarSensitivityLevel", "2"},
        {"RadarNotice", "RadarSensitivityLevel", "3"}, {"RadarNotice", "RadarNoticeShowMethod", "0"},
        {"RadarNotice", "SoundAlarm", "1"},       {"RadarNotice", "SoundAlarmWaveFileName", ""},
        {"Proxy", "ProxyUseProxyServer", "1"},    {"Proxy", "ProxyHostName", ""},
        {"Proxy", "ProxyPort", "0"},
    };
    for (const auto& K : Keys) {
      QVERIFY2(Ini.ValueExists(K.Section, K.Key), K.Key);
      QCOMPARE(Ini.ReadString(K.Section, K.Key, "?"), std::string(K.Value));
    }
    Main.hide();
  }

  void FirstStartCancelledTellsWhereTheCheckLives() {
    QTemporaryDir Config;
    FreshSettings(Config);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    TFormCBChkWizDlg& Wiz = Main.CBChkWizDlg();
    bool Driven = false;
    WhenShown(Wiz, [&] {
      Xdo({"key", "Escape"});
      Driven = true;
    });
    QString Told;
    const auto Answer = MessageBox::AnswerHook().Scoped([&](QMessageBox::Icon, const QString& Text) {
      Told = Text;
      return QMessageBox::Ok;
    });
    Main.show();
    QVERIFY(Driven);
    QCOMPARE(Told, ResStr(65071));
    QVERIFY2(!QFileInfo::exists(Main.SettingsFileName()), "nothing is written until the program ends");
    QTRY_VERIFY(Main.ZidoFrame().isVisible());
    Main.hide();
  }

  void FirstStartAfterACancelledTestStoresTheSecondType() {
    QTemporaryDir Config;
    FreshSettings(Config);
    TFormMain Main(QStringLiteral("1.5.0.0"));
    TFormCBChkWizDlg& Wiz = Main.CBChkWizDlg();
    TFormCBChk& F = Wiz.FormCBChk();
    WhenShown(Wiz, [&] {
      for (int i = 0; i < 3; ++i) Wiz.ButtonNextClick();
      WhenShown(F, [&] { F.SpeedButtonCancel().click(); });
      Wiz.ButtonCBChk().click();
      QCOMPARE(Wiz.ActivePage(), 4);
      Wiz.ButtonFinish().click();
    });
    Main.show();
    const TMemIniFile Ini = TMemIniFile::FromFile(Main.SettingsFileName().toStdString());
    QCOMPARE(Ini.ReadString("ColorBlindType", "ColorBlindType", ""), std::string("1"));
    Main.hide();
  }
};

QTEST_MAIN(CBChkDisplayTest)
#include "CBChkDisplayTest.moc"
