// Registry entries of the folder list, the drive box and the path label.
#include "controls/NewFolderControlsClasses.h"

#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewPathLabel.h"
#include "ui/EnumNames.h"

namespace ui {

// Describes the folder controls to the class registry, so that their properties, events and
// methods can be reached by name. Each StaticClass builds its ClassInfo on the first call and
// returns the same object from then on, and the function at the end registers these objects after
// the enumeration they use.
template <>
struct EnumName<controls::TNewTextCase> {
  // The same spelling as in the EnumInfo below; the two must stay equal for the type and its entry
  // to match. The specialization has to precede any use that would instantiate EnumName for this
  // type.
  static constexpr std::string_view Value = "TNewTextCase";
};

}  // namespace ui

namespace controls {

using namespace ui;

const ClassInfo& TNewDirectoryListBox::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TNewDirectoryListBox, TCustomListBox>()
          .Property("DirLabel", &TNewDirectoryListBox::DirLabel, &TNewDirectoryListBox::SetDirLabel)
          .Event("OnChange", &TNewDirectoryListBox::OnChange, "TNotifyEvent", {"Sender"})
          .PublicProperty("Directory", &TNewDirectoryListBox::Directory, &TNewDirectoryListBox::SetDirectory)
          .PublicProperty("Drive", &TNewDirectoryListBox::Drive, &TNewDirectoryListBox::SetDrive)
          .PublicProperty("PreserveCase", &TNewDirectoryListBox::PreserveCase)
          .PublicProperty("CaseSensitive", &TNewDirectoryListBox::CaseSensitive)
          .Method("FileCompareText", &TNewDirectoryListBox::FileCompareText, {"S1", "S2"})
          .Method("GetItemPath", &TNewDirectoryListBox::GetItemPath, {"Index"})
          .Method("OpenCurrent", &TNewDirectoryListBox::OpenCurrent)
          .Method("Refresh", &TNewDirectoryListBox::Refresh)
          .Build();
  return info;
}

const ClassInfo& TNewDriveComboBox::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TNewDriveComboBox, TCustomComboBox>()
          .Property("AutoRefresh", &TNewDriveComboBox::AutoRefresh, &TNewDriveComboBox::SetAutoRefresh)
          .Property("DirList", &TNewDriveComboBox::DirList, &TNewDriveComboBox::SetDirList)
          .Property("TextCase", &TNewDriveComboBox::TextCase, &TNewDriveComboBox::SetTextCase)
          .PublicProperty("Drive", &TNewDriveComboBox::Drive, &TNewDriveComboBox::SetDrive)
          .Build();
  return info;
}

const ClassInfo& TNewPathLabel::StaticClass() {
  // No members are added here, so the entry holds just the class and its base, TCustomLabel.
  static const ClassInfo info = ClassBuilder<TNewPathLabel, TCustomLabel>().Build();
  return info;
}

void RegisterCheckListAndFolderClasses() {
  // The names stand in the order of the C++ enumeration, tcLowerCase 0 and tcUpperCase 1; a value
  // added there needs its name at the same place here.
  static const EnumInfo textCase{"TNewTextCase", {"tcLowerCase", "tcUpperCase"}};
  ClassRegistry& registry = ClassRegistry::Instance();
  registry.RegisterEnum(textCase);
  // The loop registers in the order written, which is the order the header lays down, so a new
  // class must not be put in at random.
  for (const ClassInfo* info : {&TNewCheckListBox::StaticClass(), &TNewDirectoryListBox::StaticClass(),
                                &TNewDriveComboBox::StaticClass(), &TNewPathLabel::StaticClass()})
    registry.Register(*info);
}

}  // namespace controls
