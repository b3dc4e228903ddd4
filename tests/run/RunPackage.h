// The package the whole-run tests install, from a manifest as an author
// writes it: two components (main fixed, extra in the full type only), three
// setup types, two tasks, a shortcut in the group and one on the desktop,
// registry and INI entries, and programs run after installing (the host's
// shell through drive Z:, writing to {app}\run.log).
#pragma once

#include <filesystem>
#include <string>

namespace runtest {

// setupLines go into [setup] (Password = "...", RestartAlways = true, ...);
// entries are appended after the package's own.
std::string RunTestManifest(const std::string& setupLines = "", const std::string& entries = "");

// Writes the manifest and its sources into work and builds the package in
// slices into output (SETUP.0 and setup-1.bin).
void BuildRunTestPackage(const std::string& manifest, const std::filesystem::path& work,
                         const std::filesystem::path& output);

// Host paths below a prefix directory.
std::string AppDirOf(const std::string& prefix);  // the default {app}
// The user is an administrator of the prefix: the group is everybody's.
std::string GroupDirOf(const std::string& prefix, const std::string& group);
std::string DesktopOf(const std::string& prefix);

std::string ReadFile(const std::filesystem::path& path);

// A value of the prefix's registry as cvprefix prints it; "" when missing.
std::string RegistryValue(const std::string& prefix, const std::string& key, const std::string& name);

}  // namespace runtest
