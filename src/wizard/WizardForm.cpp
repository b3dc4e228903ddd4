// TWizardForm: creation, layout and the texts of every page.
#include "wizard/Wizard.h"

#include <algorithm>

#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "package/dialogs/DialogFonts.h"
#include "startup/RunState.h"
#include "ui/ClassBuilder.h"
#include "ui/graphics/MulDiv.h"
#include "wizard/WizardControls.h"
#include "wizard/WizardProgressView.h"
#include "wizard/pages/DirPage.h"
#include "wizard/pages/PreviousInstallation.h"
#include "wizard/pages/UserInfoPage.h"
#include "wizard/texts/WizardTexts.h"

namespace wizard {

using namespace ui;
using controls::TNewStaticText;
using package::MessageTable;
using package::SetupHeader;
using package::TMessageId;

// Neither the constructor nor the destructor below assigns this pointer, so code that runs while
// the form is being built cannot count on it.
TWizardForm* WizardForm = nullptr;

namespace {

TWinControl& OuterPage(TNotebook& notebook, TOuterPage page) { return notebook.Page(page); }
// Meant for wpLicense to wpInfoAfter: wpReady (9) gives index 8, while wpWelcome would give -1 and
// wpFinished 12, which is the script's page.
TWinControl& InnerPage(TNotebook& notebook, TWizardPage page) { return notebook.Page(InnerPageIndex(page)); }

// A caption as it is drawn: "&&" is an ampersand, a single "&" marks the
// accelerator and takes no room.
std::string WithoutAccelMarks(const std::string& caption) {
  // "&Next" becomes "Next" and "A && B" becomes "A & B". Pairs are taken from the left, so "&&&N"
  // gives "&N"; a single "&" at the very end is dropped.
  std::string text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      text += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      text += '&';
      ++i;
    }
  }
  return text;
}

}  // namespace

// Passes the form as owner while its own members are still being initialised. That works because
// the base class is complete by then, and the base is what owns the controls.
template <class T>
T& TWizardForm::Place(TWinControl& parent, const char* name, int left, int top, int width, int height) {
  return CreateWizardControl<T>(*this, parent, name, left, top, width, height);
}

const ClassInfo& TWizardForm::StaticClass() {
  // Built on the first call and shared by later ones; it names TSetupChildForm as the class above
  // this one.
  static const ClassInfo info = ClassBuilder<TWizardForm, controls::TSetupChildForm>().Build();
  return info;
}

