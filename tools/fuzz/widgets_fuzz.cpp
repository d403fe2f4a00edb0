// Form-field widgets from anywhere: the input, split at its first NUL byte,
// gives the inside of a widget's dictionary and the content of an appearance
// stream it may name (12 0 R). They are put in a one-page form file around a
// parent field (11 0 R) and a second appearance (13 0 R), the file is loaded
// and its page rendered onto a metafile page. Errors the toolkit raises are
// the expected way out; anything else (a crash, a hang, a sanitizer report)
// is a finding.
//
// Seeds (with tools/fuzz/widgets_fuzz.dict): widget dictionaries such as
//   /FT /Btn /Parent 11 0 R /AS /Yes /Rect [0 0 20 20] /AP << /N << /Yes 12 0 R /Off 13 0 R >> >>
// followed by a NUL and an appearance content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "render/kqPDFDoc.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string& InputPath() {
  static const qf::testutil::TempFolder folder("qf-widgets-fuzz");
  static const std::string path = folder.File("form.pdf");
  return path;
}

std::string MakeForm(const std::string& widget, const std::string& appearance) {
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents 4 0 R "
             "/Annots [10 0 R 11 0 R] >>");
  pdf.Stream(4, "", "0 0 1 rg 10 10 20 20 re f");
  pdf.Object(5,
             "<< /Fields [10 0 R 11 0 R] /DR << /Font << /Helv 6 0 R >> >> /DA (/Helv 0 Tf 0 g) "
             "/NeedAppearances true >>");
  pdf.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(10, "<< /Type /Annot /Subtype /Widget " + widget + " >>");
  pdf.Object(11, "<< /FT /Btn /Ff 49152 /T (group) /V /Yes /Kids [10 0 R] /Parent 10 0 R >>");
  pdf.Stream(12, "/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Resources << /XObject << /X 13 0 R >> >>",
             appearance);
  pdf.Stream(13, "/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Resources << /XObject << /Y 12 0 R >> >>",
             "/Y Do 1 0 0 rg 0 0 5 5 re f");
  pdf.XRefTable("/Size 14 /Root 1 0 R");
  return pdf.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string widget = input.substr(0, split);
  const std::string appearance = split == std::string::npos ? std::string() : input.substr(split + 1);

  const std::string& path = InputPath();
  const std::string bytes = MakeForm(widget, appearance);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);

  TkqPDFDocument document(nullptr);
  try {
    if (!document.LoadFromFile(path)) return 0;
    qf::TMetafile metafile;
    metafile.SetMMWidth(200 * 2540 / 72);
    metafile.SetMMHeight(200 * 2540 / 72);
    qf::HDC screen = qf::GetDC(nullptr);
    qf::TMetafileCanvas canvas(metafile, screen);
    qf::ReleaseDC(nullptr, screen);
    document.RenderPage(1, canvas);
  } catch (const qf::Exception&) {
  }
  return 0;
}
