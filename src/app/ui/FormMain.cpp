#include "app/ui/FormMain.h"

#include <QApplication>
#include <QWindow>
#include <QtMath>
#include <QTextDocument>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

#include "app/ui/AboutDlg.h"
#include "common/ui/ElidingComboBox.h"
#include "app/ui/CoolTrayIcon.h"
#include "app/ui/FormOptionDlg.h"
#include "app/ui/HvwDLManager.h"
#include "app/ui/ProgramUpdateCheck.h"
#include "app/ui/TrayNotice.h"
#include "common/ui/MessageBox.h"
#include "common/ui/StringTable.h"
#include "common/ui/WholeLineMemo.h"
#include "common/ui/WindowHints.h"
#include "cvcheck/FlickerTest.h"
#include "cvcheck/ui/CBChkWizDlg.h"
#include "app/ui/ToolIcons.h"
#include "colourinfo/ui/ColorInfoControls.h"
#include "colourinfo/ui/ColorInfoPanel.h"
#include "colourinfo/ui/ColorInfoThread.h"
#include "colourinfo/ui/PickupColorInfo.h"
#include "filters/ui/CICColorRangeOption.h"
#include "filters/LimitColorRangeFilter.h"
#include "platform/Files.h"
#include "platform/Screen.h"
#include "platform/TextCodec.h"
#include "radar/RadarLevels.h"
#include "radar/ui/CBRadar.h"
#include "radar/ui/FormNoticeMark.h"
#include "zido/ui/CapFrame.h"
#include "zido/ui/FullScreenConvert.h"
#include "zido/ui/ZidoFrame.h"

namespace hv {

namespace {

constexpr int ClientWidth = 219;
const char* const PanelNames[] = {"PanelZoom", "PanelFilter", "PanelRadar", "PanelColorInfo"};
const int DesignHeights[] = {73, 154, 167, 257};
const int TitleBarHeights[] = {24, 24, 25, 24};
const int TitleIds[] = {65046, 65047, 65048, 65049};

// A settings problem goes to a message box and, for a program started from a
// terminal (or a logout that closes the box), to standard error as one line.
void TellSettingsProblem(const QString& Text) {
  std::fprintf(stderr, "viridor: %s\n", QString(Text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).toLocal8Bit().constData());
  MessageBox::Warning(nullptr, Text);
}

QString WithoutAccelerator(QString Caption) {
  const int At = Caption.indexOf(QStringLiteral("(&"));
  if (At >= 0) Caption.remove(At, Caption.indexOf(QLatin1Char(')'), At) - At + 1);
  return Caption.remove(QStringLiteral("...")).remove(QLatin1Char('&'));
}

}  // namespace

TPanelTitleBar::TPanelTitleBar(int Height, QWidget* Parent) : QLabel(Parent) {
  setFixedHeight(Height);
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, P.color(QPalette::Active, QPalette::Highlight));
  P.setColor(QPalette::WindowText, P.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(P);
  QFont F = font();
  F.setBold(true);
  setFont(F);
  setIndent(4);
  setCursor(Qt::PointingHandCursor);
}

void TPanelTitleBar::mouseReleaseEvent(QMouseEvent* Event) {
  QLabel::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton) emit Toggled();
}

void TPanelTitleBar::SetFullText(const QString& Text) {
  FullText_ = Text;
  Elide();
}

void TPanelTitleBar::resizeEvent(QResizeEvent* Event) {
  QLabel::resizeEvent(Event);
  Elide();
}

void TPanelTitleBar::Elide() {
  // The label draws its text from the indent to the right edge.
  const int Room = contentsRect().width() - indent();
  const QString Shown = fontMetrics().elidedText(FullText_, Qt::ElideRight, Room);
  if (Shown != text()) setText(Shown);
  setToolTip(Shown == FullText_ ? QString() : FullText_);
  setAccessibleName(FullText_);
}

