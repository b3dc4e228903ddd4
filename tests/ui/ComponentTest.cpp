// Ownership, destruction order, names and free notifications of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/headless/HeadlessSession.h"

namespace ui {
namespace {

// Global because the components are already gone when the test looks at it. A test that uses it
// has to clear it first.
std::vector<std::string> DestroyedNames;

class TLogged : public TComponent {
 public:
  // Runs before the base class destructor, so a component logs its name before the components it
  // owns are freed.
  ~TLogged() override { DestroyedNames.push_back(Name()); }
};

class TWatcher : public TComponent {
 public:
  // The base class handles the notice first, then the sender is recorded. The stored addresses may
  // only be compared, since the components behind them are being destroyed.
  void Notification(TComponent& component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Removed.push_back(&component);
  }
  std::vector<TComponent*> Removed;
};

// Each name is logged ahead of what its component owns, which puts Owner first. Its components
// follow from the last to the first: C, then B with BChild directly after it, then A. Looking up
// "b" finds "B", as names ignore case.
TEST(Component, OwnedComponentsAreFreedLastInsertedFirst) {
  DestroyedNames.clear();
  {
    TLogged owner;
    owner.SetName("Owner");
    for (const char* name : {"A", "B", "C"}) TComponent::Create<TLogged>(owner).SetName(name);
    TLogged& b = static_cast<TLogged&>(*owner.FindComponent("b"));
    TComponent::Create<TLogged>(b).SetName("BChild");
  }
  EXPECT_EQ(DestroyedNames, (std::vector<std::string>{"Owner", "C", "B", "BChild", "A"}));
}

// The returned unique_ptr is now the only owner, and a component without an owner has index -1.
TEST(Component, RemoveComponentHandsOwnershipToTheCaller) {
  TComponent owner;
  TComponent& child = TComponent::Create<TComponent>(owner);
  std::unique_ptr<TComponent> taken = owner.RemoveComponent(child);
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(taken->Owner(), nullptr);
  EXPECT_EQ(taken->ComponentIndex(), -1);
}

TEST(Component, NamesAreIdentifiersUniqueAmongSiblingsIgnoringCase) {
  TComponent owner;
  TComponent& first = TComponent::Create<TComponent>(owner);
  first.SetName("NextButton");
  TComponent& second = TComponent::Create<TComponent>(owner);
  EXPECT_THROW(second.SetName("nextbutton"), EComponentError);
  EXPECT_THROW(second.SetName("1st"), EComponentError);
  EXPECT_THROW(second.SetName("Next Button"), EComponentError);
  second.SetName("BackButton");
  EXPECT_EQ(owner.FindComponent("BACKBUTTON"), &second);
  // An unnamed component does not clash with another unnamed one.
  EXPECT_NO_THROW(TComponent::Create<TComponent>(owner));
  // Named while it has no owner, so SetName finds nothing to clash with. The check has to happen
  // again on insertion.
  auto named = std::make_unique<TComponent>();
  named->SetName("NextButton");
  EXPECT_THROW(owner.InsertComponent(std::move(named)), EComponentError);
}

// The two components have different owners, so the watcher hears of the target only because of the
// FreeNotification call.
TEST(Component, FreeNotificationReachesAComponentOfAnotherOwner) {
  TComponent form1;
  TComponent form2;
  TWatcher& watcher = TComponent::Create<TWatcher>(form1);
  TComponent& target = TComponent::Create<TComponent>(form2);
  target.FreeNotification(watcher);
  form2.DestroyComponent(target);
  ASSERT_EQ(watcher.Removed.size(), 1u);
  EXPECT_EQ(watcher.Removed[0], &target);
}

// No FreeNotification is requested here: having the same owner is enough to be told.
TEST(Component, SiblingsHearOfAComponentFreedByTheirOwner) {
  TComponent owner;
  TWatcher& watcher = TComponent::Create<TWatcher>(owner);
  TComponent& other = TComponent::Create<TComponent>(owner);
  owner.DestroyComponent(other);
  ASSERT_EQ(watcher.Removed.size(), 1u);
  EXPECT_EQ(watcher.Removed[0], &other);
}

TEST(Component, AWatcherThatGoesFirstIsNotToldLater) {
  TComponent owner;
  // Held by the test and not by the owner, so that it can be destroyed before the target.
  auto watcher = std::make_unique<TWatcher>();
  TComponent& target = TComponent::Create<TComponent>(owner);
  target.FreeNotification(*watcher);
  watcher.reset();
  // The target's list no longer names the freed watcher.
  EXPECT_NO_FATAL_FAILURE(owner.DestroyComponent(target));
}

// Label and edit belong to different forms, so the notice that siblings get does not cover this
// case.
TEST(Component, LabelForgetsItsFocusControlWhenTheControlGoes) {
  HeadlessSession session;
  TComponent form1;
  TComponent form2;
  TLabel& label = TComponent::Create<TLabel>(form1);
  TEdit& edit = TComponent::Create<TEdit>(form2);
  label.SetFocusControl(&edit);
  form2.DestroyComponent(edit);
  EXPECT_EQ(label.FocusControl(), nullptr);
}

TEST(Component, LoadedRunsOnceLoadingEnds) {
  // WasLoading starts as true, so the final check fails if Loaded never runs or runs while the
  // component is still loading. BeginLoading is called on the owner alone, yet the child must
  // report Loading too.
  struct TCounting : TComponent {
    void Loaded() override {
      TComponent::Loaded();
      ++Calls;
      WasLoading = this->Loading();
    }
    int Calls = 0;
    bool WasLoading = true;
  };
  TComponent owner;
  TCounting& child = TComponent::Create<TCounting>(owner);
  owner.BeginLoading();
  EXPECT_TRUE(child.Loading());
  owner.EndLoading();
  EXPECT_EQ(child.Calls, 1);
  EXPECT_FALSE(child.WasLoading);
}

}  // namespace
}  // namespace ui