// Members are initialised in the order the class declares them, not in the order of this list, so
// a notebook must stay declared before the controls on its pages, and the controls before
// Components and GroupPage, which take references to them. The bounds are design pixels. The body
// then works in stages: styles and handlers, font, texts and the layout that follows from them,
// values of the previous installation, and last the first page.
TWizardForm::TWizardForm(TWizardOwner* owner)
    : Bevel(Place<TBevel>(*this, "Bevel", 0, 314, 503, 2)),
      BackButton(Place<TButton>(*this, "BackButton", 249, 326, 75, 23)),
      NextButton(Place<TButton>(*this, "NextButton", 324, 326, 75, 23)),
      CancelButton(Place<TButton>(*this, "CancelButton", 410, 326, 75, 23)),
      OuterNotebook(CreateWizardNotebook(*this, *this, "OuterNotebook", 0, 0, 496, 314,
                                         {"WelcomePage", "InnerPage", "FinishedPage"})),
      PicturePaintBox(Place<TPaintBox>(OuterPage(OuterNotebook, opWelcome), "PicturePaintBox", 0, 0, 164, 314)),
      WelcomeLabel1(Place<TNewStaticText>(OuterPage(OuterNotebook, opWelcome), "WelcomeLabel1", 176, 16, 301, 54)),
      WelcomeLabel2(Place<TNewStaticText>(OuterPage(OuterNotebook, opWelcome), "WelcomeLabel2", 176, 76, 301, 234)),
      MainPanel(Place<TPanel>(OuterPage(OuterNotebook, opInner), "MainPanel", 0, 0, 497, 58)),
      PageNameLabel(Place<TNewStaticText>(MainPanel, "PageNameLabel", 24, 10, 405, 14)),
      PageDescriptionLabel(Place<TNewStaticText>(MainPanel, "PageDescriptionLabel", 40, 26, 389, 29)),
      SmallPicturePaintBox(Place<TPaintBox>(MainPanel, "SmallPicturePaintBox", 438, 1, 55, 55)),
      Bevel1(Place<TBevel>(OuterPage(OuterNotebook, opInner), "Bevel1", 0, 58, 499, 3)),
      InnerNotebook(
          CreateWizardNotebook(*this, OuterPage(OuterNotebook, opInner), "InnerNotebook", 4, 64, 485, 245,
                               {"LicensePage", "PasswordPage", "InfoBeforePage", "UserInfoPage", "SelectDirPage",
                                "SelectComponentsPage", "SelectProgramGroupPage", "SelectTasksPage", "ReadyPage",
                                "PreparingPage", "InstallingPage", "InfoAfterPage", "ScriptDlgPage"})),
      LicenseLabel1(Place<TNewStaticText>(InnerPage(InnerNotebook, wpLicense), "LicenseLabel1", 36, 8, 413, 28)),
      LicenseMemo(
          Place<controls::TRichEditViewer>(InnerPage(InnerNotebook, wpLicense), "LicenseMemo", 36, 40, 413, 161)),
      LicenseAcceptedRadio(
          Place<TRadioButton>(InnerPage(InnerNotebook, wpLicense), "LicenseAcceptedRadio", 36, 206, 413, 17)),
      LicenseNotAcceptedRadio(
          Place<TRadioButton>(InnerPage(InnerNotebook, wpLicense), "LicenseNotAcceptedRadio", 36, 226, 413, 17)),
      PasswordLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpPassword), "PasswordLabel", 36, 8, 413, 28)),
      PasswordEditLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpPassword), "PasswordEditLabel", 36, 44, 413, 14)),
      PasswordEdit(Place<TEdit>(InnerPage(InnerNotebook, wpPassword), "PasswordEdit", 36, 60, 413, 21)),
      InfoBeforeClickLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpInfoBefore), "InfoBeforeClickLabel", 36, 8, 413, 28)),
      InfoBeforeMemo(
          Place<controls::TRichEditViewer>(InnerPage(InnerNotebook, wpInfoBefore), "InfoBeforeMemo", 36, 40, 413, 205)),
      UserInfoNameLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpUserInfo), "UserInfoNameLabel", 36, 8, 413, 14)),
      UserInfoNameEdit(Place<TEdit>(InnerPage(InnerNotebook, wpUserInfo), "UserInfoNameEdit", 36, 24, 413, 21)),
      UserInfoOrgLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpUserInfo), "UserInfoOrgLabel", 36, 56, 413, 14)),
      UserInfoOrgEdit(Place<TEdit>(InnerPage(InnerNotebook, wpUserInfo), "UserInfoOrgEdit", 36, 72, 413, 21)),
      SelectDirLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpSelectDir), "SelectDirLabel", 36, 8, 413, 28)),
      DirEdit(Place<TEdit>(InnerPage(InnerNotebook, wpSelectDir), "DirEdit", 36, 40, 413, 21)),
      DirList(
          Place<controls::TNewDirectoryListBox>(InnerPage(InnerNotebook, wpSelectDir), "DirList", 36, 68, 413, 125)),
      DriveList(
          Place<controls::TNewDriveComboBox>(InnerPage(InnerNotebook, wpSelectDir), "DriveList", 36, 200, 413, 21)),
      DiskSpaceLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpSelectDir), "DiskSpaceLabel", 36, 228, 413, 14)),
      SelectComponentsLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpSelectComponents), "SelectComponentsLabel", 36, 8, 413, 28)),
      TypesCombo(Place<TComboBox>(InnerPage(InnerNotebook, wpSelectComponents), "TypesCombo", 36, 40, 413, 21)),
      ComponentsList(Place<controls::TNewCheckListBox>(InnerPage(InnerNotebook, wpSelectComponents), "ComponentsList",
                                                       36, 68, 413, 153)),
      ComponentsDiskSpaceLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpSelectComponents),
                                                     "ComponentsDiskSpaceLabel", 36, 228, 413, 14)),
      SelectStartMenuFolderLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpSelectProgramGroup),
                                                       "SelectStartMenuFolderLabel", 36, 8, 413, 28)),
      GroupEdit(Place<TEdit>(InnerPage(InnerNotebook, wpSelectProgramGroup), "GroupEdit", 36, 40, 413, 21)),
      GroupList(Place<TListBox>(InnerPage(InnerNotebook, wpSelectProgramGroup), "GroupList", 36, 68, 413, 153)),
      NoIconsCheck(Place<TCheckBox>(InnerPage(InnerNotebook, wpSelectProgramGroup), "NoIconsCheck", 36, 228, 413, 17)),
      SelectTasksLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpSelectTasks), "SelectTasksLabel", 36, 8, 413, 28)),
      TasksList(
          Place<controls::TNewCheckListBox>(InnerPage(InnerNotebook, wpSelectTasks), "TasksList", 36, 40, 413, 205)),
      ReadyLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpReady), "ReadyLabel", 36, 8, 413, 28)),
      ReadyMemo(Place<TMemo>(InnerPage(InnerNotebook, wpReady), "ReadyMemo", 36, 40, 413, 205)),
      PreparingErrorPaintBox(
          Place<TPaintBox>(InnerPage(InnerNotebook, wpPreparing), "PreparingErrorPaintBox", 36, 8, 16, 16)),
      PreparingLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpPreparing), "PreparingLabel", 60, 8, 389, 237)),
      StatusLabel(Place<TNewStaticText>(InnerPage(InnerNotebook, wpInstalling), "StatusLabel", 36, 8, 413, 16)),
      FilenameLabel(
          Place<controls::TNewPathLabel>(InnerPage(InnerNotebook, wpInstalling), "FilenameLabel", 36, 24, 413, 16)),
      ProgressGauge(
          Place<controls::TNewProgressBar>(InnerPage(InnerNotebook, wpInstalling), "ProgressGauge", 36, 48, 413, 21)),
      InfoAfterClickLabel(
          Place<TNewStaticText>(InnerPage(InnerNotebook, wpInfoAfter), "InfoAfterClickLabel", 36, 8, 413, 28)),
      InfoAfterMemo(
          Place<controls::TRichEditViewer>(InnerPage(InnerNotebook, wpInfoAfter), "InfoAfterMemo", 36, 40, 413, 205)),
      ScriptDlgPanel(Place<TPanel>(InnerNotebook.Page(ScriptDlgPageIndex), "ScriptDlgPanel", 36, 8, 413, 237)),
      PicturePaintBox2(Place<TPaintBox>(OuterPage(OuterNotebook, opFinished), "PicturePaintBox2", 0, 0, 164, 314)),
      FinishedHeadingLabel(
          Place<TNewStaticText>(OuterPage(OuterNotebook, opFinished), "FinishedHeadingLabel", 176, 16, 301, 54)),
      FinishedLabel(Place<TNewStaticText>(OuterPage(OuterNotebook, opFinished), "FinishedLabel", 176, 76, 301, 53)),
      RunList(Place<controls::TNewCheckListBox>(OuterPage(OuterNotebook, opFinished), "RunList", 176, 156, 301, 149)),
      YesRadio(Place<TRadioButton>(OuterPage(OuterNotebook, opFinished), "YesRadio", 176, 156, 301, 17)),
      NoRadio(Place<TRadioButton>(OuterPage(OuterNotebook, opFinished), "NoRadio", 176, 184, 301, 17)),
      BeveledLabel(Place<TNewStaticText>(*this, "BeveledLabel", 0, 307, 0, 14)),
      Components(TypesCombo, ComponentsList, ComponentsDiskSpaceLabel, TasksList),
      GroupPage(GroupEdit, GroupList, NoIconsCheck),
      Owner(owner),
      FProgressView(std::make_unique<TWizardProgressView>(*this)) {
  SetName("WizardForm");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDefaultPosOnly);
  SetClientWidth(495);
  SetClientHeight(358);
  Font().SetName("MS Sans Serif");
  Font().SetSize(8);
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  SetDesignProperties();

  package::TFormTextHeights heights = package::SetFormFont(*this);
  // Both heights must be stored before the first ScalePixels call, since BaseHeight starts at 0
  // and is the divisor. LayOutButtons, SetPageTexts (through SetFinishedText) and the item heights
  // below depend on them.
  BaseHeight = heights.Standard;
  MeasuredHeight = heights.Measured;

  // The fonts of these labels have to be final before SetPageTexts, which measures the texts and
  // moves the controls below by the result. A font changed later would leave the layout wrong.
  SetWelcomeFont(WelcomeLabel1);
  SetWelcomeFont(FinishedHeadingLabel);
  PageNameLabel.Font().SetStyle(PageNameLabel.Font().Style().Include(fsBold));

  SetWizardCaption();
  LayOutButtons();
  SetPageTexts();

  TasksList.SetMinItemHeight(ScalePixels(22));
  TasksList.SetShowLines(SetupHeader.Options.Contains(package::shTaskTreeLines));
  RunList.SetMinItemHeight(ScalePixels(22));

  FormatPageDescriptions();
  // In the design the label covers 307 to 321 and so lies across the bevel at 314; the blanks keep
  // the line from touching the text.
  BeveledLabel.SetCaption(" " + MessageTable[TMessageId::BevelLabel] + " ");

  LoadImages();
  // Rich edit is switched on just for a memo that has a text; otherwise it stays in the plain mode
  // SetDesignProperties gave it. InfoAfterMemo gets no text during creation.
  if (!package::ActiveLicenseText.empty()) {
    LicenseMemo.SetUseRichEdit(true);
    LicenseMemo.SetRTFText(package::ActiveLicenseText);
  }
  if (!package::ActiveInfoBeforeText.empty()) {
    InfoBeforeMemo.SetUseRichEdit(true);
    InfoBeforeMemo.SetRTFText(package::ActiveInfoBeforeText);
  }

  // Comes after SetWizardCaption, which may change the border and with it the outer size that
  // centring depends on.
  CenterWizardForm(*this);
  AppendSystemMenu(MF_SEPARATOR, 0, "");
  AppendSystemMenu(MF_STRING, AboutSetupCommand, MessageTable[TMessageId::AboutSetupMenuItem]);

  // Read before the pages are filled, because the user, directory, component and group pages below
  // all start from these values.
  Prev = ReadPreviousInstallation();
  if (SetupHeader.Options.Contains(package::shAskUserInfo))
    InitializeUserInfoPage(UserInfoNameEdit, UserInfoOrgEdit, Prev);
  DefaultDir = InitializeDirPage(DirEdit, DirList, Prev.PrevAppDir);
  Components.Initialize(Prev);
  // The second argument is the bottom of ReadyMemo, 40 + 205 = 245 in the design, which is also
  // where the other full-height lists and memos of the inner pages end.
  GroupPage.Initialize(Prev.PrevGroup, ReadyMemo.Top() + ReadyMemo.Height());

  // A silent run shows no tasks page; its tasks are those the components bring.
  const bool silent = SetupHeader.InstallMode != package::imNormal;
  if (silent) Components.BuildTasksList(Components.GetSelectedComponents(false, false));
  // A normal run has built no tasks yet, so the list is marked for building later; a silent run
  // has just built its list and leaves the mark off.
  Components.TasksListNeedsRebuild = !silent;

  // Registered before the first page is shown; the destructor takes the registration back.
  install::SetInstallProgressView(FProgressView.get());
  CurPage = wpWelcome;
  // Left until the texts, page descriptions and previous values are in place, since showing a page
  // also lets the script run against the form.
  UpdatePage();
  GroupPage.FillGroupList();
}

