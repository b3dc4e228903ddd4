// Puts every framework class and enumeration into the class registry, in
// the order of the script class library's standard classes. Call once before
// a script engine reads the registry; calling it again does nothing.
#pragma once

namespace ui {

void RegisterStandardClasses();

}  // namespace ui
