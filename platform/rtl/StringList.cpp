/*
 * Implements the generic TStrings operations entirely through its virtual primitives (Count, Get,
 * Insert, Delete, GetObject, PutObject), and implements TStringList as a vector of text and object
 * pairs. Compound edits such as Put, Move, Exchange and SetValue are built from Delete and Insert.
 * Bulk edits hold an UpdateScope, so BeginUpdate and EndUpdate stay paired even when an exception
 * escapes. TStringList raises OnChanging and OnChange around each mutation only while no update is
 * open, and once more when the outermost update opens and closes. A sorted list places new strings
 * by Find's binary search, and its Insert, Put and Move raise an error.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"

namespace qf {

namespace {

// Every bounds check below reports a bad index through this, as an EStringListError that carries
// the index.
[[noreturn]] void IndexError(int index) { throw EStringListError(Format(SListIndexError, {index})); }

// Every byte up to and including space counts, so control characters are blanks too; the unsigned
// cast keeps bytes of 0x80 and above (negative as plain char) from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Keeps an update open for the life of a scope, so that an exception in the
// middle still closes it.
class UpdateScope {
 public:
  // Copying is deleted so that each scope issues exactly one BeginUpdate and one EndUpdate.
  explicit UpdateScope(TStrings& strings) : strings_(strings) { strings_.BeginUpdate(); }
  ~UpdateScope() { strings_.EndUpdate(); }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  TStrings& strings_;
};

}  // namespace

// --- TStrings

void TStrings::Put(int index, const std::string& s) {
  // The object is read before Delete drops it and is reattached by InsertObject, so only the text
  // changes.
  void* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

// The base holds no objects: GetObject gives null for any index, and PutObject below discards what
// it is given.
void* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, void*) {}

// Appends at Count; TStringList overrides this to place strings by sort order.
int TStrings::Add(const std::string& s) {
  int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const std::string& s, void* object) {
  int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& s, void* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& strings) {
  UpdateScope update(*this);
  // Counted first, so that adding a list to itself ends.
  const int count = strings.Count();
  // Each string is copied with its object pointer; the objects themselves are shared, not
  // duplicated.
  for (int i = 0; i < count; ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::Exchange(int a, int b) {
  UpdateScope update(*this);
  // A's text and object are saved before index a is overwritten; four writes follow under one
  // update.
  std::string textA = Get(a);
  void* objectA = GetObject(a);
  Put(a, Get(b));
  PutObject(a, GetObject(b));
  Put(b, textA);
  PutObject(b, objectA);
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  // Both indexes are checked before anything moves, so that a bad one
  // cannot lose the string.
  if (from < 0 || from >= Count()) IndexError(from);
  if (to < 0 || to >= Count()) IndexError(to);
  UpdateScope update(*this);
  std::string text = Get(from);
  void* object = GetObject(from);
  // The target index applies after removal: in a, b, c, Move(0, 2) deletes a to leave b, c, then
  // inserts at 2, giving b, c, a.
  Delete(from);
  InsertObject(to, text, object);
}

int TStrings::IndexOf(const std::string& s) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    // Comparison goes through CompareStrings, so a TStringList's CaseSensitive setting decides
    // matches.
    if (CompareStrings(Get(i), s) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    std::string s = Get(i);
    // Only entries that hold the separator can match: in a case-insensitive list "Key=1" matches
    // "key", but an entry "Key" never does.
    std::size_t separator = s.find(NameValueSeparator);
    if (separator != std::string::npos && CompareStrings(s.substr(0, separator), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const void* object) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

std::string TStrings::Names(int index) const {
  std::string s = Get(index);
  std::size_t separator = s.find(NameValueSeparator);
  // An entry without a separator has an empty name.
  return separator == std::string::npos ? std::string() : s.substr(0, separator);
}

std::string TStrings::Values(const std::string& name) const {
  int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
  int index = IndexOfName(name);
  // With "a=1" present, SetValue("a", "") deletes it, SetValue("a", "") on a missing name does
  // nothing, and SetValue("b", "2") appends "b=2".
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::string entry = name + NameValueSeparator + value;
  if (index < 0) {
    Add(entry);
    return;
  }
  // A sorted list cannot take a string in place; the new entry finds its own.
  const auto* list = dynamic_cast<const TStringList*>(this);
  if (list != nullptr && list->Sorted()) {
    UpdateScope update(*this);
    void* object = GetObject(index);
    Delete(index);
    AddObject(entry, object);
  } else {
    Put(index, entry);
  }
}

std::string TStrings::ValueFromIndex(int index) const {
  // A negative index gives an empty value instead of raising.
  if (index < 0) return {};
  std::string s = Get(index);
  std::size_t separator = s.find(NameValueSeparator);
  // The value is everything after the first separator: "a=b=c" gives "b=c".
  return separator == std::string::npos ? std::string() : s.substr(separator + 1);
}

std::string TStrings::Text() const {
  std::string text;
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    text += Get(i);
    // Each string is followed by CR LF, so an empty list gives "" and the strings "a" and "" give
    // "a\r\n\r\n".
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(std::string_view text) {
  UpdateScope update(*this);
  Clear();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    Add(std::string(text.substr(i, end - i)));
    i = end;
    // One CR, one LF or one CR LF ends a line: "a\n\nb" gives "a", "", "b", and a final break adds
    // no empty string.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}

std::string TStrings::CommaText() const { return JoinDelimited(',', '"'); }

void TStrings::SetCommaText(std::string_view text) { SplitDelimited(text, ',', '"', true); }

std::string TStrings::DelimitedText() const { return JoinDelimited(Delimiter, QuoteChar); }

void TStrings::SetDelimitedText(std::string_view text) { SplitDelimited(text, Delimiter, QuoteChar, false); }

std::string TStrings::JoinDelimited(char delimiter, char quote) const {
  std::string text;
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    std::string s = Get(i);
    if (i > 0) text += delimiter;
    // An item is quoted when it is empty or holds a blank, the delimiter or the quote: the strings
    // "a b" and "c" give "\"a b\",c".
    bool quoted = s.empty() ||
                  std::any_of(s.begin(), s.end(), [&](char c) { return IsBlank(c) || c == delimiter || c == quote; });
    text += quoted ? AnsiQuotedStr(s, quote) : s;
  }
  return text;
}

void TStrings::SplitDelimited(std::string_view text, char delimiter, char quote, bool blanksSplit) {
  UpdateScope update(*this);
  Clear();
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    std::string item;
    if (text[i] == quote) {
      item = AnsiExtractQuotedStr(text, i, quote);
    } else {
      std::size_t start = i;
      while (i < text.size() && text[i] != delimiter && !(blanksSplit && IsBlank(text[i]))) ++i;
      item = std::string(text.substr(start, i - start));
    }
    Add(item);
    skipBlanks();
    if (i < text.size() && text[i] == delimiter) {
      // A delimiter at the very end stands before one more, empty, string.
      if (i + 1 == text.size()) Add(std::string());
      ++i;
      skipBlanks();
    }
  }
}

void TStrings::BeginUpdate() {
  // Updates nest: SetUpdateState runs only on the outermost BeginUpdate and on the matching
  // EndUpdate.
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes negative.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* source) {
  const auto* strings = dynamic_cast<const TStrings*>(source);
  if (strings == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning a list to itself would empty it in Clear before anything is copied, so it returns at
  // once.
  if (strings == this) return;
  UpdateScope update(*this);
  Clear();
  // The text-form settings are copied as well, so DelimitedText and Values read the same as on the
  // source.
  Delimiter = strings->Delimiter;
  QuoteChar = strings->QuoteChar;
  NameValueSeparator = strings->NameValueSeparator;
  AddStrings(*strings);
}

bool TStrings::Equals(const TStrings& other) const {
  const int count = Count();
  if (count != other.Count()) return false;
  for (int i = 0; i < count; ++i) {
    // Texts are compared byte for byte, whatever CompareStrings does; objects are not compared.
    if (Get(i) != other.Get(i)) return false;
  }
  return true;
}

void TStrings::LoadFromStream(TStream& stream) {
  UpdateScope update(*this);
  // Only the bytes from the current position to the end are read; Read's return trims the buffer
  // when fewer arrive, and SetText replaces the previous content.
  const std::int64_t remaining = stream.Size() - stream.Position();
  std::string text;
  if (remaining > 0) {
    text.resize(static_cast<std::size_t>(remaining));
    text.resize(static_cast<std::size_t>(stream.Read(text.data(), remaining)));
  }
  SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
  std::string text = Text();
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& fileName) const {
  // fmCreate creates or truncates the file, so the file ends up holding exactly Text().
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const { return AnsiCompareText(a, b); }

// --- TStringList

std::string TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(int index, const std::string& s) {
  // A new text could break the order that Find relies on; SetValue avoids this path by using
  // Delete and AddObject.
  if (sorted_) throw EStringListError(SSortedListError);
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_[static_cast<std::size_t>(index)].text = s;
  Changed();
}

void* TStringList::GetObject(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, void* object) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_[static_cast<std::size_t>(index)].object = object;
  Changed();
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) throw EStringListError(SSortedListError);
  // An index equal to Count is allowed and appends.
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, nullptr);
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, void* object) {
  int index = Count();
  // On an unsorted list the string is appended at Count; on a sorted one Find supplies the slot.
  // dupIgnore returns the existing index without inserting, dupError raises, and dupAccept inserts
  // at Find's index.
  if (sorted_ && Find(s, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError(SDuplicateString);
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) IndexError(a);
  if (b < 0 || b >= Count()) IndexError(b);
  Changing();
  // Text and object move together in one swap, with a single pair of events instead of the base's
  // four writes.
  std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
  Changed();
}

void TStringList::Move(int from, int to) {
  // Move with from equal to to is allowed even when sorted, because the base then does nothing.
  if (sorted_ && from != to) throw EStringListError(SSortedListError);
  TStrings::Move(from, to);
}

int TStringList::IndexOf(const std::string& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const std::string& s, int& index) const {
  bool found = false;
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    // Worked example: in "a", "c", "e", Find("d") has middle 1 ("c" < "d") so low becomes 2; then
    // middle 2 ("e" > "d") so high becomes 1; the loop ends with index 2 and the result false.
    int middle = low + (high - low) / 2;
    int order = CompareStrings(items_[static_cast<std::size_t>(middle)].text, s);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (order == 0) {
        found = true;
        // Where duplicates are kept, the first of the equal strings is wanted.
        if (Duplicates != dupAccept) low = middle;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  if (sorted_) return;  // kept in order already
  SortBy([this](const TStringList&, int a, int b) {
    return CompareStrings(items_[static_cast<std::size_t>(a)].text, items_[static_cast<std::size_t>(b)].text);
  });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  // A sorted list keeps its own order.
  if (sorted_) return;
  SortBy(compare);
}

void TStringList::SortBy(const std::function<int(const TStringList&, int, int)>& compare) {
  // Lists of zero or one item fire no events.
  if (items_.size() < 2) return;
  Changing();
  // The comparison reads the list by index, so the list stays as it is while
  // an order of its indexes is sorted, and is rearranged afterwards.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // stable_sort keeps strings that compare equal in their previous relative order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int index : order) sorted.push_back(std::move(items_[static_cast<std::size_t>(index)]));
  items_ = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted_ == sorted) return;
  // Sort runs while sorted_ is still false, because Sort returns early once it is set; turning
  // sorting off keeps the current order.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive_ == caseSensitive) return;
  // The flag is set before re-sorting so that SortBy uses the new comparison; SortBy is called
  // directly because Sort skips sorted lists.
  caseSensitive_ = caseSensitive;
  // The order changes with the comparison; Find needs the new one.
  if (sorted_) {
    SortBy([this](const TStringList&, int a, int b) {
      return CompareStrings(items_[static_cast<std::size_t>(a)].text, items_[static_cast<std::size_t>(b)].text);
    });
  }
}

// BeginUpdate calls this before incrementing and EndUpdate after decrementing to zero, so an
// update batch fires one OnChanging and one OnChange.
void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
  } else {
    Changed();
  }
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange();
}

void TStringList::InsertItem(int index, const std::string& s, void* object) {
  Changing();
  // Nothing is bounds-checked here: Insert checks the index, and AddObject takes it from Count or
  // Find.
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}

void TStrings::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Strings",
      [this](TReader& reader) {
        BeginUpdate();
        // ScopeExit closes the update even if the reader throws while the list is half loaded.
        ScopeExit endUpdate([this] { EndUpdate(); });
        Clear();
        reader.ReadListBegin();
        while (!reader.EndOfList()) Add(reader.ReadString());
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int i = 0; i < Count(); ++i) writer.WriteString(Get(i));
        writer.WriteListEnd();
      },
      Count() > 0);
}

}  // namespace qf
