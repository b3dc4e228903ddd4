// TNewDiskForm, SelectDisk and the extractor's disk question.
#include "package/dialogs/NewDisk.h"

#include "package/FileExtractor.h"
#include "package/Messages.h"
#include "package/dialogs/DialogFonts.h"
#include "package/dialogs/DialogImages.h"
#include "package/dialogs/FormControls.h"
#include "package/dialogs/ExitSetupMsgBox.h"
#include "sysops/FileHelpers.h"
#include "sysops/MsgBox.h"
#include "sysops/PathHelpers.h"
#include "sysops/StringHelpers.h"
#include "ui/Application.h"
#include "ui/ClassBuilder.h"
#include "ui/Dialogs.h"
#include "ui/WindowApi.h"
#include "win/Api.h"

namespace package {

using namespace ui;

namespace {

// Asks the user for the folder of a missing slice file. InstallSelectDisk hands SelectDisk to the
// file extractor; SelectDisk builds the form, fills in the file name, label and path, and shows it
// modally. The OK and Cancel buttons only set a modal result, and FormCloseQuery decides whether
// the form may close on it. Both FormCloseQuery and SelectDisk take the folder from DialogPath, so
// the answer follows the same rules as the check.
std::string FullPath(const std::string& path) {
  char buffer[win::MAX_PATH];
  win::DWORD length = win::GetFullPathName(path, sizeof buffer, buffer);
  // GetFullPathName returns 0 on failure and the size it needs when the buffer is too small; in
  // both cases buffer holds no usable path, and the text goes back as typed.
  if (length == 0 || length >= sizeof buffer) return path;
  return std::string(buffer, length);
}

}  // namespace

const ClassInfo& TNewDiskForm::StaticClass() {
  static const ClassInfo info = ClassBuilder<TNewDiskForm, controls::TUIStateForm>().Build();
  return info;
}

TNewDiskForm::TNewDiskForm()
    : DiskPaintBox(CreateFormControl<TPaintBox>(*this, "DiskPaintBox", 8, 8, 48, 48)),
      SelectDiskLabel(CreateFormControl<controls::TNewStaticText>(*this, "SelectDiskLabel", 72, 8, 297, 72)),
      PathLabel(CreateFormControl<controls::TNewStaticText>(*this, "PathLabel", 8, 80, 65, 17)),
      PathEdit(CreateFormControl<TEdit>(*this, "PathEdit", 8, 96, 281, 21)),
      BrowseButton(CreateFormControl<TButton>(*this, "BrowseButton", 296, 95, 73, 23)),
      OKButton(CreateFormControl<TButton>(*this, "OKButton", 216, 137, 73, 23)),
      CancelButton(CreateFormControl<TButton>(*this, "CancelButton", 296, 137, 73, 23)) {
  SetName("NewDiskForm");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(377);
  SetClientHeight(169);
  Font().SetName("MS Sans Serif");
  Font().SetSize(8);
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

  DiskPaintBox.OnPaint = [this](TObject* sender) { DiskPaintBoxPaint(sender); };
  // The bounds are given again once auto-sizing is off, so that the text wraps in the full 297 x
  // 72 area whatever size the label had taken before.
  SelectDiskLabel.SetAutoSize(false);
  SelectDiskLabel.SetBounds(72, 8, 297, 72);
  SelectDiskLabel.SetWordWrap(true);
  SelectDiskLabel.SetShowAccelChar(false);
  PathLabel.SetFocusControl(&PathEdit);
  BrowseButton.OnClick = [this](TObject* sender) { BrowseButtonClick(sender); };
  OKButton.SetDefault(true);
  OKButton.SetModalResult(mrOk);
  CancelButton.SetCancel(true);
  CancelButton.SetModalResult(mrCancel);

  // This must follow the design sizes above, because it scales what it finds: with a measured
  // height of 16 against a standard of 13, the client width of 377 becomes 377 * 16 / 13 = 464.
  // Bounds set after it would stay unscaled.
  SetFormFont(*this);
  SetCaption(MessageTable[TMessageId::InsertDiskCaption]);
  PathLabel.SetCaption(MessageTable[TMessageId::InsertDiskPathLabel]);
  BrowseButton.SetCaption(MessageTable[TMessageId::ButtonBrowse]);
  OKButton.SetCaption(MessageTable[TMessageId::ButtonOK]);
  CancelButton.SetCaption(MessageTable[TMessageId::ButtonCancel]);
  DiskBitmap.LoadFromBytes(DiskImageBitmap());
  DiskBitmap.SetTransparentColor(RGB(0, 0, 255));
  DiskBitmap.SetTransparent(true);
}

// Trimming comes first, so an edit with only blanks gives an empty path, which FormCloseQuery
// refuses. A relative path is resolved against the current directory of the process.
std::string TNewDiskForm::DialogPath() const {
  std::string path = sysops::RemoveBackslashUnlessRoot(sysops::Trim(PathEdit.Text()));
  return path.empty() ? path : FullPath(path);
}

// Stretched to the client area because SetFormFont may have scaled the box away from the bitmap's
// 48 x 48.
void TNewDiskForm::DiskPaintBoxPaint(TObject*) {
  DiskPaintBox.Canvas().StretchDraw(DiskPaintBox.ClientRect(), DiskBitmap);
}

void TNewDiskForm::BrowseButtonClick(TObject*) {
  // directory goes in as the path now in the edit and comes back as the chosen folder; when the
  // call returns false the edit keeps its text.
  std::string directory = DialogPath();
  if (BrowseForFolder(Handle(), MessageTable[TMessageId::InsertDiskBrowsePrompt], directory))
    PathEdit.SetText(directory);
}

// Runs before the modal form closes. For OK, a blank path or a missing file sets canClose to false
// and shows a warning. For Cancel, the answer to the quit question decides: No keeps the dialog
// open. Other modal results leave canClose as it came.
void TNewDiskForm::FormCloseQuery(TObject*, bool& canClose) {
  if (ModalResult() == mrOk) {
    std::string path = DialogPath();
    canClose = !path.empty() && sysops::FileExists(sysops::AddBackslash(path) + Filename);
    if (!canClose)
      sysops::MsgBox(FmtMsg(TMessageId::FileNotInDir, {Filename, path}), "", sysops::TMsgBoxType::mbWarning,
                     win::MB_OK);
  } else if (ModalResult() == mrCancel) {
    canClose = ExitSetupMsgBox();
  }
}

void TNewDiskForm::WndProc(TMessage& message) {
  // The message number is known only at run time, so it is compared here. A result of 1 tells
  // Windows to cancel AutoPlay; returning at once keeps the inherited handler from replacing it.
  if (message.Msg == QueryCancelAutoPlayMessage()) {
    message.Result = 1;
    return;
  }
  if (message.Msg == WM_QUERYENDSESSION) {
    message.Result = 0;
    return;
  }
  controls::TUIStateForm::WndProc(message);
}

UINT QueryCancelAutoPlayMessage() {
  static const UINT message = RegisterWindowMessage("QueryCancelAutoPlay");
  return message;
}

bool SelectDisk(std::int32_t diskNumber, const std::string& fileName, std::string& path) {
  TApplication& application = Application();
  TNewDiskForm& form = TComponent::Create<TNewDiskForm>(application);
  // The application owns the form, so it would outlive this call; the guard destroys it on every
  // way out, exceptions included.
  struct FreeForm {
    TApplication& Owner;
    TNewDiskForm& Form;
    ~FreeForm() { Owner.DestroyComponent(Form); }
  } freeForm{application, form};
  form.Filename = fileName;
  form.SelectDiskLabel.SetCaption(FmtMsg1(TMessageId::InsertDiskText, std::to_string(diskNumber)));
  form.PathEdit.SetText(path);
  CurrentWidgetset().MessageBeep(MB_OK);
  if (form.ShowModal() != mrOk) return false;
  // Read while the form still exists. On Cancel the function has returned before this, and path
  // keeps the caller's value.
  path = form.DialogPath();
  return true;
}

void InstallSelectDisk() {
  QueryCancelAutoPlayMessage();
  SetSelectDiskProc(&SelectDisk);
}

}  // namespace package
