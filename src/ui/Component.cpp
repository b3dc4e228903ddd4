// TObject, TPersistent and TComponent: ownership, names, free notifications.
#include "ui/Component.h"

#include <algorithm>

#include "ui/ClassBuilder.h"
#include "ui/Strings.h"

namespace ui {

// Keeps the tree of owned components and the news that travels over it. FComponents holds the
// children and FOwner points back, so insertion and removal change both. FFreeNotifies and
// FSubscriptions mirror each other between two components, and an entry on one side needs its twin
// on the other. Teardown marks the subtree as destroying, tells the subscribers, then frees the
// children from the back. Loading is a bracket: BeginLoading marks the tree, and EndLoading clears
// all marks before the first Loaded call.
const ClassInfo& TObject::StaticClass() {
  static const ClassInfo info = ClassBuilder<TObject>().Abstract().Build();
  return info;
}

const std::string& TObject::ClassName() const { return ClassType().Name; }

bool TObject::InheritsFrom(const ClassInfo& cls) const { return ClassType().InheritsFrom(cls); }

const ClassInfo& TPersistent::StaticClass() {
  static const ClassInfo info = ClassBuilder<TPersistent, TObject>().Abstract().Build();
  return info;
}

void TPersistent::Assign(const TPersistent& source) {
  throw EComponentError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

const ClassInfo& TComponent::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TComponent, TPersistent>()
          .Property("Name", &TComponent::Name, &TComponent::SetName)
          .Property("Tag", &TComponent::Tag, &TComponent::SetTag)
          .PublicProperty("Owner", &TComponent::Owner)
          .PublicProperty("ComponentCount", &TComponent::ComponentCount)
          .PublicProperty("ComponentIndex", &TComponent::ComponentIndex)
          .IndexedProperty("Components", &TComponent::Components)
          .Method("FindComponent", &TComponent::FindComponent, {"AName"})
          .Build();
  return info;
}

// After DestroyComponents or DestroyComponent the first two steps find nothing left to do: the
// mark is set and both subscription lists are empty.
TComponent::~TComponent() {
  MarkDestroying();
  NotifyFreeSubscribers();
  DestroyComponents();
}

void TComponent::DestroyComponents() {
  // The child leaves the list before it is freed, so a search during its teardown cannot find it.
  // The test runs afresh each round because a notified component may change the list.
  while (!FComponents.empty()) {
    std::unique_ptr<TComponent> last = std::move(FComponents.back());
    FComponents.pop_back();
    last->FOwner = nullptr;
    last->MarkDestroying();
    // Subscribers hear of the child while it is still whole; from inside its destructor only the
    // TComponent part would be left.
    last->NotifyFreeSubscribers();
    last.reset();
  }
}

void TComponent::MarkDestroying() {
  if (Destroying()) return;
  FComponentState.Include(csDestroying);
  for (const std::unique_ptr<TComponent>& component : FComponents) component->MarkDestroying();
}

void TComponent::NotifyFreeSubscribers() {
  // Both halves of the link go before the call, so the handler may change subscriptions freely and
  // the loop simply looks at the list again.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    std::erase(other->FSubscriptions, this);
    other->Notification(*this, opRemove);
  }
  // The reverse direction: components this one asked to hear from must drop their pointer to it,
  // or they would later notify a freed object.
  for (TComponent* target : FSubscriptions) std::erase(target->FFreeNotifies, this);
  FSubscriptions.clear();
}

TComponent& TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
  return *FComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  for (std::size_t i = 0; i < FOwner->FComponents.size(); ++i)
    if (FOwner->FComponents[i].get() == this) return static_cast<int>(i);
  return -1;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components share the empty name. Without this test InsertComponent would refuse a
  // second unnamed child as a duplicate.
  if (name.empty()) return nullptr;
  for (const std::unique_ptr<TComponent>& component : FComponents)
    if (SameText(component->FName, name)) return component.get();
  return nullptr;
}

