// Installation throughput: RunInstallation of a package into a fresh
// prefix, every file logged and the uninstall data file saved, for 10,000
// small files and for 1 GiB of files; against tar -xzf of the same files in
// the same run. Each installation runs in a process of its own, so its peak
// memory (getrusage) is the installation's, not the package build's. An
// argument gives another size in MiB for the second case.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "install/RunInstallation.h"
#include "package/SetupData.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/PackageWriter.h"
#include "packbuild/Resources.h"
#include "startup/Constants.h"
#include "startup/InitSetup.h"
#include "startup/RunState.h"
#include "ui/Application.h"
#include "ui/Widgetset.h"
#include "ui/peer/ControlPeer.h"
#include "win/Host.h"
#include "win/prefix/PrefixHost.h"

namespace {

namespace fs = std::filesystem;

// The silent installation shows no window: a widgetset with nothing to
// deliver is all PollUserEvents needs.
class TNoWindows final : public ui::Widgetset {
 public:
  std::unique_ptr<ui::ControlPeer> CreatePeer(ui::TWinControl&) override { return nullptr; }
  bool ProcessPlatformEvents() override { return false; }
  void WaitForPlatformEvents(ui::DWORD) override {}
  ui::DWORD TickCount() override { return 0; }
  // The text goes to stderr because the parent process parses stdout. Nobody is there to answer,
  // so each request gets the same reply.
  int MessageBox(const ui::MessageBoxRequest& request) override {
    std::fprintf(stderr, "message box: %s\n", request.Text.c_str());
    return 1;
  }
  bool BrowseForFolder(const ui::BrowseForFolderRequest&, std::string&) override { return false; }
  bool GetOpenFileName(const ui::OpenFileNameRequest&, std::string&) override { return false; }
  int GetSystemMetrics(int) override { return 0; }
};

fs::path MakeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/cvbench-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return name.data();
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RunShell(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return Seconds(start);
}

// Quotes a path for the shell, so that spaces in the temporary directory do not split an argument.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The Windows path of a host path, through the prefix's drive Z: (the root).
std::string ZPath(const fs::path& path) {
  // For example, /tmp/work/small.exe becomes Z:\tmp\work\small.exe.
  std::string windows = "Z:" + path.string();
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

// Gives a path relative to the sources, with 100 files a folder: 1234 becomes d12/file1234.txt.
// WriteSources and Definition both use it, so the package finds the files that were written.
std::string FileName(int i) { return "d" + std::to_string(i / 100) + "/file" + std::to_string(i) + ".txt"; }

// Words drawn from a small vocabulary: compresses about as well as program text.
void WriteSources(const fs::path& dir, int count, std::uint64_t perFile) {
  static const char* const words[] = {"setup", "file ", "data ", "value", "entry", "chunk", "slice", "disk ",
                                      "alpha", "omega", "\r\n   ", "0x1F ", "{app}", "key  ", "name ", "type "};
  // Each call starts again from the same seed, so every run of the benchmark packs and installs
  // the same bytes.
  std::mt19937 random(42);
  for (int i = 0; i < count; ++i) {
    fs::path file = dir / FileName(i);
    fs::create_directories(file.parent_path());
    std::string bytes;
    bytes.reserve(perFile + 8);
    while (bytes.size() < perFile) bytes += words[random() % 16];
    bytes.resize(perFile);
    std::ofstream(file, std::ios::binary) << bytes;
  }
}

// Describes a package of count + 1 files: the uninstaller first, then the generated files in
// order. It only names the sources; they must still be on disk when WritePackage is called.
packbuild::TPackageDefinition Definition(const fs::path& sources, int count) {
  // The shift puts 4 in the top byte, giving 0x04000000. The header and every file entry share
  // this minimum.
  const package::TVersionRequirement anyWindows{4u << 24, 4u << 24, 0};
  packbuild::TPackageDefinition definition;
  package::TSetupHeader& header = definition.Header;
  header.AppName = header.AppId = "Install Bench";
  header.AppNameWithVersion = "Install Bench 1.0";
  header.DefaultAppDir = "{pf}\\Install Bench";
  header.UninstallDir = "{app}";
  header.MinVersion = anyWindows;
  header.Options.Include(package::shMakeUninstaller);
  header.Options.Include(package::shWriteUninstallKey);
  definition.Languages.push_back(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
  // BM is the two-byte signature that opens a BMP file. The installation is silent, so no picture
  // has to follow it.
  definition.WizardImage = definition.WizardSmallImage = "BM";
  definition.CompressionLevel = 6;  // gzip's default, as tar -czf uses it
  packbuild::TFileDefinition uninstaller;
  uninstaller.Entry.FileType = package::ftUninstallerExe;
  uninstaller.Entry.MinVersion = anyWindows;
  // The uninstaller borrows the contents of file 0, so that source is listed twice, here and under
  // its own name in the loop.
  uninstaller.Source = sources / FileName(0);
  definition.Files.push_back(uninstaller);
  for (int i = 0; i < count; ++i) {
    packbuild::TFileDefinition file;
    // DestName is a Windows path and needs backslashes, while Source below stays a host path with
    // slashes.
    std::string dest = "{app}\\" + FileName(i);
    for (char& c : dest)
      if (c == '/') c = '\\';
    file.Entry.DestName = dest;
    file.Entry.MinVersion = anyWindows;
    file.Source = sources / FileName(i);
    file.Chunk = "d" + std::to_string(i / 100);  // 100 files a chunk
    definition.Files.push_back(file);
  }
  return definition;
}

// The child: one installation on the prefix, then its figures on stdout.
int InstallInThisProcess(const fs::path& prefixDir, const std::string& commandLine) {
  win::prefix::PrefixHostOptions options;
  // The installation sees this text as its command line through the host, not the arguments this
  // process was started with.
  options.CommandLine = commandLine;
  // The host and then the widgetset are installed before InitSetup, so that start-up already runs
  // on the prefix and without windows.
  win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{prefixDir.string(), "bench"}, options));
  ui::InstallWidgetset(std::make_unique<TNoWindows>());
  startup::InitSetup();
  // No wizard page asks for a folder in this run, so the package's default is expanded and set
  // here, before RunInstallation.
  startup::WizardDirValue = startup::ExpandConstant(package::SetupHeader.DefaultAppDir);
  // Only RunInstallation is timed; InitSetup before it and ShutdownSetup after it are left out.
  auto start = std::chrono::steady_clock::now();
  install::RunInstallation();
  double seconds = Seconds(start);
  startup::ShutdownSetup();
  win::InstallHost(nullptr);
  rusage usage{};
  // ru_maxrss is the high-water mark of the whole process, so start-up and shutdown count towards
  // it too. Linux reports it in KiB.
  getrusage(RUSAGE_SELF, &usage);
  // Install reads this line with fscanf, so the order of seconds, peak and exit code must stay the
  // same in both, and nothing may be printed to stdout before it.
  std::printf("%.3f %ld %d\n", seconds, usage.ru_maxrss, startup::SetupExitCode);
  return startup::SetupExitCode;
}

struct TInstallFigures {
  double Seconds = 0;
  long PeakKiB = 0;
};

// Builds the package in this process, then starts this same program again with --install and reads
// the three figures from its output. The sources must exist until WritePackage returns.
TInstallFigures Install(const char* self, const fs::path& work, const std::string& name, int count) {
  const fs::path sources = work / (name + "-src");
  const fs::path package = work / (name + ".exe");
  const packbuild::TWrittenPackage written = packbuild::WritePackage(Definition(sources, count), package);
  // The command line names the package by its drive Z: path, followed by the offsets of the setup
  // data and the file data that WritePackage reported.
  const std::string commandLine = "\"C:\\setup.exe\" /SL4 0 " + ZPath(package) + " " +
                                  std::to_string(written.Offsets.SetupDataOffset) + " " +
                                  std::to_string(written.Offsets.FileDataOffset) + " /VERYSILENT";
  // Single quotes keep the whole command line, with its inner double quotes, as one argument. The
  // child thus sees an argc of 4, which is what main tests for.
  const std::string command = std::string("'") + self + "' --install " + Quoted(work / (name + "-prefix")) + " '" +
                              commandLine + "'";
  // pclose as the deleter waits for the child when the function returns; the pointer skips it if
  // popen gave null.
  std::unique_ptr<FILE, int (*)(FILE*)> child(popen(command.c_str(), "r"), pclose);
  TInstallFigures figures;
  // Stays -1 when the child ends without printing its figures, which tells that case apart from a
  // reported exit code in the message.
  int exitCode = -1;
  if (!child || std::fscanf(child.get(), "%lf %ld %d", &figures.Seconds, &figures.PeakKiB, &exitCode) != 3 ||
      exitCode != 0) {
    std::fprintf(stderr, "the installation of %s failed (exit code %d)\n", name.c_str(), exitCode);
    std::exit(1);
  }
  return figures;
}

// Runs one case from start to end: sources, archive, timed tar extraction, installation. Every
// directory name starts with the name of the case, so two cases can share the work directory.
void Compare(const char* self, const fs::path& work, const std::string& name, int count, std::uint64_t perFile) {
  const fs::path sources = work / (name + "-src");
  WriteSources(sources, count, perFile);
  // The time returned is dropped, as only unpacking is compared.
  RunShell("tar -czf " + Quoted(work / (name + ".tgz")) + " -C " + Quoted(sources) + " .");
  fs::create_directories(work / (name + "-tar"));
  const double tar = RunShell("tar -xzf " + Quoted(work / (name + ".tgz")) + " -C " + Quoted(work / (name + "-tar")));
  const TInstallFigures installed = Install(self, work, name, count);
  std::printf("%s: %d files of %llu bytes: RunInstallation %.2f s (peak RSS %.1f MiB), tar -xzf %.2f s, ratio %.2f\n",
              name.c_str(), count, static_cast<unsigned long long>(perFile), installed.Seconds,
              installed.PeakKiB / 1024.0, tar, installed.Seconds / tar);
  std::fflush(stdout);
  // The large trees go before the next case starts, to limit the disk space in use. The archive
  // and the package stay until main removes the work directory.
  fs::remove_all(sources);
  fs::remove_all(work / (name + "-tar"));
  fs::remove_all(work / (name + "-prefix"));
}

}  // namespace

int main(int argc, char** argv) {
  // This is the child started by Install. It has to branch off before a temporary directory is
  // made, since it works on the prefix it is given.
  if (argc == 4 && std::string(argv[1]) == "--install") return InstallInThisProcess(argv[2], argv[3]);
  const std::uint64_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const fs::path work = MakeTempDirectory();
  Compare(argv[0], work, "small", 10000, 4096);
  // The size is shared among 1,024 files: the default of 1024 MiB gives 1,048,576 bytes each, and
  // an argument of 100 gives 102,400.
  Compare(argv[0], work, "large", 1024, (mebibytes << 20) / 1024);
  fs::remove_all(work);
  return 0;
}