// What the form resource would say beyond the bounds: styles, limits and
// the handlers.
void TWizardForm::SetDesignProperties() {
  // The pages come before the buttons when the focus moves on.
  OuterNotebook.SetTabOrder(0);
  OuterNotebook.SetParentColor(false);
  NextButton.SetDefault(true);
  CancelButton.SetCancel(true);
  // The handlers capture this without owning it. That holds because the form owns the buttons, so
  // they go when it goes.
  BackButton.OnClick = [this](TObject* sender) { BackButtonClick(sender); };
  NextButton.OnClick = [this](TObject* sender) { NextButtonClick(sender); };
  CancelButton.OnClick = [this](TObject* sender) { CancelButtonClick(sender); };

  // These three boxes share one handler; the sender passed on is what tells the calls apart.
  PicturePaintBox.OnPaint = [this](TObject* sender) { PicturePaintBoxPaint(sender); };
  PicturePaintBox2.OnPaint = [this](TObject* sender) { PicturePaintBoxPaint(sender); };
  SmallPicturePaintBox.OnPaint = [this](TObject* sender) { PicturePaintBoxPaint(sender); };
  PreparingErrorPaintBox.OnPaint = [this](TObject* sender) { PreparingErrorPaintBoxPaint(sender); };

  MainPanel.SetBevelOuter(bvNone);
  MainPanel.SetParentColor(false);
  MainPanel.SetColor(clWindow);
  MainPanel.SetCaption("");
  ScriptDlgPanel.SetBevelOuter(bvNone);
  ScriptDlgPanel.SetCaption("");

  // Sized by the layout, not by their (still empty) texts.
  StatusLabel.SetAutoSize(false);
  // A fixed width with wrapping is what AdjustLabelHeight builds on: the text may add lines but
  // not widen the label. BeveledLabel is left out, because its design width is 0 and a fixed width
  // would show none of its text.
  for (TNewStaticText* label : {&WelcomeLabel1,
                                &WelcomeLabel2,
                                &PageNameLabel,
                                &PageDescriptionLabel,
                                &LicenseLabel1,
                                &PasswordLabel,
                                &PasswordEditLabel,
                                &InfoBeforeClickLabel,
                                &UserInfoNameLabel,
                                &UserInfoOrgLabel,
                                &SelectDirLabel,
                                &DiskSpaceLabel,
                                &SelectComponentsLabel,
                                &ComponentsDiskSpaceLabel,
                                &SelectStartMenuFolderLabel,
                                &SelectTasksLabel,
                                &ReadyLabel,
                                &PreparingLabel,
                                &InfoAfterClickLabel,
                                &FinishedHeadingLabel,
                                &FinishedLabel}) {
    label->SetAutoSize(false);
    label->SetWordWrap(true);
  }
  // Texts with the application's name in them: an "&" there is no accelerator.
  for (TNewStaticText* label : {&WelcomeLabel1,
                                &WelcomeLabel2,
                                &PageNameLabel,
                                &PageDescriptionLabel,
                                &LicenseLabel1,
                                &PasswordLabel,
                                &InfoBeforeClickLabel,
                                &SelectDirLabel,
                                &DiskSpaceLabel,
                                &SelectComponentsLabel,
                                &ComponentsDiskSpaceLabel,
                                &SelectStartMenuFolderLabel,
                                &SelectTasksLabel,
                                &ReadyLabel,
                                &PreparingLabel,
                                &InfoAfterClickLabel,
                                &FinishedHeadingLabel,
                                &FinishedLabel,
                                &StatusLabel,
                                &BeveledLabel})
    label->SetShowAccelChar(false);
  BeveledLabel.SetEnabled(false);
  // The outer notebook reaches down to 314 and the label starts at 307, so behind the notebook its
  // upper half would be covered.
  BeveledLabel.BringToFront();

  // The accelerator in this label's caption moves the focus to the edit. That is why this label
  // and the two UserInfo labels are missing from the list above that turns accelerators off.
  PasswordEditLabel.SetFocusControl(&PasswordEdit);
  PasswordEdit.SetPasswordChar('*');
  UserInfoNameLabel.SetFocusControl(&UserInfoNameEdit);
  UserInfoOrgLabel.SetFocusControl(&UserInfoOrgEdit);
  UserInfoNameEdit.SetMaxLength(255);
  UserInfoOrgEdit.SetMaxLength(255);

  // All three start plain and empty; the constructor switches the first two to rich edit when
  // there is a text for them. Without WantTabs the Tab key leaves the memo instead of being taken
  // by it.
  for (controls::TRichEditViewer* memo : {&LicenseMemo, &InfoBeforeMemo, &InfoAfterMemo}) {
    memo->SetUseRichEdit(false);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->SetWantTabs(false);
  }
  // Checked before the handlers are attached, so setting the initial choice cannot run
  // LicenseNotAcceptedRadioClick while the form is still being built.
  LicenseNotAcceptedRadio.SetChecked(true);
  LicenseAcceptedRadio.OnClick = [this](TObject* sender) { LicenseAcceptedRadioClick(sender); };
  LicenseNotAcceptedRadio.OnClick = [this](TObject* sender) { LicenseNotAcceptedRadioClick(sender); };

  DirEdit.SetMaxLength(255);
  DriveList.SetDirList(&DirList);
  DirList.OnChange = [this](TObject* sender) { DirListChange(sender); };

  TypesCombo.SetStyle(csDropDownList);
  // Components and GroupPage hold references to these same controls, so the handlers pass no
  // sender or value; the two objects read the controls themselves.
  TypesCombo.OnChange = [this](TObject*) { Components.TypesComboChange(); };
  ComponentsList.OnClickCheck = [this](TObject*) { Components.ComponentsListClickCheck(); };

  GroupEdit.SetMaxLength(63);
  GroupEdit.OnChange = [this](TObject*) { GroupPage.GroupEditChange(); };
  GroupList.OnClick = [this](TObject*) { GroupPage.GroupListClick(); };
  NoIconsCheck.OnClick = [this](TObject*) { GroupPage.NoIconsCheckClick(); };

  // No border and the button-face colour make the list look like part of the page. ParentColor
  // goes off first so that the colour set here is the list's own.
  TasksList.SetBorderStyle(bsNone);
  TasksList.SetWantTabs(true);
  TasksList.SetParentColor(false);
  TasksList.SetColor(clBtnFace);

  ReadyMemo.SetReadOnly(true);
  ReadyMemo.SetScrollBars(ssBoth);
  // Without wrapping, a long path in the summary stays on one line, which is why this memo has a
  // horizontal scroll bar too.
  ReadyMemo.SetWordWrap(false);
  ReadyMemo.SetWantTabs(false);
  ReadyMemo.SetParentColor(false);
  ReadyMemo.SetColor(clBtnFace);
  ReadyMemo.OnKeyPress = [this](TObject* sender, char& key) { ReadyMemoKeyPress(sender, key); };

  PreparingErrorPaintBox.SetVisible(false);
  PreparingLabel.SetVisible(false);

  // RunList and YesRadio share the same place on the page (176, 156), so the list and the two
  // radio buttons all start hidden; showing both kinds at once would draw them over each other.
  RunList.SetBorderStyle(bsNone);
  RunList.SetVisible(false);
  // On the white Finished page, not in button face.
  YesRadio.SetParentColor(true);
  NoRadio.SetParentColor(true);
  YesRadio.SetChecked(true);
  YesRadio.SetVisible(false);
  NoRadio.SetVisible(false);
}