TFormMain::TFormMain(const QString& ProgramVersion, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ProgramVersion_(ProgramVersion) {
  setObjectName(QStringLiteral("FormMain"));
  // Hints show on hover over every window of the program, active or not.
  ShowHintsOnEveryWindow(*qApp);
  QApplication::setApplicationName(ResStr(65063));
  setWindowTitle(ResStr(65063));
  // Hints in a size that is easy to read.
  QFont HintFont = QToolTip::font();
  HintFont.setPointSize(14);
  QToolTip::setFont(HintFont);
  setWindowIcon(ProgramIcon());

  QString FolderProblem;
  UserDataDir_ = hv::UserDataDir(&FolderProblem);
  ProgramDir_ = hv::ProgramDir();
  SettingsFileName_ = QDir(UserDataDir_).filePath(QStringLiteral("hvw.ini"));
  CharFilterFileName_ = QDir(UserDataDir_).filePath(QStringLiteral("charfilter.ini"));
  ImageFilterFileName_ = QDir(UserDataDir_).filePath(QStringLiteral("imgfilter.ini"));
  // Checked once: a file that cannot be read, or no folder to hold it, means
  // no saving in this run (the user is told at the first show).
  SettingsFile_ = FolderProblem.isEmpty() ? TSettingsFile(SettingsFileName_)
                                          : TSettingsFile::WithoutFolder(SettingsFileName_, FolderProblem);

  // The other windows, in the order the program has always made them.
  CapFrame_ = std::make_unique<TFormCapFrame01>();
  ZidoFrame_ = std::make_unique<TFormZidoFrame01>(*this, *CapFrame_);
  CapFrame_->SetZidoFrame(ZidoFrame_.get());
  FullScreen_ = std::make_unique<TFormFullScreenConvert>(*this);
  connect(FullScreen_.get(), &TFormFullScreenConvert::Closed, this, &TFormMain::FullScreenClosed);
  AboutDlg_ = std::make_unique<TFormAboutDlg>(ProgramVersion_, this);
  NoticeMark_ = std::make_unique<TFormNoticeMark>();
  CBChkWizDlg_ = std::make_unique<TFormCBChkWizDlg>();
  PickupColorInfo_ = std::make_unique<TFormPickupColorInfo>();

  CreateActions();
  DLManager_ = std::make_unique<THvwDLManager>();
  TrayNotice_ = std::make_unique<TTrayNotice>(PopupMenuMain_, ResStr(65063));
  connect(TrayNotice_.get(), &TTrayNotice::DblClick, this, [this] {
    QAction* Controller = Action(QStringLiteral("ActionShowZidoController"));
    Controller->setChecked(!Controller->isChecked());
    ShowZidoController(Controller->isChecked());
  });
  // Without a tray the main window is the only way into the program.
  connect(&TrayNotice_->CoolTrayIcon(), &TCoolTrayIcon::TrayAvailabilityChanged, this, [this](bool Available) {
    if (!Available && !isVisible()) ShowZidoController(true), SayNoTrayOnce();
  });
  OptionDlg_ = std::make_unique<TFormOptionDlg>(*this, SettingsFile_, UserDataDir_, *CBChkWizDlg_);
  UpdateCheck_ = new TProgramUpdateCheck(*DLManager_, SettingsFile_, ProgramVersion_, this);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(CreatePanels());
  Layout->addStretch(1);

  LoadFilterLists();
  auto& Custom = static_cast<TLimitColorRangeFilter&>(CustomFilterList_.Add(MakeCustomFilter()));
  CustomFilterDlg_ = std::make_unique<TFormCICColorRangeOption>(Custom, [this] { ZidoFrame_->update(); });
  FitToFont();
}

void TFormMain::FitToFont() {
  // The design's sizes are pixels at 96 dpi. A larger font (Xft.dpi without
  // Qt's scaling, or a large desktop font) grows the text and the style's
  // margins in pixels, so each fixed size is the larger of the design's and
  // what the font needs: nothing falls into a toolbar's overflow menu and no
  // text is cut.
  // Japanese text comes from a fallback font that is often taller than the
  // Latin one the style measures with.
  const auto TextHeight = [](const QWidget& W) {
    return std::max(W.fontMetrics().height(), W.fontMetrics().size(0, QStringLiteral("▼ 色の情報 Ag")).height());
  };
  for (int i = 0; i < 4; ++i) {
    TPanelTitleBar& Bar = *Panels_[i].TitleBar;
    Bar.setFixedHeight(std::max(TitleBarHeights[i], TextHeight(Bar) + 4));
  }
  for (QComboBox* Box : findChildren<QComboBox*>())
    Box->setMinimumHeight(Box->sizeHint().height() + TextHeight(*Box) - Box->fontMetrics().height());
  const QFontMetrics Digits = PanelMagnification_->fontMetrics();
  PanelMagnification_->setMinimumWidth(std::max(30, Digits.horizontalAdvance(QStringLiteral("300")) + 4));
  // X coordinates have at most five digits.
  PanelCursorPos_->setMinimumWidth(PanelCursorPos_->fontMetrics().horizontalAdvance(QStringLiteral("座標 X : 32767 Y : 32767")) +
                                   2 * PanelCursorPos_->frameWidth() + 4);
  // Two lines of the explanation at least.
  MemoFilterExplanation_->setMinimumHeight(qCeil(MemoFilterExplanation_->LineHeight() * 2) + 2 * MemoFilterExplanation_->frameWidth() +
                                           qCeil(2 * MemoFilterExplanation_->document()->documentMargin()));
  // A toolbar shrinks by moving buttons into its overflow menu: never here.
  for (QToolBar* Bar : findChildren<QToolBar*>()) Bar->setMinimumWidth(Bar->sizeHint().width());

  layout()->activate();
  PanelMain_->setFixedHeight(std::max(54, PanelMain_->layout()->minimumSize().height()));
  for (int i = 0; i < 4; ++i) {
    TToolPanel& P = Panels_[i];
    const int Spacing = P.Panel->layout()->spacing();
    P.ExpandedHeight = std::max(DesignHeights[i], P.TitleBar->height() + Spacing + P.Content->layout()->minimumSize().height());
  }
  int Width = ClientWidth;
  for (const TToolPanel& P : Panels_) Width = std::max(Width, P.Content->layout()->minimumSize().width());
  setFixedWidth(std::max(Width, PanelMain_->layout()->minimumSize().width()));
  RecomputeLayout();
}

TFormMain::~TFormMain() {
  SetRadarActive(false);  // its calls touch this window: stop it while it is whole
}

QAction* TFormMain::NewAction(const char* Name, const QString& Caption, int Image, const QString& Hint) {
  auto* A = new QAction(Caption, this);
  A->setObjectName(QString::fromLatin1(Name));
  if (Image >= 0) A->setIcon(ToolIcon(Image));
  A->setToolTip(Hint.isEmpty() ? WithoutAccelerator(Caption) : Hint);
  A->setIconText(WithoutAccelerator(Caption));
  return A;
}

QAction* TFormMain::Action(const QString& Name) const { return findChild<QAction*>(Name); }

void TFormMain::CreateActions() {
  // Menu groups and actions with no effect of their own.
  for (const auto& [Name, Caption] : {std::pair{"ActionFile", "ファイル(&F)"}, {"ActionShow", "表示(&S)"}, {"ActionShowZoom", "拡大機能を表示(&Z)"},
                                      {"ActionShowFilter", "フィルタを表示(&F)"}, {"ActionShowColorInfo", "色の情報を表示(&I)"},
                                      {"ActionZoom", "拡大機能(&Z)"}, {"ActionFilter", "フィルタ(&F)"}, {"ActionRadar", "レーダー(&R)"},
                                      {"ActionRadarStart", "サーチ開始(&S)"}, {"ActionRadarStop", "サーチ停止(&R)"},
                                      {"ActionColorInfo", "色の情報(&I)"}, {"ActionHelp", "ヘルプ(&H)"}})
    NewAction(Name, QString::fromUtf8(Caption));
  QAction* ShowRadar = NewAction("ActionShowRadar", QStringLiteral("レーダーを表示(&R)"));
  ShowRadar->setCheckable(true);
  connect(ShowRadar, &QAction::triggered, this, [this](bool On) { On ? showNormal() : showMinimized(); });

  connect(Action(QStringLiteral("ActionRadarStart")), &QAction::triggered, this, [this] { SetRadarActive(true); });
  connect(Action(QStringLiteral("ActionRadarStop")), &QAction::triggered, this, [this] { SetRadarActive(false); });

  connect(NewAction("ActionFileOption", QStringLiteral("設定(&O)..."), 1), &QAction::triggered, this, [this] { OptionDlg_->Execute(); });
  connect(NewAction("ActionFileExit", QStringLiteral("終了(&X)")), &QAction::triggered, this, &QWidget::close);

  QAction* Show = NewAction("ActionShowZidoFrame", QStringLiteral("Zidoフレームを表示(&V)"), 12);
  Show->setCheckable(true);
  connect(Show, &QAction::triggered, this, &TFormMain::ActionShowZidoFrameExecute);

  connect(NewAction("ActionZoomIn", QStringLiteral("拡大(&I)"), 3), &QAction::triggered, this, [this] { SetZoom(GetZoom() / 50 * 50 + 50); });
  connect(NewAction("ActionZoomOut", QStringLiteral("縮小(&O)"), 4), &QAction::triggered, this, [this] { SetZoom(GetZoom() / 50 * 50 - 50); });
  connect(NewAction("ActionZoom100", QStringLiteral("拡大しない(&N)"), 2), &QAction::triggered, this, [this] { SetZoom(100); });

  FilterGroup_ = new QActionGroup(this);
  struct Family {
    const char* Name;
    QString Caption;
    int Image;
    QString Hint;
    TFilterList* List;
  } Families[] = {
      {"ActionFilterNone", QStringLiteral("なし(&N)"), 5, QStringLiteral("フィルターなし"), nullptr},
      {"ActionFilterForChar", QStringLiteral("文字(&C)"), 7, QStringLiteral("文字を読みやすくするフィルター"), &CharFilterList_},
      {"ActionFilterForImage", QStringLiteral("画像(&I)"), 8, QStringLiteral("画像を見やすくするフィルター"), &ImageFilterList_},
      {"ActionFilterCustom", QStringLiteral("カスタム(&C)..."), 6, QStringLiteral("カスタムフィルター"), &CustomFilterList_},
  };
  for (const Family& F : Families) {
    QAction* A = NewAction(F.Name, F.Caption, F.Image, F.Hint);
    A->setCheckable(true);
    FilterGroup_->addAction(A);
    TFilterList* List = F.List;
    connect(A, &QAction::triggered, this, [this, A, List] {
      if (!A->isChecked()) return;
      SelectFilterList(List);
      if (List == &CustomFilterList_) {
        CustomFilterDlg_->show();
        CustomFilterDlg_->raise();
      }
    });
  }
  Action(QStringLiteral("ActionFilterNone"))->setChecked(true);

  QAction* Full = NewAction("ActionFilterFullScrConv", QStringLiteral("全画面変換(&A)"), 11);
  Full->setEnabled(false);
  connect(Full, &QAction::triggered, this, &TFormMain::ActionFilterFullScrConvExecute);

  NewAction("ActionColorInfoDither", QStringLiteral("ディザ(&D)"), 9, QStringLiteral("ディザで表現された色情報を表示"))->setCheckable(true);
  connect(NewAction("ActionColorInfoSyringe", QStringLiteral("スポイト(&S)"), 10, QStringLiteral("スポイトツール - 画面の中の任意の色情報を取得します")),
          &QAction::triggered, this, [this] { PickupColorInfo_->ShowPickup(); });

  connect(NewAction("ActionHelpHelp", QStringLiteral("ヘルプ(&H)..."), 0), &QAction::triggered, this, &TFormMain::ActionHelpHelpExecute);
  connect(NewAction("ActionHelpVersionInfo", QStringLiteral("バージョン情報(&A)...")), &QAction::triggered, this, [this] { AboutDlg_->exec(); });
  connect(NewAction("ActionHelpSampleHP", QStringLiteral("サンプル画像ページ(&S)")), &QAction::triggered, this,
          [this] { OpenAddressOrTell(this, QUrl(ResStr(65069))); });
  connect(NewAction("ActionHelpFeedback", QStringLiteral("ご意見・ご感想ページ(&F)")), &QAction::triggered, this,
          [this] { OpenAddressOrTell(this, QUrl(ResStr(65070))); });
  QAction* Controller = NewAction("ActionShowZidoController", QStringLiteral("Zidoコントローラーを表示(&C)"));
  Controller->setCheckable(true);
  Controller->setChecked(true);
  connect(Controller, &QAction::triggered, this, &TFormMain::ShowZidoController);

  PopupMenuHelp_ = new QMenu(this);
  for (const char* Name : {"ActionHelpHelp", "ActionFileOption", "ActionHelpSampleHP", "ActionHelpVersionInfo"})
    PopupMenuHelp_->addAction(Action(QString::fromLatin1(Name)));
  PopupMenuMain_ = new QMenu(this);
  PopupMenuMain_->addAction(Controller);
  QMenu* Help = PopupMenuMain_->addMenu(QStringLiteral("ヘルプ(&H)"));
  for (const char* Name : {"ActionHelpHelp", "ActionHelpSampleHP", "ActionHelpVersionInfo"}) Help->addAction(Action(QString::fromLatin1(Name)));
  PopupMenuMain_->addAction(Action(QStringLiteral("ActionFileOption")));
  PopupMenuMain_->addSeparator();
  PopupMenuMain_->addAction(Action(QStringLiteral("ActionFileExit")));
}

QWidget* TFormMain::CreatePanels() {
  auto* Column = new QWidget(this);
  auto* Layout = new QVBoxLayout(Column);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  auto MakeToolBar = [this](QWidget* Parent) {
    auto* Bar = new QToolBar(Parent);
    Bar->setIconSize(QSize(32, 32));
    Bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return Bar;
  };

  PanelMain_ = new QWidget(Column);
  PanelMain_->setObjectName(QStringLiteral("PanelMain"));
  PanelMain_->setFixedHeight(54);
  {
    auto* L = new QHBoxLayout(PanelMain_);
    L->setContentsMargins(2, 2, 2, 2);
    QToolBar* Bar = MakeToolBar(PanelMain_);
    Bar->setObjectName(QStringLiteral("ToolBarMain"));
    Bar->addAction(Action(QStringLiteral("ActionShowZidoFrame")));
    auto* HelpButton = new QToolButton(Bar);
    HelpButton->setDefaultAction(Action(QStringLiteral("ActionHelpHelp")));
    HelpButton->setMenu(PopupMenuHelp_);
    HelpButton->setPopupMode(QToolButton::MenuButtonPopup);
    HelpButton->setIconSize(QSize(32, 32));
    Bar->addWidget(HelpButton);
    L->addWidget(Bar);
    L->addStretch(1);
    auto* Logo = new QLabel(PanelMain_);
    Logo->setPixmap(ProgramIcon().pixmap(40, 40));
    Logo->setAccessibleName(ResStr(65063));
    L->addWidget(Logo);
  }
  Layout->addWidget(PanelMain_);

  for (int i = 0; i < 4; ++i) {
    TToolPanel& P = Panels_[i];
    P.Panel = new QWidget(Column);
    P.Panel->setObjectName(QString::fromLatin1(PanelNames[i]));
    P.ExpandedHeight = DesignHeights[i];
    P.Title = ResStr(TitleIds[i]);
    auto* L = new QVBoxLayout(P.Panel);
    L->setContentsMargins(0, 0, 0, 0);
    L->setSpacing(2);
    P.TitleBar = new TPanelTitleBar(TitleBarHeights[i], P.Panel);
    P.TitleBar->setObjectName(QString::fromLatin1(PanelNames[i]) + QStringLiteral("TitleBar"));
    connect(P.TitleBar, &TPanelTitleBar::Toggled, this, [this, i] { TogglePanel(i); });
    L->addWidget(P.TitleBar);
    P.Content = new QWidget(P.Panel);
    auto* ContentLayout = new QVBoxLayout(P.Content);
    ContentLayout->setContentsMargins(0, 0, 0, 0);
    ContentLayout->setSpacing(2);
    L->addWidget(P.Content, 1);
    Layout->addWidget(P.Panel);
  }

  {  // zoom
    auto* L = static_cast<QVBoxLayout*>(Panels_[ZoomPanel].Content->layout());
    QToolBar* Bar = MakeToolBar(Panels_[ZoomPanel].Content);
    Bar->setObjectName(QStringLiteral("ToolBarZoom"));
    Bar->addAction(Action(QStringLiteral("ActionZoom100")));
    Bar->addSeparator();
    Bar->addAction(Action(QStringLiteral("ActionZoomIn")));
    PanelMagnification_ = new QLabel(QStringLiteral("100"), Bar);
    PanelMagnification_->setObjectName(QStringLiteral("PanelMagnification"));
    PanelMagnification_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PanelMagnification_->setMinimumWidth(30);
    PanelMagnification_->setAccessibleName(QStringLiteral("拡大率"));
    Bar->addWidget(PanelMagnification_);
    auto* Percent = new QLabel(QStringLiteral("%"), Bar);
    Percent->setAccessibleName(QStringLiteral("パーセント"));
    Bar->addWidget(Percent);
    Bar->addAction(Action(QStringLiteral("ActionZoomOut")));
    L->addWidget(Bar);
    L->addStretch(1);
  }
  {  // filter
    auto* L = static_cast<QVBoxLayout*>(Panels_[FilterPanel].Content->layout());
    QToolBar* Bar = MakeToolBar(Panels_[FilterPanel].Content);
    Bar->setObjectName(QStringLiteral("ToolBarFilter"));
    for (const char* Name : {"ActionFilterNone", "ActionFilterForChar", "ActionFilterForImage", "ActionFilterCustom"})
      Bar->addAction(Action(QString::fromLatin1(Name)));
    Bar->addSeparator();
    Bar->addAction(Action(QStringLiteral("ActionFilterFullScrConv")));
    L->addWidget(Bar);
    ComboBoxFilterName_ = new TElidingComboBox(QStringLiteral("フィルター名"), Panels_[FilterPanel].Content);
    ComboBoxFilterName_->setObjectName(QStringLiteral("ComboBoxFilterName"));
    connect(ComboBoxFilterName_, &QComboBox::activated, this, [this](int Index) {
      SelectFilter(FilterAt(Index));
    });
    L->addWidget(ComboBoxFilterName_);
    MemoFilterExplanation_ = new TWholeLineMemo(Panels_[FilterPanel].Content);
    MemoFilterExplanation_->setObjectName(QStringLiteral("MemoFilterExplanation"));
    MemoFilterExplanation_->setToolTip(QStringLiteral("フィルターの説明"));
    MemoFilterExplanation_->setAccessibleName(MemoFilterExplanation_->toolTip());
    L->addWidget(MemoFilterExplanation_, 1);
  }
  {  // radar
    Radar_ = new TCBRadar(Panels_[RadarPanel].Content);
    Radar_->IntervalSleepTime = 30;
    Radar_->setToolTip(ResStr(65050).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Radar_->setAccessibleName(ResStr(65048));
    connect(Radar_, &TCBRadar::OnSearch, this, &TFormMain::HandleRadarNotice);
    connect(Radar_, &TCBRadar::OnCursorControl, this, &TFormMain::ShowRadarPointInZido);
    Panels_[RadarPanel].Content->layout()->addWidget(Radar_);
  }
  Panels_[ColorInfoPanel].Content->layout()->addWidget(CreateColorInfoContent(Panels_[ColorInfoPanel].Content));
  for (int i = 0; i < 4; ++i) UpdateTitleBar(i);
  return Column;
}

QWidget* TFormMain::CreateColorInfoContent(QWidget* Parent) {
  auto* Content = new QWidget(Parent);
  auto* L = new QVBoxLayout(Content);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(2);
  auto* Bar = new QToolBar(Content);
  Bar->setObjectName(QStringLiteral("ToolBarColorInfo"));
  Bar->setIconSize(QSize(32, 32));
  Bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Bar->addAction(Action(QStringLiteral("ActionColorInfoDither")));
  PaintBoxScrCapSBmp_ = new TScrCapPaintBox(Bar);
  PaintBoxScrCapSBmp_->setObjectName(QStringLiteral("PaintBoxScrCapSBmp"));
  PaintBoxScrCapSBmp_->setFixedSize(35, 35);  // every sample pixel a 7 x 7 block
  PaintBoxScrCapSBmp_->setToolTip(QStringLiteral("マウスカーソル下 5x5ピクセルの画像"));
  PaintBoxScrCapSBmp_->setAccessibleName(PaintBoxScrCapSBmp_->toolTip());
  Bar->addWidget(PaintBoxScrCapSBmp_);
  PanelCursorPixel_ = new TCursorPixelPanel(Bar);
  PanelCursorPixel_->setObjectName(QStringLiteral("PanelCursorPixel"));
  PanelCursorPixel_->setFixedSize(35, 35);
  PanelCursorPixel_->setAccessibleName(QStringLiteral("マウスカーソル下の色"));
  Bar->addWidget(PanelCursorPixel_);
  Bar->addAction(Action(QStringLiteral("ActionColorInfoSyringe")));
  L->addWidget(Bar);

  auto* Modes = new QComboBox(Content);
  Modes->setObjectName(QStringLiteral("ComboBoxColorInfoPanel"));
  Modes->setToolTip(QStringLiteral("表示形式"));
  Modes->setAccessibleName(Modes->toolTip());
  Modes->addItems({QStringLiteral("RGB 10進"), QStringLiteral("RGB 16進"), QStringLiteral("HSL"), QStringLiteral("HSB")});
  L->addWidget(Modes);

  auto* Holder = new QWidget(Content);
  Holder->setObjectName(QStringLiteral("PanelColorInfoPanel"));
  Holder->setFixedSize(201, 121);
  auto* HolderLayout = new QVBoxLayout(Holder);
  HolderLayout->setContentsMargins(0, 0, 0, 0);
  ColorInfoPanel_ = new TColorInfoPanel(Holder);
  ColorInfoPanel_->setAccessibleName(ResStr(65049));
  HolderLayout->addWidget(ColorInfoPanel_);
  L->addWidget(Holder, 0, Qt::AlignHCenter);
  connect(Modes, &QComboBox::currentIndexChanged, this, [this](int Index) {
    ColorInfoPanel_->SetDisplayMode(Index);
    SetPanelInfo(ColorInfoPanel, ColorInfoPanel_->GetColorText());
  });

  PanelCursorPos_ = new QLabel(Content);
  PanelCursorPos_->setObjectName(QStringLiteral("PanelCursorPos"));
  PanelCursorPos_->setAlignment(Qt::AlignCenter);
  PanelCursorPos_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelCursorPos_->setAccessibleName(QStringLiteral("座標"));
  L->addWidget(PanelCursorPos_);
  L->addStretch(1);
  return Content;
}

// What the colour sampling calls, on the UI thread.
class TFormMain::TColorInfoHostAdapter : public IColorInfoHost {
 public:
  explicit TColorInfoHostAdapter(TFormMain& Form) : Form_(Form) {}
  bool ColorInfoDither() const override { return Form_.Action(QStringLiteral("ActionColorInfoDither"))->isChecked(); }
  void ShowCursorPos(const QString& Text) override {
    if (Form_.PanelCursorPos_->text() != Text) Form_.PanelCursorPos_->setText(Text);
  }
  void ShowCursorSample(const TBitmap24& Sample) override { Form_.PaintBoxScrCapSBmp_->SetSample(Sample); }
  void ShowCursorColor(TColor Colour) override { Form_.ShowCursorColor(Colour); }

 private:
  TFormMain& Form_;
};

void TFormMain::ShowCursorColor(TColor Colour) {
  PanelCursorPixel_->SetColor(Colour);
  ColorInfoPanel_->SetPixel(SwapRedBlue(Colour));
  // Only a changed text rewrites the title bar.
  const QString Text = ColorInfoPanel_->GetColorText();
  if (Text != Panels_[ColorInfoPanel].Info) SetPanelInfo(ColorInfoPanel, Text);
}

void TFormMain::UpdateTitleBar(int Index) {
  const TToolPanel& P = Panels_[Index];
  P.TitleBar->SetFullText((P.Expanded ? QStringLiteral("▼") : QStringLiteral("▲")) + QLatin1Char(' ') + P.Title + QLatin1Char(' ') + P.Info);
}

void TFormMain::SetPanelInfo(int Index, const QString& Info) {
  Panels_[Index].Info = Info;
  UpdateTitleBar(Index);
}

void TFormMain::TogglePanel(int Index) {
  Panels_[Index].Expanded = !Panels_[Index].Expanded;
  RecomputeLayout();
}

void TFormMain::RecomputeLayout() {
  int Height = PanelMain_->height();
  for (int i = 0; i < 4; ++i) {
    TToolPanel& P = Panels_[i];
    const int H = P.Expanded ? P.ExpandedHeight : P.TitleBar->height();
    P.Content->setVisible(P.Expanded);
    P.Panel->setFixedHeight(H);
    if (!P.Panel->isHidden()) Height += H;
    UpdateTitleBar(i);
  }
  setFixedHeight(Height);
}

int TFormMain::GetZoom() const { return CapFrame_->Magnification(); }

void TFormMain::SetZoom(int Percent) {
  CapFrame_->SetMagnification(Percent);
  const QString Text = QString::number(CapFrame_->Magnification());
  PanelMagnification_->setText(Text);
  SetPanelInfo(ZoomPanel, Text + QStringLiteral(" %"));
}

void TFormMain::SelectFilterList(TFilterList* List) {
  CurrentFilterList_ = List;
  ComboBoxFilterName_->clear();
  if (List != nullptr && List->Count() > 0) {
    for (int i = 0; i < List->Count(); ++i) ComboBoxFilterName_->AddEntry(DisplayText(List->Items(i).Title()));
    ComboBoxFilterName_->setCurrentIndex(0);
    SelectFilter(&List->Items(0));
    if (List == &CustomFilterList_) return;  // the custom filter dialog stays
  } else {
    // No family, or a family whose file held no filter: nothing to apply.
    ComboBoxFilterName_->AddEntry(QStringLiteral("なし"));
    ComboBoxFilterName_->setCurrentIndex(0);
    SelectFilter(nullptr);
  }
  CustomFilterDlg_->hide();
}

void TFormMain::SelectFilter(TCustomFilter* Filter) {
  CurrentFilter_ = Filter;
  if (Filter != nullptr) {
    SetPanelInfo(FilterPanel, DisplayText(Filter->Title()));
    MemoFilterExplanation_->setPlainText(DisplayText(Filter->Explanation()));
  } else {
    SetPanelInfo(FilterPanel, ComboBoxFilterName_->currentText());
    MemoFilterExplanation_->setPlainText(ComboBoxFilterName_->currentText());
  }
  Action(QStringLiteral("ActionFilterFullScrConv"))->setEnabled(Filter != nullptr);
  ZidoFrame_->update();
}

TCustomFilter* TFormMain::FilterAt(int Index) const {
  if (CurrentFilterList_ == nullptr || Index < 0 || Index >= CurrentFilterList_->Count()) return nullptr;
  return &CurrentFilterList_->Items(Index);
}

void TFormMain::StepFilter(int Delta) {
  const int Last = ComboBoxFilterName_->count() - 1;
  if (Last < 0) return;
  const int Index = std::clamp(ComboBoxFilterName_->currentIndex() + Delta, 0, Last);
  ComboBoxFilterName_->setCurrentIndex(Index);
  SelectFilter(FilterAt(Index));
}

void TFormMain::CloseZidoFrame() {
  Action(QStringLiteral("ActionShowZidoFrame"))->setChecked(false);
  ActionShowZidoFrameExecute();
}

void TFormMain::ActionShowZidoFrameExecute() {
  CapFrame_->hide();
  if (Action(QStringLiteral("ActionShowZidoFrame"))->isChecked()) {
    ZidoFrame_->show();
    ZidoFrame_->raise();
  } else {
    ZidoFrame_->hide();
  }
}

void TFormMain::ShowRadarPointInZido(QPoint ScreenPoint) {
  Action(QStringLiteral("ActionShowZidoFrame"))->setChecked(true);
  ZidoFrame_->hide();
  CapFrame_->show();
  CapFrame_->CenterOn(ScreenPoint);
  CapFrame_->ButtonUp();
}

void TFormMain::ActionFilterFullScrConvExecute() {
  if (CurrentFilter_ == nullptr) return;
  RestoreZidoFrameVisible_ = ZidoFrame_->isVisible();
  RestoreOptionDlgVisible_ = CustomFilterDlg_->isVisible();
  hide();
  CustomFilterDlg_->hide();
  Action(QStringLiteral("ActionShowZidoFrame"))->setChecked(false);
  ActionShowZidoFrameExecute();
  // Let the screen repaint without the program's windows before the grab.
  QTimer::singleShot(500, this, [this] {
    // The title is the one line that may be shortened to fit the box.
    const QStringList Notice = QStringList{QStringLiteral("フィルター"), ComboBoxFilterName_->currentText()} + ResStr(65061).split(QStringLiteral("\r\n"));
    FullScreen_->ShowConverted(Notice, 1);
  });
}

void TFormMain::FullScreenClosed() {
  show();
  CustomFilterDlg_->setVisible(RestoreOptionDlgVisible_);
  Action(QStringLiteral("ActionShowZidoFrame"))->setChecked(RestoreZidoFrameVisible_);
  ActionShowZidoFrameExecute();
}

void TFormMain::ActionHelpHelpExecute() {
  OpenAddressOrTell(this, QUrl::fromLocalFile(ProgramDataFile(QStringLiteral("html/page_hello.htm"), ProgramDir_)));
}

void TFormMain::LoadFilterLists() {
  const struct {
    TFilterList* List;
    QString User, Default;
  } Files[] = {
      {&CharFilterList_, CharFilterFileName_, ProgramDataFile(QStringLiteral("defcharfilter.ini"), ProgramDir_)},
      {&ImageFilterList_, ImageFilterFileName_, ProgramDataFile(QStringLiteral("defimgfilter.ini"), ProgramDir_)},
  };
  const bool HaveFolder = QFileInfo(UserDataDir_).isDir();
  for (const auto& F : Files) {
    if (HaveFolder && !QFileInfo::exists(F.User)) CopyFileNoOverwrite(F.Default, F.User);
    // Without a copy (no folder, or it cannot be written) the shipped file
    // itself is read.
    QString Error;
    F.List->LoadFromIniFile(ReadIniFile(QFileInfo::exists(F.User) ? F.User : F.Default, &Error));
    if (!Error.isEmpty()) MessageBox::Warning(this, Error);
  }
}

void TFormMain::ApplySettings() {
  OptionDlg_->LoadSettingsToControls();
  OptionDlg_->ApplySettings();
}

void TFormMain::FirstShowSetup() {
  FirstShow_ = false;
  Action(QStringLiteral("ActionRadarStart"))->setEnabled(false);
  Action(QStringLiteral("ActionRadarStop"))->setEnabled(true);
  Panels_[RadarPanel].Expanded = false;
  Panels_[ColorInfoPanel].Expanded = false;
  RecomputeLayout();
  SetZoom(100);
  Action(QStringLiteral("ActionFilterNone"))->setChecked(true);
  SelectFilterList(nullptr);

  if (!SettingsFile_.Problem().isEmpty()) TellSettingsProblem(SettingsFile_.Problem());
  const bool HaveSettings = QFileInfo::exists(SettingsFileName_);
  TMemIniFile Ini = SettingsFile_.Read();
  THvwSettings Stored;
  Stored.Load(Ini);
  if (HaveSettings && QString::fromStdString(Stored.Version) != ProgramVersion_) {
    Stored.Version = ProgramVersion_.toStdString();
    Stored.SaveKey(Ini, &THvwSettings::Version);
    ReportSettingsUpdate(SettingsFile_.Update([&](TMemIniFile& File) { Stored.SaveKey(File, &THvwSettings::Version); }));
  }
  // A choice that could not be kept is not asked for: with no folder for the
  // settings the run goes on the defaults.
  if (!HaveSettings && SettingsFile_.CanSave()) RunFirstStartWizard(Ini);
  Settings_.Load(Ini);
  ApplySettings();
  CheckProgramUpdate();
}

void TFormMain::RunFirstStartWizard(TMemIniFile& Ini) {
  CBChkWizDlg_->SetWizardMode(0);
  if (CBChkWizDlg_->exec() != QDialog::Accepted) {
    MessageBox::Information(nullptr, ResStr(65071));
    return;
  }
  // Every option at its default but the type; a result that names no type
  // (an average or undecided verdict) leaves the second type.
  Settings_.Load(Ini);
  Settings_.ColorBlindType = ColorBlindTypeFromResult(CBChkWizDlg_->ResultType(), 1);
  Settings_.SaveOptions(Ini);
  // Ini carries the choice into this run's settings even when the file
  // could not be written (the user has been told then).
  ReportSettingsUpdate(SettingsFile_.Update([&](TMemIniFile& File) { Settings_.SaveOptions(File); }));
}
void TFormMain::CheckProgramUpdate() { UpdateCheck_->Run(); }
void TFormMain::StartColorInfoThread() {
  if (ColorInfoThread_) StopColorInfoThread();
  if (!ColorInfoHost_) ColorInfoHost_ = std::make_unique<TColorInfoHostAdapter>(*this);
  ColorInfoThread_ = std::make_unique<TColorInfoThread>(*ColorInfoHost_, true);
  ColorInfoThread_->Resume();
}

void TFormMain::StopColorInfoThread() {
  if (ColorInfoThread_) {
    ColorInfoThread_->Terminate();
    ColorInfoThread_.reset();
  }
  // The sampling's fixed pause after stopping: whatever it drew last settles
  // before the window goes on.
  QThread::msleep(200);
}

void TFormMain::SetRadarActive(bool On) { Radar_->SetActive(On); }
bool TFormMain::RadarActive() const { return Radar_->Active(); }
void TFormMain::SetRadarColorBlindType(int Type) { Radar_->SetColorBlindType(static_cast<std::uint8_t>(std::clamp(Type, 0, 1))); }
void TFormMain::SetRadarDblClick(bool On) { Radar_->MoveToScreenDblClickPoint = On; }
void TFormMain::SetRadarCheckMethod(int Method) { Radar_->SetCheckMethod(Method); }

void TFormMain::SetRadarSensitivityLevel(int Level) {
  RadarSensitivityLevel_ = std::clamp(Level, 0, 4);
  Radar_->SetSensitivity(RadarSensitivityForLevel(RadarSensitivityLevel_));
}

void TFormMain::SetRadarNoticeLevel(int Level) {
  RadarNoticeLevel_ = std::clamp(Level, 0, 4);
  Radar_->SetNoticeLevel(RadarNoticeForLevel(RadarNoticeLevel_).NoticeLevel);
  Radar_->SetNoticeRatio(RadarNoticeForLevel(RadarNoticeLevel_).NoticeRatio);
}

void TFormMain::SetNoticeMarkPicture(const QImage& Picture, QColor Transparent) {
  NoticeMark_->SetTransparentColor(Transparent);
  NoticeMark_->SetMarkPicture(Picture);
}
void TFormMain::SetNoticeMarkPosSetMode(bool On) { NoticeMark_->SetPositioning(On); }

void TFormMain::HandleRadarNotice() {
  switch (NoticeShowMethod_) {
    case 0:  // blink the tray icon until it is clicked
      SetTrayBlink(true);
      break;
    case 1:  // show the radar: the window comes back, from the tray too
      if (isMinimized() || !Action(QStringLiteral("ActionShowZidoController"))->isChecked()) ShowZidoController(true);
      break;
    case 2:
      NoticeMark_->show();
      break;
    default:  // 3 and others: nothing to see, only the sound
      break;
  }
  PlayNoticeSound();
}

void TFormMain::SetCapFrameAlphaBlend(bool On, int Opacity) { CapFrame_->SetAlphaBlend(On, Opacity); }
void TFormMain::SetSoundAlarm(bool On) { TrayNotice_->SetSoundAlarm(On); }
void TFormMain::SetSoundAlarmWaveFileName(const QString& Name) { TrayNotice_->SetSoundAlarmWaveFileName(Name); }
void TFormMain::SetTrayBlink(bool On) { TrayNotice_->SetTrayBlink(On); }
void TFormMain::PlayNoticeSound() { TrayNotice_->PlayNoticeSound(); }

void TFormMain::ShowZidoController(bool On) {
  QAction* Controller = Action(QStringLiteral("ActionShowZidoController"));
  if (!On && !TCoolTrayIcon::TrayAvailable()) {
    // Hidden with no tray icon to bring it back, the program would be lost.
    Controller->setChecked(true);
    SayNoTrayOnce();
    return;
  }
  Controller->setChecked(On);
  if (On) {
    showNormal();
    raise();
    activateWindow();
  } else {
    hide();
  }
}

void TFormMain::SayNoTrayOnce() {
  if (NoTraySaid_) return;
  NoTraySaid_ = true;
  // After the current event: the window is shown before the box asks.
  QTimer::singleShot(0, this, [this] {
    MessageBox::Information(this, QStringLiteral("通知領域（タスクトレイ）が見つからないため、メインウィンドウを表示したままにします。"));
  });
}

void TFormMain::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() != QEvent::WindowStateChange) return;
  // Minimised by the window manager's button or restored by it: the tray
  // menu's check follows, so that one double-click on the icon restores.
  const bool WasMinimised = static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized;
  if (isMinimized() != WasMinimised) Action(QStringLiteral("ActionShowZidoController"))->setChecked(!isMinimized());
}

