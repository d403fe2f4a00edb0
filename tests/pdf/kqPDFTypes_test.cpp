/*
 * Tests for the PDF core types: the cross-reference entry container, the object store keyed by
 * document, object number and generation, the store's typed getters that follow reference chains,
 * and the viewer preferences held by a catalog. The Store helper wraps each value in an indirect
 * object and adds it, so later lookups by reference find it. Results are compared as text through
 * ObjectText, and the cases expect "nil" where a call gives a null pointer.
 */
#include "pdf/kqPDFTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFUtils.h"
#include "tests/pdf/ObjectText.h"

namespace {

using testpdf::Int;
using testpdf::Name;
using testpdf::ObjectText;
using testpdf::Ref;
using testpdf::Str;

// Default document number for Store and Ref. The values 102 and 103 act as other documents whose
// object numbers match those under this one.
constexpr int kDoc = 101;

// Narrows generation to uint16 and returns what Add returns, which later tests compare against
// GetObject to show it is the pointer kept in the store.
TkqPDFIndirectObject* Store(TkqPDFObjectStore& store, int object, std::unique_ptr<TkqPDFObject> value,
                            int generation = 0, int doc = kDoc) {
  return store.Add(
      std::make_unique<TkqPDFIndirectObject>(doc, std::move(value), object, static_cast<std::uint16_t>(generation)));
}

TEST(XRefItems, ConstructorArgumentOrder) {
  // TkqXRefItem takes offset, object number, entry type and generation, in that order.
  TkqXRefItem item(1234, 5, 'n', 2);
  EXPECT_EQ(item.Offset, 1234);
  EXPECT_EQ(item.ObjectNumber, 5);
  EXPECT_EQ(item.EntryType, 'n');
  EXPECT_EQ(item.Generation, 2);
  // Type, field 3, field 2.
  TkqXRefStmItem streamItem(2, 7, 15);
  EXPECT_EQ(streamItem.EntryType, 2);
  EXPECT_EQ(streamItem.Field2, 15);
  EXPECT_EQ(streamItem.Field3, 7);
}

// Entries stored in rising order, replaced, and stored out of order across
// many block splits read back like a map's, in number order.
TEST(XRefEntries, BehaveLikeAnOrderedMap) {
  // Each case is one order of insertion, run against a fresh container and a std::map that acts as
  // the reference result.
  struct Case {
    const char* name;
    std::vector<std::int32_t> numbers;  // stored in this order, each as (number, i)
  } cases[] = {
      {"rising", {}},
      {"falling", {}},
      {"shuffled with repeats", {}},
  };
  // Even numbers 0 to 5998, each larger than the one before.
  for (std::int32_t n = 0; n < 3000; ++n) cases[0].numbers.push_back(n * 2);
  // Multiples of 3 from 9000 down to 3. This is why the lookup loop below runs up to 9001.
  for (std::int32_t n = 3000; n > 0; --n) cases[1].numbers.push_back(n * 3);
  // A fixed-seed linear congruential generator keeps the run repeatable. Its 6000 draws fall in
  // 0..3999, so many numbers repeat and later values must replace earlier ones.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 6000; ++i) {
    seed = seed * 1103515245u + 12345u;
    cases[2].numbers.push_back(static_cast<std::int32_t>((seed >> 8) % 4000));
  }
  for (const Case& c : cases) {
    TkqXRefEntries<TkqXRefStmItem> entries;
    std::map<std::int32_t, std::int32_t> expected;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      // The value's Field3 records the insertion index i, so the read-back can tell which write
      // survived for a repeated number.
      entries.insert_or_assign(c.numbers[i], TkqXRefStmItem(2, static_cast<std::int32_t>(i), 7));
      expected[c.numbers[i]] = static_cast<std::int32_t>(i);
    }
    // Equal sizes show that repeated numbers replaced entries instead of adding new ones.
    ASSERT_EQ(entries.size(), expected.size()) << c.name;
    // Walks both containers together, so iteration must give ascending numbers with the last value
    // written for each.
    auto it = entries.begin();
    for (const auto& [number, index] : expected) {
      ASSERT_NE(it, entries.end()) << c.name;
      EXPECT_EQ(it->first, number) << c.name;
      EXPECT_EQ(it->second.Field3, index) << c.name;
      ++it;
    }
    // The container must end exactly where the map ends, with no extra entries.
    EXPECT_EQ(it, entries.end()) << c.name;
    // The range from -1 to 9001 probes below the smallest number, in the gaps between numbers and
    // past the largest (9000). Every number absent from the map must give end().
    for (std::int32_t n = -1; n <= 9001; ++n) {
      auto found = entries.find(n);
      auto want = expected.find(n);
      if (want == expected.end()) {
        EXPECT_EQ(found, entries.end()) << c.name << " " << n;
      } else {
        ASSERT_NE(found, entries.end()) << c.name << " " << n;
        EXPECT_EQ(found->second.Field3, want->second) << c.name << " " << n;
      }
    }
  }
}