void TWizardForm::SetWelcomeFont(TNewStaticText& label) {
  const package::TLanguageEntry& language = package::ActiveLanguageRecord;
  // The label must stop following the form's font before it gets its own, or a change of the
  // form's font could replace it.
  label.SetParentFont(false);
  package::SetFontFace(label.Font(), language.WelcomeFontName, language.WelcomeFontSize,
                       package::DefaultDialogFontName(), 12);
  // Bold is added to whatever style the font has after SetFontFace, so it comes last.
  label.Font().SetStyle(label.Font().Style().Include(fsBold));
}

void TWizardForm::SetWizardCaption() {
  if (SetupHeader.Options.Contains(package::shShowBackground)) {
    // With the background window shown, the wizard keeps the dialog border and the single
    // system-menu icon from the constructor, and its title leaves out the application's name.
    SetCaption(MessageTable[TMessageId::SetupTitle]);
    return;
  }
  SetCaption(package::FmtMsg1(TMessageId::MainWindowTitle, SetupHeader.AppName));
  // Standing alone, the wizard is the window on the task bar.
  int clientWidth = ClientWidth();
  int clientHeight = ClientHeight();
  // A different border can change the room inside the window, so the client size saved above is
  // set again afterwards. The controls are placed in client coordinates and would otherwise be cut
  // off or leave a gap.
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu, biMinimize});
  SetClientWidth(clientWidth);
  SetClientHeight(clientHeight);
}