void TFormMain::showEvent(QShowEvent*) {
  Action(QStringLiteral("ActionShowRadar"))->setChecked(true);
  if (FirstShow_) {
    FirstShowSetup();
    // Show the view frame with its usage text.
    QAction* Show = Action(QStringLiteral("ActionShowZidoFrame"));
    Show->setChecked(!Show->isChecked());
    ActionShowZidoFrameExecute();
  }
  // After the first start's wizard, which may stay open for minutes before
  // the window is on screen at all.
  ApplyPendingPosition(500);
  StartColorInfoThread();
  TrayNotice_->ShowNormalIcon();
  Action(QStringLiteral("ActionShowZidoController"))->setChecked(true);
  SetRadarActive(true);
  if (StoredHidden_) {
    // A stored Visible=0 is honoured once there is a tray icon to come back by.
    StoredHidden_ = false;
    QTimer::singleShot(0, this, [this] { ShowZidoController(false); });
  }
}

namespace {

// The outer top-left of a window OuterWidth wide at the top right of the
// work area, 20 pixels from its top and right edges.
QPoint TopRightOfWorkArea(int OuterWidth, const QRect& Near) {
  const QRect Work = Monitors::WorkAreaFor(Near);
  return QPoint(Work.left() + Work.width() - OuterWidth - 20, Work.top() + 20);
}

}  // namespace

