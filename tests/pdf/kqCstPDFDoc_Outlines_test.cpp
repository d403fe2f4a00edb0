// Named destinations, destinations and actions, and the outline tree of the
// document component.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFUtils.h"
#include "tests/pdf/LoadedDocument.h"
#include "tests/support/Outcome.h"

namespace {

using qf::testutil::MessageOf;
using testpdf::LoadedDocument;
using testpdf::PdfBuilder;

// The object number of the page a destination array names; 0 for anything
// else, -1 for nil.
int TargetPage(const TkqPDFObject* destination) {
  // A null destination gives -1, so a failed lookup stays distinct from a destination that exists
  // but is not an array, which gives 0; an array whose first item is not an indirect reference
  // also gives 0.
  if (destination == nullptr) return -1;
  const auto* array = dynamic_cast<const TkqPDFArrayObject*>(destination);
  const auto* page = array ? dynamic_cast<const TkqPDFIndirectReference*>(array->GetItem(0)) : nullptr;
  return page ? page->ObjectNumber : 0;
}

// This overload takes the owning result of ResolveDestination, so that result can be checked
// without unwrapping it first.
int TargetPage(const std::unique_ptr<TkqPDFObject>& destination) { return TargetPage(destination.get()); }

std::string Title(const TkqPDFOutline& item) {
  // The result is empty when the item's object is not a dictionary or /Title is missing or not a
  // string, so a broken item never matches an expected title.
  const auto* dict = dynamic_cast<const TkqPDFDictObject*>(item.Obj());
  const auto* title = dict ? dynamic_cast<const TkqPDFStringObject*>(dict->GetValueByName("/Title")) : nullptr;
  return title ? title->GetContent() : "";
}

// --- Named destinations

TEST(NamedDestinations, DestsDictionaryAndNameTreeSortedForLookup) {
  PdfBuilder pdf;
  // Pages 10, 11, 12. /Dests in file order, not sorted; the name tree has a
  // kid list, leaves with odd and foreign entries, and names that /Dests
  // already has.
  testpdf::PagesDocument(
      pdf, 3, [](int i) { return i == 1 ? std::string("/Annots [40 0 R]") : std::string(); },
      "/Dests 20 0 R /Names << /Dests 30 0 R >>");
  // The /Dests values here take three shapes: a direct array (zeta, both), a reference to an array
  // (alpha, resolved through 21), and a dictionary whose /D holds the array (mid).
  pdf.Object(20, "<< /zeta [12 0 R /Fit] /alpha 21 0 R /mid << /D [11 0 R /XYZ 0 0 0] >> /both [10 0 R /Fit] >>");
  pdf.Object(21, "[11 0 R /FitH 5]");
  // The kid list names 31 twice and also names 99, which does not exist; the expected names hold
  // the entries of 31 only once, so the repeated kid and the missing kid are both skipped.
  pdf.Object(30, "<< /Kids [31 0 R 32 0 R 31 0 R 99 0 R] >>");
  pdf.Object(31, "<< /Names [(tree.b) [12 0 R /Fit] (tree.a) 33 0 R (both) [12 0 R /Fit]] >>");
  // /notakey is a name where a string key belongs, so it and its value are dropped; (tree.d)
  // points at missing 98 and (tree.e) is null, yet both names are kept; the trailing (dangling)
  // has no value and is dropped.
  pdf.Object(32, "<< /Names [(tree.c) 34 0 R /notakey [10 0 R /Fit] (tree.d) 98 0 R (tree.e) null (dangling)] >>");
  pdf.Object(33, "<< /D [10 0 R /Fit] >>");
  // This is a dictionary without /D, so tree.c is kept as a name but its value is not an array,
  // and TargetPage gives 0.
  pdf.Object(34, "<< /S /GoTo >>");
  // A link whose destination is named: replaced while the annotations are
  // read, which is after /Dests and before the name tree.
  pdf.Object(40, "<< /Type /Annot /Subtype /Link /Dest /alpha /A << /S /GoTo /D (tree.a) >> >>");
  pdf.XRefTable("/Size 41 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  const TkqCustomPDFDocument& doc = *loaded.doc;

  std::vector<std::string> names;
  // The expected list is in sorted name order, not file order, and equal names are kept side by
  // side: "both" appears once from /Dests and once from the name tree.
  for (const auto& d : doc.Destinations) names.push_back(d.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "both", "both", "mid", "tree.a", "tree.b", "tree.c", "tree.d",
                                             "tree.e", "zeta"}));
  struct Case {
    const char* name;
    int page;  // -1: not found, 0: not an array
  } cases[] = {
      {"alpha", 11},  {"zeta", 12},     {"mid", 11},     {"both", 10},  // /Dests comes first among equals
      {"tree.a", 10}, {"tree.b", 12},   {"tree.c", 0},   {"tree.d", 0},
      {"tree.e", 0},  {"dangling", -1}, {"notakey", -1}, {"missing", -1},
  };
  // Each case maps FindDestination's result through TargetPage; the streamed name shows which case
  // failed.
  for (const Case& c : cases) EXPECT_EQ(TargetPage(doc.FindDestination(c.name)), c.page) << c.name;