void TWizardForm::LayOutButtons() {
  // Text is measured on the canvas, so it needs the form's font; with another font the widths
  // below would not fit the captions as drawn.
  Canvas().Font().Assign(Font());
  int width = ScalePixels(75);
  // The widest caption sets one width for the three buttons: at scale 1 a text 70 wide gives 90,
  // while one of 40 leaves the minimum of 75. Install and Finish are measured too, so a button
  // that takes one of those captions later needs no new layout.
  for (TMessageId id : {TMessageId::ButtonBack, TMessageId::ButtonCancel, TMessageId::ButtonFinish,
                        TMessageId::ButtonInstall, TMessageId::ButtonNext})
    width = std::max(width, Canvas().TextWidth(WithoutAccelMarks(MessageTable[id])) + 20);
  int margin = ScalePixels(10);
  // Laid out from the right edge, each button from the one before it, so the order matters. With a
  // client width of 495, margin 10 and width 75, Cancel starts at 410, Next at 325 and Back at
  // 250, touching Next.
  CancelButton.SetBounds(ClientWidth() - margin - width, CancelButton.Top(), width, CancelButton.Height());
  NextButton.SetBounds(CancelButton.Left() - margin - width, NextButton.Top(), width, NextButton.Height());
  BackButton.SetBounds(NextButton.Left() - width, BackButton.Top(), width, BackButton.Height());
}