namespace FormMainGeometry {

QPoint RestoredPosition(qint64 Left, qint64 Top, QSize Outer, const QVector<QRect>& Monitors) {
  // Right and bottom exclusive, all in 64 bits: Left + width must not wrap.
  struct TBox {
    qint64 L, T, R, B;
  };
  const TBox W{Left, Top, Left + Outer.width(), Top + Outer.height()};
  auto Box = [](const QRect& M) { return TBox{M.left(), M.top(), qint64(M.left()) + M.width(), qint64(M.top()) + M.height()}; };
  const TBox* Nearest = nullptr;
  qint64 NearestGap = 0;
  std::vector<TBox> Boxes;
  for (const QRect& M : Monitors) Boxes.push_back(Box(M));
  for (const TBox& M : Boxes) {
    if (W.L < M.R && M.L < W.R && W.T < M.B && M.T < W.B) return QPoint(int(Left), int(Top));
    const qint64 Gap = std::max({qint64(0), M.L - W.R, W.L - M.R}) + std::max({qint64(0), M.T - W.B, W.T - M.B});
    if (Nearest == nullptr || Gap < NearestGap) {
      Nearest = &M;
      NearestGap = Gap;
    }
  }
  if (Nearest == nullptr) return QPoint(0, 0);
  const TBox& M = *Nearest;
  TBox P = W;
  auto Shift = [&](qint64 Dx, qint64 Dy) { P = TBox{P.L + Dx, P.T + Dy, P.R + Dx, P.B + Dy}; };
  if (P.B > M.B) Shift(0, M.B - P.B);
  if (P.R > M.R) Shift(M.R - P.R, 0);
  if (P.T < M.T) Shift(0, M.T - P.T);
  if (P.L < M.L) Shift(M.L - P.L, 0);
  return QPoint(int(P.L), int(P.T));
}

}  // namespace FormMainGeometry

