/*
 * Runs a modal, always-on-top settings dialog with four tabs: general, radar, notice and network.
 * Execute pauses the radar through the host, fills the controls from the settings file with
 * LoadSettingsToControls, centres the dialog and runs it. On OK, done() checks the proxy entries
 * and writes through SaveControlsToSettings; a failed check or write keeps the dialog open. After
 * that, ApplySettings rereads the saved file and pushes every value to the host. The proxy edits
 * are also checked when they lose focus, through an event filter that queues the check and
 * restores the text recorded on entry. The notice mark is handled apart from OK and Cancel:
 * loading a picture or restoring the default writes the 64-pixel "mark.bmp" at once, and one
 * lazily made file chooser serves both browse buttons.
 */
#include "app/ui/FormOptionDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>
#include <QVBoxLayout>

#include "app/HvwSettings.h"
#include "app/ui/HvwDLManager.h"
#include "app/ui/OptionHost.h"
#include "common/ui/MessageBox.h"
#include "common/ui/StringTable.h"
#include "cvcheck/FlickerTest.h"
#include "cvcheck/ui/CBChkWizDlg.h"
#include "platform/Files.h"
#include "platform/ImageFile.h"
#include "platform/Screen.h"
#include "platform/SettingsFile.h"
#include "radar/ui/NoticeMarkArtwork.h"

