// Pages of the document component: the page list, page ranges, page
// geometry, the extraction of one page, deletion and the XMP page count, and
// page trees that lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFUtils.h"
#include "tests/pdf/LoadedDocument.h"
#include "tests/support/Deflate.h"
#include "tests/support/Outcome.h"

namespace {

using qf::testutil::Deflate;
using qf::testutil::MessageOf;
using testpdf::LoadedDocument;
using testpdf::PdfBuilder;

// Page i is `i` points wide, so that its width tells which page it is.
std::string NumberedPage(int i) { return "/MediaBox [0 0 " + std::to_string(i) + " 100]"; }

// The widths of the remaining pages, in order.
std::vector<int> Widths(const TkqCustomPDFDocument& doc) {
  std::vector<int> widths;
  // Pages are numbered from 1, and NumberedPage made each page's MediaBox right edge equal to its
  // original number, so the vector reads back which pages survive, in order.
  for (int n = 1; n <= doc.PageCount(); ++n) widths.push_back(static_cast<int>(doc.GetPageMediaBox(muPoints, n).Right));
  return widths;
}

// --- Page list

TEST(PageList, PackKeepsOrderFromEitherSide) {
  // Removals near the front, near the back, scattered, and a long run of
  // page 1 removals, each checked against a plain vector.
  std::vector<TkqPDFIndirectObject> objects;
  // Reserving first keeps the addresses handed to the list valid; a reallocation during
  // emplace_back would leave them dangling.
  objects.reserve(300);
  for (int i = 0; i < 300; ++i) objects.emplace_back(1, nullptr, i + 1, 0);
  TkqPageList list;
  std::vector<TkqPDFIndirectObject*> model;
  for (auto& o : objects) {
    list.Add(&o);
    model.push_back(&o);
  }
  const std::vector<std::vector<int>> removals = {{0}, {0, 1}, {290}, {5, 100, 200}, {0}, {40}, {280, 281, 282}};
  // All the indexes in one group are blanked before a single Pack, so they refer to positions in
  // the list as it stood before that group; the model does the same with erase/remove.
  auto remove = [&](const std::vector<int>& indexes) {
    for (int i : indexes) {
      list.Put(i, nullptr);
      model[static_cast<std::size_t>(i)] = nullptr;
    }
    list.Pack();
    model.erase(std::remove(model.begin(), model.end(), nullptr), model.end());
    ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
    // Both indexed access and iteration are checked against the model, so the count, each slot and
    // the begin/end range have to agree.
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list[i], model[static_cast<std::size_t>(i)]) << i;
    ASSERT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end()));
  };
  for (const auto& r : removals) remove(r);
  while (list.Count() > 1) remove({0});
  remove({0});
  EXPECT_EQ(list.Count(), 0);
  // Packing an empty list must not fail.
  list.Pack();  // nothing to do
  // Reading from an empty list throws, and the message carries the bad index.
  EXPECT_EQ(MessageOf([&] { list.Items(0); }), "List index out of bounds (0)");
}

// --- Page ranges

TEST(PageRanges, NumbersInTheOrderWritten) {
  auto range = [](int from, int to) {
    std::vector<int> pages(static_cast<std::size_t>(to - from + 1));
    std::iota(pages.begin(), pages.end(), from);
    return pages;
  };
  auto join = [](std::vector<std::vector<int>> parts) {
    std::vector<int> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* text;
    std::vector<int> pages;
  } cases[] = {
      {"1,3,5-12", join({{1, 3}, range(5, 12)})},
      {"5-", range(5, 20)},
      {"-3", range(1, 3)},
      {"", range(1, 20)},
      {"1 3", {1, 3}},
      {"1 - 3", join({{1}, range(1, 20), {3}})},  // three items: 1, the whole document, 3
      {"\"2 - 4\"", range(2, 4)},                 // one quoted item
      {"3,3,1", {3, 3, 1}},
      {" 7 ", {7}},
      {"20-20", {20}},
  };
  // The document has 20 pages. Items are split on commas or spaces; "5-" runs to the last page and
  // "-3" starts at page 1; an empty text means every page; order and repeats are kept as written.
  for (const Case& c : cases) EXPECT_EQ(TkqCustomPDFDocument::ParsePageRange(c.text, 20), c.pages) << c.text;
}

