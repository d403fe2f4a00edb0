// The document component against independent readers: for every fixture PDF
// and variants of it rewritten by qpdf (object streams, QDF, linearized,
// rotated), the page count and each page's MediaBox, CropBox and rotation
// equal what pdfinfo (poppler) prints, and the outline tree and the form-field
// names equal what qpdf --json reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "platform/rtl/CodePages.h"
#include "tests/pdf/QpdfJson.h"
#include "tests/support/QpdfTools.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testqpdf::Pdfinfo;
using testqpdf::Quote;

struct Variant {
  std::string name;  // fixture and rewrite, for messages
  std::string path;
};

// The fixtures and their qpdf rewrites, made once in a private folder.
class OracleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    toolsMissing_ = !qf::testutil::MissingCommands({"qpdf", "pdfinfo"}).empty();
    if (toolsMissing_) return;
    folder_ = std::make_unique<qf::testutil::TempFolder>("qf-oracle");

    std::vector<fs::path> fixtures;
    for (const auto& entry : fs::directory_iterator(fs::path(QF_FIXTURES_DIR) / "pdf")) {
      if (entry.path().extension() == ".pdf") fixtures.push_back(entry.path());
    }
    std::sort(fixtures.begin(), fixtures.end());
    const std::pair<const char*, const char*> rewrites[] = {
        {"objstm", "--object-streams=generate"},
        // QDF keeps object streams, unfiltered, unless told otherwise; the
        // loader leaves unfiltered object streams packed.
        {"qdf", "--qdf --object-streams=disable"},
        {"linearized", "--linearize"},
        {"rotated", "--rotate=+90:1-z --rotate=+180:z"},
    };
    for (const fs::path& fixture : fixtures) {
      const std::string stem = fixture.stem().string();
      variants_.push_back({stem, fixture.string()});
      for (const auto& [name, options] : rewrites) {
        const std::string out = folder_->File(stem + "_" + name + ".pdf");
        const std::string said =
            testqpdf::MakeVariant(fixture.string(), out, "--force-version=1.6 " + std::string(options));
        if (said.empty()) {
          variants_.push_back({stem + " " + name, out});
        } else {
          failedRewrites_.push_back(stem + " " + name + ": " + said);
        }
      }
    }
  }

  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    ASSERT_FALSE(toolsMissing_) << "qpdf and pdfinfo (tools/install-deps) are needed";
    ASSERT_NE(folder_, nullptr);
    ASSERT_TRUE(failedRewrites_.empty()) << failedRewrites_.front();
    ASSERT_GE(variants_.size(), 25u);
  }

  static inline bool toolsMissing_ = false;
  static inline std::unique_ptr<qf::testutil::TempFolder> folder_;
  static inline std::vector<Variant> variants_;
  static inline std::vector<std::string> failedRewrites_;
};

// --- Pages against pdfinfo

struct PageInfo {
  int rotation = 0;
  double media[4] = {};
  double crop[4] = {};
};

// Lines "Pages: N", "Page    N rot:   R" and "Page    N MediaBox:  x1 y1 x2 y2"
// (CropBox likewise) of pdfinfo's output.
std::map<int, PageInfo> PdfInfoPages(const std::string& path, int& pageCount) {
  pageCount = -1;
  std::istringstream summary(Pdfinfo(Quote(path)));
  for (std::string word; summary >> word;) {
    if (word == "Pages:") summary >> pageCount;
  }
  std::map<int, PageInfo> pages;
  if (pageCount <= 0) return pages;
  std::istringstream lines(Pdfinfo("-box -f 1 -l " + std::to_string(pageCount) + " " + Quote(path)));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string page, what;
    int number = 0;
    if (!(words >> page >> number >> what) || page != "Page") continue;
    if (what == "rot:") {
      words >> pages[number].rotation;
    } else if (what == "MediaBox:" || what == "CropBox:") {
      double* target = what == "MediaBox:" ? pages[number].media : pages[number].crop;
      for (int i = 0; i < 4; ++i) words >> target[i];
    }
  }
  return pages;
}

// A box as poppler shows it: corners ordered, to two decimals.
void ExpectSameBox(const TkqPageRect& ours, const double theirs[4], const std::string& what) {
  const double mine[4] = {std::min(ours.Left, ours.Right), std::min(ours.Bottom, ours.Top),
                          std::max(ours.Left, ours.Right), std::max(ours.Bottom, ours.Top)};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(mine[i], theirs[i], 0.0051) << what << " [" << i << "]";
}

