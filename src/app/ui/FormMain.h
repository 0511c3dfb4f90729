#pragma once

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/HvwSettings.h"
#include "app/ui/OptionHost.h"
#include "colour/BaseGraphics.h"
#include "common/ui/ElidingComboBox.h"
#include "common/ui/WholeLineMemo.h"
#include "filters/HvFilter.h"
#include "platform/SettingsFile.h"
#include "zido/ui/ZidoHost.h"

class QComboBox;
class QPlainTextEdit;
class QMargins;
class QToolBar;
class QMenu;

namespace hv {

class TFormCapFrame01;
class TFormZidoFrame01;
class TFormFullScreenConvert;
class TFormAboutDlg;
class TFormCICColorRangeOption;
class TFormCBChkWizDlg;
class TColorInfoPanel;
class TColorInfoThread;
class TFormPickupColorInfo;
class TScrCapPaintBox;
class TCursorPixelPanel;
class TFormOptionDlg;
class TTrayNotice;
class THvwDLManager;
class TProgramUpdateCheck;
class TCBRadar;
class TFormNoticeMark;

// A tool panel's title bar: "▼ title info" while expanded, "▲ ..." folded;
// a left-button release toggles.
class TPanelTitleBar : public QLabel {
  Q_OBJECT
 public:
  TPanelTitleBar(int Height, QWidget* Parent);
  // The whole text; what does not fit ends in "…" and the whole text
  // becomes the hint.
  void SetFullText(const QString& Text);
  const QString& FullText() const { return FullText_; }
 signals:
  void Toggled();

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Elide();
  QString FullText_;
};

// Where the main window goes at start-up.
namespace FormMainGeometry {
// The outer top-left for a window of outer size Outer stored at (Left, Top):
// exactly the stored place when any pixel of the window lies on a monitor;
// a window entirely off every monitor is pulled onto the nearest one, in
// the order of Monitors::KeepInside. Computed in 64 bits, so that any pair
// of stored integers gives a reachable window.
QPoint RestoredPosition(qint64 Left, qint64 Top, QSize Outer, const QVector<QRect>& Monitors);
}  // namespace FormMainGeometry

struct TToolPanel {
  QWidget* Panel = nullptr;
  TPanelTitleBar* TitleBar = nullptr;
  QWidget* Content = nullptr;  // hidden while the panel is folded
  bool Expanded = true;
  int ExpandedHeight = 0;
  QString Title;
  QString Info;
};

// The main window: a narrow, always-on-top tool window with four foldable
// tool panels (zoom, filter, radar, colour information), the actions that
// drive the toolbars and menus, and what the other windows call to change
// the magnification and the filter.
class TFormMain : public QWidget, public IZidoHost, public IOptionHost {
  Q_OBJECT
 public:
  TFormMain(const QString& ProgramVersion, QWidget* Parent = nullptr);
  ~TFormMain() override;

  // IZidoHost
  TCustomFilter* CurrentFilter() const override { return CurrentFilter_; }
  int GetZoom() const override;
  void SetZoom(int Percent) override;
  void StepFilter(int Delta) override;
  void CloseZidoFrame() override;

  void SelectFilterList(TFilterList* List);
  void SelectFilter(TCustomFilter* Filter);
  void ShowRadarPointInZido(QPoint ScreenPoint);
  // One colour sample: the swatch, the colour information panel and the
  // colour text in its title bar.
  void ShowCursorColor(TColor Colour);

  // Window positions from hvw.ini, or the top-right corner of the work area.
  void RestoreWindowPositions();
  // Writes them back; false (after telling the user) when the file could not
  // be written.
  bool SaveWindowPositions();

  // The radar's notice (its OnSearch), by the notice method of the settings.
  void HandleRadarNotice();
  TCBRadar& Radar() { return *Radar_; }
  TFormNoticeMark& NoticeMark() { return *NoticeMark_; }

