/*
 * Starts a child with posix_spawnp, waits for it and returns its exit code and output. The three
 * standard streams are files in a temporary directory: the input is written before the start, and
 * the outputs are read only after the child has ended. The environment is the parent's with the
 * requested changes applied. RunCvprefix goes through the same path with the binary below
 * CV_BUILD_DIR.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "support/TempDirectory.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace cvtest {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Splits at the first '=', so a value may contain more of them; an entry without one is dropped.
// The map keeps one value per name, and of several changes to the same name the last wins.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    std::size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      variables[name] = *value;
    else
      variables.erase(name);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

// The pointers lead into the given strings, which must stay alive and unchanged while the result
// is used. The null at the end is how the child's argument and environment lists are terminated.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const EnvironmentChanges& environment,
                         const std::string& input) {
  // Files rather than pipes: nothing can block, whatever the child writes.
  TempDirectory streams;
  const std::string inPath = streams / "in", outPath = streams / "out", errPath = streams / "err";
  // The temporary stream closes at the end of this statement, so the input is complete on disk
  // before the child opens it.
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  // A copy, because posix_spawnp wants pointers to non-const characters.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = ChangedEnvironment(environment);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> variablePointers = Pointers(variables);
  pid_t child = 0;
  int error =
      posix_spawnp(&child, argumentPointers[0], &actions, nullptr, argumentPointers.data(), variablePointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (error) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));

  int status = 0;
  // A signal that interrupts the wait is no failure; the wait is simply repeated.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed for " + argv[0]);
  }
  ProgramResult result;
  // A child killed by signal 9 gives 137, as in a shell.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = ReadFile(outPath);
  result.Err = ReadFile(errPath);
  return result;
}

std::string CvprefixPath() {
  const char* buildDirectory = std::getenv("CV_BUILD_DIR");
  // An empty variable counts as unset.
  if (!buildDirectory || !*buildDirectory)
    throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest, or set it to the build directory");
  return std::string(buildDirectory) + "/tools/cvprefix/cvprefix";
}

ProgramResult RunCvprefix(const std::vector<std::string>& arguments, const std::string& prefix,
                          const std::string& input) {
  std::vector<std::string> argv{CvprefixPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, {{"WINEPREFIX", prefix}}, input);
}

}  // namespace cvtest
