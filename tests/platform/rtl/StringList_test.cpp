/*
 * Tests TStringList: index checks, borrowed objects that travel with their strings, and sorted
 * lists with duplicate rules and case sensitivity. It also covers name=value access, plain and
 * delimited text, Assign, stream and file I/O, and change events. List errors raise
 * EStringListError with fixed messages; a few paths raise EConvertError or EFOpenError instead.
 * Items and Fill convert between a list and a vector, so each check compares whole contents.
 */
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

using Strings = std::vector<std::string>;

// Snapshot of the strings in order, so a whole list compares in one EXPECT_EQ.
Strings Items(const TStrings& list) {
  Strings items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}

// Clears, then adds each string. On a sorted list the result is therefore ordered and subject to
// Duplicates rather than kept in the given order.
void Fill(TStrings& list, const Strings& items) {
  list.Clear();
  for (const std::string& s : items) list.Add(s);
}

// Passes only if call throws EStringListError with exactly this message; any other exception
// escapes to gtest and fails the test.
template <class F>
void ExpectListError(F call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// Every indexed call checks 0 <= index < Count and names the bad index. Insert also accepts index
// == Count. Failed calls leave the list unchanged.
TEST(StringList, IndexesAreChecked) {
  TStringList list;
  Fill(list, {"a", "b"});
  ExpectListError([&] { list.Get(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Get(-1); }, "List index out of bounds (-1)");
  ExpectListError([&] { list.Objects(5); }, "List index out of bounds (5)");
  ExpectListError([&] { list.Put(2, "x"); }, "List index out of bounds (2)");
  ExpectListError([&] { list.PutObject(-1, nullptr); }, "List index out of bounds (-1)");
  ExpectListError([&] { list.Insert(3, "x"); }, "List index out of bounds (3)");
  ExpectListError([&] { list.Delete(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Exchange(0, 2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Move(0, 2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Names(9); }, "List index out of bounds (9)");
  EXPECT_EQ(Items(list), (Strings{"a", "b"}));

  // Insert at Count (2) appends and at 0 prepends. Delete(1) then removes "a", giving first, b, c
  // before Put.
  list.Insert(2, "c");
  list.Insert(0, "first");
  list.Delete(1);
  list.Put(0, "zero");
  EXPECT_EQ(Items(list), (Strings{"zero", "b", "c"}));
}

// The list stores object pointers without owning them. Exchange, Move and Sort carry each object
// with its string, while Put changes only the string.
TEST(StringList, ObjectsAreBorrowedAndTravelWithTheirStrings) {
  int one = 1, two = 2, three = 3;
  {
    TStringList list;
    list.AddObject("one", &one);
    list.AddObject("two", &two);
    list.InsertObject(0, "three", &three);
    EXPECT_EQ(list.Objects(0), &three);
    EXPECT_EQ(list.IndexOfObject(&two), 2);
    EXPECT_EQ(list.IndexOfObject(nullptr), -1);
    list.Exchange(0, 2);
    EXPECT_EQ(Items(list), (Strings{"two", "one", "three"}));
    EXPECT_EQ(list.Objects(0), &two);
    // Move(0, 2) takes the item out of slot 0 and reinserts it at 2: two, one, three becomes one,
    // three, two.
    list.Move(0, 2);
    EXPECT_EQ(Items(list), (Strings{"one", "three", "two"}));
    EXPECT_EQ(list.Objects(2), &two);
    list.Put(2, "deux");
    EXPECT_EQ(list.Objects(2), &two);
    list.PutObject(0, nullptr);
    EXPECT_EQ(list.Objects(0), nullptr);
    // After sorting, "deux" still holds &two, and "one" holds the null set by PutObject.
    list.Sort();
    EXPECT_EQ(Items(list), (Strings{"deux", "one", "three"}));
    EXPECT_EQ(list.Objects(0), &two);
    EXPECT_EQ(list.Objects(2), &three);
  }
  // The list is gone and the objects were never touched.
  EXPECT_EQ(one + two + three, 6);
}

// Add on a sorted list inserts where the case-insensitive order puts the string and returns that
// index. So "Apple" lands at 0, ahead of "pear".
TEST(StringList, SortedListsKeepTheirOrder) {
  TStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("pear"), 0);
  EXPECT_EQ(list.Add("Apple"), 0);
  EXPECT_EQ(list.Add("banana"), 1);
  EXPECT_EQ(list.Add("cherry"), 2);
  EXPECT_EQ(Items(list), (Strings{"Apple", "banana", "cherry", "pear"}));

  int index = -1;
  // Find searches without regard to case and, on a miss, sets index to the insertion point.
  // "blueberry" belongs at 2, between banana and cherry; "zucchini" belongs at Count, 4.
  EXPECT_TRUE(list.Find("BANANA", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("blueberry", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(list.Find("zucchini", index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(list.IndexOf("CHERRY"), 2);
  EXPECT_EQ(list.IndexOf("fig"), -1);

  // Calls that name a position could break the order, so a sorted list rejects them and keeps its
  // contents.
  ExpectListError([&] { list.Insert(0, "x"); }, "Operation not allowed on sorted string list");
  ExpectListError([&] { list.Put(0, "x"); }, "Operation not allowed on sorted string list");
  ExpectListError([&] { list.Move(0, 3); }, "Operation not allowed on sorted string list");
  EXPECT_EQ(Items(list), (Strings{"Apple", "banana", "cherry", "pear"}));

  // Sorting a sorted list, or sorting it another way, leaves it alone.
  list.CustomSort([](const TStringList& l, int a, int b) { return l.Strings(b).compare(l.Strings(a)); });
  EXPECT_EQ(Items(list), (Strings{"Apple", "banana", "cherry", "pear"}));
}

// Turning Sorted on sorts the current items without regard to case, so "B" falls between "a" and
// "c". Turning it off keeps that order but allows positional inserts again.
TEST(StringList, SettingSortedSortsWhatIsThere) {
  TStringList list;
  Fill(list, {"c", "a", "B"});
  list.SetSorted(true);
  EXPECT_EQ(Items(list), (Strings{"a", "B", "c"}));
  list.SetSorted(false);
  list.Insert(0, "z");
  EXPECT_EQ(Items(list), (Strings{"z", "a", "B", "c"}));
}

// Comparison ignores case by default, so "B" duplicates "b". dupIgnore returns the existing item's
// index, dupError raises, and dupAccept inserts the new item where Find points, ahead of the old
// "b".
TEST(StringList, Duplicates) {
  struct Case {
    TDuplicates duplicates;
    Strings expected;
    bool raises;
  } cases[] = {
      {dupIgnore, {"a", "b"}, false},
      {dupError, {"a", "b"}, true},
      {dupAccept, {"a", "B", "b"}, false},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.Duplicates = c.duplicates;
    int first = 1, second = 2;
    list.AddObject("a", nullptr);
    list.AddObject("b", &first);
    if (c.raises) {
      ExpectListError([&] { list.AddObject("B", &second); }, "String list does not allow duplicates");
    } else {
      int index = list.AddObject("B", &second);
      // An ignored duplicate answers with the string that is already there.
      EXPECT_EQ(list.Objects(index), c.duplicates == dupIgnore ? &first : &second);
    }
    EXPECT_EQ(Items(list), c.expected) << c.duplicates;
  }
  // Unsorted lists keep everything, whatever Duplicates says.
  TStringList unsorted;
  unsorted.Duplicates = dupError;
  Fill(unsorted, {"a", "a"});
  EXPECT_EQ(unsorted.Count(), 2);
}

// IndexOf ignores case until SetCaseSensitive(true).
TEST(StringList, CaseSensitivity) {
  TStringList list;
  Fill(list, {"Alpha", "beta"});
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ALPHA"), -1);
  EXPECT_EQ(list.IndexOf("Alpha"), 0);

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Duplicates = dupAccept;
  for (const char* s : {"b", "a", "B", "C"}) sorted.Add(s);
  EXPECT_EQ(Items(sorted), (Strings{"a", "B", "b", "C"}));
  // A new comparison reorders the list, so that Find goes on working.
  sorted.SetCaseSensitive(true);
  // The case-sensitive order puts every uppercase string here ahead of every lowercase one.
  EXPECT_EQ(Items(sorted), (Strings{"B", "C", "a", "b"}));
  int index;
  EXPECT_TRUE(sorted.Find("a", index));
  EXPECT_EQ(index, 2);
  // "c" no longer matches "C". "A" sorts before "B", so Add returns 0.
  EXPECT_EQ(sorted.IndexOf("c"), -1);
  EXPECT_EQ(sorted.Add("A"), 0);
}

TEST(StringList, SortAndCustomSort) {
  TStringList list;
  Fill(list, {"pear", "Fig", "apple", "fig", "kiwi"});
  // Sort uses the list's comparison, which ignores case by default.
  list.Sort();
  // Equal strings (ignoring case) keep their order.
  EXPECT_EQ(Items(list), (Strings{"apple", "Fig", "fig", "kiwi", "pear"}));
  // The comparator returns length(b) minus length(a), so longer strings come first. Equal lengths
  // keep their previous order, so "kiwi" stays ahead of "pear" and "Fig" ahead of "fig".
  list.CustomSort([](const TStringList& l, int a, int b) {
    return static_cast<int>(l.Strings(b).size()) - static_cast<int>(l.Strings(a).size());
  });
  EXPECT_EQ(Items(list), (Strings{"apple", "kiwi", "pear", "Fig", "fig"}));
}

// A name is the text before the first separator, and the value is everything after it, so "d=e=f"
// has value "e=f". A string without a separator has an empty name and value. That is why
// IndexOfName("") finds "=empty name" at 3 rather than "plain".
TEST(StringList, NamesAndValues) {
  TStringList list;
  Fill(list, {"a=1", "B=2", "plain", "=empty name", "d=e=f", "c="});
  struct Case {
    int index;
    const char* name;
    const char* value;
  } cases[] = {{0, "a", "1"}, {1, "B", "2"}, {2, "", ""}, {3, "", "empty name"}, {4, "d", "e=f"}, {5, "c", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.Names(c.index), c.name) << c.index;
    EXPECT_EQ(list.ValueFromIndex(c.index), c.value) << c.index;
  }
  // An out-of-range index returns "" here instead of raising as Names does.
  EXPECT_EQ(list.ValueFromIndex(-1), "");
  // Name lookups ignore case, so "b" finds "B=2".
  EXPECT_EQ(list.Values("b"), "2");
  EXPECT_EQ(list.Values("d"), "e=f");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("D"), 4);
  EXPECT_EQ(list.IndexOfName("plain"), -1);
  EXPECT_EQ(list.IndexOfName(""), 3);

  // SetValue rewrites a matching entry with the name as passed, so "B=2" becomes "b=two", and
  // appends an unknown name at the end. An empty value deletes the entry, and an empty value for
  // an absent name does nothing.
  list.SetValue("b", "two");
  list.SetValue("new", "value");
  list.SetValue("a", "");
  list.SetValue("absent", "");
  EXPECT_EQ(Items(list), (Strings{"b=two", "plain", "=empty name", "d=e=f", "c=", "new=value"}));

  // The separator is read on each call, so later SetValue and Values calls use ':'.
  list.NameValueSeparator = ':';
  list.SetValue("key", "v");
  EXPECT_EQ(list.Values("key"), "v");
  EXPECT_EQ(list.Strings(list.Count() - 1), "key:v");
}

// On a sorted list SetValue inserts new names in order. Replacing "m=1" with "M=9" keeps the
// entry's object.
TEST(StringList, ValuesOfASortedList) {
  TStringList list;
  list.SetSorted(true);
  int object = 0;
  list.AddObject("m=1", &object);
  list.Add("n=2");
  list.SetValue("a", "0");
  list.SetValue("M", "9");
  EXPECT_EQ(Items(list), (Strings{"a=0", "M=9", "n=2"}));
  EXPECT_EQ(list.Objects(1), &object);
}

// Text ends every item with CR LF, including the last one; an empty list gives "".
TEST(StringList, Text) {
  TStringList list;
  Fill(list, {"one", "", "three"});
  EXPECT_EQ(list.Text(), "one\r\n\r\nthree\r\n");
  list.Clear();
  EXPECT_EQ(list.Text(), "");

  // SetText splits on CR, LF or CR LF. A break at the very end adds no empty item, and LF followed
  // by CR counts as two breaks.
  struct Case {
    const char* text;
    Strings items;
  } cases[] = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\r\n", {"", ""}},
      {"\n\r", {"", ""}},
      {"", {}},
      {"last", {"last"}},
  };
  for (const Case& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(Items(list), c.items) << c.text;
  }
}

// An item is quoted when it is empty or holds a space, tab, comma or double quote, and inner
// quotes are doubled. A single quote needs nothing. Each text must read back as the same list.
TEST(StringList, WritesCommaText) {
  struct Case {
    Strings items;
    const char* text;
  } cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"a b", "c,d", "e\"f", "", "\tx"}, "\"a b\",\"c,d\",\"e\"\"f\",\"\",\"\tx\""},
      {{""}, "\"\""},
      {{}, ""},
      {{"it's"}, "it's"},
  };
  TStringList list;
  for (const Case& c : cases) {
    Fill(list, c.items);
    EXPECT_EQ(list.CommaText(), c.text);
    // And the text reads back as the same list.
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Items(back), c.items) << c.text;
  }
}

// Unquoted items end at a comma, space or tab, and blanks around items are dropped. Commas with
// nothing between them give empty items, including a trailing one. An unterminated quote runs to
// the end, and text right after a closing quote starts a new item. A quote inside an unquoted item
// is kept as is. Blank-only text gives an empty list.
TEST(StringList, ReadsCommaText) {
  struct Case {
    const char* text;
    Strings items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a b\tc", {"a", "b", "c"}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {"\"\"", {""}},
      {"\"unterminated, text", {"unterminated, text"}},
      {"\"a\"b", {"a", "b"}},
      {"x\"y", {"x\"y"}},
      {"", {}},
      {" \t\r\n", {}},
  };
  TStringList list;
  for (const Case& c : cases) {
    list.SetCommaText(c.text);
    EXPECT_EQ(Items(list), c.items) << c.text;
  }
}

// Quoting follows Delimiter and QuoteChar, so "c;d" and "e'f" are quoted and "g,h" is not.
TEST(StringList, DelimitedText) {
  TStringList list;
  list.Delimiter = ';';
  list.QuoteChar = '\'';
  Fill(list, {"a b", "c;d", "e'f", "", "g,h"});
  EXPECT_EQ(list.DelimitedText(), "'a b';'c;d';'e''f';'';g,h");
  // CommaText keeps its own delimiter and quote.
  EXPECT_EQ(list.CommaText(), "\"a b\",c;d,e'f,\"\",\"g,h\"");

  // With ';' as delimiter the space inside "a b" stays in the item, and the blank before "c" is
  // dropped. A quoted item may hold ';', and the trailing ';' yields an empty last item. Writing
  // the list out and reading it back gives the same items.
  list.SetDelimitedText("a b; c;'d;e';");
  EXPECT_EQ(Items(list), (Strings{"a b", "c", "d;e", ""}));
  list.SetDelimitedText(list.DelimitedText());
  EXPECT_EQ(Items(list), (Strings{"a b", "c", "d;e", ""}));
}

// Assign replaces the target's old items. It copies the strings, the object pointers, Delimiter
// and NameValueSeparator.
TEST(StringList, AssignCopiesStringsObjectsAndSeparators) {
  int object = 0;
  TStringList source;
  source.AddObject("x", &object);
  source.Add("y");
  source.Delimiter = '|';
  source.NameValueSeparator = ':';
  TStringList target;
  target.Add("old");
  target.Assign(&source);
  EXPECT_EQ(Items(target), (Strings{"x", "y"}));
  EXPECT_EQ(target.Objects(0), &object);
  EXPECT_EQ(target.Delimiter, '|');
  EXPECT_EQ(target.NameValueSeparator, ':');
  EXPECT_TRUE(target.Equals(source));

  // Assigning a list to itself leaves it unchanged.
  target.Assign(&target);
  EXPECT_EQ(Items(target), (Strings{"x", "y"}));

  target.Put(0, "X");
  EXPECT_FALSE(target.Equals(source));

  TStringList sorted;
  sorted.SetSorted(true);
  Fill(source, {"b", "a"});
  // A sorted target sorts what it receives.
  sorted.Assign(&source);
  EXPECT_EQ(Items(sorted), (Strings{"a", "b"}));

  class TNotStrings : public TPersistent {};
  TNotStrings other;
  // Neither side knows the other, so the base error names both classes.
  try {
    target.Assign(&other);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TNotStrings to a TStringList");
  }
}

// Adding a list to itself appends its original two items once.
TEST(StringList, AddStrings) {
  TStringList list;
  Fill(list, {"a", "b"});
  list.AddStrings(list);
  EXPECT_EQ(Items(list), (Strings{"a", "b", "a", "b"}));
}

// OnChanging fires before a change and OnChange after, as the counts 0 and 1 show. Inside nested
// BeginUpdate calls, OnChanging fires once, at the first change. OnChange waits for the outermost
// EndUpdate.
TEST(StringList, ChangeEventsOutsideUpdates) {
  TStringList list;
  std::vector<std::string> events;
  list.OnChanging = [&] { events.push_back("changing:" + std::to_string(list.Count())); };
  list.OnChange = [&] { events.push_back("change:" + std::to_string(list.Count())); };

  list.Add("a");
  EXPECT_EQ(events, (Strings{"changing:0", "change:1"}));

  events.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(events, (Strings{"changing:1"}));
  list.EndUpdate();
  EXPECT_EQ(events, (Strings{"changing:1", "change:1"}));

  events.clear();
  list.EndUpdate();  // unbalanced: nothing happens
  EXPECT_EQ(list.UpdateCount(), 0);
  // SetCommaText replaces the content as one change: OnChanging sees the old count of 1, and
  // OnChange sees the new count of 3.
  list.SetCommaText("x,y,z");
  EXPECT_EQ(events, (Strings{"changing:1", "change:3"}));

  events.clear();
  TStringList empty;
  empty.OnChange = [&] { events.push_back("empty changed"); };
  // Clearing an empty list is no change, so no event fires.
  empty.Clear();
  EXPECT_TRUE(events.empty());
}

// UpdateCount is back at 0 after the duplicate error leaves Assign, so later change events are not
// held back.
TEST(StringList, UpdateEndsWhenAnErrorLeaves) {
  TStringList list;
  list.SetSorted(true);
  list.Duplicates = dupError;
  TStringList source;
  Fill(source, {"a", "a"});
  EXPECT_THROW(list.Assign(&source), EStringListError);
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(StringList, StreamsAndFiles) {
  TStringList list;
  Fill(list, {"first", "second"});
  TMemoryStream stream;
  stream.WriteBuffer("head:", 5);
  // SaveToStream writes at the stream's position, after the five-byte header, with CR LF after
  // each item.
  list.SaveToStream(stream);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())),
            "head:first\r\nsecond\r\n");

  // Loading reads from the stream's position to its end.
  stream.SetPosition(5);
  TStringList back;
  back.LoadFromStream(stream);
  EXPECT_EQ(Items(back), (Strings{"first", "second"}));
  // A position past the end loads an empty list.
  stream.Seek(100, soEnd);
  back.LoadFromStream(stream);
  EXPECT_EQ(back.Count(), 0);

  testutil::TempFolder folder;
  std::string file = folder.File("list.txt");
  list.SaveToFile(file);
  EXPECT_EQ(testutil::ReadFile(file), "first\r\nsecond\r\n");
  // LF-only line ends load the same as CR LF.
  back.LoadFromFile(folder.Write("unix.txt", "x\ny\n"));
  EXPECT_EQ(Items(back), (Strings{"x", "y"}));
  // A missing file raises EFOpenError naming the path.
  try {
    back.LoadFromFile(folder.File("missing.txt"));
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + folder.File("missing.txt"));
  }
}

}  // namespace
}  // namespace qf
