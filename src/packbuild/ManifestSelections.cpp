// [[types]], [[components]], [[tasks]]: what the user chooses on the wizard,
// and the names the other entries' lists refer to.
#include <limits>

#include "packbuild/ManifestSections.h"

namespace packbuild {

namespace {

using package::TComponentEntry;
using package::TTaskEntry;
using package::TTypeEntry;

// ReadSelections matches the Kind key of a [[types]] entry against these names; a manifest word
// that isn't in the table has no value to map to.
constexpr TNamed<package::TSetupTypeKind> TypeKinds[] = {{"user", package::tkUser},
                                                         {"full", package::tkDefaultFull},
                                                         {"compact", package::tkDefaultCompact},
                                                         {"custom", package::tkDefaultCustom}};
constexpr TNamed<package::TTypeOption> TypeFlags[] = {{"IsCustom", package::tyIsCustom}};
constexpr TNamed<package::TComponentOption> ComponentFlags[] = {{"Fixed", package::coFixed},
                                                                {"Restart", package::coRestart},
                                                                {"NoDeselectWarning", package::coNoDeselectWarning},
                                                                {"Exclusive", package::coExclusive}};
constexpr TNamed<package::TTaskOption> TaskFlags[] = {{"Exclusive", package::taExclusive},
                                                      {"Unchecked", package::taUnchecked},
                                                      {"Restart", package::taRestart},
                                                      {"CheckedFirstTimeOnly", package::taCheckedFirstTimeOnly}};

// The name an entry is defined by: listable and not defined before.
template <class Record>
TField<Record> NameField(TNameKind kind, std::string_view what, TManifestNames& names) {
  // The returned field keeps names by reference, so the field list must not outlive it. The view
  // in what is only copied as a view, so callers pass string literals.
  return {"Name",
          [kind, what, &names](const TManifestTable& table, Record& record) {
            std::string name = *table.Text("Name");
            // Checked before Add, so a name that no list could spell is refused before it is
            // registered. Fail must not return, or the bad name would still be stored.
            if (!IsListableName(name))
              table.Fail("Name", "a " + std::string(what) + " name must not be empty or hold blanks, commas or quotes");
            // Add registers the name as well as testing it: the first entry called "main" is
            // accepted, and a second of the same kind gets false and fails here.
            if (!names.Add(kind, name)) table.Fail("Name", "the " + std::string(what) + " \"" + name + "\" is defined twice");
            // Moved only now, because both the check and the messages above still read the name.
            record.Name = std::move(name);
          },
          true};
}

// The conditions that types, components and tasks have in common. AddInstallConditions doesn't
// fit, as it would also give them Components and Tasks; here a record is its own entry, so plain
// member pointers do without a projection.
template <class Record>
void AddSelectionConditions(TFields<Record>& fields, TManifestNames& names) {
  fields.push_back(ListField<Record>("Languages", &Record::Languages, TNameKind::Language, names, false));
  fields.push_back(CheckField<Record>());
  // Without these version keys, a record keeps the default requirements that ReadList put into its
  // start value.
  fields.push_back(VersionField<Record>("MinVersion", &Record::MinVersion, true));
  fields.push_back(VersionField<Record>("OnlyBelowVersion", &Record::OnlyBelowVersion, false));
}

}  // namespace

// The three sections must be read in this order, because each NameField fills names while its
// section is read: a component's Types refer to the setup types, and a task's Components to the
// components. Languages must already be in names, and the context's default versions must be set.
void ReadSelections(const TManifestContext& context, const toml::table& document, TPackageDefinition& definition,
                    TManifestNames& names) {
  TFields<TTypeEntry> typeFields = {
      NameField<TTypeEntry>(TNameKind::Type, "setup type", names),
      TextField<TTypeEntry>("Description", &TTypeEntry::Description),
      ChoiceField<TTypeEntry, package::TSetupTypeKind>("Kind", &TTypeEntry::Typ, TypeKinds),
      FlagsField<TTypeEntry, package::TTypeOption, package::TTypeOptions::Count>("Flags", &TTypeEntry::Options,
                                                                                 TypeFlags),
  };
  AddSelectionConditions(typeFields, names);
  // This registers the type names as well as filling the list, so it must run before the
  // components are read.
  ReadList(context, document, "types", typeFields, definition.Types);

  TFields<TComponentEntry> componentFields = {
      NameField<TComponentEntry>(TNameKind::Component, "component", names),
      TextField<TComponentEntry>("Description", &TComponentEntry::Description),
      ListField<TComponentEntry>("Types", &TComponentEntry::Types, TNameKind::Type, names, false),
      IntegerField<TComponentEntry>("ExtraSpace", &TComponentEntry::ExtraSpace, 0,
                                    std::numeric_limits<std::int64_t>::max()),
      IntegerField<TComponentEntry>("Level", &TComponentEntry::Level, 0, 255),
      FlagsField<TComponentEntry, package::TComponentOption, package::TComponentOptions::Count>(
          "Flags", &TComponentEntry::Options, ComponentFlags),
  };
  AddSelectionConditions(componentFields, names);
  // After this, every component name is known, so a task can refer to a component wherever the two
  // stand in the manifest.
  ReadList(context, document, "components", componentFields, definition.Components);

  TFields<TTaskEntry> taskFields = {
      NameField<TTaskEntry>(TNameKind::Task, "task", names),
      TextField<TTaskEntry>("Description", &TTaskEntry::Description),
      TextField<TTaskEntry>("GroupHeading", &TTaskEntry::GroupHeading),
      ListField<TTaskEntry>("Components", &TTaskEntry::Components, TNameKind::Component, names, false),
      IntegerField<TTaskEntry>("Level", &TTaskEntry::Level, 0, 255),
      FlagsField<TTaskEntry, package::TTaskOption, package::TTaskOptions::Count>("Flags", &TTaskEntry::Options,
                                                                                 TaskFlags),
  };
  AddSelectionConditions(taskFields, names);
  // Tasks come last, as no list in this function refers to them; the Tasks lists of the install
  // entries, read later, do.
  ReadList(context, document, "tasks", taskFields, definition.Tasks);
}

}  // namespace packbuild