  // Paths, lists and windows, for the other windows and for tests.
  const QString& SettingsFileName() const { return SettingsFileName_; }
  const QString& UserDataDir() const { return UserDataDir_; }
  // hvw.ini: every writer changes it through Update.
  TSettingsFile& SettingsFile() { return SettingsFile_; }
  TFilterList& CharFilterList() { return CharFilterList_; }
  TFilterList& ImageFilterList() { return ImageFilterList_; }
  TFilterList& CustomFilterList() { return CustomFilterList_; }
  TFilterList* CurrentFilterList() const { return CurrentFilterList_; }
  TFormCapFrame01& CapFrame() { return *CapFrame_; }
  TFormZidoFrame01& ZidoFrame() { return *ZidoFrame_; }
  TFormFullScreenConvert& FullScreen() { return *FullScreen_; }
  TFormCICColorRangeOption& CustomFilterDlg() { return *CustomFilterDlg_; }
  TFormCBChkWizDlg& CBChkWizDlg() { return *CBChkWizDlg_; }
  TFormAboutDlg& AboutDlg() { return *AboutDlg_; }
  TElidingComboBox& ComboBoxFilterName() { return *ComboBoxFilterName_; }
  TWholeLineMemo& MemoFilterExplanation() { return *MemoFilterExplanation_; }
  QLabel& PanelMagnification() { return *PanelMagnification_; }
  const TToolPanel& Panel(int Index) const { return Panels_[Index]; }
  void TogglePanel(int Index);
  QAction* Action(const QString& Name) const;
  TFormPickupColorInfo& PickupColorInfo() { return *PickupColorInfo_; }
  // The colour sampling, or none while it is stopped.
  TColorInfoThread* ColorInfoThread() const { return ColorInfoThread_.get(); }

  enum { ZoomPanel, FilterPanel, RadarPanel, ColorInfoPanel };

  // The notices the tray gives: method 0's blink (until a click on the
  // icon) and, for every method, the sound when the sound flag is on.
  void SetTrayBlink(bool On);
  void PlayNoticeSound();
  int NoticeShowMethod() const { return NoticeShowMethod_; }
  TTrayNotice& TrayNotice() { return *TrayNotice_; }
  TFormOptionDlg& OptionDlg() { return *OptionDlg_; }
  TProgramUpdateCheck& UpdateCheck() { return *UpdateCheck_; }

  // IOptionHost: where ApplySettings puts each setting.
  void SetCapFrameAlphaBlend(bool On, int Opacity) override;
  void SetRadarColorBlindType(int Type) override;
  void SetRadarDblClick(bool On) override;
  void SetRadarCheckMethod(int Method) override;
  void SetRadarSensitivityLevel(int Level) override;
  void SetRadarNoticeLevel(int Level) override;
  void SetNoticeShowMethod(int Method) override { NoticeShowMethod_ = Method; }
  void SetSoundAlarm(bool On) override;
  void SetSoundAlarmWaveFileName(const QString& Name) override;
  THvwDLManager& DLManager() override { return *DLManager_; }
  void SetNoticeMarkPicture(const QImage& Picture, QColor Transparent) override;
  void SetNoticeMarkPosSetMode(bool On) override;
  bool RadarActive() const override;
  void SetRadarActive(bool On) override;

 protected:
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  void CreateActions();
  QWidget* CreatePanels();
  QAction* NewAction(const char* Name, const QString& Caption, int Image = -1, const QString& Hint = {});
  void SetPanelInfo(int Index, const QString& Info);
  void UpdateTitleBar(int Index);
  void RecomputeLayout();
  void FitToFont();  // fixed sizes from the font
  void FirstShowSetup();
  void LoadFilterLists();
  void ApplySettings();
  TCustomFilter* FilterAt(int Index) const;  // entry Index of the current list, or none
  // Tells the user when a write of hvw.ini failed; false unless it was saved.
  bool ReportSettingsUpdate(const TSettingsUpdateResult& Result);
  // The colour-vision type wizard, when there is no hvw.ini: on OK the type
  // and every option go into Ini and the file.
  void RunFirstStartWizard(TMemIniFile& Ini);
  // Steps of start-up and shut-down that later parts of the program fill:
  // they are called where the sequence needs them and do nothing yet.
  void CheckProgramUpdate();     // the once-a-day version check
  void StartColorInfoThread();   // the colour sampling under the cursor
  void StopColorInfoThread();

