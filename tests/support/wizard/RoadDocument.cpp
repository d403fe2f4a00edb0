/*
 * Builds the reference RTF that the conversion functions write for a PDF, with its creation-time
 * group masked so that documents from different runs compare equal.
 */
#include "tests/support/wizard/RoadDocument.h"

#include <gtest/gtest.h>

#include <cctype>

#include "app/qfdMain.h"
#include "tests/support/TempFolder.h"

namespace wizardtest {

std::string MaskCreationTime(std::string rtf) {
  const std::size_t start = rtf.find("{\\creatim");
  if (start == std::string::npos) return rtf;
  const std::size_t end = rtf.find('}', start);
  if (end == std::string::npos) return rtf;
  std::string group;
  for (std::size_t i = start; i < end; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(rtf[i])) != 0;
    if (!digit) {
      group += rtf[i];
    } else if (!std::isdigit(static_cast<unsigned char>(rtf[i - 1]))) {
      group += '0';
    }
  }
  // The replaced span ends before the closing brace, which stays where it is.
  return rtf.replace(start, end - start, group);
}

std::string RoadDocument(const std::string& pdf, int mode, const std::string& output, const std::string& paper,
                         int quality) {
  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpConversionEngine(engine);
  TqfdConversionOptions options;
  options.Mode = mode;
  options.PaperSize = paper;
  options.JPEGQuality = quality;
  ApplyConversionOptions(engine, options);
  // A failed load is reported but is not fatal: the conversion still runs and its output is read.
  EXPECT_TRUE(LoadConversionDocument(document, pdf));
  ConvertDocument(engine, document, output);
  return MaskCreationTime(qf::testutil::ReadFile(output));
}

}  // namespace wizardtest
