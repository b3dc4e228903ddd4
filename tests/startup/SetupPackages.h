// Setup data for the start-up tests, written as the builder writes it: the
// languages of our message sources, a header that starts on the prefix's
// Windows, and SETUP.0 or a package file made of it.
#pragma once

#include <string>

#include "package/SetupData.h"

namespace startuptest {

// "english" or "german" from resources/messages, with its messages file.
package::TLanguageEntry LanguageEntry(const std::string& name);
// A minimum every Windows the prefix can be meets (4.0 of both families):
// entries without one are for no Windows and are dropped when read.
package::TVersionRequirement AnyWindows();
// One English language; AppName "Startup Test", AppId "StartupTest"; runs
// from Windows NT 5.0 on, not on the 95 family; tiny wizard images.
package::TSetupData StartableSetupData();
// The identification, block 1 and block 2 of data.
std::string SetupZeroBytes(const package::TSetupData& data);

void WriteHostFile(const std::string& path, const std::string& bytes);
std::string ReadHostFile(const std::string& path);

}  // namespace startuptest