void TFormMain::RestoreWindowPositions() {
  const THvwSettings S = [&] {
    THvwSettings Out;
    Out.Load(SettingsFile_.Read());
    return Out;
  }();
  TPendingPosition Pending;
  if (S.FormMain.SectionPresent) {
    // A stored Visible=0 waits for the tray icon: without it a hidden main
    // window could not be brought back.
    Pending.Stored = std::pair<qint64, qint64>(S.FormMain.Left.value_or(x()), S.FormMain.Top.value_or(y()));
    StoredHidden_ = S.FormMain.Visible == false;
  }
  NoticeMark_->RestorePlacement(S.FormNoticeMark.SectionPresent, S.FormNoticeMark.Left, S.FormNoticeMark.Top, S.FormNoticeMark.Visible);
  PendingPosition_ = Pending;
  move(PendingTarget(frameGeometry().size()));
  SettledChecks_ = 5;
  MovesLeft_ = 20;
  if (isVisible()) ApplyPendingPosition(500);
}

QPoint TFormMain::PendingTarget(QSize Outer) const {
  if (PendingPosition_ && PendingPosition_->Stored)
    return FormMainGeometry::RestoredPosition(PendingPosition_->Stored->first, PendingPosition_->Stored->second, Outer, Monitors::Bounds());
  // The primary monitor's work area, wherever that monitor lies.
  return TopRightOfWorkArea(Outer.width(), Monitors::PrimaryBounds());
}

