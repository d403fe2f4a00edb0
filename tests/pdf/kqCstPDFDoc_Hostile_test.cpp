// Broken and hostile files: each ends in the error the reader or the document
// has for it, or loads what can be read, never in a crash, a hang, a stack
// overflow or a sanitizer report.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "tests/pdf/LoadedDocument.h"
#include "tests/support/Deflate.h"

namespace {

using qf::testutil::Deflate;
using testpdf::Field;
using testpdf::PdfBuilder;
using testpdf::XRefLine;

// What loading `file` ends in: "error: <message>", "loaded: <n> pages" or
// "not loaded". Anything but the toolkit's exceptions escapes and fails the
// test.
std::string Outcome(const std::string& file) {
  testpdf::LoadedDocument loaded;
  try {
    return loaded.LoadBytes(file, "hostile") ? "loaded: " + std::to_string(loaded.doc->PageCount()) + " pages"
                                             : "not loaded";
  } catch (const qf::Exception& e) {
    return "error: " + e.Message();
  }
}

// A valid one-page document with `extra` added to its catalog and the
// objects of `more` (number, body) written after it.
std::string Document(const std::string& extra, const std::vector<std::pair<int, std::string>>& more = {},
                     const std::string& trailerExtra = "") {
  PdfBuilder pdf;
  testpdf::MinimalDocument(pdf, extra);
  int size = 4;
  for (const auto& [number, body] : more) {
    pdf.Object(number, body);
    size = std::max(size, number + 1);
  }
  pdf.XRefTable("/Size " + std::to_string(size) + " /Root 1 0 R " + trailerExtra);
  return pdf.str();
}

// An object stream holding `members` (number, text), and a cross-reference
// stream that places them in it; the catalog (1), page tree (2) and page (3)
// are plain objects. `dictExtra` overrides the object stream's entries.
// `zeros` zero bytes after the members make it a decompression bomb behind
// two Flate layers.
std::string WithObjectStream(const std::vector<std::pair<int, std::string>>& members, const std::string& dictExtra,
                             const std::string& catalogExtra = "", std::size_t zeros = 0) {
  PdfBuilder pdf("%PDF-1.5\n");
  testpdf::MinimalDocument(pdf, catalogExtra);
  std::string header, body;
  for (const auto& [number, text] : members) {
    header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
    body += text + " ";
  }
  pdf.Stream(4,
             "/Type /ObjStm /N " + std::to_string(members.size()) + " /First " + std::to_string(header.size()) +
                 (zeros ? " /Filter [/FlateDecode /FlateDecode] " : " /Filter /FlateDecode ") + dictExtra,
             zeros ? qf::testutil::ZerosDeflatedTwice(zeros, header + body) : Deflate(header + body));
  std::string rows = Field(0, 1) + Field(0, 4) + Field(255, 1);
  for (int n = 1; n <= 4; ++n) rows += Field(1, 1) + Field(pdf.Offset(n), 4) + Field(0, 1);
  int index = 0;
  int last = 4;
  std::string more;
  for (const auto& [number, text] : members) {
    (void)text;
    while (last + 1 < number) {  // gaps are free entries
      rows += Field(0, 1) + Field(0, 4) + Field(0, 1);
      ++last;
    }
    rows += Field(2, 1) + Field(4, 4) + Field(index++, 1);
    last = number;
  }
  pdf.XRefStream(last + 1, "/Size " + std::to_string(last + 1) + " /Root 1 0 R /W [1 4 1]", rows);
  return pdf.str();
}

// `file` with `from` replaced by `to` padded with blanks to the same length,
// so that every offset stays right.
std::string Patched(std::string file, const std::string& from, std::string to) {
  const std::size_t at = file.find(from);
  if (at == std::string::npos || to.size() > from.size()) throw std::logic_error("bad patch: " + from);
  to.resize(from.size(), ' ');
  return file.replace(at, from.size(), to);
}

// A file whose only object, the catalog 1, is `text` at the very end of the
// data, after its table and trailer.
std::string ObjectAtTheEnd(const std::string& text) {
  const std::string head = "%PDF-1.4\n";
  const auto table = [&](std::int64_t objectAt) {
    return "xref\n0 2\n" + XRefLine(0, 65535, 'f') + XRefLine(objectAt) + "trailer\n<< /Size 2 /Root 1 0 R >>\n" +
           "startxref\n" + std::to_string(head.size()) + "\n%%EOF\n";
  };
  // The table is as long whatever the offset it holds.
  const auto objectAt = static_cast<std::int64_t>(head.size() + table(0).size());
  return head + table(objectAt) + text;
}

struct Case {
  const char* name;
  std::string file;
  std::string expected;  // what Outcome gives
};

std::vector<Case> HostileCases() {
  std::vector<Case> cases;
  const std::string loadedOne = "loaded: 1 pages";
  {
    PdfBuilder pdf;
    testpdf::MinimalDocument(pdf);
    pdf.XRefTable("/Size 4 /Root 1 0 R");
    const std::string good = pdf.str();
    const std::string head = good.substr(0, good.find("startxref"));
    cases.push_back({"truncated", good.substr(0, good.size() / 2), "error: Invalid PDF File"});
    cases.push_back(
        {"truncated in the table",
         good.substr(0, good.find("trailer") - 10) + "\nstartxref\n" + std::to_string(good.find("xref")) + "\n%%EOF\n",
         "error: Error reading PDF trailer"});
    cases.push_back({"no startxref", head, "error: Invalid PDF File"});
    cases.push_back({"startxref past the end", head + "startxref\n999999\n%%EOF\n", "error: File is corrupted"});
    cases.push_back({"startxref beyond 32 bits", head + "startxref\n99999999999999\n%%EOF\n",
                     "error: Error reading document. Unable to read offset"});
    cases.push_back({"version 1.7", "%PDF-1.7" + good.substr(8), "error: Unsupported PDF Version (%PDF-1.7)"});
    cases.push_back({"not a PDF", "%!PS-Adobe-3.0\n" + good, "error: Invalid PDF Header (%!PS-Ad)"});
    cases.push_back({"no root",
                     good.substr(0, good.find("trailer")) + "trailer\n<< /Size 4 >>\nstartxref\n" +
                         good.substr(good.find("startxref") + 10),
                     "error: File is corrupted"});
    cases.push_back({"trailer not a dictionary",
                     good.substr(0, good.find("trailer")) + "trailer\n[/Root 1 0 R]\nstartxref\n" +
                         good.substr(good.find("startxref") + 10),
                     "error: Error reading PDF trailer"});
    cases.push_back({"empty", "", "error: Invalid PDF Header ()"});
  }
  {
    // A /Prev that points back at the section itself.
    PdfBuilder pdf;
    testpdf::MinimalDocument(pdf);
    const std::int64_t at = pdf.Size();
    pdf.XRefTable("/Size 4 /Root 1 0 R /Prev " + std::to_string(at));
    cases.push_back({"prev loop", pdf.str(), loadedOne});
  }
  {
    // Two sections whose /Prev name each other; the newer also names itself
    // as its /XRefStm.
    PdfBuilder pdf;
    testpdf::MinimalDocument(pdf);
    const std::int64_t first = pdf.XRefTable("/Size 4 /Root 1 0 R /Prev 0000000000");
    const std::int64_t second = pdf.Size();
    pdf.XRefTable("/Size 4 /Root 1 0 R /Prev " + std::to_string(first) + " /XRefStm " + std::to_string(second), {});
    char prev[32];
    std::snprintf(prev, sizeof prev, "/Prev %010lld", static_cast<long long>(second));
    cases.push_back({"prev loop of two sections", Patched(pdf.str(), "/Prev 0000000000", prev), loadedOne});
  }
  {
    // A cross-reference stream whose /Prev is itself.
    PdfBuilder pdf("%PDF-1.5\n");
    testpdf::MinimalDocument(pdf);
    std::string rows = Field(0, 1) + Field(0, 2) + Field(255, 1);
    for (int n = 1; n <= 3; ++n) rows += Field(1, 1) + Field(pdf.Offset(n), 2) + Field(0, 1);
    pdf.XRefStream(4, "/Size 5 /Root 1 0 R /W [1 2 1] /Prev " + std::to_string(pdf.Size()), rows);
    cases.push_back({"xref stream prev loop", pdf.str(), loadedOne});
  }
  {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 1 >>");  // a kid that is its own parent
    pdf.Object(3, "<< /Type /Page /Contents 4 0 R >>");
    pdf.Object(4, "<< /Length 4 0 R >>\nstream\nabc\nendstream");  // a length that is the stream itself
    pdf.XRefTable("/Size 5 /Root 1 0 R");
    cases.push_back({"self references", pdf.str(), loadedOne});
  }
  cases.push_back({"object that is a reference to itself", Document("/Extra 5 0 R", {{5, "5 0 R"}}), loadedOne});
  cases.push_back(
      {"reference cycle of two objects", Document("/Extra 5 0 R", {{5, "6 0 R"}, {6, "5 0 R"}}), loadedOne});
  cases.push_back({"two streams whose lengths are each other",
                   Document("/Extra [5 0 R]", {{5, "<< /Length 6 0 R >>\nstream\nabc\nendstream"},
                                               {6, "<< /Length 5 0 R >>\nstream\nxyz\nendstream"}}),
                   loadedOne});
  cases.push_back({"page tree root that is a reference to itself",
                   Patched(Document("", {{5, "5 0 R"}}), "/Pages 2 0 R", "/Pages 5 0 R"), "error: File is corrupted"});
  cases.push_back(
      {"page tree root missing", Patched(Document(""), "/Pages 2 0 R", "/Pages 9 0 R"), "error: File is corrupted"});
  cases.push_back({"page tree root a page", Patched(Document(""), "/Pages 2 0 R", "/Pages 3 0 R"), loadedOne});
  cases.push_back({"root not a dictionary", Patched(Document(""), "<< /Type /Catalog /Pages 2 0 R", "42"),
                   "error: File is corrupted"});
  cases.push_back(
      {"page tree node without /Type", Patched(Document(""), "/Type /Pages", ""), "error: Unexpected Error"});
  {
    // A long chain of objects, each referring to the next: read without
    // recursion.
    std::vector<std::pair<int, std::string>> chain;
    for (int n = 5; n < 20005; ++n) chain.push_back({n, "<< /Next " + std::to_string(n + 1) + " 0 R >>"});
    cases.push_back({"long chain of references", Document("/Outlines 5 0 R", chain), loadedOne});
    // A page tree deeper than any real file: the deeper part is not read.
    std::vector<std::pair<int, std::string>> tree;
    for (int n = 5; n < 1005; ++n) {
      tree.push_back({n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] /Count 1 >>"});
    }
    tree.push_back({1005, "<< /Type /Page /MediaBox [0 0 1 1] >>"});
    cases.push_back({"deep page tree", Patched(Document("", tree), "/Pages 2 0 R", "/Pages 5 0 R"), "loaded: 0 pages"});
    // A kid listed again and again is one page.
    std::string kids;
    for (int i = 0; i < 20000; ++i) kids += "3 0 R ";
    PdfBuilder repeated;
    repeated.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    repeated.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count 20000 >>");
    repeated.Object(3, "<< /Type /Page /MediaBox [0 0 1 1] >>");
    repeated.XRefTable("/Size 4 /Root 1 0 R");
    cases.push_back({"one kid listed 20000 times", repeated.str(), loadedOne});
  }
  {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Deep " + std::string(100000, '[') + " >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.XRefTable("/Size 3 /Root 1 0 R");
    cases.push_back({"deep nesting", pdf.str(),
                     "error: Error reading PDF array (nested too deeply) (object 1 at offset " +
                         std::to_string(pdf.Offset(1)) + ")"});
  }
  {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<< /A ";
    // Errors name the object and where the file holds it.
    cases.push_back({"deeply nested dictionaries", Document("/Deep " + deep),
                     "error: Error reading PDF dictionary (nested too deeply) (object 1 at offset 15)"});
  }
  {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Title (never ends ");
    pdf.XRefTable("/Size 2000000000 /Root 1 0 R");
    cases.push_back({"endless string, huge size", pdf.str(),
                     "error: Error reading PDF string (unterminated) (object 1 at offset 15)"});
  }
  {
    PdfBuilder pdf;
    testpdf::MinimalDocument(pdf);
    pdf.XRefTable("/Size 2147483647 /Root 1 0 R");
    cases.push_back({"huge size", pdf.str(), loadedOne});
  }
  // Objects that the end of the data cuts off.
  const std::string atTheEnd = " (object 1 at offset " + std::to_string(ObjectAtTheEnd("").size()) + ")";
  cases.push_back({"endless literal string at the end of the data", ObjectAtTheEnd("1 0 obj (abc"),
                   "error: Error reading PDF string (unterminated)" + atTheEnd});
  cases.push_back({"endless hex string at the end of the data", ObjectAtTheEnd("1 0 obj <4142"),
                   "error: Error reading PDF string (unterminated)" + atTheEnd});
  cases.push_back({"unterminated dictionary at the end of the data", ObjectAtTheEnd("1 0 obj << /Type /Catalog /Pages"),
                   "error: '' is not a valid integer value" + atTheEnd});
  cases.push_back({"unterminated array at the end of the data", ObjectAtTheEnd("1 0 obj [1 2"),
                   "error: '' is not a valid integer value" + atTheEnd});
  cases.push_back({"name at the end of the data", ObjectAtTheEnd("1 0 obj /Name"), "error: File is corrupted"});
  cases.push_back({"stream at the end of the data", ObjectAtTheEnd("1 0 obj << /Length 5 >> stream\nab"),
                   "error: File is corrupted"});
  {
    PdfBuilder pdf("%PDF-1.5\n");
    testpdf::MinimalDocument(pdf);
    pdf.XRefStream(4, "/Size 2147483647 /Root 1 0 R /W [4 8 4]", std::string(16, '\xFF'));
    cases.push_back({"absurd widths", pdf.str(), "error: File is corrupted"});
    PdfBuilder wider("%PDF-1.5\n");
    testpdf::MinimalDocument(wider);
    wider.XRefStream(4, "/Size 5 /Root 1 0 R /W [9 1 1]", std::string(55, '\x01'));
    cases.push_back({"field wider than 8 bytes", wider.str(), "error: File is corrupted"});
    PdfBuilder zero("%PDF-1.5\n");
    testpdf::MinimalDocument(zero);
    zero.XRefStream(4, "/Size 2147483647 /Root 1 0 R /W [0 0 0]", "");
    cases.push_back({"zero widths, huge size", zero.str(), "error: File is corrupted"});
    PdfBuilder wide("%PDF-1.5\n");
    testpdf::MinimalDocument(wide);
    wide.XRefStream(4, "/Size 5 /Root 1 0 R /W [1 2 1] /Index [2000000000 5 -3 2]", std::string(28, '\x01'));
    cases.push_back({"absurd index", wide.str(), "error: File is corrupted"});
    // The entries are decoded as far as they go, no further: the damaged
    // Flate data a megabyte past them is never reached.
    PdfBuilder unread("%PDF-1.5\n");
    testpdf::MinimalDocument(unread);
    std::string rows = Field(0, 1) + Field(0, 2) + Field(255, 1);
    for (int n = 1; n <= 3; ++n) rows += Field(1, 1) + Field(unread.Offset(n), 2) + Field(0, 1);
    unread.XRefStream(
        4, "/Size 4 /Root 1 0 R /W [1 2 1] /Filter /FlateDecode",
        qf::testutil::DeflateUnfinished(rows + std::string(std::size_t{1} << 20, '\0')) + std::string(64, '\xFF'));
    cases.push_back({"data after the entries", unread.str(), loadedOne});
    for (const char* columns : {"0", "100000000", "-4"}) {
      PdfBuilder predicted("%PDF-1.5\n");
      testpdf::MinimalDocument(predicted);
      predicted.XRefStream(4,
                           std::string("/Size 5 /Root 1 0 R /W [1 2 1] /Filter /FlateDecode /DecodeParms << "
                                       "/Predictor 12 /Columns ") +
                               columns + " >>",
                           Deflate(std::string(20, '\0')));
      cases.push_back({"predictor columns out of range", predicted.str(), "error: File is corrupted"});
    }
  }
  {
    // Subsection headers out of range.
    PdfBuilder pdf;
    testpdf::MinimalDocument(pdf);
    const std::int64_t at = pdf.Size();
    std::string table = "xref\n0 1\n" + XRefLine(0, 65535, 'f') + "1 3\n";
    for (int n = 1; n <= 3; ++n) table += XRefLine(pdf.Offset(n));
    const std::string tail = "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    cases.push_back({"huge object numbers in a table",
                     pdf.str() + table + "2000000000 1\n0000000009 00000 n\r\n" + tail, loadedOne});
    cases.push_back({"negative first object number", pdf.str() + table + "-5 1\n0000000009 00000 n\r\n" + tail,
                     "error: File is corrupted"});
    cases.push_back({"count beyond the data", pdf.str() + table + "4 999999999\n0000000009 00000 n\r\n" + tail,
                     "error: 'trailer\n<<' is not a valid integer value"});
  }
  cases.push_back({"table entries past the end",
                   [] {
                     PdfBuilder pdf;
                     pdf.XRefTable("/Size 9 /Root 1 0 R");
                     return pdf.str().substr(0, 40);
                   }(),
                   "error: Invalid PDF File"});
  // Stream lengths.
  cases.push_back({"stream length beyond 32 bits",
                   Document("/Extra 5 0 R", {{5, "<< /Length 99999999999 >>\nstream\nabc\nendstream"}}), loadedOne});
  cases.push_back({"negative stream length",
                   Document("/Extra 5 0 R", {{5, "<< /Length -7 >>\nstream\nabc\nendstream"}}), loadedOne});
  cases.push_back(
      {"stream without endstream", Document("/Extra 5 0 R", {{5, "<< /Length 3 >>\nstream\nabc"}}), loadedOne});
  // Object streams.
  cases.push_back({"object stream with a huge count",
                   WithObjectStream({{5, "(five)"}}, "/N 2000000000", "/Extra 5 0 R"), loadedOne});
  cases.push_back({"object stream whose /First is past its data",
                   WithObjectStream({{5, "(five)"}}, "/First 99999999", "/Extra 5 0 R"), loadedOne});
  cases.push_back({"object stream with a negative /First",
                   WithObjectStream({{5, "(five)"}}, "/First -20", "/Extra 5 0 R"), loadedOne});
  cases.push_back({"object stream member that is the stream itself",
                   WithObjectStream({{4, "(four)"}, {5, "4 0 R"}}, "", "/Extra 5 0 R"), loadedOne});
  cases.push_back({"object stream whose length is one of its members",
                   WithObjectStream({{5, "(five)"}}, "/Length 5 0 R", "/Extra 5 0 R"), loadedOne});
  {
    // Errors inside an object stream name the stream.
    const std::string deep = WithObjectStream({{5, std::string(100000, '[')}}, "", "/Extra 5 0 R");
    cases.push_back({"deep nesting inside an object stream", deep,
                     "error: Error reading PDF array (nested too deeply) (object stream 4 at offset " +
                         std::to_string(deep.find("4 0 obj")) + ")"});
    // A few kilobytes that would inflate to 100 MiB are refused as soon as
    // they pass the object stream's limit.
    const std::string bomb = WithObjectStream({{5, "(five)"}}, "", "/Extra 5 0 R", std::size_t{100} << 20);
    EXPECT_LT(bomb.size(), 2000u);
    cases.push_back({"object stream that inflates beyond its limit", bomb,
                     "error: Decoded stream data exceeds 64 MiB (object stream 4 at offset " +
                         std::to_string(bomb.find("4 0 obj")) + ")"});
  }
  // Encryption dictionaries.
  cases.push_back({"encryption dictionary that refers to itself",
                   Document("", {{5, "<< /Filter /Standard /V 1 /R 2 /O 5 0 R /U (u) /P -4 >>"}},
                            "/Encrypt 5 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00>]"),
                   "error: File is corrupted"});
  cases.push_back({"encryption dictionary missing", Document("", {}, "/Encrypt 9 0 R"), loadedOne});
  cases.push_back({"identifier that refers to itself", Document("", {{5, "5 0 R"}}, "/ID 5 0 R"), loadedOne});
  return cases;
}

TEST(HostileFiles, EachEndsInItsError) {
  for (const Case& c : HostileCases()) {
    EXPECT_EQ(Outcome(c.file), c.expected) << c.name;
  }
}

}  // namespace