// Each text grows its label; what lies below on the page moves down by the
// growth, and what ends at the page bottom keeps its bottom edge.
void TWizardForm::SetPageTexts() {
  // The line break at the end adds an empty line to the measured height, which leaves a gap before
  // WelcomeLabel2.
  WelcomeLabel1.SetCaption(FmtSetupMessage(TMessageId::WelcomeLabel1) + "\r\n");
  // The caption must be set before the label is measured. If the height goes from 54 to 70, the
  // growth is 16: WelcomeLabel2 moves from 76 to 92 and shrinks from 234 to 218, so it still ends
  // at 310.
  int growth = AdjustLabelHeight(WelcomeLabel1);
  IncTopDecHeight(WelcomeLabel2, growth);
  // This label is not measured: it simply keeps the rest of the page height, whatever its text
  // needs.
  WelcomeLabel2.SetCaption(FmtSetupMessage(TMessageId::WelcomeLabel2) + "\r\n\r\n" +
                           MessageTable[TMessageId::ClickNext]);

  LicenseLabel1.SetCaption(FmtSetupMessage(TMessageId::LicenseLabel));
  // The memo keeps its bottom at 40 + 161 = 201, so the radio buttons, which start at 206, need
  // not move.
  IncTopDecHeight(LicenseMemo, AdjustLabelHeight(LicenseLabel1));
  LicenseAcceptedRadio.SetCaption(MessageTable[TMessageId::LicenseAccepted]);
  LicenseNotAcceptedRadio.SetCaption(MessageTable[TMessageId::LicenseNotAccepted]);

  PasswordLabel.SetCaption(MessageTable[TMessageId::PasswordLabel]);
  growth = AdjustLabelHeight(PasswordLabel);
  PasswordEditLabel.SetTop(PasswordEditLabel.Top() + growth);
  PasswordEditLabel.SetCaption(MessageTable[TMessageId::PasswordEditLabel]);
  // The growth adds up down the page. If the first label grows by 14 and this one by 2, this label
  // moves from 44 to 58 and the edit from 60 to 76.
  growth += AdjustLabelHeight(PasswordEditLabel);
  PasswordEdit.SetTop(PasswordEdit.Top() + growth);

  InfoBeforeClickLabel.SetCaption(MessageTable[TMessageId::InfoBeforeClickLabel]);
  IncTopDecHeight(InfoBeforeMemo, AdjustLabelHeight(InfoBeforeClickLabel));

  UserInfoNameLabel.SetCaption(MessageTable[TMessageId::UserInfoNameLabel]);
  growth = AdjustLabelHeight(UserInfoNameLabel);
  UserInfoNameEdit.SetTop(UserInfoNameEdit.Top() + growth);
  // The first label's growth moves everything below it; the organization label's own growth is
  // added afterwards and moves just the last edit.
  UserInfoOrgLabel.SetTop(UserInfoOrgLabel.Top() + growth);
  UserInfoOrgLabel.SetCaption(MessageTable[TMessageId::UserInfoOrganizationLabel]);
  growth += AdjustLabelHeight(UserInfoOrgLabel);
  UserInfoOrgEdit.SetTop(UserInfoOrgEdit.Top() + growth);

  SelectDirLabel.SetCaption(FmtSetupMessage(TMessageId::SelectDirLabel));
  growth = AdjustLabelHeight(SelectDirLabel);
  DirEdit.SetTop(DirEdit.Top() + growth);
  // The list gives up height at its top here and at its bottom further down, once the disk space
  // line has been measured.
  IncTopDecHeight(DirList, growth);
  DiskSpaceLabel.SetCaption(FmtSetupMessage(TMessageId::DirDiskSpace));
  // The line sits at the page bottom: it grows upwards, and the tree gives
  // up the room.
  growth = AdjustLabelHeight(DiskSpaceLabel);
  DiskSpaceLabel.SetTop(DiskSpaceLabel.Top() - growth);
  DriveList.SetTop(DriveList.Top() - growth);
  // Shortened by the same amount as DriveList moved up, which keeps the gap between them: in the
  // design the list ends at 193 and DriveList starts at 200.
  DirList.SetHeight(DirList.Height() - growth);

  SelectComponentsLabel.SetCaption(FmtSetupMessage(TMessageId::SelectComponentsLabel));
  growth = AdjustLabelHeight(SelectComponentsLabel);
  TypesCombo.SetTop(TypesCombo.Top() + growth);
  IncTopDecHeight(ComponentsList, growth);
  ComponentsDiskSpaceLabel.SetCaption(FmtSetupMessage(TMessageId::ComponentsDiskSpace));
  growth = AdjustLabelHeight(ComponentsDiskSpaceLabel);
  // As on the directory page, the line grows upwards. A growth of 14 moves it from 228 to 214 with
  // its bottom still at 242, and the list above loses 14.
  ComponentsDiskSpaceLabel.SetTop(ComponentsDiskSpaceLabel.Top() - growth);
  ComponentsList.SetHeight(ComponentsList.Height() - growth);

  SelectStartMenuFolderLabel.SetCaption(FmtSetupMessage(TMessageId::SelectGroupLabel));
  growth = AdjustLabelHeight(SelectStartMenuFolderLabel);
  GroupEdit.SetTop(GroupEdit.Top() + growth);
  // The list still ends at 68 + 153 = 221, so NoIconsCheck at 228 stays where it is.
  IncTopDecHeight(GroupList, growth);

  SelectTasksLabel.SetCaption(FmtSetupMessage(TMessageId::SelectTasksLabel));
  IncTopDecHeight(TasksList, AdjustLabelHeight(SelectTasksLabel));

  InfoAfterClickLabel.SetCaption(MessageTable[TMessageId::InfoAfterClickLabel]);
  IncTopDecHeight(InfoAfterMemo, AdjustLabelHeight(InfoAfterClickLabel));

  FinishedHeadingLabel.SetCaption(FmtSetupMessage(TMessageId::FinishedHeading) + "\r\n");
  // The growth is not needed here, as the next line takes FinishedLabel's top from the heading's
  // real bottom edge.
  AdjustLabelHeight(FinishedHeadingLabel);
  FinishedLabel.SetTop(FinishedHeadingLabel.Top() + FinishedHeadingLabel.Height());
  TMessageId finished = startup::HasIcons ? TMessageId::FinishedWithIcons : TMessageId::FinishedWithoutIcons;
  // Must follow the placing of FinishedLabel, because SetFinishedText derives the radio buttons'
  // and the run list's positions from that label's bottom.
  SetFinishedText(FmtSetupMessage(finished) + "\r\n\r\n" + MessageTable[TMessageId::ClickFinish]);
  YesRadio.SetCaption(MessageTable[TMessageId::RestartYes]);
  NoRadio.SetCaption(MessageTable[TMessageId::RestartNo]);
}