void TFormMain::ApplyPendingPosition(int TriesLeft) {
  // The window manager frames the window after it is shown, and may place
  // it itself meanwhile; only then is the outer size known, and the first
  // show has folded two panels by then. The window is set again from the
  // frame the window manager reports until it holds.
  if (!PendingPosition_) return;
  if (const auto Frame = Windows::FrameExtents(*this)) {
    const QSize Outer = size().grownBy(*Frame);
    const QPoint Client = PendingTarget(Outer) + QPoint(Frame->left(), Frame->top());
    if (geometry().topLeft() == Client) {
      if (--SettledChecks_ <= 0) {
        PendingPosition_.reset();
        return;
      }
    } else if (MovesLeft_-- > 0) {
      windowHandle()->setPosition(Client);
    } else {
      PendingPosition_.reset();
      return;
    }
  }
  if (TriesLeft > 0) QTimer::singleShot(10, this, [this, TriesLeft] { ApplyPendingPosition(TriesLeft - 1); });
}

bool TFormMain::SaveWindowPositions() {
  return ReportSettingsUpdate(SettingsFile_.Update([&](TMemIniFile& Ini) {
    // Each window's section is named after the window.
    THvwSettings::SaveWindowPlacement(Ini, objectName().toLatin1().constData(), x(), y(), isVisible() || isMinimized());
    THvwSettings::SaveWindowPlacement(Ini, NoticeMark_->objectName().toLatin1().constData(), NoticeMark_->x(), NoticeMark_->y(),
                                      NoticeMark_->isVisible());
  }));
}

bool TFormMain::ReportSettingsUpdate(const TSettingsUpdateResult& Result) {
  // Settings that are not saved in this run were announced once at start.
  if (Result.Status == TSettingsUpdate::Failed) TellSettingsProblem(Result.Error);
  return Result.Saved();
}

void TFormMain::closeEvent(QCloseEvent* Event) {
  StopColorInfoThread();
  SetRadarActive(false);
  SaveWindowPositions();
  ZidoFrame_->hide();
  CapFrame_->hide();
  FullScreen_->hide();
  CustomFilterDlg_->hide();
  PickupColorInfo_->hide();
  NoticeMark_->hide();
  Event->accept();
  QApplication::quit();
}

}  // namespace hv