TEST(XRefEntries, EmptyAndCleared) {
  TkqXRefEntries<TkqXRefItem> entries;
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(entries.begin(), entries.end());
  EXPECT_EQ(entries.find(0), entries.end());
  // The second insert under key 5 overwrites the first, so the size stays 1 and the offset reads
  // 200.
  entries.insert_or_assign(5, TkqXRefItem(100, 5, 'n', 0));
  entries.insert_or_assign(5, TkqXRefItem(200, 5, 'n', 1));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.find(5)->second.Offset, 200);
  // After clear, a number that was present must no longer be found.
  entries.clear();
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(entries.find(5), entries.end());
}

TEST(ObjectStore, FindsByDocumentObjectAndGeneration) {
  TkqPDFObjectStore store;
  Store(store, 5, Str("(5 0 of 101)"));
  Store(store, 5, Str("(5 1 of 101)"), 1);
  // Same object and generation as the first entry but document 102, so it is a separate key.
  Store(store, 5, Str("(5 0 of 102)"), 0, 102);
  Store(store, 12, Str("(12 3)"), 3);  // same MakeObjectKey as 1 23
  Store(store, 1, Str("(1 23)"), 23);
  Store(store, 0, Str("(0 0)"));

  // Each query's text result is matched against the stored string, or against "nil" when nothing
  // is found.
  struct Case {
    std::unique_ptr<TkqPDFObject> query;
    const char* found;
  } cases[] = {
      {Ref(kDoc, 5), "(5 0 of 101)"},
      {Ref(kDoc, 5, 1), "(5 1 of 101)"},
      {Ref(102, 5), "(5 0 of 102)"},
      {Ref(103, 5), "nil"},  // same numbers, another document
      {Ref(kDoc, 5, 2), "nil"},
      {Ref(kDoc, 6), "nil"},
      {Ref(kDoc, 12, 3), "(12 3)"},
      {Ref(kDoc, 1, 23), "(1 23)"},
      {Ref(kDoc, 0), "(0 0)"},
      {std::make_unique<TkqPDFIndirectObject>(102, nullptr, 5, 0), "(5 0 of 102)"},
      {Int(5), "nil"},
      {nullptr, "nil"},
  };
  for (const Case& c : cases) {
    // Find takes any object. In the cases, a reference or an indirect object matches by its
    // document, object and generation, while an integer or null pointer finds nothing.
    TkqPDFIndirectObject* found = store.Find(c.query.get());
    EXPECT_EQ(ObjectText(found ? found->Obj() : nullptr), c.found) << ObjectText(c.query.get());
  }
  // IndexOf gives the position in adding order: (1, 23) was the fifth object added, so 4. (102, 5,
  // 0) was third, so 2. An absent key gives -1.
  EXPECT_EQ(store.IndexOf(kDoc, 1, 23), 4);
  EXPECT_EQ(store.IndexOfKey({102, 5, 0}), 2);
  EXPECT_EQ(store.IndexOf(kDoc, 99, 0), -1);
}

