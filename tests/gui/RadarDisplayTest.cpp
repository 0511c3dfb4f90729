// The radar and the notice mark on a real X display (Xvfb with openbox):
// the radar's levels of a known picture against viridor-cli's, the painted
// control, the double-click and the cursor's glide, the notice mark's shape,
// fade, opacity, drag and stored place, and the main window's notices.

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "PointerHand.h"
#include "app/ui/FormMain.h"
#include "platform/Files.h"
#include "platform/ImageFile.h"
#include "platform/Screen.h"
#include "radar/RadarGeometry.h"
#include "radar/ui/CBRadar.h"
#include "radar/ui/FormNoticeMark.h"

namespace hv {

namespace {

TPixel24 Rgb(int R, int G, int B) { return TPixel24{std::uint8_t(B), std::uint8_t(G), std::uint8_t(R)}; }

// Red-green stripes in some blocks, blue-yellow and grey stripes in others.
TBitmap24 Chart(int W, int H) {
  TBitmap24 P(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool Odd = (x / 2) % 2;
      switch ((x / 160 + y / 96) % 3) {
        case 0: P.Pixel(x, y) = Odd ? Rgb(200, 40, 40) : Rgb(60, 150, 40); break;
        case 1: P.Pixel(x, y) = Odd ? Rgb(40, 40, 200) : Rgb(230, 210, 40); break;
        default: P.Pixel(x, y) = Odd ? Rgb(90, 90, 90) : Rgb(200, 200, 200); break;
      }
    }
  return P;
}

// The picture as the root window's background: it is on screen wherever no
// window is, and it is none of the program's windows.
void SetRootBackground(const TBitmap24& Picture) {
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  const xcb_screen_t* S = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  const xcb_pixmap_t Pixmap = xcb_generate_id(C);
  xcb_create_pixmap(C, S->root_depth, Pixmap, S->root, std::uint16_t(Picture.Width()), std::uint16_t(Picture.Height()));
  const xcb_gcontext_t Gc = xcb_generate_id(C);
  xcb_create_gc(C, Gc, Pixmap, 0, nullptr);
  const int Strip = 32;
  std::vector<std::uint8_t> Bytes(std::size_t(Picture.Width()) * Strip * 4);
  for (int Top = 0; Top < Picture.Height(); Top += Strip) {
    const int Rows = std::min(Strip, Picture.Height() - Top);
    for (int y = 0; y < Rows; ++y)
      for (int x = 0; x < Picture.Width(); ++x) {
        const TPixel24 P = Picture.Pixel(x, Top + y);
        std::uint8_t* B = &Bytes[(std::size_t(y) * Picture.Width() + x) * 4];
        B[0] = P.B, B[1] = P.G, B[2] = P.R, B[3] = 0;
      }
    xcb_put_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Pixmap, Gc, std::uint16_t(Picture.Width()), std::uint16_t(Rows), 0, std::int16_t(Top), 0,
                  S->root_depth, std::uint32_t(std::size_t(Picture.Width()) * Rows * 4), Bytes.data());
  }
  xcb_change_window_attributes(C, S->root, XCB_CW_BACK_PIXMAP, &Pixmap);
  xcb_clear_area(C, 0, S->root, 0, 0, 0, 0);
  xcb_free_gc(C, Gc);
  xcb_free_pixmap(C, Pixmap);
  free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
  xcb_disconnect(C);
}

// _NET_WM_WINDOW_OPACITY of a window, or none.
std::optional<std::uint32_t> WindowOpacity(const QWidget& W) {
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  static const char Name[] = "_NET_WM_WINDOW_OPACITY";
  xcb_intern_atom_reply_t* Atom = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, sizeof Name - 1, Name), nullptr);
  std::optional<std::uint32_t> Value;
  if (Atom != nullptr) {
    xcb_get_property_reply_t* R = xcb_get_property_reply(
        C, xcb_get_property(C, 0, xcb_window_t(W.winId()), Atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    if (R != nullptr && xcb_get_property_value_length(R) == 4) Value = *static_cast<std::uint32_t*>(xcb_get_property_value(R));
    free(R);
    free(Atom);
  }
  xcb_disconnect(C);
  return Value;
}

// viridor-cli's levels of a picture file: "grid W H", then one row a line.
std::vector<std::vector<int>> CliLevels(const QString& Picture) {
  QProcess P;
  P.start(QStringLiteral(HV_CLI_PATH), {QStringLiteral("radar"), Picture});
  P.waitForFinished(60000);
  const QStringList Lines = QString::fromUtf8(P.readAllStandardOutput()).split(QLatin1Char('\n'));
  std::vector<std::vector<int>> Rows;
  const QStringList Head = Lines.value(0).split(QLatin1Char(' '));
  const int H = Head.value(2).toInt();
  for (int y = 0; y < H; ++y) {
    std::vector<int> Row;
    for (const QString& V : Lines.value(1 + y).split(QLatin1Char(' '))) Row.push_back(V.toInt());
    Rows.push_back(Row);
  }
  return Rows;
}

}  // namespace

