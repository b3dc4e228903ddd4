// Whether an entry of the setup data applies to this installation: its
// Components, Tasks and Languages lists against the choices made, then its
// Check function, answered by the package's script.
#pragma once

#include <string>
#include <vector>

#include "package/EntryRecords.h"

namespace startup {

// wizardComponents and wizardTasks: the selected names, or null when no
// selection is to be considered (every entry passes that list). The lists
// of the entry are comma text. Check is "Name" or "Name(argument)"; the
// argument is expanded. Raises the internal error without a script, or for
// a "(" without ")".
bool ShouldProcessEntry(const std::vector<std::string>* wizardComponents, const std::vector<std::string>* wizardTasks,
                        const std::string& components, const std::string& tasks, const std::string& languages,
                        const std::string& check);

// Also false for an entry that is not for the installation mode (silent or
// not) of this run.
bool RunEntryApplies(const std::vector<std::string>* wizardComponents, const std::vector<std::string>* wizardTasks,
                     const package::TRunEntry& entry);
// Also false for an entry without tasks when the user chose not to create a
// program group.
bool IconEntryApplies(const std::vector<std::string>* wizardComponents, const std::vector<std::string>* wizardTasks,
                      bool wizardNoIcons, const package::TIconEntry& entry);

}  // namespace startup
