// The readers of the manifest's sections, called by LoadManifest in the
// order their names are needed: [setup] and [output] first (the code page,
// the default version requirements), then languages, setup types,
// components and tasks (the names that entries refer to), then the entries.
#pragma once

#include <toml++/toml.h>

#include "packbuild/ManifestNames.h"
#include "packbuild/ManifestReader.h"
#include "packbuild/PackageDefinition.h"

namespace packbuild {

// [setup]: sets the context's code page and default version requirements.
void ReadSetupSection(TManifestContext& context, const toml::table& document, TPackageDefinition& definition);
void ReadOutputSection(const TManifestContext& context, const toml::table& document,
                       TPackageDefinition& definition);
// [[languages]]; English alone when there is none.
void ReadLanguages(const TManifestContext& context, const toml::table& document, TPackageDefinition& definition,
                   TManifestNames& names);
// [[types]], [[components]], [[tasks]].
void ReadSelections(const TManifestContext& context, const toml::table& document, TPackageDefinition& definition,
                    TManifestNames& names);
// [[dirs]], [[icons]], [[ini]], [[registry]], [[installdelete]],
// [[uninstalldelete]], [[run]], [[uninstallrun]].
void ReadInstallEntries(const TManifestContext& context, const toml::table& document,
                        TPackageDefinition& definition, TManifestNames& names);
// [[files]], wildcards expanded.
void ReadFiles(const TManifestContext& context, const toml::table& document, TPackageDefinition& definition,
               TManifestNames& names);

// The conditions every installing entry has: Components, Tasks, Languages,
// Check, MinVersion and OnlyBelowVersion of the entry that `entry` gives for
// a record. Set the context's default versions into the entry first.
template <class Record, class Project>
void AddInstallConditions(TFields<Record>& fields, Project entry, TManifestNames& names) {
  fields.push_back(ListField<Record>(
      "Components", [entry](Record& r) -> std::string& { return entry(r).Components; }, TNameKind::Component,
      names, true));
  fields.push_back(ListField<Record>(
      "Tasks", [entry](Record& r) -> std::string& { return entry(r).Tasks; }, TNameKind::Task, names, true));
  fields.push_back(ListField<Record>(
      "Languages", [entry](Record& r) -> std::string& { return entry(r).Languages; }, TNameKind::Language, names,
      false));
  fields.push_back(CheckField<Record>());
  fields.push_back(VersionField<Record>(
      "MinVersion", [entry](Record& r) -> package::TVersionRequirement& { return entry(r).MinVersion; }, true));
  fields.push_back(VersionField<Record>(
      "OnlyBelowVersion", [entry](Record& r) -> package::TVersionRequirement& { return entry(r).OnlyBelowVersion; },
      false));
}

template <class Entry>
void SetDefaultVersions(const TManifestContext& context, Entry& entry) {
  entry.MinVersion = context.DefaultMinVersion;
  entry.OnlyBelowVersion = context.DefaultOnlyBelowVersion;
}

// Attributes = ["readonly", "hidden", "system", "archive"]: the file
// attributes added to what the entry installs.
win::DWORD ReadAttributes(const TManifestTable& table);

template <class Record, class Member>
TField<Record> AttributesField(Member member) {
  return {"Attributes", [member](const TManifestTable& table, Record& record) {
            std::invoke(member, record) = ReadAttributes(table);
          }};
}

// Each record starts as `start`, with the default version requirements.
template <class Record>
void ReadList(const TManifestContext& context, const toml::table& document, std::string_view section,
              const TFields<Record>& fields, std::vector<Record>& list, Record start = {}) {
  SetDefaultVersions(context, start);
  for (const TManifestTable& table : TablesOf(context, document, section)) {
    Record record = start;
    ReadFields(table, fields, record);
    list.push_back(std::move(record));
  }
}

}  // namespace packbuild