void TWizardForm::FormatPageDescriptions() {
  // Indexed by page number, not by notebook index. Slot 0 (wpWelcome) stays empty, and the array
  // ends at wpInfoAfter (12), so wpFinished (13) must not be used as an index.
  PageDescriptions[wpLicense] = MessageTable[TMessageId::LicenseDescription];
  PageDescriptions[wpPassword] = MessageTable[TMessageId::PasswordDescription];
  PageDescriptions[wpInfoBefore] = MessageTable[TMessageId::InfoBeforeDescription];
  PageDescriptions[wpUserInfo] = MessageTable[TMessageId::UserInfoDescription];
  PageDescriptions[wpSelectDir] = FmtSetupMessage(TMessageId::SelectDirDescription);
  PageDescriptions[wpSelectComponents] = FmtSetupMessage(TMessageId::SelectComponentsDescription);
  PageDescriptions[wpSelectProgramGroup] = FmtSetupMessage(TMessageId::SelectGroupDescription);
  PageDescriptions[wpSelectTasks] = FmtSetupMessage(TMessageId::SelectTasksDescription);
  PageDescriptions[wpReady] = FmtSetupMessage(TMessageId::ReadyDescription);
  PageDescriptions[wpPreparing] = FmtSetupMessage(TMessageId::PreparingDescription);
  PageDescriptions[wpInstalling] = FmtSetupMessage(TMessageId::InstallingDescription);
  PageDescriptions[wpInfoAfter] = MessageTable[TMessageId::InfoAfterDescription];
}

