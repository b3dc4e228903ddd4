// TSimpleStringList: the small list of strings the installation keeps its
// lists of names in (directories to remove, files to register, ...). Unlike
// the framework's string lists it compares exactly, case-sensitively, and
// grows its capacity in steps of eight.
#pragma once

#include <string>
#include <vector>

namespace sysops {

class TSimpleStringList {
 public:
  TSimpleStringList() = default;
  TSimpleStringList(const TSimpleStringList&) = delete;
  TSimpleStringList& operator=(const TSimpleStringList&) = delete;

  void Add(const std::string& s);
  // Adds s only if IndexOf(s) is -1.
  void AddUnique(const std::string& s);
  // The first index whose string equals s exactly, or -1.
  int IndexOf(const std::string& s) const;
  // Throws std::out_of_range for an index outside 0..Count-1.
  const std::string& Get(int index) const;
  const std::string& operator[](int index) const { return Get(index); }
  // Releases the strings; Count and Capacity become 0.
  void Clear();

  int Count() const { return static_cast<int>(List.size()); }
  int Capacity() const { return Capacity_; }

 private:
  std::vector<std::string> List;
  int Capacity_ = 0;
};

}  // namespace sysops
