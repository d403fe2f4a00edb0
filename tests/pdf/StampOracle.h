#pragma once
// What the stamp oracle tests share: a folder for their files, documents
// loaded from a builder, the store written out and checked by qpdf, and
// the fonts they stamp with.
#include <gtest/gtest.h>

#include <string>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqUtils.h"
#include "tests/pdf/StoreWriter.h"
#include "tests/support/Oracles.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/QpdfTools.h"
#include "tests/support/TempFolder.h"

namespace stamporacle {

using qf::testutil::Quote;

class StampOracle : public ::testing::Test {
 protected:
  void SetUp() override { QF_REQUIRE_COMMANDS("qpdf", "pdftotext"); }

  // Writes the document's store and has qpdf check it: no error and no
  // warning (a cross-reference table qpdf has to rebuild is one).
  std::string WriteChecked(TkqCustomPDFDocument& doc, const std::string& name, bool encrypt = false,
                           const std::string& password = "") {
    testpdf::StoreWriter writer(doc, encrypt);
    const std::string path = folder_.Write(name, writer.Write());
    bool succeeded = false;
    const std::string said = testqpdf::Qpdf(
        "--check " + (password.empty() ? "" : "--password=" + Quote(password) + " ") + Quote(path) + " 2>&1",
        succeeded);
    EXPECT_TRUE(succeeded) << said;
    EXPECT_NE(said.find("No syntax or stream encoding errors found"), std::string::npos) << said;
    EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
    return path;
  }

  std::string Load(TkqExPDFDocument& doc, const std::string& name, const testpdf::PdfBuilder& pdf) {
    const std::string path = folder_.Write(name, pdf.str());
    EXPECT_TRUE(doc.LoadFromFile(path));
    return path;
  }

  qf::testutil::TempFolder folder_{"qf-stamp-oracle"};
};

// Whether the platform lists the face: a face that is not installed is
// stood in for by another, which may lack the characters shown.
inline bool FaceInstalled(const std::string& name) {
  qf::TList<std::uint8_t> charsets;
  kqGetFontCharsets(name, charsets);
  return charsets.Count() > 0;
}

// The Chinese face comes from fonts-wqy-microhei (tools/install-deps).
constexpr const char* kChineseFace = "WenQuanYi Micro Hei";

inline qf::TFont Face(const std::string& name, int size, qf::BYTE charset = qf::ANSI_CHARSET) {
  qf::TFont font;
  font.SetName(name);
  font.SetSize(size);
  font.SetCharset(charset);
  return font;
}

}  // namespace stamporacle
