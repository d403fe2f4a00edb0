#pragma once
// Delphi's TStrings and TStringList: a list of strings, each with an
// associated object pointer (borrowed, never freed by the list).
//
// Text forms:
// - Text: the strings, each followed by a line break ("\r\n"); reading Text
//   splits at CR, LF or CR LF.
// - CommaText / DelimitedText: strings separated by Delimiter (CommaText: ","
//   and also blanks). A string that holds a blank, the delimiter, the quote or
//   a control character is written inside QuoteChar with the quote doubled;
//   an empty string is written as a pair of quotes ("" for CommaText).
//   Reading follows Delphi's parser: quoted parts are unquoted, unquoted parts
//   end at the delimiter or (CommaText) at a blank or control character, and
//   blanks between items are skipped.
// - Names/Values: "name=value" entries, split at NameValueSeparator.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Persistent.h"

namespace qf {

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
 public:
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& s);
  virtual void* GetObject(int index) const;
  virtual void PutObject(int index, void* object);
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  std::string Strings(int index) const { return Get(index); }
  void* Objects(int index) const { return GetObject(index); }

  virtual int Add(const std::string& s);
  virtual int AddObject(const std::string& s, void* object);
  void InsertObject(int index, const std::string& s, void* object);
  void AddStrings(const TStrings& strings);
  void Append(const std::string& s) { Add(s); }
  virtual void Exchange(int a, int b);
  virtual void Move(int from, int to);

  // First index of `s` (compared as the list compares: by default ignoring
  // case), -1 when absent.
  virtual int IndexOf(const std::string& s) const;
  int IndexOfName(const std::string& name) const;
  int IndexOfObject(const void* object) const;

  std::string Names(int index) const;
  std::string Values(const std::string& name) const;
  // Sets the value of `name`; an empty value removes the entry.
  void SetValue(const std::string& name, const std::string& value);
  std::string ValueFromIndex(int index) const;

  std::string Text() const;
  virtual void SetText(std::string_view text);
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void Assign(const TPersistent* source) override;
  bool Equals(const TStrings& other) const;
  // Form resources keep the strings as the list "Strings" (Lines.Strings = ( ... )).
  void DefineProperties(TFiler& filer) override;

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

 protected:
  // Called when the update count goes from 0 to 1 (true) and back (false).
  virtual void SetUpdateState(bool updating);
  // How the list compares two strings; the base ignores case.
  virtual int CompareStrings(const std::string& a, const std::string& b) const;

 private:
  std::string JoinDelimited(char delimiter, char quote) const;
  void SplitDelimited(std::string_view text, char delimiter, char quote, bool blanksSplit);

  int updateCount_ = 0;
};

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const std::string& s) override;
  int AddObject(const std::string& s, void* object) override;
  void Exchange(int a, int b) override;
  // Raises the sorted-list error on a sorted list.
  void Move(int from, int to) override;
  int IndexOf(const std::string& s) const override;

  // Binary search of a sorted list: true and the index when found, else
  // false and the index where `s` would go.
  bool Find(const std::string& s, int& index) const;
  // Sort and CustomSort leave a sorted list as it is.
  virtual void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);
  TDuplicates Duplicates = dupIgnore;

  // Fired around every change, when assigned; not while an update is open.
  std::function<void()> OnChanging;
  std::function<void()> OnChange;

 protected:
  void SetUpdateState(bool updating) override;
  int CompareStrings(const std::string& a, const std::string& b) const override;
  void Changing();
  void Changed();

 private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };
  void InsertItem(int index, const std::string& s, void* object);
  void SortBy(const std::function<int(const TStringList&, int, int)>& compare);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};

}  // namespace qf
