// Where the builder finds its own resources: the default messages sources
// (resources/messages/) and the default wizard images (resources/images/).
// The folder is the source tree's resources/, fixed when the library is
// built (CV_RESOURCES_DIR).
#pragma once

#include <filesystem>

namespace packbuild {

std::filesystem::path ResourcesDir();

}  // namespace packbuild
