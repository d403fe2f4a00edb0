/*
 * Checks the PDF object model: the kind tests and copies of every object class, the deep
 * independence of Clone, how null members and out-of-range indexes are handled, dictionary key
 * lookup, replacement and merging, string and name content, and the counts and packed values of
 * indirect objects. Objects are built with the testpdf helpers and compared through ObjectText. In
 * that text an indirect object shows its owner before a colon and its RefCount after '#', a 64-bit
 * integer ends in L, and a hex string ends in h.
 */
#include "pdf/kqPDFObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/Exceptions.h"
#include "tests/pdf/ObjectText.h"

namespace {

using testpdf::Int;
using testpdf::Name;
using testpdf::ObjectText;
using testpdf::Ref;
using testpdf::Str;

// Wraps the text's bytes in a memory stream to serve as stream data.
std::unique_ptr<qf::TMemoryStream> Bytes(const std::string& text) {
  auto data = std::make_unique<qf::TMemoryStream>();
  data->WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  return data;
}

// << /Kids [3 0 R << /Inner (x) >>] /Page 7 0 obj << /Contents stream >> endobj >>
std::unique_ptr<TkqPDFDictObject> DeepDictionary() {
  auto inner = std::make_unique<TkqPDFDictObject>();
  inner->AddObject("/Inner", Str("(x)"));
  auto kids = std::make_unique<TkqPDFArrayObject>();
  kids->Add(Ref(101, 3));
  kids->Add(std::move(inner));
  auto streamDict = std::make_unique<TkqPDFDictObject>();
  streamDict->AddInteger("/Length", 5);
  auto page = std::make_unique<TkqPDFDictObject>();
  page->AddObject("/Contents", std::make_unique<TkqPDFStreamObject>(std::move(streamDict), Bytes("BT ET")));
  // The last argument true starts the count at 1, and the increment below raises it to 2, shown as
  // #2.
  auto pageObject = std::make_unique<TkqPDFIndirectObject>(101, std::move(page), 7, 0, true);
  pageObject->IncRefCount();
  auto root = std::make_unique<TkqPDFDictObject>();
  root->AddObject("/Kids", std::move(kids));
  root->AddObject("/Page", std::move(pageObject));
  // 2^32 does not fit in 32 bits, so it needs the 64-bit integer kind.
  root->AddInt64("/Big", 4294967296);
  root->AddReal("/Scale", 0.5);
  root->AddObject("/Hex", Str("<616263>", true));
  return root;
}

TEST(PDFObject, KindTestsAndDisplayNames) {
  struct Case {
    std::unique_ptr<TkqPDFObject> obj;
    TkqPDFObjectType type;
    const char* name;
  };
  Case cases[] = {
      {std::make_unique<TkqPDFBooleanObject>(true), otBoolean, "Boolean Object"},
      {Int(1), otInteger, "Integer Object"},
      {std::make_unique<TkqPDFInt64Object>(1), otInt64, "Int64 Object"},
      {std::make_unique<TkqPDFRealObject>(1.5), otReal, "Real Object"},
      {Str("(a)"), otString, "String Object"},
      {Name("/A"), otName, "Name Object"},
      {std::make_unique<TkqPDFArrayObject>(), otArray, "Array Object"},
      {std::make_unique<TkqPDFDictObject>(), otDict, "Dictionary Object"},
      {std::make_unique<TkqPDFStreamObject>(nullptr), otStream, "Stream Object"},
      {std::make_unique<TkqPDFNullObject>(), otNull, "Null Object"},
      {Ref(101, 1), otIndirectReference, "IndirectReference Object"},
      {std::make_unique<TkqPDFIndirectObject>(101, Int(1), 1, 0), otIndirectObject, "Indirect Object"},
  };
  for (const Case& c : cases) {
    const TkqPDFObject& o = *c.obj;
    EXPECT_EQ(o.ObjectType(), c.type);
    EXPECT_EQ(o.GetTypeName(), c.name);
    // The entries follow the order of TkqPDFObjectType, so only the test at the object's own type
    // index may be true.
    const bool tests[] = {o.IsBoolean(),
                          o.IsInteger(),
                          o.IsInt64(),
                          o.IsReal(),
                          o.IsString(),
                          o.IsName(),
                          o.IsArray(),
                          o.IsDict(),
                          o.IsStream(),
                          o.IsNull(),
                          o.IsIndirectReference(),
                          o.IsIndirectObject()};
    for (int kind = 0; kind < 12; ++kind) EXPECT_EQ(tests[kind], kind == c.type) << c.name << " test " << kind;
    // The polymorphic copy keeps the class.
    EXPECT_EQ(o.Clone()->ObjectType(), c.type) << c.name;
  }
}

TEST(PDFObject, CloneOfDeepStructureIsIndependent) {
  auto original = DeepDictionary();
  const std::string text = ObjectText(original.get());
  EXPECT_EQ(text,
            "<</Kids [101:3 0 R <</Inner (x) >>] /Page 101:7 0 obj <</Contents <</Length 5 >> stream{BT ET} >> "
            "endobj#2 /Big 4294967296L /Scale 0.5 /Hex <616263>h >>");

  // The copy is made through the base class, so the virtual Clone is what runs.
  std::unique_ptr<TkqPDFObject> copy = static_cast<const TkqPDFObject&>(*original).Clone();
  auto* dict = static_cast<TkqPDFDictObject*>(copy.get());
  EXPECT_EQ(ObjectText(dict), text);

  // No container is shared: change every level of the copy.
  auto* kids = static_cast<TkqPDFArrayObject*>(dict->GetValueByName("/Kids"));
  // A different pointer shows the array itself was copied, not shared.
  EXPECT_NE(kids, original->GetValueByName("/Kids"));
  static_cast<TkqPDFDictObject*>(kids->GetItem(1))->SetValue("/Inner", Int(9));
  kids->AddInteger(4);
  auto* pageObject = static_cast<TkqPDFIndirectObject*>(dict->GetValueByName("/Page"));
  // Drops the copy's count from 2 to 1, which its text shows as #1 while the original stays at #2.
  pageObject->DecRefCount();
  auto* stream = static_cast<TkqPDFStreamObject*>(static_cast<TkqPDFDictObject*>(pageObject->Obj())->GetValue(0));
  // The copied data sits at position 0, so XX overwrites BT and the content becomes XX ET.
  stream->Data()->WriteBuffer("XX", 2);
  stream->Dict()->SetInteger("/Length", 7);
  static_cast<TkqPDFStringObject*>(dict->GetValueByName("/Hex"))->Value = "<>";
  // After every edit to the copy, the original's text is unchanged.
  EXPECT_EQ(ObjectText(original.get()), text);

  // Freeing the original leaves the copy whole (the sanitizers watch this).
  original.reset();
  EXPECT_EQ(ObjectText(dict),
            "<</Kids [101:3 0 R <</Inner 9 >> 4] /Page 101:7 0 obj <</Contents <</Length 7 >> stream{XX ET} >> "
            "endobj#1 /Big 4294967296L /Scale 0.5 /Hex <>h >>");
}

TEST(PDFObject, StreamCloneCopiesAllDataFromAnyPosition) {
  TkqPDFStreamObject stream(nullptr, Bytes("0123456789"));
  // The source is left at position 6, yet the copy holds all ten bytes and starts at position 0.
  stream.Data()->SetPosition(6);
  std::unique_ptr<TkqPDFStreamObject> copy = stream.Clone();
  EXPECT_EQ(copy->Data()->Size(), 10);
  EXPECT_EQ(copy->Data()->Position(), 0);
  // The copy's dictionary is its own, distinct from the source's, and prints as empty.
  EXPECT_NE(copy->Dict(), stream.Dict());
  EXPECT_EQ(ObjectText(copy.get()), "<<>> stream{0123456789}");
}

TEST(PDFObject, DeepestAllowedNestingClonesAndFrees) {
  std::unique_ptr<TkqPDFObject> obj = Int(1);
  // Alternates dictionaries and arrays to the full allowed depth, so cloning, printing and freeing
  // pass through every level.
  for (int depth = 0; depth < kqMaxObjectNesting; ++depth) {
    if (depth % 2) {
      auto array = std::make_unique<TkqPDFArrayObject>();
      array->Add(std::move(obj));
      obj = std::move(array);
    } else {
      auto dict = std::make_unique<TkqPDFDictObject>();
      dict->AddObject("/K", std::move(obj));
      obj = std::move(dict);
    }
  }
  std::unique_ptr<TkqPDFObject> copy = obj->Clone();
  EXPECT_EQ(ObjectText(copy.get()), ObjectText(obj.get()));
}

TEST(PDFObject, ContainersStoreNullForMissingValues) {
  TkqPDFArrayObject array;
  // Add, front Insert and AddInteger give null, null, 1, so the integer is item 2.
  array.Add(nullptr);
  array.Insert(0, nullptr);
  array.AddInteger(1);
  // SetItem hands back the value it replaced (here the 1) and stores a null object in its place.
  EXPECT_EQ(ObjectText(array.SetItem(2, nullptr).get()), "1");
  TkqPDFDictObject dict;
  dict.Add(Name("/A"), nullptr);
  dict.AddObject("/B", nullptr);
  dict.SetValue("/C", nullptr);
  TkqPDFIndirectObject indirect(101, nullptr, 1, 0);
  TkqPDFStreamObject stream(nullptr, nullptr);
  EXPECT_EQ(ObjectText(&array), "[null null null]");
  EXPECT_EQ(ObjectText(&dict), "<</A null /B null /C null >>");
  EXPECT_EQ(ObjectText(&indirect), "101:1 0 obj null endobj#0");
  EXPECT_EQ(ObjectText(&stream), "<<>> stream{}");
  // A null key is refused with a throw, unlike a null value.
  EXPECT_THROW(dict.Add(nullptr, Int(1)), EUnexpectedObjectError);
}

TEST(PDFDictionary, KeysCompareByteForByteAndTheFirstWins) {
  // Built as the reader builds << /A 1 /A 2 /Type /Page /B# 5 >>.
  TkqPDFDictObject dict;
  dict.Add(Name("/A"), Int(1));
  dict.Add(Name("/A"), Int(2));
  dict.Add(Name("/Type"), Name("/Page"));
  // The #20 is kept as written, so only the exact text /B#20 finds this key, and /B followed by a
  // space does not.
  dict.Add(Name("/B#20"), Int(5));
  // Both /A pairs are kept, which makes four pairs.
  EXPECT_EQ(dict.GetCount(), 4);

  struct Case {
    const char* key;
    int index;
    const char* value;
  } cases[] = {
      {"/A", 0, "1"},        {"/Type", 2, "/Page"}, {"/type", -1, "nil"}, {"/TYPE", -1, "nil"}, {"Type", -1, "nil"},
      {"/Type ", -1, "nil"}, {"/B#20", 3, "5"},     {"/B ", -1, "nil"},   {"/", -1, "nil"},     {"", -1, "nil"},
  };
  for (const Case& c : cases) {
    // Lookups are exact and case-sensitive, and the first of duplicate keys wins. A miss gives -1
    // and a null value, printed as nil.
    EXPECT_EQ(dict.IndexOf(c.key), c.index) << c.key;
    EXPECT_EQ(ObjectText(dict.GetValueByName(c.key)), c.value) << c.key;
  }

  // SetValue replaces the first pair's value and leaves the second alone.
  dict.SetValue("/A", Int(3));
  EXPECT_EQ(ObjectText(&dict), "<</A 3 /A 2 /Type /Page /B#20 5 >>");
  // A key that is absent is appended.
  dict.SetValueForKey(TkqPDFNameObject("/type"), Int(4));
  EXPECT_EQ(ObjectText(&dict), "<</A 3 /A 2 /Type /Page /B#20 5 /type 4 >>");
  // Deleting by key removes the first pair only; an absent key changes nothing.
  dict.DeleteKey("/A");
  dict.RemoveKey("/Missing");
  EXPECT_EQ(ObjectText(&dict), "<</A 2 /Type /Page /B#20 5 /type 4 >>");
  // RemoveKey deletes like DeleteKey; once the remaining /A is gone, no /A is left.
  dict.RemoveKey("/A");
  EXPECT_EQ(dict.IndexOf("/A"), -1);
}

// Keys of every length and in any number, the same key in many
// dictionaries, copies and freed originals: every key reads back as written.
// (More distinct keys than the process shares, so that keys held by their
// entries are among them.)
TEST(PDFDictionary, KeysOfAnyLengthAndNumberReadBack) {
  const std::string longKey = "/" + std::string(100, 'L');
  // Keys of 101, 41 and 40 characters and the bare slash sit beside 5000 short numbered keys.
  std::vector<std::string> keys = {"/Type", longKey, "/" + std::string(40, 'x'), "/" + std::string(39, 'x'), "/"};
  for (int i = 0; i < 5000; ++i) keys.push_back("/K" + std::to_string(i));

  auto original = std::make_unique<TkqPDFDictObject>();
  original->Reserve(static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Keys are added alternately as name objects and as strings, so both ways of adding are
    // covered.
    if (i % 2) {
      original->Add(Name(keys[i]), Int(static_cast<int>(i)));
    } else {
      original->AddInteger(keys[i], static_cast<int>(i));
    }
  }
  TkqPDFDictObject other;
  // other holds every key in the same order, each with the value -1.
  for (const std::string& key : keys) other.SetInteger(key, -1);

  std::unique_ptr<TkqPDFDictObject> copy = original->Clone();
  // Freeing the original before any read shows that the copy's keys do not depend on it.
  original.reset();
  ASSERT_EQ(copy->GetCount(), static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int index = static_cast<int>(i);
    EXPECT_EQ(copy->GetKey(index)->Value, keys[i]) << i;
    EXPECT_EQ(copy->IndexOf(keys[i]), index) << keys[i];
    EXPECT_EQ(other.GetKey(index)->Value, keys[i]) << i;
  }
  // Deleting, replacing and merging keep the others as they were.
  copy->DeleteKey(longKey);
  copy->Delete(0);
  copy->SetValue(longKey, Int(7));
  copy->Merge(&other);
  // Removing longKey and then index 0 (/Type) leaves n-2 pairs, and SetValue appends longKey
  // because it is absent. Merge then gives every key -1 and appends the missing /Type, so the
  // count is n again, with longKey second to last holding -1.
  EXPECT_EQ(copy->GetCount(), static_cast<int>(keys.size()));
  EXPECT_EQ(copy->GetKey(copy->GetCount() - 1)->Value, "/Type");
  EXPECT_EQ(copy->GetKey(copy->GetCount() - 2)->Value, longKey);
  EXPECT_EQ(ObjectText(copy->GetValueByName(longKey)), "-1");
}

// Dictionaries made on several threads at once, with the same keys and keys
// of their own, read back as written.
TEST(PDFDictionary, KeysFromManyThreadsAtOnce) {
  constexpr int kThreads = 8;
  // Each thread writes only its own slot, so reporting failures needs no lock.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 50; ++round) {
        TkqPDFDictObject dict;
        for (int k = 0; k < 100; ++k) {
          dict.AddInteger("/Shared" + std::to_string(k), k);
          dict.AddInteger("/Own" + std::to_string(t) + "_" + std::to_string(k), k);
        }
        for (int k = 0; k < 100; ++k) {
          // Pairs were added shared first, then own, so key k's pair sits at indexes 2k and 2k+1.
          if (dict.GetKey(2 * k)->Value != "/Shared" + std::to_string(k) ||
              dict.GetKey(2 * k + 1)->Value != "/Own" + std::to_string(t) + "_" + std::to_string(k)) {
            failures[static_cast<std::size_t>(t)] = "thread " + std::to_string(t) + " key " + std::to_string(k);
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

TEST(PDFDictionary, AddAndSetHelpers) {
  TkqPDFDictObject dict;
  dict.AddName("/Type", "/Font");
  dict.AddName("/Empty", "");  // nothing for an empty value
  dict.AddInteger("/N", -3);
  dict.AddInt64("/L", -4294967296);
  dict.AddReal("/R", 1.25);
  // SetName and SetInteger replace the existing values in place; SetBoolean appends /B because it
  // is absent.
  dict.SetName("/Type", "/XObject");
  dict.SetBoolean("/B", false);
  dict.SetInteger("/N", 8);
  EXPECT_EQ(ObjectText(&dict), "<</Type /XObject /N 8 /L -4294967296L /R 1.25 /B false >>");

  std::unique_ptr<TkqPDFObject> old = dict.SetValueAt(1, Str("(s)"));
  EXPECT_EQ(ObjectText(old.get()), "8");  // handed back, not freed
  EXPECT_EQ(ObjectText(dict.GetValue(1)), "(s)");
  // The keys in order are /Type, /N, /L, /R and /B, so index 4 is /B.
  EXPECT_EQ(dict.GetKey(4)->Value, "/B");
}

TEST(PDFDictionary, MergeClonesSourceValues) {
  TkqPDFDictObject target;
  target.AddInteger("/A", 1);
  target.AddInteger("/B", 2);
  auto source = std::make_unique<TkqPDFDictObject>();
  auto list = std::make_unique<TkqPDFArrayObject>();
  list->AddInteger(7);
  source->AddObject("/B", std::move(list));
  source->AddInteger("/C", 3);
  source->AddInteger("/C", 4);  // a key twice: the later pair replaces the earlier
  // /B's value is replaced by a copy of [7], and /C is appended and then given 4 by the second
  // pair. Merging a null source changes nothing, and freeing the source afterwards shows that its
  // values were copied.
  target.Merge(source.get());
  target.Merge(nullptr);
  source.reset();
  EXPECT_EQ(ObjectText(&target), "<</A 1 /B [7] /C 4 >>");

  // A dictionary merged into itself, and one merged from its own value.
  target.Merge(&target);
  EXPECT_EQ(ObjectText(&target), "<</A 1 /B [7] /C 4 >>");
  auto nested = std::make_unique<TkqPDFDictObject>();
  nested->AddInteger("/X", 5);
  target.AddObject("/X", std::move(nested));
  // The merge reads from the dictionary stored under /X while replacing that very value, which
  // leaves /X 5.
  target.Merge(static_cast<TkqPDFDictObject*>(target.GetValueByName("/X")));  // replaces its own source
  EXPECT_EQ(ObjectText(&target), "<</A 1 /B [7] /C 4 /X 5 >>");
}

TEST(PDFArray, ItemsAndInsertion) {
  TkqPDFArrayObject array;
  array.AddInteger(1);
  array.Add(Name("/N"));
  array.Insert(0, Str("(first)"));
  array.Insert(3, Int(9));  // Count appends
  EXPECT_EQ(ObjectText(&array), "[(first) 1 /N 9]");
  // GetItem returns null outside 0 to Count-1 instead of throwing.
  for (int index : {-1, 4, 5}) EXPECT_EQ(array.GetItem(index), nullptr) << index;

  std::unique_ptr<TkqPDFObject> replaced = array.SetItem(1, Int(2));
  EXPECT_EQ(ObjectText(replaced.get()), "1");
  EXPECT_EQ(ObjectText(&array), "[(first) 2 /N 9]");
}

TEST(PDFObject, IndexesOutsideTheListsRaiseInvalidIndex) {
  TkqPDFArrayObject array;
  array.AddInteger(1);
  array.AddInteger(2);
  TkqPDFDictObject dict;
  dict.AddInteger("/A", 1);
  dict.AddInteger("/B", 2);
  // Each of these operations checks its index and throws EInvalidIndex for -1, for Count and for
  // indexes far beyond it.
  std::vector<std::pair<const char*, std::function<void(int)>>> operations = {
      {"array SetItem", [&](int i) { array.SetItem(i, Int(0)); }},
      {"dict GetKey", [&](int i) { dict.GetKey(i); }},
      {"dict GetValue", [&](int i) { dict.GetValue(i); }},
      {"dict SetValueAt", [&](int i) { dict.SetValueAt(i, Int(0)); }},
      {"dict Delete", [&](int i) { dict.Delete(i); }},
  };
  for (auto& [name, operation] : operations) {
    for (int index : {-1, 2, 1000}) {
      try {
        operation(index);
        ADD_FAILURE() << name << " accepted " << index;
      } catch (const EInvalidIndex& e) {
        EXPECT_STREQ(e.what(), "Index Out Of Bounds!");
      }
    }
  }
  // Insert accepts 0 to Count, so with two items only -1 and 3 throw.
  for (int index : {-1, 3}) EXPECT_THROW(array.Insert(index, Int(0)), EInvalidIndex) << index;
  // Refused operations leave both containers as they were.
  EXPECT_EQ(ObjectText(&array), "[1 2]");
  EXPECT_EQ(ObjectText(&dict), "<</A 1 /B 2 >>");
}

TEST(PDFString, ContentAndDecodedContent) {
  struct Case {
    const char* value;
    bool isHex;
    const char* content;
    std::string decoded;
  } cases[] = {
      {"(abc)", false, "abc", "abc"},
      {"(a\\)b)", false, "a\\)b", "a\\)b"},  // no escape processing
      {"<616263>", true, "616263", "abc"},
      {"<61 62\n63>", true, "61 62\n63", "abc"},
      {"<FEFF00410042>", true, "FEFF00410042", "AB"},
      {"<feff 00e9>", true, "feff 00e9", "\xE9"},  // UTF-16 text in the ANSI code page
      {"<FEFF4E2D>", true, "FEFF4E2D", "?"},       // a character it cannot hold
      {"<>", true, "", ""},
      {"()", false, "", ""},
      {"(", false, "", ""},
      {"", false, "", ""},
  };
  // GetContent strips the delimiters without handling escapes. For hex strings, GetDecodedContent
  // skips whitespace and decodes digit pairs; a leading FEFF marks UTF-16 text, which is converted
  // to the ANSI code page with ? for characters it cannot hold.
  for (const Case& c : cases) {
    TkqPDFStringObject s(c.value);
    s.IsHex = c.isHex;
    EXPECT_EQ(s.GetContent(), c.content) << c.value;
    EXPECT_EQ(s.GetDecodedContent(), c.decoded) << c.value;
  }
}

TEST(PDFName, BareName) {
  // Only a leading slash is removed; a name without one is returned whole.
  EXPECT_EQ(TkqPDFNameObject("/Type").GetBareName(), "Type");
  EXPECT_EQ(TkqPDFNameObject("/").GetBareName(), "");
  EXPECT_EQ(TkqPDFNameObject("NoSlash").GetBareName(), "NoSlash");
}

TEST(PDFIndirectObject, CountsAndValueReplacement) {
  TkqPDFIndirectObject plain(101, Int(1), 5, 2);
  TkqPDFIndirectObject referenced(101, Int(1), 5, 2, true);
  // With the last argument true the count starts at 1; without it the count is 0.
  EXPECT_EQ(plain.RefCount, 0);
  EXPECT_EQ(referenced.RefCount, 1);
  referenced.IncRefCount();
  referenced.IncRefCount();
  referenced.DecRefCount();
  // 1 + 2 - 1 gives 2, and the copy keeps that count.
  EXPECT_EQ(referenced.Clone()->RefCount, 2);

  // SetObj hands back the previous value.
  std::unique_ptr<TkqPDFObject> old = plain.SetObj(Name("/New"));
  EXPECT_EQ(ObjectText(old.get()), "1");
  EXPECT_EQ(ObjectText(&plain), "101:5 2 obj /New endobj#0");
}

// A source that hands out a name per offset and counts its reads; it fails
// while `failing` is set.
class CountingSource : public TkqPDFObjectSource {
 public:
  int reads = 0;
  bool failing = false;
  std::unique_ptr<TkqPDFObject> ReadObjectAt(std::int64_t offset) override {
    // The failure is thrown before counting, so reads counts only successful reads.
    if (failing) throw qf::Exception("cannot read");
    ++reads;
    return Name("/At" + std::to_string(offset));
  }
};

// A packed value is read once, when first asked for, and then stays put;
// copies share the source without reading; replacing a packed value hands
// back what was there; a failed read leaves the object packed.
TEST(PDFIndirectObject, PackedValueIsReadOnceWhenAskedFor) {
  auto source = std::make_shared<CountingSource>();
  TkqPDFIndirectObject object(101, Int(1), 5, 0);
  // After packing at offset 7, the value comes from the source rather than from the Int(1).
  object.Pack(source, 7);
  EXPECT_TRUE(object.IsPacked());
  EXPECT_EQ(source->reads, 0);

  // The copy is still packed and shares the source, so copying reads nothing.
  std::unique_ptr<TkqPDFIndirectObject> copy = object.Clone();
  EXPECT_TRUE(copy->IsPacked());
  EXPECT_EQ(source->reads, 0);

  TkqPDFObject* value = object.Obj();
  EXPECT_FALSE(object.IsPacked());
  // A second Obj returns the same object without reading again.
  EXPECT_EQ(object.Obj(), value);
  EXPECT_EQ(ObjectText(value), "/At7");
  EXPECT_EQ(source->reads, 1);
  // Printing the copy makes its own read, which brings the count to 2.
  EXPECT_EQ(ObjectText(copy.get()), "101:5 0 obj /At7 endobj#0");
  EXPECT_EQ(source->reads, 2);

  TkqPDFIndirectObject replaced(101, Int(1), 6, 0);
  replaced.Pack(source, 9);
  // The old value handed back is the one read from offset 9.
  EXPECT_EQ(ObjectText(replaced.SetObj(Int(2)).get()), "/At9");
  EXPECT_FALSE(replaced.IsPacked());
  EXPECT_EQ(ObjectText(replaced.Obj()), "2");

  TkqPDFIndirectObject failed(101, Int(1), 7, 0);
  failed.Pack(source, 3);
  source->failing = true;
  // A throwing source leaves the object packed, so a later Obj can try again.
  EXPECT_THROW(failed.Obj(), qf::Exception);
  EXPECT_TRUE(failed.IsPacked());
  source->failing = false;
  EXPECT_EQ(ObjectText(failed.Obj()), "/At3");
}

// Packing without a source, or at an offset a packed object cannot hold,
// keeps the value.
TEST(PDFIndirectObject, PackingThatCannotBeReadBackKeepsTheValue) {
  auto source = std::make_shared<CountingSource>();
  // For both offsets, packing leaves the object unpacked and holding its own value.
  for (std::int64_t offset : {std::int64_t{-1}, std::int64_t{1} << 31}) {
    TkqPDFIndirectObject object(101, Int(4), 5, 0);
    object.Pack(source, offset);
    EXPECT_FALSE(object.IsPacked()) << offset;
    EXPECT_EQ(ObjectText(object.Obj()), "4") << offset;
  }
  TkqPDFIndirectObject object(101, Int(4), 5, 0);
  object.Pack(nullptr, 0);
  EXPECT_FALSE(object.IsPacked());
  // None of these attempts read from the source.
  EXPECT_EQ(source->reads, 0);
}

}  // namespace