// The checks come before any change, so a throw leaves the tree as it was; the rejected component
// is freed with the parameter.
TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  if (!component) throw EComponentError("No component to insert");
  if (component->FOwner) throw EComponentError("The component " + component->FName + " has an owner already");
  if (FindComponent(component->FName))
    throw EComponentError("A component named " + component->FName + " already exists");
  TComponent& inserted = *component;
  inserted.FOwner = this;
  FComponents.push_back(std::move(component));
  if (Designing()) inserted.SetDesigning(true);
  Notification(inserted, opInsert);
  return inserted;
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent& component) {
  auto it = std::find_if(FComponents.begin(), FComponents.end(),
                         [&](const std::unique_ptr<TComponent>& c) { return c.get() == &component; });
  if (it == FComponents.end()) throw EComponentError("The component is not owned here");
  Notification(component, opRemove);
  std::unique_ptr<TComponent> removed = std::move(*it);
  FComponents.erase(it);
  removed->FOwner = nullptr;
  return removed;
}

// The owner's branch hears opRemove from RemoveComponent, then the subscribers hear it. A sibling
// that also subscribed is told twice, so Notification overrides must bear a repeat. The component
// is freed when the local pointer goes out of scope.
void TComponent::DestroyComponent(TComponent& component) {
  std::unique_ptr<TComponent> removed = RemoveComponent(component);
  removed->MarkDestroying();
  removed->NotifyFreeSubscribers();
}

namespace {

bool IsIdentifier(const std::string& name) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !alpha(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

void TComponent::SetName(const std::string& name) {
  if (name == FName) return;
  if (!name.empty() && !IsIdentifier(name)) throw EComponentError("'" + name + "' is not a valid component name");
  if (FOwner) {
    // The search ignores case, so renaming "button1" to "Button1" finds this very component, which
    // must not count as a clash.
    TComponent* other = FOwner->FindComponent(name);
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  FName = name;
}

void TComponent::BeginLoading() {
  FComponentState.Include(csLoading);
  for (const std::unique_ptr<TComponent>& component : FComponents) component->BeginLoading();
}

void TComponent::EndLoading() {
  // The lambda receives itself as an argument because it cannot name itself. Clearing is a
  // separate pass so that a Loaded override sees Loading() false throughout the tree.
  auto clear = [](auto& self, TComponent& c) -> void {
    c.FComponentState.Exclude(csLoading);
    for (const std::unique_ptr<TComponent>& owned : c.FComponents) self(self, *owned);
  };
  clear(clear, *this);
  auto loaded = [](auto& self, TComponent& c) -> void {
    c.Loaded();
    // Indexed, with the size read again, because Loaded may insert components and so move the
    // vector's storage.
    for (std::size_t i = 0; i < c.FComponents.size(); ++i) self(self, *c.FComponents[i]);
  };
  loaded(loaded, *this);
}

void TComponent::Loaded() {}

void TComponent::SetDesigning(bool designing) {
  if (designing) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  for (const std::unique_ptr<TComponent>& component : FComponents) component->SetDesigning(designing);
}

void TComponent::FreeNotification(TComponent& other) {
  if (&other == this) return;
  // A repeated request is ignored, so one RemoveFreeNotification undoes any number of them.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), &other) != FFreeNotifies.end()) return;
  FFreeNotifies.push_back(&other);
  other.FSubscriptions.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent& other) {
  std::erase(FFreeNotifies, &other);
  std::erase(other.FSubscriptions, this);
}

// Goes down the owned tree from the last child to the first, leaving out the component concerned.
// With three children i takes 2, 1, 0; the bounds test skips an index that fell off the end when
// the list shrank during a call.
void TComponent::Notification(TComponent& component, TOperation operation) {
  if (operation == opRemove) RemoveFreeNotification(component);
  // Indexed walk: a notified component may free components of its own.
  for (std::size_t i = FComponents.size(); i-- > 0;)
    if (i < FComponents.size() && FComponents[i].get() != &component) FComponents[i]->Notification(component, operation);
}

}  // namespace ui
