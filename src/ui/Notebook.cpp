// TNotebook and TPage.
#include "ui/Notebook.h"

#include "ui/Forms.h"

namespace ui {

// Keeps a stack of pages in FPages, shows one at a time and presents their captions as a string
// list. Edits to that list go through TPageNames to InsertPage and DeletePage, so list and pages
// can't diverge. Deletion comes back through Notification, which drops the page from FPages and
// corrects FPageIndex. SetPageIndex does the switching: a page starts hidden and fills the client
// area once shown.
TPage::TPage() {
  SetVisible(false);
  SetAlign(alClient);
  SetParentColor(true);
}

void TPage::Paint() {
  Canvas().FillRect(ClientRect());
}

class TPageNames : public TStrings {
 public:
  explicit TPageNames(TNotebook& notebook) : Notebook(notebook) {}

  int Count() const override { return Notebook.PageCount(); }
  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return Notebook.Page(index).Caption();
  }
  void SetStrings(int index, const std::string& value) override {
    CheckIndex(index, Count());
    Notebook.Page(index).SetCaption(value);
    Notebook.PeerChanged(PeerItems);
  }
  TObject* Objects(int index) const override {
    CheckIndex(index, Count());
    return &Notebook.Page(index);
  }
  // The object of a name is its page, so the one passed in is ignored and only the index is
  // checked.
  void SetObjects(int index, TObject*) override { CheckIndex(index, Count()); }
  void Insert(int index, const std::string& value) override {
    // One past the last index is allowed, so that inserting at Count() appends.
    CheckIndex(index, Count() + 1);
    Notebook.InsertPage(index, value);
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    Notebook.DeletePage(index);
  }
  void Clear() override {
    while (Count() > 0) Notebook.DeletePage(Count() - 1);
  }

 private:
  TNotebook& Notebook;
};

TNotebook::TNotebook() : FPageNames(std::make_unique<TPageNames>(*this)) {
  SetBounds(0, 0, 150, 150);
  InsertPage(0, "Default");
  SetPageIndex(0);
}

TNotebook::~TNotebook() {
  // The pages go with the notebook; they must not report to it meanwhile.
  DestroyComponents();
}

TPage& TNotebook::Page(int index) const {
  if (index < 0 || index >= PageCount())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FPages[static_cast<std::size_t>(index)];
}

TPage& TNotebook::InsertPage(int index, const std::string& name) {
  TPage& page = TComponent::Create<TPage>(*this);
  page.SetCaption(name);
  page.SetParent(this);
  FPages.insert(FPages.begin() + index, &page);
  // Keeps the same page active when one goes in at or before it: with page 1 active, inserting at
  // 0 makes it page 2. At -1 nothing is active and nothing shifts.
  if (FPageIndex >= index && FPageIndex >= 0 && PageCount() > 1) ++FPageIndex;
  PeerChanged(PeerItems);
  return page;
}

void TNotebook::DeletePage(int index) {
  TPage* page = FPages[static_cast<std::size_t>(index)];
  // FPages is not touched here; Notification erases the entry, and Clear's loop relies on that to
  // end.
  DestroyComponent(*page);
}

void TNotebook::Notification(TComponent& component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  auto it = std::find(FPages.begin(), FPages.end(), &component);
  if (it == FPages.end()) return;
  int index = static_cast<int>(it - FPages.begin());
  FPages.erase(it);
  // Removing the active page leaves -1, with no neighbour chosen; removing page 0 while 2 is
  // active gives 1.
  if (FPageIndex == index) FPageIndex = -1;
  else if (FPageIndex > index) --FPageIndex;
  PeerChanged(PeerItems);
}

void TNotebook::SetPageIndex(int index) {
  if (index == FPageIndex || index < 0 || index >= PageCount()) return;
  TCustomForm* form = GetParentForm(*this);
  bool hadFocus = form && form->ActiveControl() && ContainsControl(*form->ActiveControl());
  // Focus is parked on the notebook before the old page is hidden, so the active control is not
  // left on a hidden page.
  if (hadFocus) form->SetActiveControl(CanFocus() ? this : nullptr);
  TPage& page = Page(index);
  page.BringToFront();
  page.SetVisible(true);
  if (FPageIndex >= 0 && FPageIndex < PageCount()) Page(FPageIndex).SetVisible(false);
  FPageIndex = index;
  PeerChanged(PeerPageIndex);
  // Moves focus into the new page only if it is still parked here, first with the stricter search,
  // then the looser one.
  if (hadFocus && form->ActiveControl() == this) {
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (!first) first = FindNextControl(nullptr, true, false, false);
    if (first) first->SetFocus();
  }
  if (OnPageChanged) OnPageChanged(this);
}

std::string TNotebook::ActivePage() const {
  return FPageIndex >= 0 && FPageIndex < PageCount() ? Page(FPageIndex).Caption() : std::string();
}

void TNotebook::SetActivePage(const std::string& name) {
  // Case is ignored, and among pages with equal names the first wins.
  for (int i = 0; i < PageCount(); ++i)
    if (SameText(Page(i).Caption(), name)) {
      SetPageIndex(i);
      return;
    }
  throw EComponentError("The notebook has no page named " + name);
}

}  // namespace ui
