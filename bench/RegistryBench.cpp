// Registry throughput: 10,000 values set in one key tree of a temporary
// prefix, one Flush, then a reload of the hive. Prints the wall times.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Fills a registry, flushes it, destroys it and reads the hive back with a second object. Returns
// 0 on success and 1 as soon as a call fails; main removes the prefix in either case.
int Run(const std::string& prefix) {
  using namespace win;
  constexpr int Keys = 100;
  constexpr int ValuesPerKey = 100;
  prefix::PrefixLayout layout{prefix, "user"};
  prefix::CodePage codePage(1252);

  Clock::time_point start = Clock::now();
  // Held by pointer so that it can be destroyed before the reload. Its construction falls within
  // the time for setting the values.
  auto registry = std::make_unique<prefix::Registry>(layout, codePage, true);
  for (int k = 0; k < Keys; ++k) {
    HKEY key = 0;
    // Ten keys share a group: key 57 is Group5\Key57.
    std::string path = "Software\\CvBench\\Group" + std::to_string(k / 10) + "\\Key" + std::to_string(k);
    if (registry->RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, "", 0, KEY_ALL_ACCESS, key, nullptr) != ERROR_SUCCESS)
      return 1;
    for (int v = 0; v < ValuesPerKey; ++v) {
      std::string name = "Value" + std::to_string(v);
      // The number differs for every value: key 57 with value 3 gives file5703.dll.
      std::string data = "C:\\Program Files\\CvBench\\file" + std::to_string(k * ValuesPerKey + v) + ".dll";
      // The size of a REG_SZ value includes the terminating NUL, hence the + 1.
      if (registry->RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>(data.size() + 1)) != ERROR_SUCCESS)
        return 1;
    }
    registry->RegCloseKey(key);
  }
  double setTime = Milliseconds(start);

  start = Clock::now();
  if (registry->Flush() != ERROR_SUCCESS) {
    std::fprintf(stderr, "Flush failed: %s\n", registry->FlushErrorMessage().c_str());
    return 1;
  }
  double flushTime = Milliseconds(start);
  // The first registry is gone before the second is built, so the reload has to take its data from
  // the files. This falls outside both timings.
  registry.reset();

  start = Clock::now();
  // The reload time is that of the constructor alone.
  prefix::Registry reloaded(layout, codePage, true);
  double reloadTime = Milliseconds(start);
  HKEY key = 0;
  REG_KEY_INFO info;
  // Checks the last key written, number 99 in group 9. Finding all 100 of its values shows that
  // the data came back from disk.
  if (reloaded.RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvBench\\Group9\\Key99", KEY_READ, key) != ERROR_SUCCESS ||
      reloaded.RegQueryInfoKey(key, info) != ERROR_SUCCESS || info.Values != ValuesPerKey)
    return 1;

  std::printf("registry: set %d values %.1f ms, flush %.1f ms (%ju bytes), reload %.1f ms\n", Keys * ValuesPerKey,
              setTime, flushTime, static_cast<std::uintmax_t>(std::filesystem::file_size(prefix + "/system.reg")),
              reloadTime);
  return 0;
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cvbench-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return 1;
  std::string prefix = name.data();
  // Stays 1 if Run throws, so an exception also ends in a failing exit code.
  int result = 1;
  try {
    result = Run(prefix);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  std::error_code ignored;
  std::filesystem::remove_all(prefix, ignored);
  return result;
}
