// The document component: lifecycle and units, the cross-reference chain,
// object loading, the page tree and the catalog walk, on small files built
// by the tests.
#include "pdf/kqCstPDFDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/kqPDFUtils.h"
#include "tests/pdf/LoadedDocument.h"
#include "tests/pdf/ObjectText.h"
#include "tests/support/Deflate.h"

namespace {

using qf::testutil::Deflate;
using testpdf::Field;
using testpdf::LoadedDocument;
using testpdf::ObjectText;
using testpdf::PdfBuilder;
using testpdf::XRefLine;

TEST(DocumentLifecycle, DefaultsAndNumbers) {
  TkqCustomPDFDocument doc(nullptr);
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_FALSE(doc.IsLoaded());
  EXPECT_FALSE(doc.IsEncrypted());
  EXPECT_TRUE(doc.IsOwner());
  EXPECT_EQ(doc.PDFVersion, pvPDF14);
  EXPECT_EQ(doc.MeasurementUnit, muPixels);
  EXPECT_TRUE(doc.ShowSetupDialog);
  EXPECT_TRUE(doc.MergeOptions.Contains(moIncludeOutlines));
  EXPECT_TRUE(doc.MergeOptions.Contains(moIncludeFormFields));
  const int number = doc.DocNumber;
  EXPECT_GT(number, 100);
  doc.Reset();
  EXPECT_EQ(doc.DocNumber, number + 1);
  TkqCustomPDFDocument other(nullptr);
  EXPECT_EQ(other.DocNumber, number + 2);
}

TEST(DocumentLifecycle, Units) {
  struct Case {
    TkqMeasurementUnit unit;
    double value, points;
  } cases[] = {
      {muPoints, 10, 10}, {muInches, 1, 72}, {muMM, 10, 28.3464}, {muTwips, 20, 1}, {muPixels, 96, 72},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TkqCustomPDFDocument::UnitToPoints(c.unit, c.value), c.points) << c.unit;
    EXPECT_DOUBLE_EQ(TkqCustomPDFDocument::PointsToUnit(c.unit, c.points), c.value) << c.unit;
  }
}

TEST(DocumentLifecycle, EMailInfoIsCopied) {
  TkqCustomPDFDocument doc(nullptr);
  TkqEMailInfo mine;
  mine.Subject = "Report";
  mine.RecipientList.Add("a@example.org");
  doc.SetEMailInfo(&mine);
  mine.Subject = "changed";
  EXPECT_EQ(doc.EMailInfo().Subject, "Report");
  EXPECT_EQ(doc.EMailInfo().RecipientList.Count(), 1);
}

