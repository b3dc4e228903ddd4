// A fresh prefix in a temporary directory with a host on it while the
// gallery runs: the controls ask the Windows layer for the ANSI code page
// and open links through its shell, and a gallery must not touch the user's
// own prefix.
#pragma once

#include <filesystem>
#include <memory>

#include "win/Host.h"

namespace uigallery {

class TGalleryPrefix {
 public:
  TGalleryPrefix();
  TGalleryPrefix(const TGalleryPrefix&) = delete;
  TGalleryPrefix& operator=(const TGalleryPrefix&) = delete;
  // Drops the host and removes the prefix.
  ~TGalleryPrefix();

 private:
  std::filesystem::path Directory;
  std::unique_ptr<win::Host> Previous;
};

}  // namespace uigallery
