// The gallery form: where each control sits and what it shows.
#include "GalleryForm.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "ui/graphics/FontEngine.h"

namespace uigallery {

using namespace ui;
using controls::TNewProgressBar;
using controls::TNewStaticText;
using controls::TRichEditViewer;

namespace {

// The measures fit together: the left column spans 24 to 288 and the right one 312 to 576, which
// leaves 24 at both edges and between them. The page starts at 60, two below the header, to make
// room for the dividing line.
constexpr int FormWidth = 600;
constexpr int FormHeight = 472;
constexpr int HeaderHeight = 58;
constexpr int PageTop = HeaderHeight + 2;
constexpr int PageHeight = 292;
constexpr int ColumnWidth = 264;
constexpr int LeftColumn = 24;
constexpr int RightColumn = 312;

// A file that can't be opened gives an empty result, not an error, so the gallery still comes up
// without its resources.
std::vector<std::uint8_t> ReadHostFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The form is the owner of the new control, while parent is the window it sits in. The bounds
// count from that parent, so controls on the page don't add PageTop.
template <class T>
T& TGalleryForm::Add(TWinControl& parent, int left, int top, int width, int height) {
  T& control = TComponent::Create<T>(*this);
  control.SetParent(&parent);
  control.SetBounds(left, top, width, height);
  return control;
}

// A label that wraps its caption at the given width and takes the height of
// the lines: word wrapping goes on first, while the caption is still empty,
// as a form's layout sets it up before the caption arrives.
TNewStaticText& TGalleryForm::AddWrappingLabel(TWinControl& parent, int left, int top, int width,
                                               const std::string& caption) {
  TNewStaticText& label = TComponent::Create<TNewStaticText>(*this);
  label.SetParent(&parent);
  label.SetWordWrap(true);
  // Only the width is fixed here; the label keeps its present height until the caption sets the
  // final one. Callers that place something below must read Height afterwards.
  label.SetBounds(left, top, width, label.Height());
  label.SetCaption(caption);
  return label;
}

// The order of the calls matters: AddOptions creates the page that AddLicense puts its controls
// on.
TGalleryForm::TGalleryForm(const std::string& resourcesDirectory) {
  SetCaption("Control Gallery");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(FormWidth);
  SetClientHeight(FormHeight);
  AddHeader(resourcesDirectory);
  AddOptions();
  AddLicense(resourcesDirectory);
  AddProgress();
  AddButtons();
}

void TGalleryForm::AddHeader(const std::string& resourcesDirectory) {
  TPanel& header = Add<TPanel>(*this, 0, 0, FormWidth, HeaderHeight);
  header.SetBevelOuter(bvNone);
  header.SetColor(clWindow);
  header.SetCaption("");

  TNewStaticText& title = Add<TNewStaticText>(header, 24, 10, 420, 14);
  title.SetCaption("Control Gallery");
  title.Font().SetStyle({fsBold});
  AddWrappingLabel(header, 40, 26, 420,
                   "Every control the windows of a setup are built from, on one page.");

  std::vector<std::uint8_t> image = ReadHostFile(resourcesDirectory + "/images/WizardSmallImage.bmp");
  // Without image data the bitmap stays empty and the paint handler below draws nothing.
  if (!image.empty()) FHeaderImage.LoadFromBytes(image);
  TPaintBox& picture = TComponent::Create<TPaintBox>(*this);
  picture.SetParent(&header);
  // Leaves a margin of 6 at the right: the picture spans 539 to 594 of the 600.
  picture.SetBounds(FormWidth - 55 - 6, 1, 55, 55);
  // The handler runs long after this method has returned. The captured reference names the control
  // itself, which the form owns, and not a local object.
  picture.OnPaint = [this, &picture](TObject*) {
    if (!FHeaderImage.Empty()) picture.Canvas().StretchDraw(picture.ClientRect(), FHeaderImage);
  };

  TBevel& line = TComponent::Create<TBevel>(*this);
  line.SetParent(this);
  line.SetBounds(0, HeaderHeight, FormWidth, 2);
  line.SetShape(bsTopLine);
}

void TGalleryForm::AddOptions() {
  TNotebook& pages = Add<TNotebook>(*this, 0, PageTop, FormWidth, PageHeight);
  FPage = &pages.Page(0);
  TWinControl& page = *FPage;

  TNewStaticText& intro = AddWrappingLabel(
      page, LeftColumn, 12, ColumnWidth,
      "Setup will install Hello Demo into the following folder. To continue, click Next. If you would like to "
      "select a different folder, click Browse.");

  // Everything below is placed from the wrapped height of the intro. With a height of 39, for
  // example, the row starts at 12 + 39 + 8 = 59.
  int row = intro.Top() + intro.Height() + 8;
  // The edit ends at 206 and the button runs from 213 to 288, flush with the column. The button is
  // 2 higher than the edit, so it starts 1 above it to stay centred.
  TEdit& folder = Add<TEdit>(page, LeftColumn, row, ColumnWidth - 82, 21);
  folder.SetText("C:\\Program Files\\Hello Demo");
  Add<TButton>(page, LeftColumn + ColumnWidth - 75, row - 1, 75, 23).SetCaption("B&rowse...");

  row += 32;
  TLabel& typeLabel = Add<TLabel>(page, LeftColumn, row, ColumnWidth, 13);
  typeLabel.SetCaption("Setup &type:");
  TComboBox& types = Add<TComboBox>(page, LeftColumn, row + 16, ColumnWidth, 21);
  types.SetStyle(csDropDownList);
  types.Items().Add("Full installation");
  types.Items().Add("Compact installation");
  types.Items().Add("Custom installation");
  types.SetItemIndex(0);
  // A label can't take the focus, so its accelerator moves to the combo box.
  typeLabel.SetFocusControl(&types);

  row += 46;
  TListBox& components = Add<TListBox>(page, LeftColumn, row, ColumnWidth, 46);
  components.Items().Add("Program files (2.1 MB)");
  components.Items().Add("Help files (0.8 MB)");
  components.Items().Add("Examples (0.3 MB)");
  components.SetItemIndex(1);

  row += 54;
  TCheckBox& desktop = Add<TCheckBox>(page, LeftColumn, row, ColumnWidth, 17);
  desktop.SetCaption("Create a &desktop icon");
  desktop.SetChecked(true);
  Add<TCheckBox>(page, LeftColumn, row + 20, ColumnWidth, 17).SetCaption("&Launch Hello Demo when done");

  // The memo takes what is left, ending 8 above the bottom of the page. With the intro at 39, row
  // is 191 here, so the memo starts at 235 and is 49 high. A longer intro makes it smaller.
  TMemo& notes = Add<TMemo>(page, LeftColumn, row + 44, ColumnWidth, PageHeight - row - 44 - 8);
  notes.SetReadOnly(true);
  notes.SetText("A plain memo: text without formatting.\r\nSecond line.");
}

// Fills the right column of the page. FPage must be set already.
void TGalleryForm::AddLicense(const std::string& resourcesDirectory) {
  TWinControl& page = *FPage;
  TNewStaticText& caption = Add<TNewStaticText>(page, RightColumn, 12, ColumnWidth, 13);
  caption.SetCaption("&License Agreement:");

  TRichEditViewer& license = Add<TRichEditViewer>(page, RightColumn, 30, ColumnWidth, 204);
  license.SetReadOnly(true);
  license.SetScrollBars(ssVertical);
  std::vector<std::uint8_t> text = ReadHostFile(resourcesDirectory + "/examples/license.rtf");
  // When the license file can't be read this sets an empty text.
  license.SetRTFText(std::string(text.begin(), text.end()));
  caption.SetFocusControl(&license);

  TRadioButton& accept = Add<TRadioButton>(page, RightColumn, 242, ColumnWidth, 17);
  accept.SetCaption("I &accept the agreement");
  accept.SetChecked(true);
  Add<TRadioButton>(page, RightColumn, 262, ColumnWidth, 17).SetCaption("I do &not accept the agreement");
}

void TGalleryForm::AddProgress() {
  int top = PageTop + PageHeight + 8;
  FProgressLabel = &Add<TNewStaticText>(*this, LeftColumn, top, FormWidth - 2 * LeftColumn, 13);
  FProgressGauge = &Add<TNewProgressBar>(*this, LeftColumn, top + 18, FormWidth - 2 * LeftColumn, 16);
  // Position 100 of 250 is the 40 % of the still picture.
  FProgressGauge->SetMax(250);
  FProgressGauge->SetPosition(100);
  // Reads the gauge and writes the label, so both must exist and the range must be set by now.
  ShowProgress();
  FTimer = &TComponent::Create<TTimer>(*this);
  // The timer stays off until StartAnimation, so a form that is only photographed doesn't change.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(250);
  FTimer->OnTimer = [this](TObject*) { Step(); };
}

void TGalleryForm::AddButtons() {
  int top = FormHeight - 36;
  TBevel& line = TComponent::Create<TBevel>(*this);
  line.SetParent(this);
  line.SetBounds(0, top - 12, FormWidth, 2);
  line.SetShape(bsTopLine);

  // Places the row from the right edge: Back at 339, Next directly beside it at 414, then a gap of
  // 12 and Cancel from 501 to 576, in line with the right column.
  int left = FormWidth - 3 * 75 - 12 - LeftColumn;
  Add<TButton>(*this, left, top, 75, 23).SetCaption("< &Back");
  TButton& next = Add<TButton>(*this, left + 75, top, 75, 23);
  next.SetCaption("&Next >");
  next.SetDefault(true);
  SetActiveControl(&next);
  TButton& cancel = Add<TButton>(*this, left + 2 * 75 + 12, top, 75, 23);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.SetModalResult(mrCancel);
  // The modal result ends a modal showing; Close also covers a form shown in the ordinary way.
  cancel.OnClick = [this](TObject*) { Close(); };
}

void TGalleryForm::StartAnimation() { FTimer->SetEnabled(true); }

void TGalleryForm::ShowKeyboardCues() {
  // The low word holds the action and the high word the flags it applies to. Clearing the two
  // "hide" flags makes the focus rectangles and underlines visible.
  Perform(WM_CHANGEUISTATE, UIS_CLEAR | static_cast<WPARAM>(UISF_HIDEFOCUS | UISF_HIDEACCEL) << 16);
}

void TGalleryForm::Step() {
  TNewProgressBar& gauge = *FProgressGauge;
  // Each step adds 5 of 250, or 2 %. The full bar stays for one tick before the next one starts
  // again at 0.
  gauge.SetPosition(gauge.Position() >= gauge.Max() ? 0 : gauge.Position() + 5);
  ShowProgress();
}

// The position on the label, as a setup's Installing page shows it.
void TGalleryForm::ShowProgress() {
  TNewProgressBar& gauge = *FProgressGauge;
  // Widened before the multiplication so that large ranges don't overflow. The division drops the
  // fraction, and Max must differ from Min or it would divide by zero.
  int percent = static_cast<int>(static_cast<long long>(gauge.Position() - gauge.Min()) * 100 /
                                 (static_cast<long long>(gauge.Max()) - gauge.Min()));
  FProgressLabel->SetCaption("Extracting files... " + std::to_string(percent) + " %");
}

}  // namespace uigallery
