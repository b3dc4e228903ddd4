// TNotebook: a stack of pages (TPage) of which only the active one is
// visible; Pages lists their names, each with its page as object.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/Control.h"
#include "ui/Strings.h"

namespace ui {

class TNotebook;

class TPage : public TCustomControl {
  UI_CLASS(TPage)
 public:
  TPage();

 protected:
  void Paint() override;
};

class TNotebook : public TCustomControl {
  UI_CLASS(TNotebook)
 public:
  // One page, "Default", at first.
  TNotebook();
  ~TNotebook() override;

  // Adding a name adds a page, deleting one frees its page.
  TStrings& Pages() { return *FPageNames; }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TPage& Page(int index) const;
  int PageIndex() const { return FPageIndex; }
  // Shows that page and hides the others; OnPageChanged when it changed.
  void SetPageIndex(int index);
  std::string ActivePage() const;
  // EComponentError for a name no page has.
  void SetActivePage(const std::string& name);

  TNotifyEvent OnPageChanged;

 protected:
  void Notification(TComponent& component, TOperation operation) override;

 private:
  friend class TPageNames;
  using TCustomControl::PeerChanged;
  TPage& InsertPage(int index, const std::string& name);
  void DeletePage(int index);

  std::vector<TPage*> FPages;
  std::unique_ptr<TStrings> FPageNames;
  int FPageIndex = -1;
};

}  // namespace ui
