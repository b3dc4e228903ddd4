// The location comes from the build (src/CMakeLists.txt).
#include "packbuild/Resources.h"

namespace packbuild {

std::filesystem::path ResourcesDir() { return CV_RESOURCES_DIR; }

}  // namespace packbuild
