// Where a prefix lives on the host, and who its user is.
#pragma once

#include <string>

namespace win::prefix {

struct PrefixLayout {
  std::string Directory;  // host path of the prefix, without a trailing '/'
  std::string UserName;   // the profile folder under C:\users

  std::string HostPath(const std::string& relative) const { return Directory + "/" + relative; }
};

// WINEPREFIX when set, else ~/.wine, as Wine chooses it.
std::string ChoosePrefixDirectory();
// $USER, else the account name of the process's user, as Wine names the profile.
std::string HostUserName();
PrefixLayout DefaultPrefixLayout();

}  // namespace win::prefix