TEST(PageRanges, Errors) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"12-5", "Invalid page range (12-5)"}, {"0", "Invalid page number (0)"},
      {"x", "Invalid page range (x)"},       {"1,x", "Invalid page range (1,x)"},
      {"a-3", "Invalid page range (a-3)"},   {"2,5-21", "Invalid page range (5-21)"},
      {"21", "Invalid page number (21)"},    {"0-3", "Invalid page range (0-3)"},
      {"1--3", "Invalid page range (1--3)"}, {"1,,2", "Invalid page range (1,,2)"},
  };
  for (const Case& c : cases) {
    // A range past the page count names only that item, as "2,5-21" gives "(5-21)"; text that does
    // not parse names the whole input, as with "1,x"; a single number outside 1..20 gets the
    // page-number message.
    EXPECT_EQ(MessageOf([&] { TkqCustomPDFDocument::ParsePageRange(c.text, 20); }), c.message) << c.text;
  }
  // A document without pages has no range at all.
  EXPECT_EQ(MessageOf([] { TkqCustomPDFDocument::ParsePageRange("", 0); }), "Invalid page range (1-0)");
}

// --- Geometry

TEST(PageGeometry, BoxesRotationAndUnits) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // The root gives Letter-like defaults, but page 4 sits under node 3, whose own box and rotation
  // are nearer and take precedence.
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 10 0 R 11 0 R 12 0 R] /Count 6 /MediaBox [0 0 612 792] >>");
  pdf.Object(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /MediaBox [0 0 595 842] /Rotate 90 >>");
  pdf.Object(4, "<< /Type /Page /Parent 3 0 R >>");
  // Own crop box, a box written larger corner first, a rotation past 360.
  pdf.Object(10, "<< /Type /Page /Parent 2 0 R /CropBox [10 20 110 220] /Rotate 450 >>");
  // Page 3's corners are not put in order, so its size comes out negative: 0 - 612 and 0 - 792.
  pdf.Object(11, "<< /Type /Page /Parent 2 0 R /MediaBox [612 792 0 0] /Rotate -90 >>");
  // A box and its numbers given as references.
  pdf.Object(12, "<< /Type /Page /Parent 2 0 R /MediaBox 13 0 R /Rotate 14 0 R >>");
  // The box's third number is a reference to 72, and the page's rotation comes from object 14, so
  // both the array and the numbers inside it have to be resolved.
  pdf.Object(13, "[0 0 15 0 R 144.5]");
  pdf.Object(14, "180");
  pdf.Object(15, "72");
  pdf.XRefTable("/Size 16 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  ASSERT_EQ(doc.PageCount(), 4);

  struct Case {
    int page;
    TkqPageRect media, rect;
    TkqPageSize size;
    int rotation;
  } cases[] = {
      {1, {0, 0, 595, 842}, {0, 0, 595, 842}, {595, 842}, 90},  // the nearest ancestor's box and rotation
      {2, {0, 0, 612, 792}, {10, 20, 110, 220}, {100, 200}, 450},
      {3, {612, 792, 0, 0}, {612, 792, 0, 0}, {-612, -792}, -90},
      {4, {0, 0, 72, 144.5}, {0, 0, 72, 144.5}, {72, 144.5}, 180},
  };
  for (const Case& c : cases) {
    const TkqPageRect media = doc.GetPageMediaBox(muPoints, c.page);
    const TkqPageRect rect = doc.GetPageRect(c.page, muPoints);
    const TkqPageSize size = doc.GetPageSize(c.page, muPoints);
    EXPECT_EQ(std::vector<double>({media.Left, media.Bottom, media.Right, media.Top}),
              std::vector<double>({c.media.Left, c.media.Bottom, c.media.Right, c.media.Top}))
        << c.page;
    EXPECT_EQ(std::vector<double>({rect.Left, rect.Bottom, rect.Right, rect.Top}),
              std::vector<double>({c.rect.Left, c.rect.Bottom, c.rect.Right, c.rect.Top}))
        << c.page;
    EXPECT_EQ(size.Width, c.size.Width) << c.page;
    EXPECT_EQ(size.Height, c.size.Height) << c.page;
    EXPECT_EQ(doc.GetPageRotation(c.page), c.rotation) << c.page;
  }
  // Unit checks on the 72 by 144.5 page: 72 points is one inch, and at 96 pixels per inch it is 96
  // pixels; crop left 10 points at 20 twips per point is 200.
  EXPECT_DOUBLE_EQ(doc.GetPageSize(4, muInches).Width, 1);
  EXPECT_DOUBLE_EQ(doc.GetPageMediaBox(muPixels, 4).Right, 96);
  EXPECT_DOUBLE_EQ(doc.GetPageRect(2, muTwips).Left, 200);

  // Rotation and media box check the page number and report it as given.
  EXPECT_EQ(MessageOf([&] { doc.GetPageRotation(0); }), "Invalid page number (0)");
  EXPECT_EQ(MessageOf([&] { doc.GetPageMediaBox(muPoints, 5); }), "Invalid page number (5)");
  // The size and the rectangle make no check of their own.
  EXPECT_EQ(MessageOf([&] { doc.GetPageSize(5, muPoints); }), "List index out of bounds (4)");
  // The index in the message is the page number minus one: page 5 gives 4 and page 0 gives -1.
  EXPECT_EQ(MessageOf([&] { doc.GetPageRect(0, muPoints); }), "List index out of bounds (-1)");
}

TEST(PageTree, ObjectsOfOtherGenerationsAreReadAtTheGenerationOfTheirReferences) {
  // An editor that rewrites objects in place raises their generations: the
  // catalog, the tree's nodes and its pages are found at the generation each
  // reference names, and a reference naming another generation finds nothing.
  PdfBuilder pdf;
  // The third argument stores each object at a generation other than 0, and every reference below
  // names the generation it expects.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 1 R >>", 2);
  pdf.Object(2, "<< /Type /Pages /Kids [3 4 R 10 1 R 11 0 R] /Count 3 >>", 1);
  pdf.Object(3, "<< /Type /Pages /Parent 2 1 R /Kids [12 7 R] /Count 1 >>", 4);
  pdf.Object(10, "<< /Type /Page /Parent 2 1 R " + NumberedPage(10) + " >>", 1);
  pdf.Object(11, "<< /Type /Page /Parent 2 1 R " + NumberedPage(11) + " >>", 3);  // the reference says 0
  pdf.Object(12, "<< /Type /Page /Parent 3 4 R " + NumberedPage(12) + " >>", 7);
  pdf.XRefTable("/Size 13 /Root 1 2 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  // Pages come in tree order: 12 through node 3, then 10; page 11 is missing because its reference
  // names generation 0 while it is stored at 3.
  EXPECT_EQ(Widths(*loaded.doc), (std::vector<int>{12, 10}));
}

TEST(PageGeometry, MissingAndMalformedBoxes) {
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, 4, [](int i) {
    const char* bodies[] = {"", "/MediaBox [0 0 10]", "/MediaBox [0 0 (a) 10]", "/MediaBox [0 0 10 10] /CropBox 5"};
    return std::string(bodies[i - 1]);
  });
  pdf.XRefTable("/Size 14 /Root 1 0 R");
  LoadedDocument loaded;
  // Loading succeeds; the broken boxes only throw when a page rectangle is asked for.
  ASSERT_TRUE(loaded.Load(pdf));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  // No box at all: Letter.
  EXPECT_EQ(doc.GetPageMediaBox(muPoints, 1).Top, 792);
  EXPECT_EQ(doc.GetPageSize(1, muPoints).Width, 612);
  EXPECT_EQ(doc.GetPageRotation(1), 0);
  for (int page = 2; page <= 4; ++page) {
    // A box of three numbers, a box with a string in it, and a crop box that is a number all throw
    // EUnexpectedObjectError.
    EXPECT_THROW(doc.GetPageRect(page, muPoints), EUnexpectedObjectError) << page;
  }
}

// --- One page with what it references

TEST(GetPage, ClonesThePageAndWhatItReferencesButNoOtherPage) {
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, 2, [](int i) {
    // Page 1 references contents 20, font 21 and annotation 22; page 2 references nothing.
    return i == 1 ? std::string("/Contents 20 0 R /Resources << /Font << /F1 21 0 R >> >> /Annots [22 0 R]")
                  : std::string();
  });
  pdf.Stream(20, "", "BT /F1 12 Tf (Hi) Tj ET");
  pdf.Object(21, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Loop 23 0 R >>");
  // A link to the other page, and back to this one.
  pdf.Object(22, "<< /Type /Annot /Subtype /Link /P 10 0 R /Dest [11 0 R /Fit] >>");
  // The font reaches 23 through /Loop; 23 names 21 and itself again, which are not cloned twice,
  // and 99, which is missing and skipped.
  pdf.Object(23, "[21 0 R 23 0 R 99 0 R]");  // a cycle and a missing object
  pdf.XRefTable("/Size 24 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  TkqCustomPDFDocument& doc = *loaded.doc;

  std::unique_ptr<TkqPageObjectList> list = doc.GetPage(1);
  std::vector<int> numbers;
  for (int i = 0; i < list->Count(); ++i) {
    const TkqPDFIndirectObject* obj = list->GetObject(i);
    // Each entry's ID is the key built from the document number, object number and generation of
    // its object.
    EXPECT_EQ(list->GetID(i), MakeObjectKey(doc.DocNumber, obj->ObjectNumber, obj->Generation));
    EXPECT_NE(obj, loaded.Stored(obj->ObjectNumber)) << "a clone, not the stored object";
    numbers.push_back(obj->ObjectNumber);
  }
  // Depth first in the order of the page's entries.
  EXPECT_EQ(numbers, (std::vector<int>{10, 20, 21, 23, 22}));
  // The annotation's /P back to page 10 and its /Dest to page 11 add nothing: 10 is already listed
  // and other pages are never pulled in. Page 2 has no references, so its list holds only itself.
  EXPECT_EQ(doc.GetPage(2)->Count(), 1);
  EXPECT_EQ(MessageOf([&] { doc.GetPage(3); }), "Invalid page number (3)");
}

// --- Deletion

TEST(DeletePages, RangesRemoveThePagesNumberedBeforeTheCall) {
  struct Case {
    int pages;
    const char* range;
    std::vector<int> left;
    const char* message;
  } cases[] = {
      {3, "1", {2, 3}, "1 pages deleted"},
      {4, "1,3", {2, 4}, "2 pages deleted"},
      {4, "3,1", {2, 4}, "2 pages deleted"},
      {5, "2,2", {1, 3, 4, 5}, "1 pages deleted"},  // a page listed twice goes once
      {5, "-2,4-", {3}, "4 pages deleted"},
      {3, "", {}, "3 pages deleted"},
  };
  for (const Case& c : cases) {
    PdfBuilder pdf;
    testpdf::PagesDocument(pdf, c.pages, NumberedPage);
    pdf.XRefTable("/Size " + std::to_string(10 + c.pages) + " /Root 1 0 R");
    LoadedDocument loaded;
    ASSERT_TRUE(loaded.Load(pdf));
    std::vector<std::string> messages;
    // The handler is set after loading, so only the messages from DeletePages are collected.
    loaded.doc->OnStatusMessage = [&](TkqCustomPDFDocument*, const std::string& m) { messages.push_back(m); };
    // The numbers refer to the pages as numbered before the call, so "1,3" and "3,1" remove the
    // same two pages; in "-2,4-" of five, pages 1, 2, 4 and 5 go.
    loaded.doc->DeletePages(c.range);
    EXPECT_EQ(Widths(*loaded.doc), c.left) << c.range;
    // Exactly one message is sent, counting distinct pages: "2,2" reports 1.
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.range;
  }
}

TEST(DeletePages, ARangeErrorChangesNothing) {
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, 3, NumberedPage);
  pdf.XRefTable("/Size 13 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  for (const char* range : {"1,4", "2,x", "3-1"}) {
    // The whole range is checked before anything is removed: in "1,4" page 1 is valid, but it
    // stays because page 4 is out of range.
    EXPECT_THROW(loaded.doc->DeletePages(range), EInvalidPageError) << range;
    EXPECT_EQ(Widths(*loaded.doc), (std::vector<int>{1, 2, 3})) << range;
  }
}

TEST(DeletePages, OneAtATimeFromAnyPlaceKeepsTheRestInOrder) {
  // The converter's loop deletes page 1 after every page; other callers
  // delete anywhere. Each step is checked against a plain list.
  constexpr int kPages = 40;
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, kPages, NumberedPage);
  pdf.XRefTable("/Size 50 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  std::vector<int> model(kPages);
  std::iota(model.begin(), model.end(), 1);
  const char* steps[] = {"1", "1", "38", "20", "1,2,3", "30-", "10", "1", "5,15,25"};
  for (const char* step : steps) {
    TkqPageNumbers numbers = TkqCustomPDFDocument::ParsePageRange(step, static_cast<int>(model.size()));
    // The model erases in descending order, so each erase leaves the lower positions it still
    // needs unchanged: "1,2,3" erases indexes 2, then 1, then 0.
    std::sort(numbers.rbegin(), numbers.rend());
    for (int n : numbers) model.erase(model.begin() + (n - 1));
    loaded.doc->DeletePages(step);
    ASSERT_EQ(Widths(*loaded.doc), model) << step;
  }
  while (loaded.doc->PageCount() > 0) {
    const int next = model.front();
    // Before each removal, page 1 must be the next surviving original page.
    ASSERT_EQ(loaded.doc->GetPageMediaBox(muPoints, 1).Right, next);
    loaded.doc->DeletePages("1");
    model.erase(model.begin());
  }
  // Once no pages are left, even page 1 is out of range.
  EXPECT_THROW(loaded.doc->DeletePages("1"), EInvalidPageError);
}

TEST(DeletePages, ReferencedObjectsLoseOneCount) {
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, 2, [](int) { return std::string("/Contents 20 0 R /Resources 21 0 R"); });
  pdf.Stream(20, "", "0 0 m");
  pdf.Object(21, "<< /Font << /F1 22 0 R >> >>");
  pdf.Object(22, "<< /Type /Font >>");
  pdf.XRefTable("/Size 23 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  // The counts before deletion are the baseline, since both pages reference the same three
  // objects.
  const int contents = loaded.Stored(20)->RefCount;
  const int resources = loaded.Stored(21)->RefCount;
  const int font = loaded.Stored(22)->RefCount;
  loaded.doc->DeletePages("1");
  EXPECT_EQ(loaded.Stored(20)->RefCount, contents - 1);
  EXPECT_EQ(loaded.Stored(21)->RefCount, resources - 1);
  EXPECT_EQ(loaded.Stored(22)->RefCount, font);  // only what the page names directly
  // The deleted page's own count drops to 0.
  EXPECT_EQ(loaded.Stored(10)->RefCount, 0);
  EXPECT_NE(loaded.Stored(10), nullptr);  // the page object stays in the store
}

// --- XMP page count

struct XmpCase {
  const char* name;
  std::string dict;  // inside of the metadata stream's dictionary
  std::string data;
  // This field holds the whole stream text expected after deleting page 1 of 5, or stays empty
  // when the stream must not change.
  std::string expected;  // the text after deleting page 1 of 5; empty: untouched
};

TEST(DeletePages, XMPPageCountFollowsTheDocument) {
  // The packet header carries a bytes field holding the four-character placeholder 0000, which the
  // rewrite has to update.
  const std::string element =
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' bytes='0000'?><x:xmpmeta><xmpTPg:NPages>5</xmpTPg:NPages>"
      "</x:xmpmeta><?xpacket end='w'?>";
  std::string elementAfter = element;
  elementAfter.replace(elementAfter.find(">5<") + 1, 1, "4");
  // The expected bytes field is the text's length, measured while the placeholder is still in
  // place.
  elementAfter.replace(elementAfter.find("0000"), 4, std::to_string(elementAfter.size()));
  const std::string attribute = "<rdf:Description xmpTPg:NPages=\"5\" dc:format='pdf'/>";
  const std::string unclosed = "<rdf:Description xmpTPg:NPages='5";

  // Every rewritten case is expected to be stored unfiltered; the failing cases (no closing quote,
  // no count, bad deflate data, an unknown or image filter) must leave the bytes untouched.
  const XmpCase cases[] = {
      {"element, plain", "/Type /Metadata /Subtype /XML", element, elementAfter},
      {"element, deflated", "/Type /Metadata /Filter /FlateDecode", Deflate(element), elementAfter},
      {"element, filter list", "/Filter [/ASCIIHexDecode /FlateDecode]", "", elementAfter},
      {"attribute in double quotes", "", attribute, "<rdf:Description xmpTPg:NPages=\"4\" dc:format='pdf'/>"},
      {"attribute without its closing quote", "", unclosed, ""},
      {"no page count", "", "<x:xmpmeta/>", ""},
      {"broken deflate data", "/Filter /FlateDecode", "not deflate data", ""},
      {"unknown filter", "/Filter /NoSuchDecode", element, ""},
      {"image filter", "/Filter /DCTDecode", element, ""},
  };
  for (XmpCase c : cases) {
    // For the filter-list case the deflated element is written as uppercase hex and ended with the
    // '>' end marker, so ASCIIHexDecode and then FlateDecode recover the element.
    if (c.dict.find("ASCIIHex") != std::string::npos) {
      static const char* digits = "0123456789ABCDEF";
      for (unsigned char byte : Deflate(element)) {
        c.data += digits[byte >> 4];
        c.data += digits[byte & 15];
      }
      c.data += ">";
    }
    PdfBuilder pdf;
    testpdf::PagesDocument(pdf, 5, NumberedPage, "/Metadata 30 0 R");
    pdf.Stream(30, c.dict, c.data);
    pdf.XRefTable("/Size 31 /Root 1 0 R");
    LoadedDocument loaded;
    ASSERT_TRUE(loaded.Load(pdf)) << c.name;
    auto* stream = dynamic_cast<TkqPDFStreamObject*>(loaded.Stored(30)->Obj());
    ASSERT_NE(stream, nullptr);
    const std::string before(reinterpret_cast<const char*>(stream->Data()->Memory()),
                             static_cast<std::size_t>(stream->Data()->Size()));

    loaded.doc->DeletePages("1");  // never fails for the metadata's sake
    EXPECT_EQ(loaded.doc->PageCount(), 4) << c.name;
    const std::string after(reinterpret_cast<const char*>(stream->Data()->Memory()),
                            static_cast<std::size_t>(stream->Data()->Size()));
    // In the untouched cases the stored stream must match the bytes read before deletion, byte for
    // byte.
    if (c.expected.empty()) {
      EXPECT_EQ(after, before) << c.name;
      continue;
    }
    EXPECT_EQ(after, c.expected) << c.name;
    // The rewritten stream has no /Filter, and /Length is set to the size of the new text.
    EXPECT_EQ(stream->Dict()->IndexOf("/Filter"), -1) << c.name;
    const auto* length = dynamic_cast<const TkqPDFIntegerObject*>(stream->Dict()->GetValueByName("/Length"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->Value, static_cast<int>(c.expected.size())) << c.name;
    // GetMetadataText reads back the updated stream.
    EXPECT_EQ(loaded.doc->GetMetadataText(), c.expected) << c.name;
  }
}

// --- Page trees that lie

TEST(HostilePageTrees, LoopsWrongKidsAndCountLies) {
  struct Case {
    const char* name;
    std::vector<std::string> objects;  // objects 2, 3, ... (1 is the catalog)
    int pages;
    const char* error = nullptr;  // the load fails with this message
  } cases[] = {
      {"kids that loop back",
       {"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", "<< /Type /Pages /Kids [2 0 R 3 0 R 4 0 R] /Count 9 >>",
        "<< /Type /Page >>"},
       1},
      {"a page listed twice", {"<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>", "<< /Type /Page >>"}, 1},
      {"count that lies", {"<< /Type /Pages /Kids [3 0 R] /Count 1000 >>", "<< /Type /Page >>"}, 1},
      {"kids that are not references",
       {"<< /Type /Pages /Kids [7 (x) << /Type /Page >> 3 0 R] /Count 4 >>", "<< /Type /Page >>"},
       1},
      {"kids that are missing", {"<< /Type /Pages /Kids [3 0 R 77 0 R] /Count 2 >>", "<< /Type /Page >>"}, 1},
      {"kid that is not a dictionary", {"<< /Type /Pages /Kids [3 0 R 4 0 R] >>", "[1 2]", "<< /Type /Page >>"}, 1},
      {"no kids", {"<< /Type /Pages /Count 1 >>"}, 0},
      {"kids not an array", {"<< /Type /Pages /Kids 5 /Count 1 >>"}, 0, "Unexpected PDF object encountered"},
      {"kid that is a font", {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Font >>"}, 0, "Unexpected Error"},
      {"kid without a type",
       {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /MediaBox [0 0 1 1] >>"},
       0,
       "Unexpected Error"},
  };
  for (const Case& c : cases) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The listed objects are numbered from 2 in order, so their references can point at each other
    // by position.
    for (std::size_t i = 0; i < c.objects.size(); ++i) pdf.Object(static_cast<int>(i) + 2, c.objects[i]);
    pdf.XRefTable("/Size " + std::to_string(c.objects.size() + 2) + " /Root 1 0 R");
    LoadedDocument loaded;
    // These cases (kids that are not an array, a kid of the wrong type, a kid without a type) must
    // end the load; every other case loads and counts only the distinct pages it actually finds,
    // whatever /Count says.
    if (c.error != nullptr) {
      EXPECT_EQ(MessageOf([&] { loaded.Load(pdf, "hostile"); }), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(loaded.Load(pdf, "hostile")) << c.name;
    EXPECT_EQ(loaded.doc->PageCount(), c.pages) << c.name;
  }
}

TEST(HostilePageTrees, DeepTreesAreCutAtTheDepthLimit) {
  // A chain of 400 page-tree nodes: the pages below the limit are not read,
  // the one near the top is.
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  constexpr int kDepth = 400;
  for (int n = 2; n < 2 + kDepth; ++n) {
    // Node n lists node n+1 before its own page 1000+n, so a depth-first walk reaches the deepest
    // pages first; node n's box is n wide, and its page inherits that box.
    pdf.Object(n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R " + std::to_string(1000 + n) +
                      " 0 R] /MediaBox [0 0 " + std::to_string(n) + " 10] >>");
    pdf.Object(1000 + n, "<< /Type /Page >>");
  }
  pdf.XRefTable("/Size 1500 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf, "deep"));
  // Exactly kqMaxTreeDepth pages are read, one for each node level within the limit.
  EXPECT_EQ(loaded.doc->PageCount(), kqMaxTreeDepth);
  // Page 1 belongs to the deepest node read, node 2 + kqMaxTreeDepth - 1, and it inherits that
  // node's width.
  EXPECT_EQ(loaded.doc->GetPageMediaBox(muPoints, 1).Right, 2 + kqMaxTreeDepth - 1);  // the deepest read first
}

}  // namespace