TEST_F(OracleTest, PageGeometryMatchesPdfinfo) {
  for (const Variant& v : variants_) {
    int pageCount = 0;
    const std::map<int, PageInfo> expected = PdfInfoPages(v.path, pageCount);
    ASSERT_GT(pageCount, 0) << v.name;
    TkqCustomPDFDocument doc(nullptr);
    ASSERT_TRUE(doc.LoadFromFile(v.path)) << v.name;
    ASSERT_EQ(doc.PageCount(), pageCount) << v.name;
    for (int n = 1; n <= pageCount; ++n) {
      const std::string what = v.name + " page " + std::to_string(n);
      const PageInfo& page = expected.at(n);
      EXPECT_EQ(((doc.GetPageRotation(n) % 360) + 360) % 360, page.rotation) << what;
      ExpectSameBox(doc.GetPageMediaBox(muPoints, n), page.media, what + " MediaBox");
      ExpectSameBox(doc.GetPageRect(n, muPoints), page.crop, what + " CropBox");
    }
  }
}

// --- Outlines and form fields against qpdf --json

std::string Utf8Of(const TkqCustomPDFDocument& doc, const TkqPDFObject* text) {
  const auto* s = dynamic_cast<const TkqPDFStringObject*>(text);
  return s ? qf::WideToUtf8(PDFTextToWideString(doc, s->Value)) : "";
}

// The page object that qpdf's destination (an array, or a dictionary with
// /D) names, 0 for none.
int QpdfTargetPage(const json& dest) {
  const json* array = &dest;
  if (const json* d = testqpdf::Member(dest, "/D")) array = d;
  testqpdf::ObjectKey page;
  if (!array->is_array() || array->empty() || !testqpdf::ParseReference((*array)[0], page)) return 0;
  return page.number;
}

int OurTargetPage(const TkqPDFDictObject& item) {
  const TkqPDFObject* dest = item.GetValueByName("/Dest");
  if (const auto* action = dynamic_cast<const TkqPDFDictObject*>(item.GetValueByName("/A"))) {
    dest = action->GetValueByName("/D");
  }
  const auto* array = dynamic_cast<const TkqPDFArrayObject*>(dest);
  const auto* page = array ? dynamic_cast<const TkqPDFIndirectReference*>(array->GetItem(0)) : nullptr;
  return page ? page->ObjectNumber : 0;
}

void ExpectSameOutlines(const TkqCustomPDFDocument& doc, const TkqPDFOutline* first, const json& items,
                        const std::string& where) {
  const TkqPDFOutline* item = first;
  for (std::size_t i = 0; i < items.size(); ++i, item = item->Next.get()) {
    const json& theirs = items[i];
    const std::string what = where + "/" + theirs.value("title", "");
    ASSERT_NE(item, nullptr) << what << ": missing";
    static const TkqPDFDictObject empty;
    const auto* dict = dynamic_cast<const TkqPDFDictObject*>(item->Obj());
    if (dict == nullptr) dict = &empty;
    EXPECT_EQ(Utf8Of(doc, dict->GetValueByName("/Title")), theirs["title"].get<std::string>()) << what;
    EXPECT_EQ("" + std::to_string(item->ObjectNumber) + " 0 R", theirs["object"].get<std::string>()) << what;
    EXPECT_EQ(!item->Collapsed, theirs["open"].get<bool>()) << what;
    if (int page = QpdfTargetPage(theirs["dest"])) {
      EXPECT_EQ(OurTargetPage(*dict), page) << what;
    }
    ExpectSameOutlines(doc, item->First.get(), theirs["kids"], what);
  }
  EXPECT_EQ(item, nullptr) << where << ": more items than qpdf reports";
}

TEST_F(OracleTest, OutlinesAndFieldNamesMatchQpdf) {
  int withOutlines = 0, withFields = 0;
  for (const Variant& v : variants_) {
    bool succeeded = false;
    const json report = json::parse(
        testqpdf::Qpdf("--json --json-key=outlines --json-key=acroform " + Quote(v.path) + " 2>/dev/null", succeeded));
    ASSERT_TRUE(succeeded) << v.name;
    TkqCustomPDFDocument doc(nullptr);
    ASSERT_TRUE(doc.LoadFromFile(v.path)) << v.name;

    const json& outlines = report["outlines"];
    const TkqPDFOutline* first = doc.Outlines ? doc.Outlines->First.get() : nullptr;
    ExpectSameOutlines(doc, first, outlines, v.name);
    withOutlines += outlines.empty() ? 0 : 1;

    // qpdf lists one entry per widget; a field with several widgets is one
    // name.
    std::set<std::string> theirs, ours;
    for (const json& field : report["acroform"]["fields"]) theirs.insert(field["fullname"].get<std::string>());
    if (doc.AcroFields) {
      for (const auto& field : *doc.AcroFields) ours.insert(qf::WideToUtf8(field->Name));
    }
    EXPECT_EQ(ours, theirs) << v.name;
    withFields += theirs.empty() ? 0 : 1;
  }
  // The fixtures do have outlines and forms to compare.
  EXPECT_GE(withOutlines, 2 * 5);
  EXPECT_GE(withFields, 2 * 5);
}

}  // namespace
