#pragma once

// The options dialog "設定": it edits hvw.ini, and it is the one place that
// reads the settings and pushes them into the running objects
// (ApplySettings), at start-up and whenever the dialog is confirmed. It also
// keeps the notice mark's picture file "mark.bmp".

#include <QDialog>
#include <QImage>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace hv {

class IOptionHost;
class TFormCBChkWizDlg;
class TSettingsFile;

class TFormOptionDlg : public QDialog {
  Q_OBJECT
 public:
  TFormOptionDlg(IOptionHost& Host, TSettingsFile& Settings, QString UserDataDir, TFormCBChkWizDlg& Wizard, QWidget* Parent = nullptr);
  ~TFormOptionDlg() override;

  // Opens the dialog as the "設定" action does: the radar rests while it is
  // open; OK saves and applies, Cancel writes nothing (a notice picture
  // already loaded stays). True when confirmed.
  bool Execute();

  // Centred on the screen where the user asked for it, the frame counted.
  void CentreOnScreen();
  // Every key of the dialog from hvw.ini into its control; then "mark.bmp"
  // into the picture, made from the default picture when it is missing.
  void LoadSettingsToControls();
  // Every key from its control into hvw.ini. False, after telling the user,
  // when the file could not be read (it is then left alone) or written.
  bool SaveControlsToSettings();
  // hvw.ini (not the controls) into the running objects: capture frame,
  // radar, notices, proxy, notice mark window, in that order.
  void ApplySettings();

  QString MarkFileName() const;
  // Loads a picture, stretches it to 64 x 64 and writes it as "mark.bmp" at
  // once. False, after telling the user, when the picture cannot be read or
  // the file cannot be written; "mark.bmp" is then as it was.
  bool LoadNoticeMarkPicture(const QString& FileName);
  // Writes the program's own notice picture as "mark.bmp".
  bool RestoreDefaultNoticeMarkPicture();
  const QImage& NoticeMarkPicture() const { return NoticeMarkPicture_; }

  // The proxy entries' rules.
  static bool IsValidProxyHostName(const QString& Text);
  static bool IsValidProxyPort(const QString& Text);

  // Controls, by their names, for the tests.
  QTabWidget& PageControlOption() { return *PageControlOption_; }
  QCheckBox& CheckBoxCapFrameAlphaBlend() { return *CheckBoxCapFrameAlphaBlend_; }
  QSpinBox& UpDownCapFrameAlphaBlend() { return *UpDownCapFrameAlphaBlend_; }
  QButtonGroup& RadioGroupColorBlindType() { return *RadioGroupColorBlindType_; }
  QPushButton& ButtonColorBlindTypeWizard() { return *ButtonColorBlindTypeWizard_; }
  QSlider& TrackBarRadarSensitivityLevel() { return *TrackBarRadarSensitivityLevel_; }
  QCheckBox& CheckBoxRadarDblClick() { return *CheckBoxRadarDblClick_; }
  // The radar's check method; the buttons' ids are the method numbers.
  QButtonGroup& RadioGroupRadarCheckMethod() { return *RadioGroupRadarCheckMethod_; }
  QButtonGroup& RadarNoticeShowMethod() { return *RadarNoticeShowMethod_; }
  QCheckBox& CheckBoxSoundAlarm() { return *CheckBoxSoundAlarm_; }
  QLineEdit& EditSoundAlarmWaveFileName() { return *EditSoundAlarmWaveFileName_; }
  QPushButton& ButtonSoundAlarmWaveFileSelect() { return *ButtonSoundAlarmWaveFileSelect_; }
  QSlider& TrackBarRadarNoticeSensitivityLevel() { return *TrackBarRadarNoticeSensitivityLevel_; }
  QPushButton& SpeedButtonNoticeMarkPosSet() { return *SpeedButtonNoticeMarkPosSet_; }
  QPushButton& ButtonNoticeMarkBmpFileSelect() { return *ButtonNoticeMarkBmpFileSelect_; }
  QLabel& ImageNoticeMarkBmpFile() { return *ImageNoticeMarkBmpFile_; }
  QPushButton& ButtonNoticeMarkDefaultBmpFile() { return *ButtonNoticeMarkDefaultBmpFile_; }
  QButtonGroup& ProxyUseProxyServer() { return *ProxyUseProxyServer_; }
  QLineEdit& EditProxyHostName() { return *EditProxyHostName_; }
  QLineEdit& EditProxyPort() { return *EditProxyPort_; }
  QPushButton& ButtonOk() { return *ButtonOk_; }
  QPushButton& ButtonCancel() { return *ButtonCancel_; }
  // The one file chooser of both "参照..." and "読み込み(&R)...".
  QFileDialog& OpenDialog();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void done(int Result) override;

 private:
  QWidget* CreateMainPage();
  QWidget* CreateRadarPage();
  QWidget* CreateNoticePage();
  QWidget* CreateNetworkPage();
  void ButtonSoundAlarmWaveFileSelectClick();
  void ButtonNoticeMarkBmpFileSelectClick();
  void ButtonColorBlindTypeWizardClick();
  // The rule of each proxy edit; on a rejected entry the message, the text
  // it had when it got the focus, and the focus back. False when rejected.
  bool CheckProxyHostName();
  bool CheckProxyPort();
  // Any picture as the notice mark: 64 x 64, 24-bit.
  static QImage MarkFromPicture(const QImage& Picture);
  bool SaveNoticeMark(const QImage& Picture);
  void ShowNoticeMarkFile();

  IOptionHost& Host_;
  TSettingsFile& Settings_;
  QString UserDataDir_;
  TFormCBChkWizDlg& Wizard_;
  QImage NoticeMarkPicture_;
  QString HostNameOnEnter_;
  int PortOnEnter_ = 0;

  QTabWidget* PageControlOption_ = nullptr;
  QCheckBox* CheckBoxCapFrameAlphaBlend_ = nullptr;
  QSpinBox* UpDownCapFrameAlphaBlend_ = nullptr;
  QButtonGroup* RadioGroupColorBlindType_ = nullptr;
  QPushButton* ButtonColorBlindTypeWizard_ = nullptr;
  QSlider* TrackBarRadarSensitivityLevel_ = nullptr;
  QCheckBox* CheckBoxRadarDblClick_ = nullptr;
  QButtonGroup* RadioGroupRadarCheckMethod_ = nullptr;
  QButtonGroup* RadarNoticeShowMethod_ = nullptr;
  QCheckBox* CheckBoxSoundAlarm_ = nullptr;
  QLineEdit* EditSoundAlarmWaveFileName_ = nullptr;
  QPushButton* ButtonSoundAlarmWaveFileSelect_ = nullptr;
  QSlider* TrackBarRadarNoticeSensitivityLevel_ = nullptr;
  QPushButton* SpeedButtonNoticeMarkPosSet_ = nullptr;
  QPushButton* ButtonNoticeMarkBmpFileSelect_ = nullptr;
  QLabel* ImageNoticeMarkBmpFile_ = nullptr;
  QPushButton* ButtonNoticeMarkDefaultBmpFile_ = nullptr;
  QButtonGroup* ProxyUseProxyServer_ = nullptr;
  QLineEdit* EditProxyHostName_ = nullptr;
  QLineEdit* EditProxyPort_ = nullptr;
  QPushButton* ButtonOk_ = nullptr;
  QPushButton* ButtonCancel_ = nullptr;
  QFileDialog* OpenDialog_ = nullptr;
};

}  // namespace hv