TWizardForm::~TWizardForm() {
  // Takes back the registration only if it is still this form's view, so one registered since then
  // is left alone. FProgressView is still alive here, since members are destroyed after this body
  // has run.
  if (install::InstallProgressView() == FProgressView.get()) install::SetInstallProgressView(nullptr);
}

// With a base height of 13 and a measured height of 16, 75 becomes 92 and 22 becomes 27.
int TWizardForm::ScalePixels(int n) const { return MulDiv(n, MeasuredHeight, BaseHeight); }

install::TInstallProgressView& TWizardForm::ProgressView() { return *FProgressView; }

int TWizardForm::AdjustLabelHeight(TNewStaticText& label) {
  int oldHeight = label.Height();
  int oldWidth = label.Width();
  // Turning auto-size on fits the label to its caption, and turning it off again freezes that size
  // for the layout. The old width is then restored, as fitting may have changed it. The result is
  // negative when the text needs less than the label had: from 54 to 28 gives -26, and callers
  // then move the controls below up.
  label.SetAutoSize(true);
  label.SetAutoSize(false);
  label.SetWidth(oldWidth);
  return label.Height() - oldHeight;
}

void TWizardForm::SetFinishedText(const std::string& text) {
  FinishedLabel.SetCaption(text + "\r\n");
  AdjustLabelHeight(FinishedLabel);
  int labelBottom = FinishedLabel.Top() + FinishedLabel.Height();
  YesRadio.SetTop(labelBottom);
  NoRadio.SetTop(labelBottom + ScalePixels(22));
  // The distance is measured from the list's present top, so the text can be set repeatedly
  // without the shifts adding up. With the label ending at 140, a list at 156 gets -16: it moves
  // up to 140, grows from 149 to 165 and still ends at 305.
  IncTopDecHeight(RunList, labelBottom - RunList.Top());
}

void TWizardForm::SetReadyLabelText(const std::string& text) {
  ReadyLabel.SetCaption(text);
  // Each call shifts the memo by the change since the last text: a label going from 28 to 42 and
  // back moves it by 14 and then by -14, with the bottom edge staying put.
  IncTopDecHeight(ReadyMemo, AdjustLabelHeight(ReadyLabel));
}

void TWizardForm::IncTopDecHeight(TControl& control, int delta) {
  // Top and height change in one call, so the control is not laid out in between with its bottom
  // edge moved. A negative delta raises the top and makes the control taller.
  control.SetBounds(control.Left(), control.Top() + delta, control.Width(), control.Height() - delta);
}

}  // namespace wizard