namespace hv {

namespace {

// Side in pixels of the square every notice mark is stretched to before it is saved.
constexpr int MarkSize = 64;

// "text|pattern|text|pattern" (the string table's form) as a Qt filter list.
QStringList FileFilters(const QString& Table) {
  const QStringList Parts = Table.split(QLatin1Char('|'));
  QStringList Out;
  // Parts are read in pairs, and a trailing part with no pattern is dropped; e.g.
  // "Wave|*.wav|All|*.*" gives "Wave (*.wav)" and "All (*)".
  for (int i = 0; i + 1 < Parts.size(); i += 2) {
    QString Pattern = Parts[i + 1];
    // In Qt's wildcard matching "*.*" needs a dot in the name, so it is widened to "*" to list
    // every file.
    if (Pattern == QStringLiteral("*.*")) Pattern = QStringLiteral("*");
    Out << Parts[i] + QStringLiteral(" (") + Pattern + QLatin1Char(')');
  }
  return Out;
}

// Qt's own texts in its dialogs (the columns and buttons of the file
// chooser) in Japanese, like the rest of the program; loaded once.
void InstallQtJapanese() {
  // Only the first call tries; a failed load is not retried on later calls.
  static bool Done = false;
  if (Done) return;
  Done = true;
  // Parented to the application so it lives as long as the program; if loading fails it is deleted
  // and nothing is installed.
  auto* Translator = new QTranslator(qApp);
  if (Translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(Translator);
  else
    delete Translator;
}

// Gives the accessible name of a caption by dropping "(&", "&", "..." and ")"; e.g. "表示位置(&P)..."
// becomes "表示位置P", so the accelerator letter itself stays.
QString NoAccelerator(QString Text) { return Text.remove(QStringLiteral("(&")).remove(QLatin1Char('&')).remove(QStringLiteral("...")).remove(QLatin1Char(')')); }

template <typename T>
T* Named(T* Widget, const char* Name, const QString& Accessible = {}) {
  Widget->setObjectName(QString::fromLatin1(Name));
  if (!Accessible.isEmpty()) Widget->setAccessibleName(Accessible);
  return Widget;
}

QPushButton* Button(const QString& Caption, const char* Name, QWidget* Parent) {
  auto* B = Named(new QPushButton(Caption, Parent), Name, NoAccelerator(Caption));
  // A button that is not auto-default never becomes the default while focused, so Enter still goes
  // to OK and reaches done().
  B->setAutoDefault(false);
  return B;
}

QSlider* LevelTrackBar(const char* Name, const QString& Accessible, QWidget* Parent) {
  auto* T = Named(new QSlider(Qt::Horizontal, Parent), Name, Accessible);
  // Five positions, 0 to 4, one per tick and per page step; the same range is clamped on load.
  T->setRange(0, 4);
  T->setPageStep(1);
  T->setTickPosition(QSlider::TicksBelow);
  T->setTickInterval(1);
  return T;
}

// A track bar between its "低い" and "高い" labels, in a titled group.
QGroupBox* LevelGroup(const QString& Title, QSlider* Bar, QWidget* Parent) {
  auto* Group = new QGroupBox(Title, Parent);
  auto* L = new QHBoxLayout(Group);
  L->addWidget(new QLabel(QStringLiteral("低い"), Group));
  L->addWidget(Bar, 1);
  L->addWidget(new QLabel(QStringLiteral("高い"), Group));
  // The bar was made with the page as parent; here it becomes a child of the group that lays it
  // out.
  Bar->setParent(Group);
  return Group;
}

}  // namespace

// Fixed-size, on top, with title and close button only; tabs are added in the order 0 to 3, and
// Execute always reopens at tab 0.
TFormOptionDlg::TFormOptionDlg(IOptionHost& Host, TSettingsFile& Settings, QString UserDataDir, TFormCBChkWizDlg& Wizard, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Host_(Host), Settings_(Settings), UserDataDir_(std::move(UserDataDir)), Wizard_(Wizard) {
  setObjectName(QStringLiteral("FormOptionDlg"));
  setWindowTitle(QStringLiteral("設定"));
  setModal(true);
  // Installed before any Qt dialog exists, so the file chooser's built-in texts come out
  // translated.
  InstallQtJapanese();

  PageControlOption_ = Named(new QTabWidget(this), "PageControlOption", QStringLiteral("設定の種類"));
  PageControlOption_->addTab(CreateMainPage(), QStringLiteral("全般"));
  PageControlOption_->addTab(CreateRadarPage(), QStringLiteral("レーダー"));
  PageControlOption_->addTab(CreateNoticePage(), QStringLiteral("お知らせ機能"));
  PageControlOption_->addTab(CreateNetworkPage(), QStringLiteral("ネットワーク"));

  ButtonOk_ = Named(new QPushButton(QStringLiteral("OK"), this), "ButtonOk", QStringLiteral("OK"));
  ButtonOk_->setDefault(true);
  ButtonCancel_ = Named(new QPushButton(QStringLiteral("キャンセル"), this), "ButtonCancel", QStringLiteral("キャンセル"));
  ButtonCancel_->setAutoDefault(false);
  // One size for both: "OK" alone would be lower than the Japanese caption.
  const QSize ButtonSize = ButtonOk_->sizeHint().expandedTo(ButtonCancel_->sizeHint());
  ButtonOk_->setFixedSize(ButtonSize);
  ButtonCancel_->setFixedSize(ButtonSize);
  connect(ButtonOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(ButtonOk_);
  Buttons->addWidget(ButtonCancel_);
  auto* L = new QVBoxLayout(this);
  L->addWidget(PageControlOption_);
  L->addLayout(Buttons);


  // The dialog takes its layout's size hint and cannot be resized, which CentreOnScreen relies on
  // after adjustSize().
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TFormOptionDlg::~TFormOptionDlg() = default;

// Made when first needed: Qt keeps a file chooser's state in its own
// settings file when the chooser goes, which a run that never chose a file
// must not leave behind.
QFileDialog& TFormOptionDlg::OpenDialog() {
  // Built once and reused by both browse buttons, so its directory and selection carry over
  // between uses; the buttons reset what must not carry.
  if (OpenDialog_) return *OpenDialog_;
  OpenDialog_ = Named(new QFileDialog(this), "OpenDialog");
  // Qt's own chooser is used so that the label texts below and the item views cleared by
  // ForgetSelection apply.
  OpenDialog_->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog_->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog_->setFileMode(QFileDialog::ExistingFile);
  OpenDialog_->setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所:"));
  OpenDialog_->setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名:"));
  OpenDialog_->setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
  OpenDialog_->setLabelText(QFileDialog::Accept, QStringLiteral("開く"));
  OpenDialog_->setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
  OpenDialog_->setWindowFlag(Qt::WindowStaysOnTopHint);
  return *OpenDialog_;
}

QWidget* TFormOptionDlg::CreateMainPage() {
  auto* Page = Named(new QWidget, "TabSheetMain");
  auto* L = new QVBoxLayout(Page);

  auto* Frame = new QGroupBox(QStringLiteral("キャプチャーフレーム"), Page);
  auto* FL = new QVBoxLayout(Frame);
  CheckBoxCapFrameAlphaBlend_ = Named(new QCheckBox(QStringLiteral("キャプチャーフレームを半透明化する"), Frame), "CheckBoxCapFrameAlphaBlend",
                                      QStringLiteral("キャプチャーフレームを半透明化する"));
  FL->addWidget(CheckBoxCapFrameAlphaBlend_);
  auto* Row = new QHBoxLayout;
  auto* Caption = new QLabel(QStringLiteral("不透明度(&T):"), Frame);
  UpDownCapFrameAlphaBlend_ = Named(new QSpinBox(Frame), "UpDownCapFrameAlphaBlend", QStringLiteral("キャプチャーフレームの不透明度"));
  // The spin box takes 20 to 255, the same range LoadSettingsToControls clamps to; 170 shows only
  // until settings are loaded.
  UpDownCapFrameAlphaBlend_->setRange(20, 255);
  UpDownCapFrameAlphaBlend_->setValue(170);
  // The number is set with the arrows only, as on the up-down control.
  QLineEdit* Edit = UpDownCapFrameAlphaBlend_->findChild<QLineEdit*>();
  Edit->setObjectName(QStringLiteral("EditCapFrameAlphaBlend"));
  Edit->setReadOnly(true);
  Caption->setBuddy(UpDownCapFrameAlphaBlend_);
  Row->addSpacing(20);
  Row->addWidget(Caption);
  Row->addWidget(UpDownCapFrameAlphaBlend_);
  Row->addWidget(new QLabel(QStringLiteral("(20〜255)"), Frame));
  Row->addStretch(1);
  FL->addLayout(Row);
  // Unchecking the box disables the spin box; its value is still saved.
  connect(CheckBoxCapFrameAlphaBlend_, &QCheckBox::toggled, UpDownCapFrameAlphaBlend_, &QWidget::setEnabled);
  L->addWidget(Frame);

  auto* Type = Named(new QGroupBox(QStringLiteral("色覚異常のタイプ"), Page), "RadioGroupColorBlindType");
  auto* TL = new QVBoxLayout(Type);
  RadioGroupColorBlindType_ = new QButtonGroup(Type);
  const QString Items[] = {QStringLiteral("2色(3色)型第1色覚異常"), QStringLiteral("2色(3色)型第2色覚異常")};
  // The button ids 0 and 1 are the stored ColorBlindType values.
  for (int i = 0; i < 2; ++i) {
    auto* R = new QRadioButton(Items[i], Type);
    R->setObjectName(QStringLiteral("RadioGroupColorBlindTypeItem%1").arg(i));
    R->setAccessibleName(Items[i]);
    RadioGroupColorBlindType_->addButton(R, i);
    TL->addWidget(R);
  }
  ButtonColorBlindTypeWizard_ = Button(QStringLiteral("色覚異常タイプ判別(&W)..."), "ButtonColorBlindTypeWizard", Type);
  connect(ButtonColorBlindTypeWizard_, &QPushButton::clicked, this, &TFormOptionDlg::ButtonColorBlindTypeWizardClick);
  auto* WL = new QHBoxLayout;
  WL->addStretch(1);
  WL->addWidget(ButtonColorBlindTypeWizard_);
  TL->addLayout(WL);
  L->addWidget(Type);
  L->addStretch(1);
  return Page;
}

QWidget* TFormOptionDlg::CreateRadarPage() {
  auto* Page = Named(new QWidget, "TabSheetRadar");
  auto* L = new QVBoxLayout(Page);
  TrackBarRadarSensitivityLevel_ = LevelTrackBar("TrackBarRadarSensitivityLevel", QStringLiteral("レーダーの感度"), Page);
  L->addWidget(LevelGroup(QStringLiteral("レーダーの感度"), TrackBarRadarSensitivityLevel_, Page));
  auto* Action = new QGroupBox(QStringLiteral("レーダーの動作"), Page);
  auto* AL = new QVBoxLayout(Action);
  const QString Text = QStringLiteral("レーダー上でダブルクリックした時、マウスカーソルを移動");
  CheckBoxRadarDblClick_ = Named(new QCheckBox(Text, Action), "CheckBoxRadarDblClick", Text);
  AL->addWidget(CheckBoxRadarDblClick_);
  L->addWidget(Action);

  auto* Method = Named(new QGroupBox(QStringLiteral("見にくさの判定方法"), Page), "GroupBoxRadarCheckMethod");
  auto* KL = new QVBoxLayout(Method);
  RadioGroupRadarCheckMethod_ = new QButtonGroup(Method);
  const struct {
    int Number;
    const char* Name;
    QString Caption, Hint;
  } Methods[] = {
      {8, "RadioButtonRadarCheckMethodStandard", QStringLiteral("標準"),
       QStringLiteral("これまでどおりの判定方法です。\n隣り合う画素の色の差が、色覚のシミュレーションで\nどれだけ小さくなるかを色の値で調べます。")},
      {9, "RadioButtonRadarCheckMethodPerceptual", QStringLiteral("知覚的"),
       QStringLiteral("目に感じる色の差で判定します。\nはっきり見分けられる色の境目のうち、シミュレーションで\n見分けにくくなるものの割合を調べます。\n細い線や文字のふちも見落としにくく、見やすい所を\n見にくいと判定することが少なくなります。")},
  };
  for (const auto& M : Methods) {
    auto* R = Named(new QRadioButton(M.Caption, Method), M.Name, QStringLiteral("判定方法: ") + M.Caption);
    R->setToolTip(M.Hint);
    // The accessible description is the tooltip with its line breaks removed; the Japanese text
    // needs no space in their place.
    R->setAccessibleDescription(QString(M.Hint).replace(QLatin1Char('\n'), QString()));
    // The ids 8 and 9 are the stored method numbers; SaveControlsToSettings saves 8 for anything
    // but 9.
    RadioGroupRadarCheckMethod_->addButton(R, M.Number);
    KL->addWidget(R);
  }
  L->addWidget(Method);
  L->addStretch(1);
  return Page;
}

QWidget* TFormOptionDlg::CreateNoticePage() {
  auto* Page = Named(new QWidget, "TabSheetRadarNotice");
  auto* L = new QVBoxLayout(Page);

  auto* Method = Named(new QGroupBox(QStringLiteral("お知らせ方法"), Page), "GroupBoxRadarNoticeShowMethod");
  auto* ML = new QGridLayout(Method);
  RadarNoticeShowMethod_ = new QButtonGroup(Method);
  const struct {
    const char* Name;
    QString Caption;
  } Methods[] = {
      {"RadioButtonRadarNoticeShowMethodTrayIconBlink", QStringLiteral("タスクトレイアイコンを点滅する")},
      {"RadioButtonRadarNoticeShowMethodRadarShow", QStringLiteral("レーダーを表示する")},
      {"RadioButtonRadarNoticeShowMethodNiticMark", QStringLiteral("お知らせマークを表示する")},
      {"RadioButtonRadarNoticeShowMethodNone", QStringLiteral("お知らせしない")},
  };
  // The four buttons fill a 2×2 grid: i / 2 is the row and i % 2 the column, so ids 0,1 sit on the
  // top row and 2,3 below. The ids are the stored RadarNoticeShowMethod values.
  for (int i = 0; i < 4; ++i) {
    auto* R = Named(new QRadioButton(Methods[i].Caption, Method), Methods[i].Name, Methods[i].Caption);
    RadarNoticeShowMethod_->addButton(R, i);
    ML->addWidget(R, i / 2, i % 2);
  }
  L->addWidget(Method);

  auto* Sound = new QGroupBox(QStringLiteral("お知らせの音"), Page);
  auto* SL = new QGridLayout(Sound);
  CheckBoxSoundAlarm_ = Named(new QCheckBox(QStringLiteral("お知らせする時に音も一緒に鳴らす"), Sound), "CheckBoxSoundAlarm",
                              QStringLiteral("お知らせする時に音も一緒に鳴らす"));
  EditSoundAlarmWaveFileName_ = Named(new QLineEdit(Sound), "EditSoundAlarmWaveFileName", QStringLiteral("お知らせの音のファイル"));
  // The name changes only through the browse button; an empty text shows the placeholder and is
  // saved as empty.
  EditSoundAlarmWaveFileName_->setReadOnly(true);
  EditSoundAlarmWaveFileName_->setPlaceholderText(QStringLiteral("(なし: 標準の通知音)"));
  EditSoundAlarmWaveFileName_->setMinimumWidth(260);
  ButtonSoundAlarmWaveFileSelect_ = Button(QStringLiteral("参照..."), "ButtonSoundAlarmWaveFileSelect", Sound);
  ButtonSoundAlarmWaveFileSelect_->setAccessibleName(QStringLiteral("お知らせの音のファイルを参照"));
  connect(ButtonSoundAlarmWaveFileSelect_, &QPushButton::clicked, this, &TFormOptionDlg::ButtonSoundAlarmWaveFileSelectClick);
  SL->addWidget(CheckBoxSoundAlarm_, 0, 0, 1, 2);
  SL->addWidget(EditSoundAlarmWaveFileName_, 1, 0);
  SL->addWidget(ButtonSoundAlarmWaveFileSelect_, 1, 1);
  L->addWidget(Sound);

  TrackBarRadarNoticeSensitivityLevel_ = LevelTrackBar("TrackBarRadarNoticeSensitivityLevel", QStringLiteral("お知らせ感度"), Page);
  L->addWidget(LevelGroup(QStringLiteral("お知らせ感度"), TrackBarRadarNoticeSensitivityLevel_, Page));

  auto* Mark = new QGroupBox(QStringLiteral("お知らせマーク"), Page);
  auto* KL = new QHBoxLayout(Mark);
  auto* Frame = Named(new QFrame(Mark), "PanelNoticeMarkBmpFile");
  Frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A 76-pixel square with 2-pixel margins, room for the 64-pixel mark.
  Frame->setFixedSize(76, 76);
  auto* FL = new QVBoxLayout(Frame);
  FL->setContentsMargins(2, 2, 2, 2);
  ImageNoticeMarkBmpFile_ = Named(new QLabel(Frame), "ImageNoticeMarkBmpFile", QStringLiteral("お知らせマークの画像"));
  ImageNoticeMarkBmpFile_->setAlignment(Qt::AlignCenter);
  FL->addWidget(ImageNoticeMarkBmpFile_);
  KL->addWidget(Frame);
  auto* Buttons = new QVBoxLayout;
  SpeedButtonNoticeMarkPosSet_ = Button(QStringLiteral("表示位置(&P)..."), "SpeedButtonNoticeMarkPosSet", Mark);
  SpeedButtonNoticeMarkPosSet_->setCheckable(true);
  // While checked, the host is in position-setting mode; done() unchecks it on every close, so the
  // mode never outlives the dialog.
  connect(SpeedButtonNoticeMarkPosSet_, &QPushButton::toggled, this, [this](bool On) { Host_.SetNoticeMarkPosSetMode(On); });
  ButtonNoticeMarkBmpFileSelect_ = Button(QStringLiteral("読み込み(&R)..."), "ButtonNoticeMarkBmpFileSelect", Mark);
  connect(ButtonNoticeMarkBmpFileSelect_, &QPushButton::clicked, this, &TFormOptionDlg::ButtonNoticeMarkBmpFileSelectClick);
  ButtonNoticeMarkDefaultBmpFile_ = Button(QStringLiteral("デフォルトに戻す(&D)"), "ButtonNoticeMarkDefaultBmpFile", Mark);
  // Writes the default mark file at once, before and regardless of OK.
  connect(ButtonNoticeMarkDefaultBmpFile_, &QPushButton::clicked, this, &TFormOptionDlg::RestoreDefaultNoticeMarkPicture);
  Buttons->addWidget(SpeedButtonNoticeMarkPosSet_);
  Buttons->addWidget(ButtonNoticeMarkBmpFileSelect_);
  Buttons->addWidget(ButtonNoticeMarkDefaultBmpFile_);
  KL->addLayout(Buttons);
  KL->addStretch(1);
  L->addWidget(Mark);
  L->addStretch(1);
  return Page;
}

QWidget* TFormOptionDlg::CreateNetworkPage() {
  auto* Page = Named(new QWidget, "TabSheetNetwork");
  auto* L = new QVBoxLayout(Page);
  auto* Proxy = Named(new QGroupBox(QStringLiteral("プロキシサーバー"), Page), "GroupBoxProxy");
  auto* PL = new QGridLayout(Proxy);
  ProxyUseProxyServer_ = new QButtonGroup(Proxy);
  const struct {
    const char* Name;
    QString Caption;
  } Modes[] = {
      {"RadioButtonDontUseProxyServer", QStringLiteral("プロキシサーバーを使用しない")},
      {"RadioButtonUseProxyServerIESettings", QStringLiteral("Internet Explorerのプロキシサーバー設定に従う")},
      {"RadioButtonUseProxyServer", QStringLiteral("プロキシサーバーの設定を指定する")},
  };
  for (int i = 0; i < 3; ++i) {
    auto* R = Named(new QRadioButton(Modes[i].Caption, Proxy), Modes[i].Name, Modes[i].Caption);
    // The ids are the stored ProxyUseProxyServer values: 0 means no proxy, 1 the desktop's
    // settings and 2 the host and port below, as ApplySettings switches on them.
    ProxyUseProxyServer_->addButton(R, i);
    PL->addWidget(R, i, 0, 1, 3);
  }
  auto* HostLabel = new QLabel(QStringLiteral("アドレス"), Proxy);
  EditProxyHostName_ = Named(new QLineEdit(Proxy), "EditProxyHostName", QStringLiteral("プロキシサーバーのアドレス"));
  EditProxyHostName_->setMaxLength(255);
  HostLabel->setBuddy(EditProxyHostName_);
  auto* PortLabel = new QLabel(QStringLiteral("ポート"), Proxy);
  EditProxyPort_ = Named(new QLineEdit(Proxy), "EditProxyPort", QStringLiteral("プロキシサーバーのポート"));
  // Up to 10 characters may be typed, but IsValidProxyPort accepts at most 5 after trimming.
  EditProxyPort_->setMaxLength(10);
  EditProxyPort_->setFixedWidth(70);
  PortLabel->setBuddy(EditProxyPort_);
  PL->addWidget(HostLabel, 3, 0);
  PL->addWidget(EditProxyHostName_, 3, 1, 1, 2);
  PL->addWidget(PortLabel, 4, 0);
  PL->addWidget(EditProxyPort_, 4, 1);
  PL->setColumnMinimumWidth(0, 60);
  PL->setColumnStretch(2, 1);
  // Both edits report focus changes to eventFilter, which records values on entry and queues
  // checks on leaving.
  EditProxyHostName_->installEventFilter(this);
  EditProxyPort_->installEventFilter(this);
  L->addWidget(Proxy);
  L->addStretch(1);
  return Page;
}

// Only ASCII letters, digits, space, hyphen and dot pass, and empty text passes too; e.g.
// "proxy.local" passes, while "proxy_1" fails on '_'.
bool TFormOptionDlg::IsValidProxyHostName(const QString& Text) {
  for (const QChar C : Text) {
    const char16_t U = C.unicode();
    const bool Ok = U == u' ' || U == u'-' || U == u'.' || (U >= u'0' && U <= u'9') || (U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z');
    if (!Ok) return false;
  }
  return true;
}

// Passes 1 to 5 digits after trimming, with a value up to 65535; e.g. " 8080 " gives 8080, "65536"
// fails the last test and "123456" fails the length.
bool TFormOptionDlg::IsValidProxyPort(const QString& Text) {
  const QString T = Text.trimmed();
  if (T.isEmpty() || T.size() > 5) return false;
  for (const QChar C : T)
    if (C < u'0' || C > u'9') return false;
  return T.toInt() <= 65535;
}

// The entry is put back before the message shows: a check that was
// queued by the same focus change then finds the old, valid text, and the
// user sees one message, not two.
bool TFormOptionDlg::CheckProxyHostName() {
  if (IsValidProxyHostName(EditProxyHostName_->text())) return true;
  // HostNameOnEnter_ is the text from when the edit last gained focus, or from loading.
  EditProxyHostName_->setText(HostNameOnEnter_);
  MessageBox::Error(this, QStringLiteral("正しいサーバー名ではありません。"));
  EditProxyHostName_->setFocus();
  return false;
}

bool TFormOptionDlg::CheckProxyPort() {
  if (IsValidProxyPort(EditProxyPort_->text())) return true;
  // PortOnEnter_ only ever holds a port that passed IsValidProxyPort, so the restored text is
  // valid; it is 0 if none was.
  EditProxyPort_->setText(QString::number(PortOnEnter_));
  MessageBox::Error(this, QStringLiteral("有効な数値ではありません。"));
  EditProxyPort_->setFocus();
  return false;
}

bool TFormOptionDlg::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EditProxyHostName_ || Watched == EditProxyPort_) {
    if (Event->type() == QEvent::FocusIn) {
      if (Watched == EditProxyHostName_) HostNameOnEnter_ = EditProxyHostName_->text();
      // The port is recorded only when valid, which keeps PortOnEnter_ a usable fallback for
      // restoring and saving.
      if (Watched == EditProxyPort_ && IsValidProxyPort(EditProxyPort_->text())) PortOnEnter_ = EditProxyPort_->text().trimmed().toInt();
    } else if (Event->type() == QEvent::FocusOut) {
      const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
      // Leaving for a message box, a menu or another window is no leaving;
      // Cancel discards the entry anyway.
      const bool Leaving = Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason &&
                           QApplication::focusWidget() != ButtonCancel_ && isVisible();
      if (Leaving) {
        // After the focus change is complete: a message box from inside it
        // would fight the focus chain.
        QObject* Edit = Watched;
        // The check runs from the event loop after the focus change finishes.
        QMetaObject::invokeMethod(
            this,
            [this, Edit] {
              // The dialog may have closed between queuing and running, so visibility is tested
              // again; Edit tells which check to run.
              if (isVisible()) Edit == EditProxyHostName_ ? CheckProxyHostName() : CheckProxyPort();
            },
            Qt::QueuedConnection);
      }
    }
  }
  // The base filter's result is returned, so no event is swallowed here.
  return QDialog::eventFilter(Watched, Event);
}

void TFormOptionDlg::done(int Result) {
  // Only OK is checked and saved; Cancel, Escape and the close button go straight to closing.
  if (Result == QDialog::Accepted) {
    // Enter takes the default button without leaving the edit: the checks
    // run here as well.
    if (!CheckProxyHostName() || !CheckProxyPort()) return;
    if (!SaveControlsToSettings()) return;
  }
  // Unchecking emits toggled(false), which ends the host's position-setting mode.
  if (SpeedButtonNoticeMarkPosSet_->isChecked()) SpeedButtonNoticeMarkPosSet_->setChecked(false);
  QDialog::done(Result);
}

bool TFormOptionDlg::Execute() {
  // The tray menu stays reachable while the dialog is open: a second
  // "設定" brings the open dialog forward instead of opening it again.
  if (isVisible()) {
    raise();
    activateWindow();
    // A second request returns false, like a cancel, and leaves the open dialog's own Execute to
    // finish.
    return false;
  }
  const bool RadarWasActive = Host_.RadarActive();
  // The radar is paused for the whole session and put back to its earlier state whether OK or
  // Cancel ends it.
  Host_.SetRadarActive(false);
  LoadSettingsToControls();
  PageControlOption_->setCurrentIndex(0);
  CentreOnScreen();
  const bool Confirmed = exec() == QDialog::Accepted;
  // Saved in done(), so that a failed write keeps the dialog open.
  if (Confirmed) ApplySettings();
  Host_.SetRadarActive(RadarWasActive);
  return Confirmed;
}

void TFormOptionDlg::CentreOnScreen() {
  // Frame included, on the monitor where the user just asked for it. Before
  // its first showing the dialog has no frame yet: the frame the window
  // manager gave another titled window of ours stands in. (Left to Qt, the
  // first opening is placed without the frame and every later one where
  // the last one was, one title bar lower.)
  std::optional<QMargins> Frame = Windows::FrameExtents(*this);
  // Each other visible top-level window is tried in turn until one yields a frame with a top edge;
  // if none does, the last tried value stays.
  for (QWidget* W : QApplication::topLevelWidgets()) {
    if (Frame && Frame->top() > 0) break;
    if (W != this && W->isVisible()) Frame = Windows::FrameExtents(*W);
  }
  adjustSize();
  // Outer size includes the frame; e.g. 400×300 with margins 8,31,8,8 gives 416×339.
  const QSize Outer = size().grownBy(Frame.value_or(QMargins()));
  const QRect Work = Monitors::WorkAreaFor(QRect(QCursor::pos(), QSize(1, 1)));
  // move() places the framed window, so the whole outer rectangle is centred in the work area of
  // the monitor under the cursor.
  move(Work.center() - QRect(QPoint(), Outer).center());
}

void TFormOptionDlg::LoadSettingsToControls() {
  THvwSettings S;
  S.Load(Settings_.Read());
  CheckBoxCapFrameAlphaBlend_->setChecked(S.CapFrameAlphaBlend);
  // Set directly because setChecked emits no toggled when the state does not change.
  UpDownCapFrameAlphaBlend_->setEnabled(S.CapFrameAlphaBlend);
  // Out-of-range stored values are clamped; e.g. 10 shows 20, and 300 shows 255.
  UpDownCapFrameAlphaBlend_->setValue(std::clamp(S.CapFrameAlphaBlendValue, 20, 255));
  // A type the program does not know shows the default, the second type.
  RadioGroupColorBlindType_->button(S.ColorBlindType == 0 ? 0 : 1)->setChecked(true);
  TrackBarRadarSensitivityLevel_->setValue(std::clamp(S.RadarSensitivityLevel, 0, 4));
  CheckBoxRadarDblClick_->setChecked(S.RadarDblClick);
  // button() has only ids 8 and 9 to find, so this relies on EffectiveRadarCheckMethod returning
  // one of them.
  RadioGroupRadarCheckMethod_->button(S.EffectiveRadarCheckMethod())->setChecked(true);
  // A stored method outside 0 to 3 shows method 0; a proxy mode outside 0 to 2 shows mode 1.
  RadarNoticeShowMethod_->button(S.RadarNoticeShowMethod >= 0 && S.RadarNoticeShowMethod <= 3 ? S.RadarNoticeShowMethod : 0)->setChecked(true);
  CheckBoxSoundAlarm_->setChecked(S.SoundAlarm);
  EditSoundAlarmWaveFileName_->setText(QString::fromStdString(S.SoundAlarmWaveFileName));
  TrackBarRadarNoticeSensitivityLevel_->setValue(std::clamp(S.RadarNoticeLevel, 0, 4));
  ProxyUseProxyServer_->button(S.ProxyUseProxyServer >= 0 && S.ProxyUseProxyServer <= 2 ? S.ProxyUseProxyServer : 1)->setChecked(true);
  EditProxyHostName_->setText(QString::fromStdString(S.ProxyHostName));
  EditProxyPort_->setText(QString::number(S.ProxyPort));
  HostNameOnEnter_ = EditProxyHostName_->text();
  // A loaded port that fails validation leaves 0 as the fallback for restoring the edit.
  PortOnEnter_ = IsValidProxyPort(EditProxyPort_->text()) ? S.ProxyPort : 0;

  // An existing mark file is shown even if damaged; a missing one is written from the default when
  // settings can be saved.
  if (QFileInfo::exists(MarkFileName())) {
    ShowNoticeMarkFile();
  } else if (Settings_.CanSave()) {
    RestoreDefaultNoticeMarkPicture();
  } else {
    // A run that keeps no settings writes no picture either: the default
    // one is shown from memory.
    NoticeMarkPicture_ = MarkFromPicture(DefaultMarkPicture());
    ImageNoticeMarkBmpFile_->setPixmap(QPixmap::fromImage(NoticeMarkPicture_));
  }
}

bool TFormOptionDlg::SaveControlsToSettings() {
  // Every field set below comes from a control; S is fresh, so the file's other content depends on
  // what SaveOptions writes.
  THvwSettings S;
  S.CapFrameAlphaBlend = CheckBoxCapFrameAlphaBlend_->isChecked();
  S.CapFrameAlphaBlendValue = UpDownCapFrameAlphaBlend_->value();
  S.ColorBlindType = RadioGroupColorBlindType_->checkedId() == 0 ? 0 : 1;
  S.RadarSensitivityLevel = TrackBarRadarSensitivityLevel_->value();
  S.RadarDblClick = CheckBoxRadarDblClick_->isChecked();
  // Any id but 9, including -1 for no checked button, is saved as 8.
  S.RadarCheckMethod = RadioGroupRadarCheckMethod_->checkedId() == 9 ? 9 : 8;
  // checkedId() is -1 when no button is checked; that case is saved as 0 for the notice method and
  // as 1 for the proxy mode below.
  S.RadarNoticeShowMethod = std::max(0, RadarNoticeShowMethod_->checkedId());
  S.SoundAlarm = CheckBoxSoundAlarm_->isChecked();
  S.SoundAlarmWaveFileName = EditSoundAlarmWaveFileName_->text().toStdString();
  S.RadarNoticeLevel = TrackBarRadarNoticeSensitivityLevel_->value();
  S.ProxyUseProxyServer = ProxyUseProxyServer_->checkedId() < 0 ? 1 : ProxyUseProxyServer_->checkedId();
  S.ProxyHostName = EditProxyHostName_->text().toStdString();
  // done() has already checked the port, so this is normally the typed value; an invalid text
  // falls back to PortOnEnter_.
  S.ProxyPort = IsValidProxyPort(EditProxyPort_->text()) ? EditProxyPort_->text().trimmed().toInt() : PortOnEnter_;
  // A file that cannot be read is left as it is (Update refuses to write
  // over it); the dialog then stays open with the reason.
  const TSettingsUpdateResult Result = Settings_.Update([&](TMemIniFile& Ini) { S.SaveOptions(Ini); });
  if (Result.Saved()) return true;
  MessageBox::Error(this, Result.Error);
  return false;
}

void TFormOptionDlg::ApplySettings() {
  THvwSettings S;
  // Values are read back from the file just written, so the host gets what was stored, not what
  // the controls show.
  S.Load(Settings_.Read());
  // Only the low eight bits are passed; values in the 20 to 255 range pass unchanged.
  Host_.SetCapFrameAlphaBlend(S.CapFrameAlphaBlend, S.CapFrameAlphaBlendValue & 0xFF);
  Host_.SetRadarColorBlindType(S.ColorBlindType);
  Host_.SetRadarDblClick(S.RadarDblClick);
  Host_.SetRadarCheckMethod(S.EffectiveRadarCheckMethod());
  Host_.SetRadarSensitivityLevel(S.RadarSensitivityLevel);
  Host_.SetRadarNoticeLevel(S.RadarNoticeLevel);
  Host_.SetNoticeShowMethod(S.RadarNoticeShowMethod);
  Host_.SetSoundAlarm(S.SoundAlarm);
  Host_.SetSoundAlarmWaveFileName(QString::fromStdString(S.SoundAlarmWaveFileName));
  THvwDLManager& Client = Host_.DLManager();
  switch (S.ProxyUseProxyServer) {
    case 0:
      Client.SetNoProxy();
      break;
    case 1:
      Client.SetDesktopProxy(LoadDesktopProxySetting());
      break;
    case 2:
      // The port is clamped to 0 to 65535 before it reaches the client.
      Client.SetProxy(QString::fromStdString(S.ProxyHostName), std::clamp(S.ProxyPort, 0, 65535));
      break;
    default:  // the client keeps what it had
      break;
  }
  // A null picture, left by a damaged file, keeps the host's current mark. The bottom-left pixel's
  // colour goes with the picture as the colour to cut away.
  if (!NoticeMarkPicture_.isNull())
    Host_.SetNoticeMarkPicture(NoticeMarkPicture_, NoticeMarkPicture_.pixelColor(0, NoticeMarkPicture_.height() - 1));
}

// The mark always lives as "mark.bmp" in the user data directory.
QString TFormOptionDlg::MarkFileName() const { return QDir(UserDataDir_).filePath(QStringLiteral("mark.bmp")); }

void TFormOptionDlg::ShowNoticeMarkFile() {
  try {
    const TBitmap24 Bitmap = LoadImageFile(MarkFileName());
    // copy() gives the image its own pixels, independent of Bitmap, which is destroyed at the end
    // of the try block.
    NoticeMarkPicture_ = WrapAsQImage(Bitmap).copy();
  } catch (const EImageFileError&) {
    // A damaged "mark.bmp" is not replaced behind the user's back: the
    // picture stays empty until one is loaded or the default restored.
    NoticeMarkPicture_ = QImage();
  }
  // A null picture clears the preview.
  ImageNoticeMarkBmpFile_->setPixmap(NoticeMarkPicture_.isNull() ? QPixmap() : QPixmap::fromImage(NoticeMarkPicture_));
}

// Stretched pixel by pixel: the window cuts away the bottom-left pixel's
// colour, which smoothing would smear into new shades at the edge.
QImage TFormOptionDlg::MarkFromPicture(const QImage& Picture) {
  // Converted to 24-bit RGB first, then scaled by nearest neighbour to 64×64 without keeping
  // aspect; e.g. a 32×16 picture turns each pixel into a 2×4 block. The result is reordered as
  // BGR888 for BitmapFromQImage.
  return Picture.convertToFormat(QImage::Format_RGB888)
      .scaled(MarkSize, MarkSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .convertToFormat(QImage::Format_BGR888);
}

bool TFormOptionDlg::SaveNoticeMark(const QImage& Picture) {
  // The mark is stretched before saving, so the file always holds the 64-pixel square.
  const QImage Mark = MarkFromPicture(Picture);
  try {
    SaveImageFile(MarkFileName(), BitmapFromQImage(Mark));
  } catch (const EImageFileError& E) {
    MessageBox::Error(this, QStringLiteral("お知らせマークの画像を保存できませんでした。\r\n") + MarkFileName() + QStringLiteral("\r\n") +
                                QString::fromStdString(E.what()));
    return false;
  }
  // The saved file is read back, so the preview and NoticeMarkPicture_ show exactly what was
  // written; on failure both stay as they were.
  ShowNoticeMarkFile();
  return true;
}

// Any file LoadImageFile reads becomes the new mark; a read error shows its reason and leaves the
// current mark unchanged.
bool TFormOptionDlg::LoadNoticeMarkPicture(const QString& FileName) {
  QImage Picture;
  try {
    const TBitmap24 Bitmap = LoadImageFile(FileName);
    Picture = WrapAsQImage(Bitmap).copy();
  } catch (const EImageFileError& E) {
    MessageBox::Error(this, QStringLiteral("画像を読み込めませんでした。\r\n") + FileName + QStringLiteral("\r\n") + QString::fromStdString(E.what()));
    return false;
  }
  return SaveNoticeMark(Picture);
}

bool TFormOptionDlg::RestoreDefaultNoticeMarkPicture() { return SaveNoticeMark(DefaultMarkPicture()); }

namespace {

// The chooser is shared by both buttons: what one left selected in the
// file list must not come back as the other's choice.
void ForgetSelection(QFileDialog& Dialog) {
  // Clears the selection in every item view inside the chooser, covering both its list and detail
  // views.
  for (QAbstractItemView* View : Dialog.findChildren<QAbstractItemView*>()) View->clearSelection();
}

}  // namespace

void TFormOptionDlg::ButtonSoundAlarmWaveFileSelectClick() {
  QFileDialog& D = OpenDialog();
  ForgetSelection(D);
  D.setWindowTitle(QStringLiteral("ファイルを開く"));
  D.setDefaultSuffix(QStringLiteral("wav"));
  D.setNameFilters(FileFilters(ResStr(65059)));
  const QString Current = EditSoundAlarmWaveFileName_->text();
  // The chooser starts in the current file's directory with its name preselected; an empty name
  // clears the selection, and the last directory stays.
  if (!Current.isEmpty()) D.setDirectory(QFileInfo(Current).absolutePath());
  D.selectFile(Current.isEmpty() ? QString() : QFileInfo(Current).fileName());
  if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty())
    EditSoundAlarmWaveFileName_->setText(QDir::toNativeSeparators(D.selectedFiles().first()));
}

void TFormOptionDlg::ButtonNoticeMarkBmpFileSelectClick() {
  QFileDialog& D = OpenDialog();
  // No starting directory is set, so the chooser opens where it was last left.
  D.setWindowTitle(QStringLiteral("ファイルを開く"));
  D.setDefaultSuffix(QStringLiteral("bmp"));
  D.setNameFilters(FileFilters(ResStr(65060)));
  ForgetSelection(D);
  D.selectFile(QString());
  if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty())
    LoadNoticeMarkPicture(D.selectedFiles().first());
}

void TFormOptionDlg::ButtonColorBlindTypeWizardClick() {
  // The wizard's result only changes the radio choice; nothing is saved until OK.
  Wizard_.SetWizardMode(1);
  if (Wizard_.exec() != QDialog::Accepted) return;
  const int Result = Wizard_.ResultType();
  // A result of 4 checks the first type and 6 the second; any other result leaves the choice as it
  // was.
  if (Result == 4) RadioGroupColorBlindType_->button(0)->setChecked(true);
  if (Result == 6) RadioGroupColorBlindType_->button(1)->setChecked(true);
}

}  // namespace hv