TEST(DocumentLoad, MinimalFile) {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  pdf.XRefTable("/Size 4 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_TRUE(loaded.doc->IsLoaded());
  EXPECT_FALSE(loaded.doc->IsEncrypted());
  EXPECT_EQ(loaded.doc->PageCount(), 1);
  EXPECT_EQ(loaded.doc->PDFVersion, pvPDF14);
  EXPECT_EQ(loaded.doc->ObjectStore->LastObjectNumber, 3);
}

TEST(DocumentLoad, FileNames) {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  pdf.XRefTable("/Size 4 /Root 1 0 R");
  qf::testutil::TempFolder folder;
  std::string path = folder.Write("noext.pdf", pdf.str());
  std::string stem = path.substr(0, path.size() - 4);  // without ".pdf"
  TkqCustomPDFDocument doc(nullptr);
  EXPECT_TRUE(doc.LoadFromFile(stem));
  EXPECT_EQ(doc.WorkFileName, path);
  std::remove(path.c_str());

  try {
    doc.LoadFromFile(stem);
    FAIL();
  } catch (const EFileNotFound& e) {
    EXPECT_EQ(e.Message(), path + " File Not Found");
  }
}

TEST(DocumentLoad, LoadingTwiceStartsAfresh) {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  pdf.XRefTable("/Size 4 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  const int first = loaded.doc->DocNumber;
  ASSERT_TRUE(loaded.doc->LoadFromFile(loaded.path));
  EXPECT_GT(loaded.doc->DocNumber, first);
  EXPECT_EQ(loaded.doc->PageCount(), 1);
}

// Three classic sections chained by /Prev: the newest in-use entry of a
// number wins, and a free entry never removes an older in-use one.
TEST(CrossReference, UpdatesChainedByPrev) {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  pdf.Object(5, "100");
  pdf.Object(6, "600");
  const std::int64_t oldest = pdf.XRefTable("/Size 7 /Root 1 0 R");
  pdf.Object(5, "200");
  const std::int64_t middle = pdf.XRefTable("/Size 7 /Root 1 0 R /Prev " + std::to_string(oldest));
  pdf.Object(5, "900");
  std::vector<testpdf::XRefEntry> newest = pdf.NewEntries();
  newest.push_back({6, 0, 1, 'f'});
  pdf.XRefTable("/Size 7 /Root 1 0 R /Prev " + std::to_string(middle), newest);
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(loaded.doc->GetObjectOffset(5), pdf.Offset(5));
  EXPECT_EQ(loaded.doc->GetObjectOffset(6), pdf.Offset(6));
}

TEST(CrossReference, ZeroCountEndsTheSection) {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  pdf.Object(7, "7");
  const std::int64_t at = pdf.Size();
  std::string table = "xref\n0 4\n" + XRefLine(0, 65535, 'f');
  for (int n = 1; n <= 3; ++n) table += XRefLine(pdf.Offset(n));
  table += "5 0\n7 1\n" + XRefLine(pdf.Offset(7));
  pdf.Raw(table + "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(loaded.doc->GetObjectOffset(3), pdf.Offset(3));
  EXPECT_EQ(loaded.doc->GetObjectOffset(7), 0);
}

TEST(CrossReference, StreamWithIndexAndWidths) {
  PdfBuilder pdf("%PDF-1.5\n");
  testpdf::MinimalDocument(pdf);
  pdf.Object(10, "10");
  pdf.Object(11, "11");
  std::string rows;
  rows += Field(0, 1) + Field(0, 2) + Field(0, 1);
  for (int n = 1; n <= 2; ++n) rows += Field(1, 1) + Field(pdf.Offset(n), 2) + Field(0, 1);
  for (int n : {10, 11}) rows += Field(1, 1) + Field(pdf.Offset(n), 2) + Field(0, 1);
  // Entries for objects 0, 1, 2, 10 and 11; the page (3) has none, so it is
  // skipped as a kid that cannot be read.
  pdf.XRefStream(12, "/Size 13 /Root 1 0 R /W [1 2 1] /Index [0 3 10 2]", rows);
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(loaded.doc->PageCount(), 0);
  EXPECT_EQ(loaded.doc->GetObjectOffset(1), pdf.Offset(1));
  EXPECT_EQ(loaded.doc->GetObjectOffset(10), pdf.Offset(10));
  EXPECT_EQ(loaded.doc->GetObjectOffset(11), pdf.Offset(11));
  EXPECT_EQ(loaded.doc->GetObjectOffset(3), 0);
}

TEST(CrossReference, PredictedStreamRows) {
  PdfBuilder pdf("%PDF-1.5\n");
  testpdf::MinimalDocument(pdf);
  // Rows of 4 bytes (W [1 2 1]), each tagged 2 (Up): each byte is the
  // difference to the byte above.
  std::vector<std::string> plain;
  plain.push_back(Field(0, 1) + Field(0, 2) + Field(255, 1));
  for (int n = 1; n <= 3; ++n) plain.push_back(Field(1, 1) + Field(pdf.Offset(n), 2) + Field(0, 1));
  std::string predicted, above(4, '\0');
  for (const std::string& row : plain) {
    predicted += '\x02';
    for (int i = 0; i < 4; ++i) predicted += static_cast<char>(row[i] - above[i]);
    above = row;
  }
  pdf.XRefStream(4, "/Size 5 /Root 1 0 R /W [1 2 1] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>",
                 Deflate(predicted));
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(loaded.doc->PageCount(), 1);
  EXPECT_EQ(loaded.doc->GetObjectOffset(3), pdf.Offset(3));
}

TEST(CrossReference, HybridStreamNeedsPrev) {
  // A table whose trailer names an /XRefStm without /Prev: the stream is not
  // read, so object 5, listed only there, has no offset.
  PdfBuilder pdf("%PDF-1.5\n");
  testpdf::MinimalDocument(pdf);
  pdf.Object(5, "55");
  const std::int64_t streamAt = pdf.Size();
  pdf.Stream(6, "/Type /XRef /Size 7 /W [1 2 1] /Index [5 1]", Field(1, 1) + Field(pdf.Offset(5), 2) + Field(0, 1));
  std::vector<testpdf::XRefEntry> entries;
  for (int n = 1; n <= 3; ++n) entries.push_back({n, pdf.Offset(n)});
  pdf.XRefTable("/Size 7 /Root 1 0 R /XRefStm " + std::to_string(streamAt), entries);
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(loaded.doc->GetObjectOffset(5), 0);
}

// Offsets that land on the white space or comment just before what they
// name: the startxref of a table and of a stream, a /Prev, and the objects'
// own offsets. Each file opens with every object where it is.
TEST(CrossReference, OffsetsBeforeTheKeywordLookPastWhiteSpace) {
  for (const std::string gap : {"\n", "\r\n", " \r\n\t", "% producer note\n"}) {
    SCOPED_TRACE(testing::PrintToString(gap));
    const auto back = static_cast<std::int64_t>(gap.size());
    {  // a classic table: startxref and the object offsets point into the gap
      PdfBuilder pdf;
      pdf.Raw(gap);
      pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
      pdf.Raw(gap);
      pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
      pdf.Raw(gap);
      pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
      pdf.Raw(gap);
      const std::int64_t at = pdf.Size();
      std::string table = "xref\n0 4\n" + XRefLine(0, 65535, 'f');
      for (int n = 1; n <= 3; ++n) table += XRefLine(pdf.Offset(n) - back);
      pdf.Raw(table + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(at - back) + "\n%%EOF\n");
      LoadedDocument loaded;
      ASSERT_TRUE(loaded.Load(pdf));
      EXPECT_EQ(loaded.doc->PageCount(), 1);
    }
    {  // an older table reached by a /Prev that points into the gap
      PdfBuilder pdf;
      testpdf::MinimalDocument(pdf);
      pdf.Object(5, "100");
      pdf.Raw(gap);
      const std::int64_t oldest = pdf.XRefTable("/Size 6 /Root 1 0 R");
      pdf.Object(6, "600");
      pdf.XRefTable("/Size 7 /Root 1 0 R /Prev " + std::to_string(oldest - back), pdf.NewEntries());
      LoadedDocument loaded;
      ASSERT_TRUE(loaded.Load(pdf));
      EXPECT_EQ(loaded.doc->GetObjectOffset(5), pdf.Offset(5));
      EXPECT_EQ(loaded.doc->GetObjectOffset(6), pdf.Offset(6));
    }
    {  // a cross-reference stream whose startxref points into the gap
      PdfBuilder pdf("%PDF-1.5\n");
      testpdf::MinimalDocument(pdf);
      std::string rows = Field(0, 1) + Field(0, 2) + Field(255, 1);
      for (int n = 1; n <= 3; ++n) rows += Field(1, 1) + Field(pdf.Offset(n), 2) + Field(0, 1);
      pdf.Raw(gap);
      const std::int64_t at = pdf.Size();
      pdf.Stream(4, "/Type /XRef /Size 5 /Root 1 0 R /W [1 2 1]", rows);
      pdf.Raw("startxref\n" + std::to_string(at - back) + "\n%%EOF\n");
      LoadedDocument loaded;
      ASSERT_TRUE(loaded.Load(pdf));
      EXPECT_EQ(loaded.doc->PageCount(), 1);
    }
  }
  // What lies past the white space is still tested: a word that is neither
  // "xref" nor a number is a corrupted file.
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  const std::int64_t at = pdf.Size();
  pdf.Raw("\n  trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
  LoadedDocument loaded;
  EXPECT_THROW(loaded.Load(pdf), EPDFFileCorruptedError);
}

TEST(ObjectLoading, InheritedAttributesAndPageCleanUp) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 612 792] /Rotate 90 >>");
  pdf.Object(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /MediaBox [0 0 595 842] >>");
  pdf.Object(4, "<< /Type /Page /Parent 3 0 R /B [] >>");
  pdf.Object(5, "<< /Type /Page /Parent 2 0 R /Rotate 0 >>");
  pdf.XRefTable("/Size 6 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  ASSERT_EQ(loaded.doc->PageCount(), 2);
  auto* first = dynamic_cast<TkqPDFDictObject*>(loaded.doc->Pages[0]->Obj());
  auto* second = dynamic_cast<TkqPDFDictObject*>(loaded.doc->Pages[1]->Obj());
  ASSERT_TRUE(first && second);
  auto* box = dynamic_cast<TkqPDFArrayObject*>(first->GetValueByName("/MediaBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dynamic_cast<TkqPDFIntegerObject*>(box->GetItem(2))->Value, 595);  // the nearest ancestor wins
  EXPECT_EQ(dynamic_cast<TkqPDFIntegerObject*>(first->GetValueByName("/Rotate"))->Value, 90);
  EXPECT_EQ(dynamic_cast<TkqPDFIntegerObject*>(second->GetValueByName("/Rotate"))->Value, 0);  // its own wins
  EXPECT_EQ(first->IndexOf("/Parent"), -1);
  EXPECT_EQ(first->IndexOf("/B"), -1);
  // Intermediate nodes are not stored; pages are.
  EXPECT_EQ(loaded.Stored(3), nullptr);
  EXPECT_NE(loaded.Stored(4), nullptr);
}

TEST(ObjectLoading, StreamLengthsAndReferences) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /MediaBox [0 0 10 10] /Contents [4 0 R 6 0 R] /Extra 7 0 R >>");
  // An indirect /Length, and a /Length 10 bytes too long.
  pdf.Object(4, "<< /Length 5 0 R >>\nstream\nq 1 0 0 1 0 0 cm Q\nendstream");
  pdf.Object(5, "18");
  pdf.Object(6, "<< /Length 22 >>\nstream\n0 0 m 1 1 l\nendstream");
  // A reference to itself and to a missing object.
  pdf.Object(7, "[7 0 R 99 0 R 8 0 R]");
  pdf.Object(8, "<< /Loop 7 0 R >>");
  pdf.XRefTable("/Size 9 /Root 1 0 R");
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  auto* first = dynamic_cast<TkqPDFStreamObject*>(loaded.StoredValue(4));
  auto* second = dynamic_cast<TkqPDFStreamObject*>(loaded.StoredValue(6));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Data()->Size(), 18);
  EXPECT_EQ(second->Data()->Size(), 12);  // up to "endstream", with the line end before it
  EXPECT_NE(loaded.Stored(8), nullptr);
  EXPECT_EQ(loaded.Stored(99), nullptr);
}

TEST(ObjectLoading, ObjectStreamMembersUnderTheirOwnNumbers) {
  PdfBuilder pdf("%PDF-1.5\n");
  // Objects 1 (catalog), 2 (page tree) and 3 (page) live in object stream 4;
  // a stale copy of 5 is in it too, while the newest data puts 5 at an offset.
  const std::string members[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /MediaBox [0 0 1 1] /Extra 5 0 R >>", "(stale)"};
  const int numbers[] = {1, 2, 3, 5};
  std::string header, body;
  for (int i = 0; i < 4; ++i) {
    header += std::to_string(numbers[i]) + " " + std::to_string(body.size()) + " ";
    body += members[i] + " ";
  }
  pdf.Stream(4, "/Type /ObjStm /N 4 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
             Deflate(header + body));
  pdf.Object(5, "(current)");
  std::string rows = Field(0, 1) + Field(0, 2) + Field(255, 1);
  for (int i = 0; i < 3; ++i) rows += Field(2, 1) + Field(4, 2) + Field(i, 1);
  rows += Field(1, 1) + Field(pdf.Offset(4), 2) + Field(0, 1);
  rows += Field(1, 1) + Field(pdf.Offset(5), 2) + Field(0, 1);
  pdf.XRefStream(6, "/Size 7 /Root 1 0 R /W [1 2 1]", rows);
  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(loaded.doc->PageCount(), 1);
  auto* five = dynamic_cast<TkqPDFStringObject*>(loaded.StoredValue(5));
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->Value, "(current)");
}

// The same objects, once each written on its own and once as members of two
// object streams, load to the same values. Members nothing asked for stay
// packed until they are read, and read back once, in place, with their
// counts unchanged.
TEST(ObjectLoading, ObjectStreamMembersLoadAsTheSameObjectsAndStayPackedUntilRead) {
  const std::vector<std::pair<int, std::string>> members = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /MediaBox [0 0 612 792] /Contents 20 0 R /Annots [6 0 R 7 0 R] >>"},
      // Link annotation that names an object of the second stream.
      {6,
       "<< /Type /Annot /Subtype /Link /Rect [1 2.5 3 4] /Border [0 0 0] /A << /S /GoTo /D (sec.1) >> "
       "/Extra 8 0 R >>"},
      {7, "<< /T (a\\)b) /V <FEFF0041> /Flag true /None null /Big 12345678901 /N /Name#20X /Dup 1 /Dup 2 >>"},
      {8, "[1 0 R 6 0 R [[]] << >> -0.5]"},
      {9, "7"},
  };
  auto build = [&](bool objectStreams) {
    PdfBuilder pdf("%PDF-1.5\n");
    pdf.Object(20, "<< /Length 9 0 R >>\nstream\n0 0 m S\nendstream");
    if (!objectStreams) {
      for (const auto& [number, text] : members) pdf.Object(number, text);
      pdf.XRefTable("/Size 21 /Root 1 0 R");
      return pdf;
    }
    // Members 1 to 6 in stream 4, 7 to 9 in stream 5.
    std::string rows = Field(0, 1) + Field(0, 2) + Field(255, 1);
    std::vector<std::pair<int, int>> places(21, {0, 0});  // stream and index of each member
    for (int stream : {4, 5}) {
      std::string header, body;
      int index = 0;
      for (const auto& [number, text] : members) {
        if ((number < 7) != (stream == 4)) continue;
        header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
        body += text + "\n";
        places[static_cast<std::size_t>(number)] = {stream, index++};
      }
      pdf.Stream(stream,
                 "/Type /ObjStm /N " + std::to_string(index) + " /First " + std::to_string(header.size()) +
                     " /Filter /FlateDecode",
                 Deflate(header + body));
    }
    for (int number = 1; number <= 20; ++number) {
      const auto [stream, index] = places[static_cast<std::size_t>(number)];
      if (stream != 0) {
        rows += Field(2, 1) + Field(stream, 2) + Field(index, 1);
      } else if (number == 4 || number == 5 || number == 20) {
        rows += Field(1, 1) + Field(pdf.Offset(number), 2) + Field(0, 1);
      } else {
        rows += Field(0, 1) + Field(0, 2) + Field(0, 1);
      }
    }
    pdf.XRefStream(21, "/Size 22 /Root 1 0 R /W [1 2 1]", rows);
    return pdf;
  };

  LoadedDocument plain, packed;
  ASSERT_TRUE(plain.Load(build(false)));
  ASSERT_TRUE(packed.Load(build(true)));
  // Texts without the document numbers, which differ.
  auto text = [](const LoadedDocument& loaded, const TkqPDFObject* obj) {
    std::string t = ObjectText(obj);
    const std::string doc = std::to_string(loaded.doc->DocNumber) + ":";
    for (std::size_t at; (at = t.find(doc)) != std::string::npos;) t.erase(at, doc.size());
    return t;
  };
  ASSERT_EQ(packed.doc->PageCount(), 1);
  for (int number : {6, 7, 8}) {
    ASSERT_NE(packed.Stored(number), nullptr) << number;
    EXPECT_TRUE(packed.Stored(number)->IsPacked()) << number;
  }
  EXPECT_EQ(text(packed, packed.StoredValue(20)), text(plain, plain.StoredValue(20)));
  for (const auto& [number, written] : members) {
    TkqPDFIndirectObject* expected = plain.Stored(number);
    TkqPDFIndirectObject* got = packed.Stored(number);
    ASSERT_TRUE(expected && got) << number;
    // A copy of a packed object reads the same, and leaves it packed.
    const bool wasPacked = got->IsPacked();
    EXPECT_EQ(text(packed, got->Clone()->Obj()), text(plain, expected->Obj())) << number;
    EXPECT_EQ(got->IsPacked(), wasPacked) << number;
    const int refCount = got->RefCount;
    TkqPDFObject* value = got->Obj();
    EXPECT_EQ(got->RefCount, refCount) << number;
    EXPECT_FALSE(got->IsPacked()) << number;
    EXPECT_EQ(got->Obj(), value) << number;
    EXPECT_EQ(text(packed, value), text(plain, expected->Obj())) << number;
  }
}

// A name tree whose destinations jump between more object streams than are
// kept decoded at a time, each stream read again for every one of its
// members: every destination still reads as written. Reading the tree
// leaves its destination objects packed in the store.
TEST(ObjectLoading, MembersReadInAnyOrderAcrossManyObjectStreams) {
  constexpr int kStreams = 40, kPerStream = 24, kFirstStream = 100, kFirstMember = 1000;
  PdfBuilder pdf("%PDF-1.5\n");
  std::map<int, std::pair<int, int>> places;  // member -> (stream, index)
  auto memberNumber = [](int stream, int index) { return kFirstMember + stream * kPerStream + index; };
  // Destinations as arrays, as dictionaries with an array, and as
  // dictionaries whose /D names an array two members before.
  auto array = [](int number) { return "[3 0 R /XYZ " + std::to_string(number) + " 0 null]"; };
  auto writtenAs = [&](int number, int index) {
    switch (index % 3) {
      case 0: return array(number);
      case 1: return "<< /D " + array(number) + " >>";
      default: return "<< /D " + std::to_string(number - 2) + " 0 R >>";
    }
  };
  std::string names;
  for (int index = 0; index < kPerStream; ++index) {
    for (int stream = 0; stream < kStreams; ++stream) {
      const int number = memberNumber(stream, index);
      names += "(n" + std::to_string(number) + ") " + std::to_string(number) + " 0 R ";
    }
  }
  // The catalog, page tree, page and name tree live in the first stream.
  const std::vector<std::pair<int, std::string>> fixed = {
      {1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /MediaBox [0 0 612 792] >>"},
      {4, "<< /Names [" + names + "] >>"},
  };
  for (int stream = 0; stream < kStreams; ++stream) {
    std::string header, body;
    int count = 0;
    auto add = [&](int number, const std::string& text) {
      header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
      body += text + "\n";
      places[number] = {kFirstStream + stream, count++};
    };
    if (stream == 0) {
      for (const auto& [number, text] : fixed) add(number, text);
    }
    for (int index = 0; index < kPerStream; ++index) {
      const int number = memberNumber(stream, index);
      add(number, writtenAs(number, index));
    }
    pdf.Stream(kFirstStream + stream,
               "/Type /ObjStm /N " + std::to_string(count) + " /First " + std::to_string(header.size()) +
                   " /Filter /FlateDecode",
               Deflate(header + body));
  }
  const int size = memberNumber(kStreams, 0);
  std::string rows;
  for (int number = 0; number < size; ++number) {
    if (auto place = places.find(number); place != places.end()) {
      rows += Field(2, 1) + Field(place->second.first, 3) + Field(place->second.second, 2);
    } else if (number >= kFirstStream && number < kFirstStream + kStreams) {
      rows += Field(1, 1) + Field(pdf.Offset(number), 3) + Field(0, 2);
    } else {
      rows += Field(0, 1) + Field(0, 3) + Field(0, 2);
    }
  }
  pdf.XRefStream(size, "/Size " + std::to_string(size + 1) + " /Root 1 0 R /W [1 3 2]", rows);

  LoadedDocument loaded;
  ASSERT_TRUE(loaded.Load(pdf));
  ASSERT_EQ(loaded.doc->PageCount(), 1);
  for (int stream = 0; stream < kStreams; ++stream) {
    for (int index = 0; index < kPerStream; ++index) {
      const int number = memberNumber(stream, index);
      std::unique_ptr<TkqPDFObject> destination = loaded.doc->FindDestination("n" + std::to_string(number));
      ASSERT_NE(destination, nullptr) << number;
      const std::string doc = std::to_string(loaded.doc->DocNumber);
      auto arrayText = [&](int n) { return "[" + doc + ":3 0 R /XYZ " + std::to_string(n) + " 0 null]"; };
      EXPECT_TRUE(loaded.Stored(number)->IsPacked()) << number;
      EXPECT_EQ(ObjectText(destination.get()), arrayText(index % 3 == 2 ? number - 2 : number)) << number;
      const std::string stored[] = {arrayText(number), "<</D " + arrayText(number) + " >>",
                                    "<</D " + doc + ":" + std::to_string(number - 2) + " 0 R >>"};
      EXPECT_EQ(ObjectText(loaded.StoredValue(number)), stored[index % 3]) << number;
    }
  }
}

TEST(ObjectLoading, WarningsForBadReferences) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /MediaBox [0 0 1 1] /Annots [0 0 R] /Things [4 0 R] >>");
  pdf.Object(4, "[5 0 R]");
  pdf.Stream(5, "", "data");
  pdf.XRefTable("/Size 6 /Root 1 0 R");
  LoadedDocument loaded;
  std::vector<std::string> warnings;
  loaded.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& w) { warnings.push_back(w); };
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(warnings, (std::vector<std::string>{"Invalid Object number in PDF (0)"}));
}

TEST(CatalogWalk, StatusMessagesAndProgressInOrder) {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf);
  pdf.XRefTable("/Size 4 /Root 1 0 R");
  LoadedDocument loaded;
  std::vector<std::string> messages;
  std::vector<int> progress;
  loaded.doc->OnStatusMessage = [&](TkqCustomPDFDocument*, const std::string& m) { messages.push_back(m); };
  loaded.doc->OnIOProgress = [&](TkqCustomPDFDocument*, int p) { progress.push_back(p); };
  ASSERT_TRUE(loaded.Load(pdf));
  EXPECT_EQ(progress, (std::vector<int>{10, 75, 30, 90, 60, 100}));
  const std::vector<std::string> expected = {
      "Reading Cross-Reference Table",
      "Traversing Pages...",  // before the page tree
      "Traversing Pages...",  // the page's entries walked: /Type
      "Traversing Pages...",  // and the inherited /MediaBox
      "Traversing Pages...",  // after the root's one kid
      "Processing Annotations...",
      "Processing Annotations...",  // once per page
      "Reading Outlines...",           "Document read complete. Pages read = 1",
  };
  EXPECT_EQ(messages, expected);
}

}  // namespace