  const TkqPDFDictObject* link = dynamic_cast<TkqPDFDictObject*>(loaded.Stored(40)->Obj());
  // The link's /Dest held the name /alpha, and it now holds the array from object 21, so it points
  // at page 11.
  EXPECT_EQ(TargetPage(link->GetValueByName("/Dest")), 11);
  const auto* action = dynamic_cast<const TkqPDFDictObject*>(link->GetValueByName("/A"));
  EXPECT_TRUE(action->GetValueByName("/D")->IsString());  // the name tree was not read yet
}

// Each case builds a one-page document whose catalog carries the bad entry; object 20 is the
// target of a reference where a case needs one, and null otherwise.
TEST(NamedDestinations, WrongKindsEndTheLoad) {
  struct Case {
    const char* name;
    std::string catalog;
    std::string extra;  // object 20
  } cases[] = {
      {"a /Dests value that is a number", "/Dests << /a 5 >>", "null"},
      {"a /Dests value that leads to a string", "/Dests << /a 20 0 R >>", "(x)"},
      {"a name-tree value that is a name", "/Names << /Dests << /Names [(a) /b] >> >>", "null"},
      {"a /Dests tree that is a number", "/Names << /Dests 5 >>", "null"},
      {"a /Dests tree that leads to an array", "/Names << /Dests 20 0 R >>", "[1]"},
  };
  for (const Case& c : cases) {
    PdfBuilder pdf;
    testpdf::PagesDocument(
        pdf, 1, [](int) { return std::string(); }, c.catalog);
    pdf.Object(20, c.extra);
    pdf.XRefTable("/Size 21 /Root 1 0 R");
    LoadedDocument loaded;
    // The bad entry must end the load with this message rather than be skipped.
    EXPECT_EQ(MessageOf([&] { loaded.Load(pdf, "dests"); }), "Unexpected PDF object encountered") << c.name;
  }
}