class RadarDisplayTest : public QObject {
  Q_OBJECT
  QTemporaryDir Config, Runtime, Work;
  TBitmap24 Picture;

  void WriteSettings(const QByteArray& Ini) {
    const QString Dir = UserDataDir();
    QFile F(QDir(Dir).filePath(QStringLiteral("hvw.ini")));
    QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write("[AppInfo]\nVersion=1.5.0.0\n" + Ini);
  }

 private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
    const QRect Screen = TCBRadar::ScreenRect();
    Picture = Chart(Screen.width(), Screen.height());
    SetRootBackground(Picture);
    SaveImageFile(Work.filePath(QStringLiteral("screen.png")), Picture);
  }

  void init() {
    for (QWidget* W : QApplication::topLevelWidgets()) W->hide();
    Cursor::SetPos(QPoint(5, 5));
  }

  void AfterOnePassTheLevelsAreTheCommandLinesAndThePanelShowsThem() {
    QWidget Host(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* L = new QVBoxLayout(&Host);
    L->setContentsMargins(0, 0, 0, 0);
    auto* Radar = new TCBRadar(&Host);
    L->addWidget(Radar);
    Host.setFixedSize(219, 142);
    Host.move(900, 560);
    Host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Host));
    QTest::qWait(200);
    Radar->IntervalSleepTime = 0;
    Radar->StopPauseMs = 0;
    Radar->SetColorBlindType(1);  // the command line's default type
    const QRect Screen = TCBRadar::ScreenRect();
    const int Cols = Screen.width() / 32, Rows = Screen.height() / 32;
    bool Done = false;
    QRect LastBlock;
    connect(Radar, &TCBRadar::OnRadarUpdate, Radar, [&](QPoint Pt, QRect Block, int) {
      Done = Done || Pt == QPoint(Cols - 1, Rows - 1);
      LastBlock = Block;
    });
    Radar->SetActive(true);
    QTRY_VERIFY_WITH_TIMEOUT(Done, 60000);
    Radar->SetActive(false);

    const auto Expected = CliLevels(Work.filePath(QStringLiteral("screen.png")));
    QCOMPARE(int(Expected.size()), Rows);
    const QImage& Levels = Radar->LevelBitmap();
    // Blocks the host window touches are left out: they hold the window.
    const QRect Own = Host.frameGeometry().translated(-Screen.topLeft());
    int Compared = 0;
    for (int y = 0; y < Rows; ++y)
      for (int x = 0; x < Cols; ++x) {
        if (QRect(x * 32, y * 32, 32, 32).intersects(Own)) continue;
        QCOMPARE(Levels.pixelIndex(x, y), Expected[y][x]);
        ++Compared;
      }
    QVERIFY(Compared > Cols * Rows * 9 / 10);

    // The panel: each cell's centre in FitRect shows its level as grey, or
    // black under the program's own windows (cells the window covers whole
    // rows and columns of, right and bottom edges exclusive).
    namespace G = RadarGeometry;
    const QRect Fit = Radar->FitRect();
    const QPoint Origin = Radar->mapToGlobal(QPoint(0, 0));
    TBitmap24 Shot(Radar->width(), Radar->height());
    // The walking cursor box: white edge, black inside, one cell wide, just
    // right of the last block judged.
    {
      const G::TFitRect F{Fit.left(), Fit.top(), Fit.width(), Fit.height()};
      const G::TPoint A = G::ScreenToClientImage({LastBlock.left(), LastBlock.top()}, F, Screen.width(), Screen.height());
      const G::TPoint B = G::ScreenToClientImage({LastBlock.left() + 32, LastBlock.top() + 32}, F, Screen.width(), Screen.height());
      const TRadarRect Box = G::CursorBox(TRadarRect{A.X, A.Y, B.X, B.Y});
      Radar->repaint();
      QTest::qWait(300);
      ScreenSource().Grab(Origin, Shot);
      // (After a block of the last column the box would start beyond the
      // image and is not drawn.)
      if (G::InFitRect({Box.Left, Box.Top}, F)) {
        const TPixel24 Edge = Shot.Pixel(Box.Left, Box.Top), Inside = Shot.Pixel((Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2);
        QCOMPARE(int(Edge.R) + Edge.G + Edge.B, 3 * 255);
        QCOMPARE(int(Inside.R) + Inside.G + Inside.B, 0);
      }
    }
    Radar->ShowRadarCursor = false;
    Radar->repaint();
    QTest::qWait(300);
    ScreenSource().Grab(Origin, Shot);
    const QRect Black(QPoint(Own.left() / 32, Own.top() / 32), QPoint((Own.right() + 1) / 32 - 1, (Own.bottom() + 1) / 32 - 1));
    for (int y = 0; y < Rows; ++y)
      for (int x = 0; x < Cols; ++x) {
        const int Cx = Fit.left() + (2 * x + 1) * Fit.width() / (2 * Cols);
        const int Cy = Fit.top() + (2 * y + 1) * Fit.height() / (2 * Rows);
        const TPixel24 P = Shot.Pixel(Cx, Cy);
        const int Want = Black.contains(x, y) ? 0 : Levels.pixelIndex(x, y);
        if (P.R != Want || P.G != Want || P.B != Want) {
          SaveImageFile(QDir::temp().filePath(QStringLiteral("radar-panel-failure.png")), Shot);
          QFAIL(qPrintable(QStringLiteral("cell %1,%2: painted %3, level %4").arg(x).arg(y).arg(P.R).arg(Want)));
        }
      }
  }

  void DoubleClickGlidesTheCursorToTheSpotAndTheLetterboxDoesNothing() {
    QWidget Host(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* Radar = new TCBRadar(&Host);
    Radar->setGeometry(0, 0, 200, 190);
    Host.setFixedSize(200, 190);
    Host.move(600, 300);
    Host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Host));
    Radar->StopPauseMs = 0;
    // An image of the screen's grid without a search: what the first pass would set up.
    const QRect Screen = TCBRadar::ScreenRect();
    Radar->DoRadarInit(Screen.height(), Screen.width(), Screen.height() / 32, Screen.width() / 32, 2);
    namespace G = RadarGeometry;
    const G::TFitRect Fit = G::FitImage({}, 200, 190, Screen.width() / 32, Screen.height() / 32);
    QCOMPARE(Radar->FitRect(), QRect(Fit.Left, Fit.Top, Fit.Width, Fit.Height));
    QVERIFY(Fit.Top > 0);  // a letterbox above and below

    QSignalSpy Moves(Radar, &TCBRadar::OnCursorControl);
    QSignalSpy Clicks(Radar, &TCBRadar::OnDblClick);
    const G::TPoint Spot = G::ClientImageToScreen({100, 95}, Fit, Screen.width(), Screen.height());
    const QPoint Target = QPoint(Spot.X, Spot.Y) + Screen.topLeft();
    const QPoint At = Radar->mapToGlobal(QPoint(100, 95));
    Xdotool({QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTRY_COMPARE(Moves.count(), 1);
    QCOMPARE(Moves.at(0).at(0).toPoint(), Target);
    QTRY_COMPARE(Cursor::Pos(), Target);  // lands exactly on it
    QTRY_VERIFY(Radar->CursorControl() == nullptr);

    // In the letterbox: the double-click event, nothing more.
    const QPoint Margin = Radar->mapToGlobal(QPoint(100, Fit.Top / 2));
    const int ClicksBefore = Clicks.count();
    Xdotool({QStringLiteral("mousemove"), QString::number(Margin.x()), QString::number(Margin.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTRY_COMPARE(Clicks.count(), ClicksBefore + 1);
    QTest::qWait(200);
    QCOMPARE(Moves.count(), 1);
    QCOMPARE(Cursor::Pos(), Margin);

    // Switched off: the event only.
    Radar->MoveToScreenDblClickPoint = false;
    const QPoint Inside = Radar->mapToGlobal(QPoint(50, 95));
    Xdotool({QStringLiteral("mousemove"), QString::number(Inside.x()), QString::number(Inside.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTRY_COMPARE(Clicks.count(), ClicksBefore + 2);
    QTest::qWait(200);
    QCOMPARE(Moves.count(), 1);
  }

  void TheGlideStopsWhenTheUserMovesTheMouse() {
    TCBRadar Radar;
    Cursor::SetPos(QPoint(10, 10));
    Radar.DoCursorControl(QPoint(1200, 700));  // about seventy steps, 0.7 s
    QTRY_VERIFY(Cursor::Pos().x() > 60);
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("30"), QStringLiteral("600")});
    QTRY_VERIFY(Radar.CursorControl() == nullptr);
    QTest::qWait(100);
    QCOMPARE(Cursor::Pos(), QPoint(30, 600));
  }

  void TheNoticeMarkIsShapedByItsTransparentColour() {
    TFormNoticeMark Mark;
    QCOMPARE(Mark.size(), QSize(64, 64));
    QCOMPARE(Mark.TransparentColor(), QColor(Qt::white));
    const QRegion Shape = Mark.mask();
    QVERIFY(!Shape.contains(QPoint(0, 0)));
    QVERIFY(!Shape.contains(QPoint(0, 63)));
    QVERIFY(Shape.contains(QPoint(32, 32)));
    QVERIFY(Shape.contains(QPoint(20, 32)));  // the yellow
    // The picture: yellow badge, black outline and mark, white around.
    const QImage& P = Mark.MarkBitmap();
    QCOMPARE(P.pixelColor(0, 63), QColor(Qt::white));
    QCOMPARE(P.pixelColor(32, 20), QColor(Qt::black));  // the exclamation mark's bar
    const QColor Badge = P.pixelColor(18, 32);
    QVERIFY(Badge.red() > 200 && Badge.green() > 150 && Badge.blue() < 60);

    // A picture all of the transparent colour: no shape, a plain rectangle.
    QImage White(40, 30, QImage::Format_RGB32);
    White.fill(Qt::white);
    Mark.SetMarkPicture(White);
    QCOMPARE(Mark.size(), QSize(40, 30));
    QVERIFY(Mark.mask().isEmpty());
    // No picture: nothing changes.
    Mark.SetMarkPicture(QImage());
    QCOMPARE(Mark.size(), QSize(40, 30));
  }

  void TheNoticeMarkFadesInItsStepsAndCloses() {
    // picom composites the opacity on X11; without it the property is still set.
    QProcess Picom;
    Picom.start(QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--no-fading-openclose")});
    const bool Compositing = Picom.waitForStarted(3000);
    QTest::qWait(Compositing ? 700 : 0);

    TFormNoticeMark Mark;
    Mark.TimerCloseNoticeMark().setInterval(150);  // 5 s in the program
    struct TStep {
      int FadeStep, Alpha;
      bool Visible;
      std::optional<std::uint32_t> Opacity;
    };
    std::vector<TStep> Steps;
    connect(&Mark.TimerCloseNoticeMark(), &QTimer::timeout, &Mark,
            [&] { Steps.push_back({Mark.FadeStep(), Mark.AlphaBlendValue(), Mark.isVisible(), std::nullopt}); });
    Mark.move(200, 200);
    Mark.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Mark));
    QCOMPARE(Mark.AlphaBlendValue(), 255);
    QCOMPARE(Mark.FadeStep(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Mark.isVisible(), 5000);
    QCOMPARE(int(Steps.size()), 6);
    const int Alphas[] = {239, 207, 159, 95, 15};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(Steps[i].FadeStep, i + 1);
      QCOMPARE(Steps[i].Alpha, Alphas[i]);
      QVERIFY(Steps[i].Visible);
    }
    QCOMPARE(Steps[5].FadeStep, 6);
    QVERIFY(!Steps[5].Visible);
    QVERIFY(!Mark.TimerCloseNoticeMark().isActive());

    // The window manager and the compositor read the opacity from the window.
    Mark.TimerCloseNoticeMark().setInterval(400);
    Mark.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Mark));
    QTRY_COMPARE(Mark.FadeStep(), 1);
    const auto Near239 = [&] {
      const auto O = WindowOpacity(Mark);
      return O && std::abs(double(*O) - 239 / 255.0 * 0xFFFFFFFFu) < 0x1000000;
    };
    QTRY_VERIFY(Near239());
    Mark.hide();

    if (Compositing) {
      // Composited: at 15 of 255 the badge hardly shows over what lies
      // behind it, which the cut-out corner shows as the compositor draws it.
      Mark.TimerCloseNoticeMark().setInterval(60000);
      Mark.show();
      QVERIFY(QTest::qWaitForWindowExposed(&Mark));
      Mark.move(200, 200);
      QTRY_COMPARE(Mark.pos(), QPoint(200, 200));
      QTest::qWait(500);
      auto PixelAt = [&](QPoint Client) {
        TBitmap24 Px(1, 1);
        ScreenSource().Grab(Mark.mapToGlobal(Client), Px);
        return Px.Pixel(0, 0);
      };
      auto Distance = [](TPixel24 A, TPixel24 B) {
        return std::max({std::abs(A.R - B.R), std::abs(A.G - B.G), std::abs(A.B - B.B)});
      };
      const TPixel24 Opaque = PixelAt({18, 32});
      QVERIFY2(Opaque.R > 200 && Opaque.B < 60, "opaque: the yellow shows");
      QVERIFY(Distance(Opaque, PixelAt({1, 1})) > 60);
      Mark.TimerCloseNoticeMark().stop();
      Mark.setWindowOpacity(15 / 255.0);
      Mark.update();
      QTest::qWait(500);
      QVERIFY2(Distance(PixelAt({18, 32}), PixelAt({1, 1})) < 30, "faded: what lies behind shows through");
      Picom.terminate();
      Picom.waitForFinished(3000);
    }
  }

  void PositioningShowsWithoutFadingAndItsEndCloses() {
    TFormNoticeMark Mark;
    Mark.TimerCloseNoticeMark().setInterval(50);
    Mark.show();  // a notice: fading
    QVERIFY(Mark.TimerCloseNoticeMark().isActive());
    Mark.SetPositioning(true);
    QVERIFY(Mark.isVisible());
    QVERIFY(!Mark.TimerCloseNoticeMark().isActive());
    QCOMPARE(Mark.AlphaBlendValue(), 255);
    QTest::qWait(300);
    QVERIFY(Mark.isVisible());
    Mark.SetPositioning(false);
    QVERIFY(!Mark.isVisible());
  }

  void TheLeftButtonDragsTheNoticeMark() {
    TFormNoticeMark Mark;
    Mark.SetPositioning(true);
    Mark.move(300, 300);
    QVERIFY(QTest::qWaitForWindowExposed(&Mark));
    QTest::qWait(300);
    const QPoint Start = Mark.frameGeometry().topLeft();
    DragWithLeftButton(Mark.mapToGlobal(QPoint(32, 32)), QPoint(120, 50));
    QTRY_COMPARE(Mark.frameGeometry().topLeft(), Start + QPoint(120, 50));
    Mark.SetPositioning(false);
  }

  void AStoredPlaceIsPulledBackOnlyWhenItTouchesNoMonitor() {
    const QRect M = Monitors::PrimaryBounds();
    struct {
      QPoint Stored, Shown;
    } Cases[] = {
        {{M.right() + 1000, M.bottom() + 1000}, {M.right() - 63, M.bottom() - 63}},  // far off: bottom-right corner
        {{M.right() + 2, 100}, {M.right() - 63, 100}},                                // one pixel clear of the edge
        {{M.right() + 1, 100}, {M.right() + 1, 100}},                                 // touching the edge: stays
        {{M.right(), 100}, {M.right(), 100}},                                         // one pixel on it: stays
        {{M.left() - 63, M.top() - 63}, {M.left() - 63, M.top() - 63}},               // one corner pixel on it
        {{M.left() - 65, 100}, {M.left(), 100}},                                      // off to the left
    };
    for (const auto& C : Cases) {
      TFormNoticeMark Mark;
      Mark.TimerCloseNoticeMark().stop();
      Mark.RestorePlacement(true, C.Stored.x(), C.Stored.y(), false);
      QCOMPARE(Mark.pos(), C.Stored);
      Mark.show();
      QCOMPARE(Mark.pos(), C.Shown);
      Mark.hide();
    }
    TFormNoticeMark Centred;
    Centred.RestorePlacement(false, std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(Centred.geometry().center(), M.center());
  }

  void TheMainWindowAppliesTheRadarSettingsAndGivesItsNotices() {
    struct {
      int Method;
      bool MarkShown;
    } Cases[] = {{2, true}, {3, false}, {1, false}, {7, false}};
    for (const auto& C : Cases) {
      WriteSettings(QByteArray("[ColorBlindType]\nColorBlindType=0\n[Radar]\nRadarDblClick=0\nRadarSensitivityLevel=4\n"
                               "[RadarNotice]\nRadarSensitivityLevel=0\nSoundAlarm=0\nRadarNoticeShowMethod=") +
                    QByteArray::number(C.Method) + "\n");
      TFormMain Main(QStringLiteral("1.5.0.0"));
      Main.RestoreWindowPositions();
      Main.show();
      QVERIFY(QTest::qWaitForWindowExposed(&Main));
      TCBRadar& Radar = Main.Radar();
      QVERIFY(Radar.Active());
      QCOMPARE(Radar.IntervalSleepTime, 30);
      QCOMPARE(int(Radar.ColorBlindType()), 0);
      QVERIFY(!Radar.MoveToScreenDblClickPoint);
      QCOMPARE(Radar.Sensitivity(), 4.0f);
      QCOMPARE(int(Radar.NoticeLevel()), 255);
      QCOMPARE(Radar.NoticeRatio(), 0.06f);
      QVERIFY(Radar.toolTip().startsWith(QStringLiteral("『レーダー』\n")));
      QVERIFY(!Main.NoticeMark().isVisible());
      bool Minimised = false;
      if (C.Method == 1) {
        Main.showMinimized();
        QTest::qWait(500);
        Minimised = Main.isMinimized();  // the window manager may keep a tool window up
      }
      emit Radar.OnSearch();  // as the search raises it, on the UI thread
      QCOMPARE(Main.NoticeMark().isVisible(), C.MarkShown);
      if (Minimised) QTRY_VERIFY(!Main.isMinimized());
      QVERIFY(!Main.Action(QStringLiteral("ActionRadarStart"))->isEnabled());
      Main.Action(QStringLiteral("ActionRadarStop"))->trigger();
      QVERIFY(!Radar.Active());
      Main.NoticeMark().hide();
    }
  }
};

}  // namespace hv

QTEST_MAIN(hv::RadarDisplayTest)
#include "RadarDisplayTest.moc"