namespace {

std::string Fixture(const std::string& name) { return std::string(QF_FIXTURES_DIR) + "/" + name; }

TEST(RealFiles, EveryProducerOpens) {
  struct Case {
    const char* file;
    int pages;
    TkqPDFVersion version;
  } cases[] = {
      {"pdf/cairo.pdf", 1, pvPDF15},  {"pdf/ghostscript.pdf", 2, pvPDF14}, {"pdf/libreoffice.pdf", 2, pvPDF16},
      {"pdf/pdftex.pdf", 2, pvPDF15}, {"pdf/reportlab.pdf", 2, pvPDF13},
  };
  for (const Case& c : cases) {
    TkqCustomPDFDocument doc(nullptr);
    ASSERT_TRUE(doc.LoadFromFile(Fixture(c.file))) << c.file;
    EXPECT_EQ(doc.PageCount(), c.pages) << c.file;
    EXPECT_EQ(doc.PDFVersion, c.version) << c.file;
    EXPECT_FALSE(doc.Info->Producer().empty()) << c.file;
  }
}

TEST(Passwords, EmptyUserPasswordOpensWithoutAsking) {
  for (const char* file : {"crypt/rc4_40_empty.pdf", "crypt/rc4_128_empty.pdf"}) {
    TkqCustomPDFDocument doc(nullptr);
    ASSERT_TRUE(doc.LoadFromFile(Fixture(file))) << file;
    EXPECT_TRUE(doc.IsEncrypted());
    EXPECT_FALSE(doc.IsOwner());
    EXPECT_EQ(doc.PageCount(), 1) << file;
  }
}

TEST(Passwords, AskedUntilRightOrGivenUp) {
  // Wrong twice, then the user password.
  TkqCustomPDFDocument doc(nullptr);
  std::vector<int> tries;
  const char* answers[] = {"wrong", "also wrong", "userpw"};
  doc.OnPassword = [&](qf::TObject*, std::string& password, bool&, int t) {
    tries.push_back(t);
    password = answers[std::min<std::size_t>(tries.size() - 1, 2)];
  };
  EXPECT_TRUE(doc.LoadFromFile(Fixture("crypt/rc4_128_user.pdf")));
  EXPECT_EQ(tries, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(doc.IsOwner());
  EXPECT_FALSE(doc.Encryption->UserPermissions().Contains(AllowModify));

  // The owner password opens with every permission.
  TkqCustomPDFDocument owner(nullptr);
  owner.OnPassword = [](qf::TObject*, std::string& password, bool&, int) { password = "ownerpw"; };
  EXPECT_TRUE(owner.LoadFromFile(Fixture("crypt/rc4_128_user.pdf")));
  EXPECT_TRUE(owner.IsOwner());
  EXPECT_EQ(owner.Encryption->UserPermissions(), kqAllPermissions());

  // Giving up resets the document.
  TkqCustomPDFDocument giveUp(nullptr);
  std::vector<int> seen;
  giveUp.OnPassword = [&](qf::TObject*, std::string&, bool& continueAsking, int t) {
    seen.push_back(t);
    continueAsking = false;
  };
  EXPECT_FALSE(giveUp.LoadFromFile(Fixture("crypt/rc4_40_user.pdf")));
  EXPECT_EQ(seen, (std::vector<int>{0}));
  EXPECT_FALSE(giveUp.IsLoaded());
  EXPECT_EQ(giveUp.PageCount(), 0);

  // Without a handler, a file the empty password does not open is not loaded.
  TkqCustomPDFDocument noHandler(nullptr);
  EXPECT_FALSE(noHandler.LoadFromFile(Fixture("crypt/rc4_40_user.pdf")));
  EXPECT_FALSE(noHandler.IsLoaded());
}

// A user password opens with the rights /P grants for the key length: a
// 40-bit file never grants the four permissions only 128-bit files have,
// even where the password check leaves them in (here printing is denied, so
// high-resolution printing must be too).
TEST(Passwords, UserPasswordGivesTheRightsOfP) {
  struct Case {
    const char* file;
    const char* password;
    TkqUserPermissions expected;
  } cases[] = {
      // made with --print=n --modify=n
      {"crypt/rc4_40_user.pdf", "user40", {AllowCopy, AllowAnnotation}},
      // --extract=n
      {"crypt/rc4_40_empty.pdf", "", {AllowPrint, AllowModify, AllowAnnotation}},
      // --print=low --modify=annotate
      {"crypt/rc4_128_user.pdf",
       "userpw",
       {AllowPrint, AllowCopy, AllowAnnotation, AllowFormFill, AllowAccessibility, AllowDocAssembly}},
  };
  for (const Case& c : cases) {
    TkqCustomPDFDocument doc(nullptr);
    doc.OnPassword = [&](qf::TObject*, std::string& password, bool&, int) { password = c.password; };
    ASSERT_TRUE(doc.LoadFromFile(Fixture(c.file))) << c.file;
    EXPECT_FALSE(doc.IsOwner()) << c.file;
    EXPECT_EQ(doc.Encryption->UserPermissions(), c.expected) << c.file;
    EXPECT_FALSE(doc.Encryption->CanChange) << c.file;
  }
}

TEST(Passwords, UnsupportedHandlersAreRefused) {
  // AES would be "decrypted" into garbage by RC4: refused before any password.
  TkqCustomPDFDocument doc(nullptr);
  bool asked = false;
  doc.OnPassword = [&](qf::TObject*, std::string&, bool&, int) { asked = true; };
  EXPECT_THROW(doc.LoadFromFile(Fixture("crypt/aes_128.pdf")), EUnsupportedFilterError);
  EXPECT_FALSE(asked);
  // AES-256 files declare version 1.7, refused first for that.
  EXPECT_THROW(doc.LoadFromFile(Fixture("crypt/aes_256.pdf")), EUnsupportedVersion);
}

TEST(Passwords, PermissionsFromP) {
  struct Case {
    int keyLength;
    std::int64_t p;
    TkqUserPermissions expected;
  } cases[] = {
      {40, -4, {AllowPrint, AllowModify, AllowCopy, AllowAnnotation}},
      {128, -4, kqAllPermissions()},
      {128, -64, {AllowFormFill, AllowAccessibility, AllowDocAssembly, AllowHighResPrint}},
      {56, -1, {AllowPrint, AllowModify, AllowCopy, AllowAnnotation}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TkqCustomPDFDocument::PermissionsFromP(c.keyLength, c.p), c.expected) << c.keyLength << " " << c.p;
  }
}

}  // namespace
