// TWizardForm, the dialog through which the user configures and follows an
// installation: an outer notebook (Welcome, the framed main page, Finished)
// whose main page holds the inner notebook of the other pages. One page
// number, CurPage, says what is shown; every move goes through
// ShouldSkipPage, UpdatePage and, going forward, EnterPage. The wizard never
// changes the installation step itself: it posts WM_NextStep to the main
// window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/ChildFrm.h"
#include "install/InstallProgress.h"
#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "ui/Bevel.h"
#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "ui/Notebook.h"
#include "ui/PaintBox.h"
#include "ui/Panel.h"
#include "ui/graphics/Bitmap.h"
#include "wizard/components/ComponentSelection.h"
#include "wizard/pages/GroupPage.h"
#include "wizard/texts/PreviousValues.h"

namespace wizard {

// The page numbers scripts receive as CurPage.
enum TWizardPage : std::uint8_t {
  wpWelcome = 0,
  wpLicense = 1,
  wpPassword = 2,
  wpInfoBefore = 3,
  wpUserInfo = 4,
  wpSelectDir = 5,
  wpSelectComponents = 6,
  wpSelectProgramGroup = 7,
  wpSelectTasks = 8,
  wpReady = 9,
  wpPreparing = 10,
  wpInstalling = 11,
  wpInfoAfter = 12,
  wpFinished = 13,
};

class TWizardProgressView;

// The About item the wizard adds to its system menu.
constexpr ui::UINT AboutSetupCommand = 9999;

// What the wizard asks of the main window above it.
class TWizardOwner {
 public:
  virtual ~TWizardOwner() = default;
  virtual void ShowAboutBox() = 0;
  virtual void HideWizardAfterFinish() = 0;
};

// Centres the wizard on the background window when that is shown, else on
// the screen.
void CenterWizardForm(ui::TCustomForm& wizard);

class TWizardForm : public controls::TSetupChildForm {
  UI_CLASS(TWizardForm)
 public:
  // Lays out every page in the active language, reads the previous
  // installation, fills the pages and shows page 0 (the script sees
  // CurPageChanged(0)). Owned by the application; owner null (tests): no
  // About box, Finish only posts WM_NextStep.
  explicit TWizardForm(TWizardOwner* owner);
  ~TWizardForm() override;

  std::uint8_t CurPage = wpWelcome;

  void UpdatePage();
  bool ShouldSkipPage();
  void EnterPage();
  // Next as the user presses it (also Enter in the Ready memo).
  void NextButtonClick(ui::TObject* sender);
  void BackButtonClick(ui::TObject* sender);
  void CancelButtonClick(ui::TObject* sender);

  // FinishedLabel = text + "\r\n", grown; the radio buttons and the run
  // list follow its bottom.
  void SetFinishedText(const std::string& text);
  void SetReadyLabelText(const std::string& text);
  // The Ready page's summary, built on every forward entry.
  void BuildReadyMemo();

  // MulDiv(n, MeasuredHeight, BaseHeight): a design pixel at the font used.
  int ScalePixels(int n) const;

  // The Installing page as the installation driver sees it.
  install::TInstallProgressView& ProgressView();

  void WndProc(ui::TMessage& message) override;

