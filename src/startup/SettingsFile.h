// The settings file of "/LoadInf=" and "/SaveInf=": an INI file with one
// section [Setup] that holds the choices of a run (language, directory,
// group, components) so that another run can repeat them.
#pragma once

#include <string>

namespace startup {

// Reads Lang, Dir, Group, NoIcons, Silent, VerySilent, NoRestart (non-zero
// numbers are true), Components (comma text) and SaveInf into the switches
// they stand for. A missing key, or a number that does not parse, keeps the
// value the command line gave. A relative name is taken from the current
// directory.
void LoadSettingsFile(const std::string& fileName);
// Writes Lang (the active language), Dir ({app}), Group ({groupname}),
// NoIcons ("1" or "0") and Components (the selected components). False when
// a value could not be written.
bool SaveSettingsFile(const std::string& fileName);

}  // namespace startup
