// TObject, TPersistent and TComponent: the roots of the framework's classes.
// A component's owner owns it (the owner's list holds it and frees it, in
// reverse order of insertion); cross-references between components are
// cleared by free notifications, never left dangling.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Reflection.h"
#include "ui/Set.h"

namespace ui {

// Declares the class's registry entry; the .cpp defines StaticClass() with a
// ClassBuilder. Names of classes are known without building their entries,
// so property types may name classes that are not built yet.
#define UI_CLASS(ClassName_)                                                          \
 public:                                                                              \
  static constexpr std::string_view StaticClassName = #ClassName_;                    \
  static const ::ui::ClassInfo& StaticClass();                                        \
  const ::ui::ClassInfo& ClassType() const override { return StaticClass(); }         \
                                                                                      \
 private:

class TObject {
 public:
  static constexpr std::string_view StaticClassName = "TObject";
  static const ClassInfo& StaticClass();

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual const ClassInfo& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const;
  bool InheritsFrom(const ClassInfo& cls) const;
};

// The component or class name a message should name ("Button1" or "TButton").
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPersistent : public TObject {
  UI_CLASS(TPersistent)
 public:
  // Copies the state of source; the base raises EComponentError
  // ("Cannot assign a TX to a TY").
  virtual void Assign(const TPersistent& source);
};

using TNotifyEvent = std::function<void(TObject* sender)>;

enum TComponentStateFlag { csLoading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  UI_CLASS(TComponent)
 public:
  TComponent() = default;
  // Tells the free-notification subscribers and the owner, then frees the
  // owned components, last inserted first.
  ~TComponent() override;

  // Creates a component that owner adopts in the same call.
  template <class T, class... Args>
  static T& Create(TComponent& owner, Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    owner.InsertComponent(std::move(component));
    return result;
  }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent& Components(int index) const;
  // Position in the owner's list, -1 without owner.
  int ComponentIndex() const;
  // Case-insensitive search among the owned components; null when none.
  TComponent* FindComponent(std::string_view name) const;

  // Adopts component (which must have no owner); raises EComponentError when
  // its name is taken among this component's components.
  TComponent& InsertComponent(std::unique_ptr<TComponent> component);
  // Gives up ownership of component; the caller owns it from now on.
  std::unique_ptr<TComponent> RemoveComponent(TComponent& component);
  // Frees an owned component at once.
  void DestroyComponent(TComponent& component);

  const std::string& Name() const { return FName; }
  // A valid identifier (or empty) that no sibling bears; EComponentError otherwise.
  void SetName(const std::string& name);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  TComponentState ComponentState() const { return FComponentState; }
  bool Loading() const { return FComponentState.Contains(csLoading); }
  bool Destroying() const { return FComponentState.Contains(csDestroying); }
  bool Designing() const { return FComponentState.Contains(csDesigning); }
  // Marks this component and the ones it owns as being read from a form;
  // EndLoading clears the mark and calls Loaded on each, owner first.
  void BeginLoading();
  void EndLoading();

  // When this component goes, other.Notification(*this, opRemove) is called.
  void FreeNotification(TComponent& other);
  void RemoveFreeNotification(TComponent& other);

 protected:
  // Told of components inserted into and removed from this owner, of
  // components it asked to be told about, and of every component its owner
  // is told of; the base passes the news on to the owned components.
  // NOTE: a component that is not freed by its owner (a free-standing one)
  // tells its subscribers from its destructor, when only its TComponent part
  // is left: compare the reference by address only.
  virtual void Notification(TComponent& component, TOperation operation);
  virtual void Loaded();
  void SetDesigning(bool designing);
  // Frees the owned components, last inserted first. Destructors of classes
  // whose components need them whole (controls, forms) call it first.
  void DestroyComponents();

 private:
  void MarkDestroying();
  // Tells the free-notification subscribers that this component goes, once.
  void NotifyFreeSubscribers();

  TComponent* FOwner = nullptr;
  std::vector<std::unique_ptr<TComponent>> FComponents;
  // Both directions are kept so either side can go first.
  std::vector<TComponent*> FFreeNotifies;
  std::vector<TComponent*> FSubscriptions;
  std::string FName;
  int FTag = 0;
  TComponentState FComponentState;
};

}  // namespace ui