  // The form's controls, by page.
  ui::TBevel& Bevel;
  ui::TButton& BackButton;
  ui::TButton& NextButton;
  ui::TButton& CancelButton;
  ui::TNotebook& OuterNotebook;
  // Welcome
  ui::TPaintBox& PicturePaintBox;
  controls::TNewStaticText& WelcomeLabel1;
  controls::TNewStaticText& WelcomeLabel2;
  // Main: header and inner notebook
  ui::TPanel& MainPanel;
  controls::TNewStaticText& PageNameLabel;
  controls::TNewStaticText& PageDescriptionLabel;
  ui::TPaintBox& SmallPicturePaintBox;
  ui::TBevel& Bevel1;
  ui::TNotebook& InnerNotebook;
  // License
  controls::TNewStaticText& LicenseLabel1;
  controls::TRichEditViewer& LicenseMemo;
  ui::TRadioButton& LicenseAcceptedRadio;
  ui::TRadioButton& LicenseNotAcceptedRadio;
  // Password
  controls::TNewStaticText& PasswordLabel;
  controls::TNewStaticText& PasswordEditLabel;
  ui::TEdit& PasswordEdit;
  // InfoBefore
  controls::TNewStaticText& InfoBeforeClickLabel;
  controls::TRichEditViewer& InfoBeforeMemo;
  // UserInfo
  controls::TNewStaticText& UserInfoNameLabel;
  ui::TEdit& UserInfoNameEdit;
  controls::TNewStaticText& UserInfoOrgLabel;
  ui::TEdit& UserInfoOrgEdit;
  // SelectDir
  controls::TNewStaticText& SelectDirLabel;
  ui::TEdit& DirEdit;
  controls::TNewDirectoryListBox& DirList;
  controls::TNewDriveComboBox& DriveList;
  controls::TNewStaticText& DiskSpaceLabel;
  // SelectComponents
  controls::TNewStaticText& SelectComponentsLabel;
  ui::TComboBox& TypesCombo;
  controls::TNewCheckListBox& ComponentsList;
  controls::TNewStaticText& ComponentsDiskSpaceLabel;
  // SelectProgramGroup
  controls::TNewStaticText& SelectStartMenuFolderLabel;
  ui::TEdit& GroupEdit;
  ui::TListBox& GroupList;
  ui::TCheckBox& NoIconsCheck;
  // SelectTasks
  controls::TNewStaticText& SelectTasksLabel;
  controls::TNewCheckListBox& TasksList;
  // Ready
  controls::TNewStaticText& ReadyLabel;
  ui::TMemo& ReadyMemo;
  // Preparing
  ui::TPaintBox& PreparingErrorPaintBox;
  controls::TNewStaticText& PreparingLabel;
  // Installing
  controls::TNewStaticText& StatusLabel;
  controls::TNewPathLabel& FilenameLabel;
  controls::TNewProgressBar& ProgressGauge;
  // InfoAfter
  controls::TNewStaticText& InfoAfterClickLabel;
  controls::TRichEditViewer& InfoAfterMemo;
  // ScriptDlg (shown by the script's own pages)
  ui::TPanel& ScriptDlgPanel;
  // Finished
  ui::TPaintBox& PicturePaintBox2;
  controls::TNewStaticText& FinishedHeadingLabel;
  controls::TNewStaticText& FinishedLabel;
  controls::TNewCheckListBox& RunList;
  ui::TRadioButton& YesRadio;
  ui::TRadioButton& NoRadio;
  controls::TNewStaticText& BeveledLabel;

  int BaseHeight = 0;
  int MeasuredHeight = 0;
  std::string DefaultDir;
  TPrevInstallValues Prev;
  TComponentSelection Components;
  TGroupPage GroupPage;

 private:
  void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  void PicturePaintBoxPaint(ui::TObject* sender);
  void PreparingErrorPaintBoxPaint(ui::TObject* sender);
  void DirListChange(ui::TObject* sender);
  void LicenseAcceptedRadioClick(ui::TObject* sender);
  void LicenseNotAcceptedRadioClick(ui::TObject* sender);
  void ReadyMemoKeyPress(ui::TObject* sender, char& key);
  // Grows a label to its text; the growth in pixels.
  int AdjustLabelHeight(controls::TNewStaticText& label);
  // Moves control's top down by delta and shortens it by delta.
  void IncTopDecHeight(ui::TControl& control, int delta);

  // A control of the form on parent, at its design place.
  template <class T>
  T& Place(ui::TWinControl& parent, const char* name, int left, int top, int width, int height);
  // Creation, in its order.
  void SetDesignProperties();
  void SetWelcomeFont(controls::TNewStaticText& label);
  void SetWizardCaption();
  void LayOutButtons();
  void SetPageTexts();
  void FormatPageDescriptions();
  void LoadImages();

  // The page flow's pieces.
  bool SkippedByRules();
  // The Preparing check: true when nothing is in use; otherwise the page
  // shows what is.
  bool NothingToPrepare();
  bool CurPageCheckPasses();
  void FocusFirstControl();
  void RaiseCurPageChanged();

  TWizardOwner* Owner;
  std::array<std::string, 13> PageDescriptions;
  ui::TBitmap WizardBitmap;
  ui::TBitmap SmallWizardBitmap;
  ui::TBitmap StopBitmap;
  std::unique_ptr<TWizardProgressView> FProgressView;
};

// The one wizard of the run; null until the main window creates it.
extern TWizardForm* WizardForm;

}  // namespace wizard
