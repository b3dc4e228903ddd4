/*
 * Turns setup data built in memory into the bytes of a setup file, and moves such bytes to and
 * from host files. StartableSetupData takes its single language from LanguageEntry, which compiles
 * a message source into the entry's Data. SetupZeroBytes then puts the identification first and
 * compresses the two payloads as separate zlib blocks behind it.
 */
#include "SetupPackages.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "package/PackageLayout.h"
#include "packbuild/CompressedBlockWriter.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/RecordWriter.h"
#include "packbuild/Resources.h"

namespace startuptest {

package::TLanguageEntry LanguageEntry(const std::string& name) {
  // Any name other than "german" selects the English source.
  const std::string file = name == "german" ? "German.toml" : "English.toml";
  packbuild::TLanguageDefinition language =
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / file);
  language.Entry.Data = packbuild::MakeMessagesFile(language.Messages);
  return language.Entry;
}

package::TVersionRequirement AnyWindows() { return {4u << 24, 4u << 24, 0}; }

package::TSetupData StartableSetupData() {
  package::TSetupData data;
  data.Header.AppName = "Startup Test";
  data.Header.AppNameWithVersion = "Startup Test 1.0";
  data.Header.AppId = "StartupTest";
  data.Header.DefaultAppDir = "{pf}\\Startup Test";
  // The major version sits in the top byte, so 5u << 24 is 5.0; the zero before it keeps the 95
  // family out.
  data.Header.MinVersion = {0, 5u << 24, 0};
  data.LanguageEntries.push_back(LanguageEntry("english"));
  data.WizardImage = "BM";
  data.WizardSmallImage = "BM";
  return data;
}

std::string SetupZeroBytes(const package::TSetupData& data) {
  const std::array<char, package::SetupDataIDSize> id = package::SetupDataID();
  return std::string(id.begin(), id.end()) +
         packbuild::MakeCompressedBlock(packbuild::SetupBlock1Payload(data), packbuild::TBlockCompression::Zlib) +
         packbuild::MakeCompressedBlock(packbuild::SetupBlock2Payload(data), packbuild::TBlockCompression::Zlib);
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadHostFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace startuptest
