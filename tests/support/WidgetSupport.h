#pragma once
// Helpers of the widget tests: one-page PDF files with an interactive form.
// The texts a page shows are read back with TextRunsOf (TextSupport.h).
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/TextSupport.h"

namespace rendertest {

// One object of a form file: a dictionary, or a stream when `stream` is set.
struct FormObject {
  FormObject(int n, std::string dict, std::optional<std::string> data = std::nullopt)
      : number(n), body(std::move(dict)), stream(std::move(data)) {}
  int number;
  std::string body;  // the dictionary (for a stream: the inside of its dictionary)
  std::optional<std::string> stream;
};

// A one-page file: catalog 1, pages 2, page 3, content 4, AcroForm 5, the
// Helvetica font 6 (the form's /Helv); numbers from 10 up are free.
struct FormSpec {
  std::string content;
  std::string mediaBox = "[0 0 200 200]";
  int rotate = 0;
  std::string annots;     // inside /Annots [ ... ]
  std::string fields;     // inside /Fields [ ... ]
  std::string formExtra;  // more entries of the AcroForm
  std::vector<FormObject> objects;
};

inline std::string MakeFormPdf(const FormSpec& spec) {
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox " + spec.mediaBox;
  if (spec.rotate != 0) page += " /Rotate " + std::to_string(spec.rotate);
  page += " /Resources << >> /Contents 4 0 R /Annots [" + spec.annots + "] >>";
  pdf.Object(3, page);
  pdf.Stream(4, "", spec.content);
  pdf.Object(5, "<< /Fields [" + spec.fields + "] /DR << /Font << /Helv 6 0 R >> >> /DA (/Helv 0 Tf 0 g) " +
                    spec.formExtra + " >>");
  pdf.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (const FormObject& o : spec.objects) {
    if (o.stream)
      pdf.Stream(o.number, o.body, *o.stream);
    else
      pdf.Object(o.number, o.body);
  }
  pdf.XRefTable("/Size 400 /Root 1 0 R");
  return pdf.str();
}

// Points to device pixels at 96 dpi.
inline double Px(double points) { return points * 96 / 72; }

}  // namespace rendertest
