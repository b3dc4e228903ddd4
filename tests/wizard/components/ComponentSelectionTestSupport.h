// What the tests of the setup types, components and tasks share: the three
// controls and the disk-space label on a plain form under a headless run,
// the English messages, setup data made in the test, a fresh prefix, and the
// engine's state reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/NewCheckListBox.h"
#include "controls/NewStaticText.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "startup/SetupPackages.h"
#include "startup/StartupTestSupport.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/headless/HeadlessSession.h"
#include "wizard/components/ComponentSelection.h"

namespace wizardtest {

using wizard::TComponentSelection;
using wizard::TPrevInstallValues;

inline package::TTypeEntry Type(const std::string& name, bool custom = false) {
  package::TTypeEntry type;
  type.Name = name;
  type.Description = "Type " + name;
  if (custom) type.Options.Include(package::tyIsCustom);
  return type;
}

// Described as "Component " + name.
inline package::TComponentEntry Component(const std::string& name, const std::string& types, int level = 0,
                                          package::TComponentOptions options = {}, std::uint64_t size = 0) {
  package::TComponentEntry component;
  component.Name = name;
  component.Description = "Component " + name;
  component.Types = types;
  component.Level = level;
  component.Options = options;
  component.Size = size;
  return component;
}

// Described as "Task " + name.
inline package::TTaskEntry Task(const std::string& name, package::TTaskOptions options = {},
                                const std::string& groupHeading = "", const std::string& components = "",
                                int level = 0) {
  package::TTaskEntry task;
  task.Name = name;
  task.Description = "Task " + name;
  task.Options = options;
  task.GroupHeading = groupHeading;
  task.Components = components;
  task.Level = level;
  return task;
}

class ComponentSelectionTest : public testing::Test {
 protected:
  ComponentSelectionTest()
      : Form(ui::Application().CreateForm<ui::TForm>()),
        TypesCombo(Add<ui::TComboBox>(10, 10, 300, 21)),
        ComponentsList(Add<controls::TNewCheckListBox>(10, 40, 300, 200)),
        ComponentsDiskSpaceLabel(Add<controls::TNewStaticText>(10, 250, 300, 17)),
        TasksList(Add<controls::TNewCheckListBox>(10, 280, 300, 200)) {
    package::LanguageEntries = {startuptest::LanguageEntry("english")};
    package::ActivateLanguage(0);
    Form.SetBounds(0, 0, 400, 500);
    TypesCombo.SetStyle(ui::csDropDownList);
  }

  // The types, with HasCustomType as start-up computes it.
  void UseTypes(std::vector<package::TTypeEntry> types) {
    startup::HasCustomType = false;
    for (const package::TTypeEntry& type : types)
      if (type.Options.Contains(package::tyIsCustom)) startup::HasCustomType = true;
    package::TypeEntries = std::move(types);
  }
  void UseComponents(std::vector<package::TComponentEntry> components) {
    startup::HasComponents = !components.empty();
    package::ComponentEntries = std::move(components);
  }

  // A selection over the controls, initialised as at wizard creation, and
  // the form shown so that the driver can act on it.
  TComponentSelection& Build(const TPrevInstallValues& prev = {}) {
    Selection = std::make_unique<TComponentSelection>(TypesCombo, ComponentsList, ComponentsDiskSpaceLabel, TasksList);
    Selection->Initialize(prev);
    Form.Show();
    return *Selection;
  }

  // One digit per item: 0 unchecked, 1 checked, 2 grayed.
  static std::string States(controls::TNewCheckListBox& list) {
    std::string states;
    for (int i = 0; i < list.Items().Count(); ++i) states += static_cast<char>('0' + list.State(i));
    return states;
  }
  static std::vector<std::string> Captions(controls::TNewCheckListBox& list) {
    std::vector<std::string> captions;
    for (int i = 0; i < list.Items().Count(); ++i) captions.push_back(list.Items().Strings(i));
    return captions;
  }
  std::string SelectedTypeName() const {
    const int index = Selection->SelectedTypeIndex();
    return index < 0 ? "(none)" : package::TypeEntries[static_cast<std::size_t>(index)].Name;
  }

  void ClickComponent(int index) { Session.Driver().ClickListItem(ComponentsList, index); }
  void ChooseType(int comboIndex) { Session.Driver().ChooseComboItem(TypesCombo, comboIndex); }

  startuptest::TEngineStateScope EngineState;
  cvtest::TempPrefix Prefix;  // the machine the free space and the constants are read from
  ui::HeadlessSession Session;
  ui::TForm& Form;
  ui::TComboBox& TypesCombo;
  controls::TNewCheckListBox& ComponentsList;
  controls::TNewStaticText& ComponentsDiskSpaceLabel;
  controls::TNewCheckListBox& TasksList;
  std::unique_ptr<TComponentSelection> Selection;

 private:
  template <class T>
  T& Add(int left, int top, int width, int height) {
    T& control = ui::TComponent::Create<T>(Form);
    control.SetParent(&Form);
    control.SetBounds(left, top, width, height);
    return control;
  }
};

}  // namespace wizardtest