TEST(NamedDestinations, NameTreeLoopsAndDepth) {
  PdfBuilder pdf;
  // The name-tree walk must neither hang on the loop nor overflow on the chain. The only leaf,
  // 400, lies more than 300 levels below the root, past kqMaxTreeDepth, so no name is collected
  // and the load still succeeds.
  testpdf::PagesDocument(
      pdf, 1, [](int) { return std::string(); }, "/Names << /Dests 20 0 R >>");
  // 20 -> 21 -> 20 (a loop), and a chain of 300 nodes under 21.
  pdf.Object(20, "<< /Kids [21 0 R] >>");
  pdf.Object(21, "<< /Kids [20 0 R 21 0 R 100 0 R] >>");
  // Nodes 100 through 399 each have one kid, the next node, and the chain ends at leaf 400.
  for (int n = 100; n < 400; ++n) pdf.Object(n, "<< /Kids [" + std::to_string(n + 1) + " 0 R] >>");
  pdf.Object(400, "<< /Names [(deep) [10 0 R /Fit]] >>");
  pdf.XRefTable("/Size 401 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf, "nametree"));
  EXPECT_TRUE(loaded.doc->Destinations.empty());
}

// --- Destinations and actions

TEST(Destinations, ResolveDestination) {
  PdfBuilder pdf;
  testpdf::PagesDocument(
      pdf, 1, [](int) { return std::string(); }, "/Dests << /here [10 0 R /Fit] >>");
  pdf.XRefTable("/Size 11 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  // A string (written with parentheses) and a name (written with a slash) that carry the same text
  // both find "here" and resolve to page 10.
  EXPECT_EQ(TargetPage(doc.ResolveDestination(std::make_unique<TkqPDFStringObject>("(here)").get())), 10);
  EXPECT_EQ(TargetPage(doc.ResolveDestination(std::make_unique<TkqPDFNameObject>("/here").get())), 10);
  auto array = std::make_unique<TkqPDFArrayObject>();
  array->Add(std::make_unique<TkqPDFIndirectReference>(doc.DocNumber, 7, 0));
  // An array comes back with its content unchanged: object 7 does not exist, yet its reference
  // still gives 7.
  EXPECT_EQ(TargetPage(doc.ResolveDestination(array.get())), 7);
  // Not found: the object itself (a copy).
  auto unknown = doc.ResolveDestination(std::make_unique<TkqPDFNameObject>("/elsewhere").get());
  ASSERT_TRUE(unknown && unknown->IsName());
  EXPECT_EQ(static_cast<TkqPDFNameObject*>(unknown.get())->Value, "/elsewhere");
  // Any other kind of object, and null as well, throws the generic "Unexpected Error".
  EXPECT_EQ(MessageOf([&] { doc.ResolveDestination(std::make_unique<TkqPDFIntegerObject>(3).get()); }),
            "Unexpected Error");
  EXPECT_EQ(MessageOf([&] { doc.ResolveDestination(nullptr); }), "Unexpected Error");
}

// --- Outlines

TEST(Outlines, TreeWithTitlesDestinationsAndActions) {
  PdfBuilder pdf;
  testpdf::PagesDocument(
      pdf, 2, [](int) { return std::string(); }, "/Outlines 20 0 R /Dests << /two [11 0 R /Fit] >>");
  // The root claims /Count 3, but the loader counts the items it reads and ignores this value (see
  // OutlineCount below).
  pdf.Object(20, "<< /Type /Outlines /First 21 0 R /Last 23 0 R /Count 3 >>");
  pdf.Object(21, "<< /Title (One) /Parent 20 0 R /Next 22 0 R /Dest [10 0 R /Fit] >>");
  // Item 22 takes its title from object 30 and names its destination /two; its negative /Count
  // marks it as collapsed.
  pdf.Object(22,
             "<< /Title 30 0 R /Parent 20 0 R /Prev 21 0 R /Next 23 0 R /First 24 0 R /Last 25 0 R /Count -2 "
             "/Dest /two >>");
  // Item 23's action sits behind a reference, and that action's /D is itself a reference to a
  // string, so two levels have to be followed.
  pdf.Object(23, "<< /Title (Three) /Parent 20 0 R /Prev 22 0 R /A 31 0 R >>");
  pdf.Object(24, "<< /Title (Two.a) /Parent 22 0 R /Next 25 0 R /A << /S /GoTo /D (two) >> >>");
  pdf.Object(25, "<< /Title (Two.b) /Parent 22 0 R /Prev 24 0 R /A << /S /URI /URI (https://example.org) >> >>");
  pdf.Object(30, "(Two)");
  pdf.Object(31, "<< /S /GoTo /D 32 0 R >>");
  pdf.Object(32, "(two)");
  pdf.XRefTable("/Size 33 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  const TkqCustomPDFDocument& doc = *loaded.doc;

  const TkqPDFOutline* root = doc.Outlines.get();
  ASSERT_NE(root, nullptr);
  // The count is six: the root plus the five items 21 to 25.
  EXPECT_EQ(doc.OutlineCount, 6);
  EXPECT_EQ(root->ObjectNumber, 20);
  EXPECT_EQ(root->Document, &doc);
  EXPECT_EQ(root->Pages, &doc.Pages);
  const TkqPDFOutline* one = root->First.get();
  ASSERT_NE(one, nullptr);
  const TkqPDFOutline* two = one->Next.get();
  ASSERT_NE(two, nullptr);
  const TkqPDFOutline* three = two->Next.get();
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->Next, nullptr);
  EXPECT_EQ(Title(*one), "One");
  EXPECT_EQ(Title(*two), "Two");  // a referenced title is put in place
  EXPECT_EQ(Title(*three), "Three");
  EXPECT_TRUE(two->Collapsed);
  EXPECT_FALSE(one->Collapsed);
  EXPECT_EQ(one->Parent, root);
  EXPECT_EQ(two->Prev, one);
  EXPECT_EQ(one->Prev, nullptr);

  const auto* twoDict = dynamic_cast<const TkqPDFDictObject*>(two->Obj());
  EXPECT_EQ(TargetPage(twoDict->GetValueByName("/Dest")), 11);  // a named destination is resolved
  // The links that the tree now holds as pointers are removed from each item's dictionary, so only
  // the content entries are left.
  for (const char* gone : {"/Parent", "/Prev", "/Next", "/First", "/Last", "/Count"}) {
    EXPECT_EQ(twoDict->IndexOf(gone), -1) << gone;
  }
  // The root keeps only its /Type.
  EXPECT_EQ(dynamic_cast<const TkqPDFDictObject*>(root->Obj())->GetCount(), 1);

  const TkqPDFOutline* twoA = two->First.get();
  ASSERT_NE(twoA, nullptr);
  ASSERT_NE(twoA->Next, nullptr);
  EXPECT_EQ(Title(*twoA->Next), "Two.b");
  EXPECT_EQ(twoA->Parent, two);
  EXPECT_EQ(twoA->Next->Prev, twoA);
  auto action = [](const TkqPDFOutline& item) {
    return dynamic_cast<const TkqPDFDictObject*>(
        dynamic_cast<const TkqPDFDictObject*>(item.Obj())->GetValueByName("/A"));
  };
  // The GoTo action's string /D (two) is looked up in /Dests and replaced by the array for page
  // 11.
  EXPECT_EQ(TargetPage(action(*twoA)->GetValueByName("/D")), 11);
  ASSERT_NE(action(*three), nullptr);  // a referenced action is put in place
  // The action at 31 and its /D at 32 are both resolved before the name is looked up.
  EXPECT_EQ(TargetPage(action(*three)->GetValueByName("/D")), 11);
}

TEST(Outlines, LoopsLongChainsAndDepth) {
  // 30,000 siblings, a /Next that comes back, a /First that leads to an
  // ancestor, and a chain of 300 nested children: read and freed without
  // deep recursion, loops ended, depth cut at the limit.
  constexpr int kSiblings = 30000;
  PdfBuilder pdf;
  testpdf::PagesDocument(
      pdf, 1, [](int) { return std::string(); }, "/Outlines 20 0 R");
  pdf.Object(20, "<< /First 100 0 R >>");
  for (int n = 100; n < 100 + kSiblings; ++n) {
    // The last sibling's /Next points back at 100; the walk must stop there instead of going round
    // again.
    std::string next = n + 1 < 100 + kSiblings ? std::to_string(n + 1) : "100";  // the last comes back
    // Sibling 100's /First leads up to the root, making a loop; sibling 101's /First starts the
    // 300-node nested chain 50000 to 50299.
    std::string first = n == 100 ? " /First 20 0 R" : n == 101 ? " /First 50000 0 R" : "";
    pdf.Object(n, "<< /Title (s) /Next " + next + " 0 R" + first + " >>");
  }
  // The last node, 50299, names 50300, which does not exist.
  for (int n = 50000; n < 50300; ++n) pdf.Object(n, "<< /Title (d) /First " + std::to_string(n + 1) + " 0 R >>");
  pdf.XRefTable("/Size 50301 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf, "outlines"));
  const TkqPDFOutline* root = loaded.doc->Outlines.get();
  ASSERT_NE(root, nullptr);
  int siblings = 0;
  // A plain loop over Next; getting exactly kSiblings shows that the returning /Next was cut after
  // one pass.
  for (const TkqPDFOutline* item = root->First.get(); item != nullptr; item = item->Next.get()) ++siblings;
  EXPECT_EQ(siblings, kSiblings);
  EXPECT_EQ(root->First->First, nullptr);  // its /First led back to the root
  int depth = 0;
  // This walks the nested chain under sibling 101 by following First, one level per step.
  for (const TkqPDFOutline* item = root->First->Next->First.get(); item != nullptr; item = item->First.get()) ++depth;
  EXPECT_EQ(depth, kqMaxTreeDepth - 1);  // levels 2 .. 256 below the root
  loaded.doc->Reset();                   // frees the tree
  EXPECT_EQ(loaded.doc->Outlines, nullptr);
  EXPECT_EQ(loaded.doc->OutlineCount, 0);
}

// A bad action or destination ends the load with the generic error, while a title of the wrong
// kind gives the unexpected-object message.
TEST(Outlines, BadActionsAndDestinationsEndTheLoad) {
  struct Case {
    const char* name;
    std::string item;
    const char* message;
  } cases[] = {
      {"an action that is a number", "<< /Title (x) /A 5 >>", "Unexpected Error"},
      {"an action that leads to an array", "<< /Title (x) /A 22 0 R >>", "Unexpected Error"},
      {"a destination that is a number", "<< /Title (x) /Dest 5 >>", "Unexpected Error"},
      {"a title that is a name", "<< /Title /x >>", "Unexpected PDF object encountered"},
  };
  for (const Case& c : cases) {
    PdfBuilder pdf;
    testpdf::PagesDocument(
        pdf, 1, [](int) { return std::string(); }, "/Outlines 20 0 R");
    pdf.Object(20, "<< /First 21 0 R >>");
    pdf.Object(21, c.item);
    // Object 22 is an array, and only the second case reaches it, through /A.
    pdf.Object(22, "[1 2]");
    pdf.XRefTable("/Size 23 /Root 1 0 R");
    LoadedDocument loaded;
    EXPECT_EQ(MessageOf([&] { loaded.Load(pdf, "outline"); }), c.message) << c.name;
  }
}

TEST(Outlines, MissingItemsEndTheirChain) {
  PdfBuilder pdf;
  testpdf::PagesDocument(
      pdf, 1, [](int) { return std::string(); }, "/Outlines 20 0 R");
  pdf.Object(20, "<< /First 21 0 R >>");
  pdf.Object(21, "<< /Title (a) /Next 99 0 R /A 98 0 R /Dest 97 0 R >>");  // none of 97..99 exists
  pdf.XRefTable("/Size 22 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  const TkqPDFOutline* a = loaded.doc->Outlines->First.get();
  ASSERT_NE(a, nullptr);
  // The missing /Next simply ends the sibling chain; it does not fail the load.
  EXPECT_EQ(a->Next, nullptr);
  EXPECT_EQ(Title(*a), "a");
  const auto* dict = dynamic_cast<const TkqPDFDictObject*>(a->Obj());
  // Entries whose targets are missing are removed from the dictionary rather than left pointing at
  // nothing.
  EXPECT_EQ(dict->IndexOf("/A"), -1);
  EXPECT_EQ(dict->IndexOf("/Dest"), -1);
  EXPECT_EQ(loaded.doc->OutlineCount, 3);  // the missing one was counted as read
}

}  // namespace