// Adding a key that is already present keeps the first object for lookups but still appends the
// second to the list.
TEST(ObjectStore, FirstObjectUnderAKeyWins) {
  TkqPDFObjectStore store;
  TkqPDFIndirectObject* first = Store(store, 7, Str("(old)"));
  // Enough objects in between to make the index grow several times.
  for (int n = 100; n < 200; ++n) Store(store, n, Int(n));
  TkqPDFIndirectObject* second = Store(store, 7, Str("(new)"));
  // 1 first object, plus 100 filler objects, plus 1 duplicate gives 102.
  EXPECT_EQ(store.Count(), 102);
  EXPECT_EQ(store.Find(Ref(kDoc, 7).get()), first);
  EXPECT_EQ(store.IndexOf(kDoc, 7, 0), 0);
  // Position 101 is the last one appended, the duplicate.
  EXPECT_EQ(store.GetObject(101), second);  // kept, in adding order
}

TEST(ObjectStore, ListAccessAndErrors) {
  TkqPDFObjectStore store;
  EXPECT_EQ(store.IndexOf(kDoc, 1, 0), -1);  // empty store
  EXPECT_EQ(store.Find(Ref(kDoc, 1).get()), nullptr);
  Store(store, 1, Int(1));
  // With one object stored, indexes -1 and 1 both fall outside the list. The error message
  // contains the bad index.
  for (int index : {-1, 1}) {
    try {
      store.GetObject(index);
      ADD_FAILURE() << index;
    } catch (const qf::EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  try {
    // Adding a null pointer is refused with ENullObjectError instead of being stored.
    store.Add(nullptr);
    ADD_FAILURE();
  } catch (const ENullObjectError& e) {
    EXPECT_STREQ(e.what(), "Expected PDF null object");
  }
}

TEST(ObjectStore, NextObjectNumber) {
  TkqPDFObjectStore store;
  store.LastObjectNumber = 10;
  // Each call increments LastObjectNumber and returns the new value: 10 gives 11, then 12.
  EXPECT_EQ(store.NextObjectNumber(), 11);
  EXPECT_EQ(store.NextObjectNumber(), 12);
  EXPECT_EQ(store.LastObjectNumber, 12);
  store.LastObjectNumber = std::numeric_limits<std::int32_t>::max();
  // At the int32 maximum the next number would overflow, so the call throws and the counter is
  // left unchanged.
  EXPECT_THROW(store.NextObjectNumber(), EInvalidObjectNo);
  EXPECT_EQ(store.LastObjectNumber, std::numeric_limits<std::int32_t>::max());
}

TEST(ObjectStore, ManyObjectsAreAllFound) {
  constexpr int kObjects = 100000;
  TkqPDFObjectStore store;
  // Generations cycle through 0, 1 and 2 by n % 3, so keys differ in both object number and
  // generation.
  for (int n = 1; n <= kObjects; ++n) Store(store, n, Int(n), n % 3);
  for (int n = 1; n <= kObjects; ++n) {
    TkqPDFIndirectObject* found = store.Find(Ref(kDoc, n, n % 3).get());
    ASSERT_NE(found, nullptr) << n;
    ASSERT_EQ(static_cast<TkqPDFIntegerObject*>(found->Obj())->Value, n);
    // Generation n % 3 + 1 never equals the stored one, so a match on object number alone must not
    // count as found.
    ASSERT_EQ(store.Find(Ref(kDoc, n, n % 3 + 1).get()), nullptr) << n;
  }
}

// A store that holds one object of every kind the getters ask for, a
// reference chain, a circle and a missing target.
class StoreGetters : public ::testing::Test {
 protected:
  // Objects 1 to 14 are stored, and 15 is left out so a reference to it finds nothing.
  void SetUp() override {
    auto dict = std::make_unique<TkqPDFDictObject>();
    dict->AddName("/Type", "/Page");
    Store(store, 1, std::move(dict));
    Store(store, 2, Int(42));
    Store(store, 3, Name("/FlateDecode"));
    Store(store, 4, std::make_unique<TkqPDFStreamObject>(nullptr));
    Store(store, 5, Str("(text)"));
    auto array = std::make_unique<TkqPDFArrayObject>();
    array->AddInteger(1);
    Store(store, 6, std::move(array));
    Store(store, 7, std::make_unique<TkqPDFNullObject>());
    Store(store, 8, Ref(kDoc, 1));    // 8 -> 1
    Store(store, 9, Ref(kDoc, 8));    // 9 -> 8 -> 1
    Store(store, 10, Ref(kDoc, 11));  // 10 -> 11 -> 10
    Store(store, 11, Ref(kDoc, 10));
    Store(store, 12, Ref(kDoc, 12));  // itself
    Store(store, 13, Ref(kDoc, 99));  // not stored
    Store(store, 14, Ref(kDoc, 3));   // a name through a reference
  }

  // What a getter gives, as text; "raise" for EUnexpectedObjectError.
  template <class Getter>
  std::string Outcome(Getter getter, TkqPDFObject* obj) {
    // Only EUnexpectedObjectError is turned into "raise". Any other exception escapes and fails
    // the test.
    try {
      return ObjectText(getter(obj));
    } catch (const EUnexpectedObjectError& e) {
      EXPECT_STREQ(e.what(), "Unexpected PDF object encountered");
      return "raise";
    }
  }

  TkqPDFObjectStore store;
};

TEST_F(StoreGetters, TypedGettersFollowReferences) {
  using Getter = std::function<TkqPDFObject*(TkqPDFObject*)>;
  Getter dict = [&](TkqPDFObject* o) { return store.GetDict(o); };
  Getter integer = [&](TkqPDFObject* o) { return store.GetInteger(o); };
  Getter name = [&](TkqPDFObject* o) { return store.GetName(o); };
  Getter stream = [&](TkqPDFObject* o) { return store.GetStream(o); };
  Getter string = [&](TkqPDFObject* o) { return store.GetString(o); };

  TkqPDFDictObject direct;
  direct.AddInteger("/N", 1);
  TkqPDFIntegerObject directInt(7);
  struct Case {
    const char* what;
    Getter* getter;
    TkqPDFObject* obj;
    std::string outcome;
  };
  auto ref = [](int n) { return Ref(kDoc, n); };
  // refs[n] refers to object n of kDoc. Entries 0 and 15 point to objects the fixture never
  // stores.
  std::unique_ptr<TkqPDFObject> refs[16];
  for (int n = 0; n < 16; ++n) refs[n] = ref(n);
  auto otherDoc = Ref(102, 1);
  // An indirect object passed directly, not a reference, is not unwrapped by the typed getters, so
  // GetDict raises on it.
  TkqPDFIndirectObject wrapped(kDoc, Int(1), 1, 0);
  Case cases[] = {
      {"nil", &dict, nullptr, "nil"},
      {"direct dict", &dict, &direct, "<</N 1 >>"},
      {"dict by reference", &dict, refs[1].get(), "<</Type /Page >>"},
      {"reference to a reference", &dict, refs[9].get(), "<</Type /Page >>"},
      {"not stored", &dict, refs[15].get(), "nil"},
      {"stored reference to a missing object", &dict, refs[13].get(), "nil"},
      {"another document", &dict, otherDoc.get(), "nil"},
      {"circle", &dict, refs[10].get(), "nil"},
      {"itself", &dict, refs[12].get(), "nil"},
      {"stream is not a dict", &dict, refs[4].get(), "raise"},
      {"null is not a dict", &dict, refs[7].get(), "raise"},
      {"direct integer is not a dict", &dict, &directInt, "raise"},
      {"indirect object is not followed", &dict, &wrapped, "raise"},
      {"integer", &integer, refs[2].get(), "42"},
      {"direct integer", &integer, &directInt, "7"},
      {"name", &name, refs[3].get(), "/FlateDecode"},
      {"name through two references", &name, refs[14].get(), "/FlateDecode"},
      {"string is not a name", &name, refs[5].get(), "raise"},
      {"stream", &stream, refs[4].get(), "<<>> stream{}"},
      {"string", &string, refs[5].get(), "(text)"},
      {"integer is not a string", &string, refs[2].get(), "raise"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(*c.getter, c.obj), c.outcome) << c.what;
  // The getters hand out the stored objects themselves.
  EXPECT_EQ(store.GetDict(refs[1].get()), store.GetObject(0)->Obj());
}

TEST_F(StoreGetters, GetArrayOwnsOnlyWhatItMakes) {
  // An array already in the store is lent out, so the wrapper does not own it.
  TkqMaybeOwned<TkqPDFArrayObject> stored = store.GetArray(Ref(kDoc, 6).get());
  EXPECT_FALSE(stored.IsOwned());
  EXPECT_EQ(stored.get(), store.GetObject(5)->Obj());

  TkqPDFNameObject filter("/LZWDecode");
  auto nameByReference = Ref(kDoc, 14);
  for (TkqPDFObject* single :
       {static_cast<TkqPDFObject*>(&filter), static_cast<TkqPDFObject*>(nameByReference.get())}) {
    // A single name, whether direct or behind a reference, comes back as a new one-element array
    // that the wrapper owns and frees.
    TkqMaybeOwned<TkqPDFArrayObject> list = store.GetArray(single);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list.IsOwned());
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_NE(list->GetItem(0), single);  // a copy of the name
  }
  EXPECT_EQ(ObjectText(store.GetArray(&filter).get()), "[/LZWDecode]");
  EXPECT_EQ(ObjectText(store.GetArray(Ref(kDoc, 3).get()).get()), "[/FlateDecode]");

  TkqPDFNullObject null;
  // Null objects, null pointers and circles give an empty wrapper, while a non-array, non-name
  // value such as an integer throws.
  EXPECT_FALSE(store.GetArray(&null));
  EXPECT_FALSE(store.GetArray(Ref(kDoc, 7).get()));  // a stored null
  EXPECT_FALSE(store.GetArray(nullptr));
  EXPECT_FALSE(store.GetArray(Ref(kDoc, 10).get()));  // circle
  EXPECT_THROW(store.GetArray(Ref(kDoc, 2).get()), EUnexpectedObjectError);
}

TEST_F(StoreGetters, Dereference) {
  // Object number 50 is not in the store. Its value is a reference to 9, which leads through 8 to
  // the dictionary.
  TkqPDFIndirectObject holder(kDoc, Ref(kDoc, 9), 50, 0);  // an indirect object wrapping a reference
  auto toInteger = Ref(kDoc, 2);
  auto intoCircle = Ref(kDoc, 11);
  auto toMissing = Ref(kDoc, 13);
  struct Case {
    const char* what;
    TkqPDFObject* obj;
    std::string outcome;
  } cases[] = {
      {"nil", nullptr, "nil"},
      {"direct", store.GetObject(1)->Obj(), "42"},
      {"stored indirect object", store.GetObject(0), "<</Type /Page >>"},
      {"indirect object around references", &holder, "<</Type /Page >>"},
      {"reference", toInteger.get(), "42"},
      {"circle", intoCircle.get(), "nil"},
      {"missing target", toMissing.get(), "nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectText(store.Dereference(c.obj)), c.outcome) << c.what;
}

TEST(ObjectStore, ReferenceChainsEndAtTheHopLimit) {
  // Object n refers to object n + 1; the last one holds the dictionary. A
  // lookup starting at object 1 follows `length` references.
  for (int length : {1, kqMaxReferenceHops - 1, kqMaxReferenceHops, kqMaxReferenceHops + 1, 1000}) {
    TkqPDFObjectStore store;
    // Objects 1 to length - 1 each hold a reference to the next. Object `length` holds the
    // dictionary.
    for (int n = 1; n < length; ++n) Store(store, n, Ref(kDoc, n + 1));
    Store(store, length, std::make_unique<TkqPDFDictObject>());
    bool found = length <= kqMaxReferenceHops;
    auto start = Ref(kDoc, 1);
    EXPECT_EQ(store.GetDict(start.get()) != nullptr, found) << length;
    EXPECT_EQ(store.Dereference(start.get()) != nullptr, found) << length;
  }
}

TEST(ObjectStore, CirclesThroughIndirectObjectsEnd) {
  // Object 1's value is an indirect object (as a file may nest them) whose
  // value refers back to object 1.
  TkqPDFObjectStore store;
  Store(store, 1, std::make_unique<TkqPDFIndirectObject>(kDoc, Ref(kDoc, 1), 2, 0));
  // The loop passes through a nested indirect object, yet Dereference still detects it and returns
  // null.
  EXPECT_EQ(store.Dereference(Ref(kDoc, 1).get()), nullptr);
}

// Member-function pointers let one loop check every Boolean key with its matching getter and
// setter.
TEST(ViewerPreferences, BooleanKeys) {
  using Getter = bool (TkqPDFViewerPreferences::*)() const;
  using Setter = void (TkqPDFViewerPreferences::*)(bool);
  struct Property {
    const char* key;
    Getter get;
    Setter set;
  } properties[] = {
      {"/HideToolbar", &TkqPDFViewerPreferences::HideToolbar, &TkqPDFViewerPreferences::SetHideToolbar},
      {"/HideMenubar", &TkqPDFViewerPreferences::HideMenubar, &TkqPDFViewerPreferences::SetHideMenubar},
      {"/HideWindowUI", &TkqPDFViewerPreferences::HideWindowUI, &TkqPDFViewerPreferences::SetHideWindowUI},
      {"/FitWindow", &TkqPDFViewerPreferences::FitWindow, &TkqPDFViewerPreferences::SetFitWindow},
      {"/CenterWindow", &TkqPDFViewerPreferences::CenterWindow, &TkqPDFViewerPreferences::SetCenterWindow},
      {"/DisplayDocTitle", &TkqPDFViewerPreferences::DisplayDocTitle, &TkqPDFViewerPreferences::SetDisplayDocTitle},
  };
  for (const Property& p : properties) {
    TkqPDFViewerPreferences prefs;
    // A new preferences object has no keys, so every getter starts out false.
    EXPECT_FALSE((prefs.*p.get)()) << p.key;
    (prefs.*p.set)(false);  // nothing to remove: the dictionary stays empty
    EXPECT_EQ(prefs.Dict()->GetCount(), 0) << p.key;

    (prefs.*p.set)(true);
    EXPECT_TRUE((prefs.*p.get)()) << p.key;
    // Setting true writes the key with a Boolean true value, and that is the only entry.
    EXPECT_EQ(ObjectText(prefs.Dict()), std::string("<<") + p.key + " true >>");

    // A value that is not a Boolean reads as false.
    auto other = std::make_unique<TkqPDFDictObject>();
    other->AddInteger(p.key, 1);
    // SetDict replaces the whole dictionary. Here it holds an integer under the key, which the
    // getter does not treat as true.
    prefs.SetDict(std::move(other));
    EXPECT_FALSE((prefs.*p.get)()) << p.key;
    (prefs.*p.set)(true);  // replaces the value
    EXPECT_EQ(ObjectText(prefs.Dict()), std::string("<<") + p.key + " true >>");

    // False removes the key, every copy of it.
    prefs.Dict()->AddObject(p.key, std::make_unique<TkqPDFBooleanObject>(true));
    prefs.Dict()->AddInteger("/Other", 2);
    (prefs.*p.set)(false);
    EXPECT_FALSE((prefs.*p.get)()) << p.key;
    // Only the unrelated key remains after false is set.
    EXPECT_EQ(ObjectText(prefs.Dict()), "<</Other 2 >>");
  }
}

TEST(Catalog, ViewerPreferencesReplaced) {
  TkqPDFCatalog catalog;
  // A new catalog already has a preferences dictionary, and it is empty.
  EXPECT_EQ(catalog.ViewerPreferences().Dict()->GetCount(), 0);
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->SetBoolean("/FitWindow", true);
  catalog.SetViewerPreferences(std::move(dict));
  EXPECT_TRUE(catalog.ViewerPreferences().FitWindow());
  // Passing null leaves an empty dictionary, not a missing one, so Dict() can still be read.
  catalog.SetViewerPreferences(nullptr);
  EXPECT_FALSE(catalog.ViewerPreferences().FitWindow());
  EXPECT_EQ(catalog.ViewerPreferences().Dict()->GetCount(), 0);
}

}  // namespace
