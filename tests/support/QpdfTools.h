#pragma once
// Running the independent PDF tools that the oracle tests and benchmarks
// compare with: qpdf (also to make variants of a file) and pdfinfo.
#include <string>

#include "tests/support/Shell.h"

namespace testqpdf {

using qf::testutil::Quote;

// qpdf exits with 0 on success and 3 when it only warned.
inline bool QpdfSucceeded(int status) { return status == 0 || status == 3; }

// qpdf's standard output for `arguments` (given to the shell as they are);
// `succeeded` tells whether qpdf succeeded.
inline std::string Qpdf(const std::string& arguments, bool& succeeded) {
  int status = 0;
  std::string output = qf::testutil::Output("qpdf " + arguments, status);
  succeeded = QpdfSucceeded(status);
  return output;
}

// Writes `target`, the variant of `source` that qpdf makes with `options`:
// "" when it is written, else what qpdf said.
inline std::string MakeVariant(const std::string& source, const std::string& target, const std::string& options) {
  bool succeeded = false;
  std::string said = Qpdf(Quote(source) + " " + Quote(target) + " " + options + " 2>&1", succeeded);
  if (succeeded) return "";
  return said.empty() ? "qpdf failed" : said;
}

// pdfinfo's standard output for `arguments` (given to the shell as they
// are); its messages are not wanted.
inline std::string Pdfinfo(const std::string& arguments) {
  int status = 0;
  return qf::testutil::Output("pdfinfo " + arguments + " 2>/dev/null", status);
}

}  // namespace testqpdf