  void ActionShowZidoFrameExecute();
  void ActionFilterFullScrConvExecute();
  void ActionHelpHelpExecute();
  void FullScreenClosed();

  QString ProgramVersion_;
  QString UserDataDir_, ProgramDir_, SettingsFileName_, CharFilterFileName_, ImageFilterFileName_;
  THvwSettings Settings_;
  TSettingsFile SettingsFile_;

  TFilterList CharFilterList_, ImageFilterList_, CustomFilterList_;
  TFilterList* CurrentFilterList_ = nullptr;
  TCustomFilter* CurrentFilter_ = nullptr;

  std::unique_ptr<TFormZidoFrame01> ZidoFrame_;
  std::unique_ptr<TFormCapFrame01> CapFrame_;
  std::unique_ptr<TFormFullScreenConvert> FullScreen_;
  std::unique_ptr<TFormAboutDlg> AboutDlg_;
  std::unique_ptr<TFormCICColorRangeOption> CustomFilterDlg_;
  std::unique_ptr<TFormCBChkWizDlg> CBChkWizDlg_;

  TToolPanel Panels_[4];
  QWidget* PanelMain_ = nullptr;
  TElidingComboBox* ComboBoxFilterName_ = nullptr;
  TWholeLineMemo* MemoFilterExplanation_ = nullptr;
  QLabel* PanelMagnification_ = nullptr;
  QActionGroup* FilterGroup_ = nullptr;
  QMenu* PopupMenuHelp_ = nullptr;
  QMenu* PopupMenuMain_ = nullptr;
  bool FirstShow_ = true;
  // The outer top-left still to be applied once the window manager has
  // framed the window: the stored Left and Top, or nothing for the top
  // right of the work area.
  struct TPendingPosition {
    std::optional<std::pair<qint64, qint64>> Stored;
  };
  std::optional<TPendingPosition> PendingPosition_;
  int SettledChecks_ = 5;  // the position must hold this many checks in a row
  int MovesLeft_ = 20;     // a window manager that keeps the window elsewhere wins
  QPoint PendingTarget(QSize Outer) const;
  void ApplyPendingPosition(int TriesLeft);
  bool RestoreZidoFrameVisible_ = false;
  bool RestoreOptionDlgVisible_ = false;

  // The tray, the options, the web client and the version check.
  void ShowZidoController(bool On);
  void SayNoTrayOnce();
  std::unique_ptr<THvwDLManager> DLManager_;
  std::unique_ptr<TTrayNotice> TrayNotice_;
  std::unique_ptr<TFormOptionDlg> OptionDlg_;
  TProgramUpdateCheck* UpdateCheck_ = nullptr;
  int NoticeShowMethod_ = 0;
  bool StoredHidden_ = false;  // FormMain/Visible=0 in hvw.ini
  bool NoTraySaid_ = false;

  // The colour information panel's controls and the sampling that feeds them.
  class TColorInfoHostAdapter;
  QWidget* CreateColorInfoContent(QWidget* Parent);
  TColorInfoPanel* ColorInfoPanel_ = nullptr;
  TScrCapPaintBox* PaintBoxScrCapSBmp_ = nullptr;
  TCursorPixelPanel* PanelCursorPixel_ = nullptr;
  QLabel* PanelCursorPos_ = nullptr;
  std::unique_ptr<TFormPickupColorInfo> PickupColorInfo_;
  std::unique_ptr<TColorInfoHostAdapter> ColorInfoHost_;
  std::unique_ptr<TColorInfoThread> ColorInfoThread_;  // after the host it calls: destroyed first

  // The radar (a child of PanelRadar) and the notice mark it may raise.
  TCBRadar* Radar_ = nullptr;
  std::unique_ptr<TFormNoticeMark> NoticeMark_;
  int RadarSensitivityLevel_ = 2, RadarNoticeLevel_ = 3;
};

}  // namespace hv
