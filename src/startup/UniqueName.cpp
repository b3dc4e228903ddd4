/*
 * Walks the numbers from a random or supplied starting point, turns each into a name and tries to
 * create it, until a creation succeeds or fails for a reason other than the name being in use. The
 * cause of a failure travels in the thread's last error, so nothing may disturb that between the
 * attempt and the caller's reading of it.
 */
#include "startup/UniqueName.h"

#include <random>

#include "package/Messages.h"
#include "startup/SetupErrors.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"

namespace startup {

namespace {

// 2^25 is 32^5, exactly the numbers that five base-32 digits can express, so this and the digit
// count in Base32 change together.
constexpr std::uint32_t NumberCount = 1u << 25;
constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

std::function<std::uint32_t(std::uint32_t)> Start;

std::uint32_t RandomStart(std::uint32_t count) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(generator);
}

// Fills from the right, five bits per digit: 33 gives 1, then 1, then zeros, so "00011".
std::string Base32(std::uint32_t number) {
  std::string text(5, '0');
  for (int i = 4; i >= 0; --i, number >>= 5) text[static_cast<std::size_t>(i)] = Digits[number & 31];
  return text;
}

bool Create(const std::string& name, TUniqueNameKind kind) {
  switch (kind) {
    case TUniqueNameKind::File: {
      win::HANDLE file = win::CreateFile(name, win::GENERIC_WRITE, 0, win::CREATE_NEW);
      if (file == win::INVALID_HANDLE_VALUE) return false;
      win::CloseHandle(file);
      return true;
    }
    case TUniqueNameKind::Directory: return win::CreateDirectory(name);
    case TUniqueNameKind::PrivateDirectory: return win::CreatePrivateDirectory(name);
  }
  return false;
}

// NOTE: the error of creating a file over a directory differs between
// systems; whatever it is, a name that exists in any form is taken.
bool NameTaken(const std::string& name) {
  const win::DWORD error = win::GetLastError();
  if (error == win::ERROR_FILE_EXISTS || error == win::ERROR_ALREADY_EXISTS) return true;
  // The attribute query can overwrite the last error, which is why it was read before and is put
  // back afterwards.
  const bool exists = win::GetFileAttributes(name) != win::INVALID_FILE_ATTRIBUTES;
  win::SetLastError(error);
  return exists;
}

}  // namespace

TUniqueName CreateUniqueName(const std::string& directory, const std::string& extension, TUniqueNameKind kind) {
  const std::string prefix = sysops::AddBackslash(directory) + "cv-";
  // The remainder keeps a supplied start in range; number would never equal a start of 2^25 or
  // more, and the loop would not end when all names are taken.
  const std::uint32_t start = (Start ? Start(NumberCount) : RandomStart(NumberCount)) % NumberCount;
  for (std::uint32_t number = (start + 1) % NumberCount; number != start; number = (number + 1) % NumberCount) {
    const std::string name = prefix + Base32(number) + extension;
    if (Create(name, kind)) return {name, true};
    // A missing directory, for instance, would fail for every name alike, so the search stops
    // here.
    if (!NameTaken(name)) return {name, false};
  }
  throw ESetupError(package::FmtMsg1(package::TMessageId::NoUniqueName, sysops::RemoveBackslash(directory)));
}

std::string GenerateUniqueName(const std::string& directory, const std::string& extension, TUniqueNameKind kind) {
  TUniqueName made = CreateUniqueName(directory, extension, kind);
  if (made.Created) return made.Name;
  sysops::RaiseFunctionFailedError(kind == TUniqueNameKind::File ? "CreateFile" : "CreateDirectory");
}

void SetUniqueNameStart(std::function<std::uint32_t(std::uint32_t count)> start) { Start = std::move(start); }

}  // namespace startup
