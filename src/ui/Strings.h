// TStrings, the list of strings with an object per string that list boxes,
// combo boxes and memos expose, and TStringList, the free-standing one with
// sorting, duplicates and change events. The objects are references, never
// owned by the list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Component.h"

namespace ui {

// A bad index or a duplicate refused by a list ("List index out of bounds (5)").
class EStringListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStrings : public TPersistent {
  UI_CLASS(TStrings)
 public:
  virtual int Count() const = 0;
  virtual std::string Strings(int index) const = 0;
  virtual void SetStrings(int index, const std::string& value);
  virtual TObject* Objects(int index) const;
  virtual void SetObjects(int index, TObject* object);
  virtual void Insert(int index, const std::string& value) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::string& value);
  virtual int IndexOf(const std::string& value) const;

  int AddObject(const std::string& value, TObject* object);
  void InsertObject(int index, const std::string& value, TObject* object);
  void AddStrings(const TStrings& strings);
  int IndexOfObject(const TObject* object) const;
  void Exchange(int index1, int index2);

  // Every string followed by CR LF. Setting splits at CR LF, CR or LF; a
  // final line break makes no empty last line.
  std::string Text() const;
  void SetText(std::string_view text);
  // Strings separated by commas; those with blanks, commas or quotes quoted.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);

  // Nested; changes made in between are reported once, by the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  void Assign(const TPersistent& source) override;

 protected:
  // Called with true by the first BeginUpdate and false by the last EndUpdate.
  virtual void SetUpdateState(bool updating);
  void CheckIndex(int index, int limit) const;

 private:
  int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  UI_CLASS(TStringList)
 public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  std::string Strings(int index) const override;
  void SetStrings(int index, const std::string& value) override;
  TObject* Objects(int index) const override;
  void SetObjects(int index, TObject* object) override;
  // Raises EStringListError on a sorted list ("Operation not allowed on sorted list").
  void Insert(int index, const std::string& value) override;
  void Delete(int index) override;
  void Clear() override;
  // On a sorted list: inserted at its place; a duplicate is ignored (result:
  // the existing index), accepted, or refused with EStringListError.
  int Add(const std::string& value) override;
  int IndexOf(const std::string& value) const override;

  // Binary search of a sorted list: true and the index when found, else
  // false and the index where it would go.
  bool Find(const std::string& value, int& index) const;
  void Sort();

  bool Sorted() const { return FSorted; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool caseSensitive);

  // Before and after every change (once around a BeginUpdate/EndUpdate pair).
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

 protected:
  void SetUpdateState(bool updating) override;

 private:
  struct Item {
    std::string String;
    TObject* Object = nullptr;
  };
  int Compare(const std::string& a, const std::string& b) const;
  void InsertItem(int index, const std::string& value, TObject* object);
  void Changing();
  void Changed();

  std::vector<Item> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
};

// Comparison ignoring the case of ASCII letters, as lists and names use it.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

}  // namespace ui
