// Puts the classes of this folder into the framework's class registry, after
// the standard ones, in the order of the script class library.
#pragma once

namespace controls {

void RegisterControlsClasses();

}  // namespace controls
