#pragma once
// Helpers of the widget tests: one-page PDF files with an interactive form,
// and the texts a page metafile shows, read back with their place, font and
// colour.
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "tests/pdf/PdfBuilder.h"
#include "tests/render/RenderSupport.h"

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
    if (o.stream) pdf.Stream(o.number, o.body, *o.stream);
    else pdf.Object(o.number, o.body);
  }
  pdf.XRefTable("/Size 400 /Root 1 0 R");
  return pdf.str();
}

// One string drawn, as the metafile records it.
struct DrawnText {
  std::u16string text;
  qf::POINT reference{};  // device pixels, the top-left of the text cell
  std::u16string face;    // of the selected font
  int height = 0;         // lfHeight of the selected font (negative: em height)
  qf::COLORREF colour = 0;
};

inline std::vector<DrawnText> DrawnTextsOf(qf::HENHMETAFILE emf) {
  struct Font {
    std::u16string face;
    int height = 0;
  };
  std::map<qf::DWORD, Font> fonts;
  Font selected;
  qf::COLORREF colour = 0;
  std::vector<DrawnText> runs;
  qf::EnumEnhMetaFile(
      nullptr, emf,
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        using namespace qf;
        const auto* b = reinterpret_cast<const std::uint8_t*>(r);
        switch (r->iType) {
          case EMR_EXTCREATEFONTINDIRECTW: {
            Font f;
            f.height = detail::Read<std::int32_t>(b, 12);
            for (int i = 0; i < 32; ++i) {
              const auto c = detail::Read<char16_t>(b, 12 + 28 + static_cast<std::size_t>(i) * 2);
              if (c == 0) break;
              f.face += c;
            }
            fonts[detail::Read<DWORD>(b, 8)] = f;
            break;
          }
          case EMR_SELECTOBJECT: {
            auto found = fonts.find(detail::Read<DWORD>(b, 8));
            if (found != fonts.end()) selected = found->second;
            break;
          }
          case EMR_SETTEXTCOLOR: colour = detail::Read<COLORREF>(b, 8); break;
          case EMR_EXTTEXTOUTW: {
            const auto rec = detail::Read<EMREXTTEXTOUTW>(b, 0);
            DrawnText run;
            run.reference = {rec.emrtext.ptlReference.x, rec.emrtext.ptlReference.y};
            for (DWORD i = 0; i < rec.emrtext.nChars; ++i) {
              run.text += detail::Read<char16_t>(b, rec.emrtext.offString + i * 2);
            }
            run.face = selected.face;
            run.height = selected.height;
            run.colour = colour;
            runs.push_back(std::move(run));
            break;
          }
          default: break;
        }
        return 1;
      },
      0, nullptr);
  return runs;
}

// Points to device pixels at 96 dpi.
inline double Px(double points) { return points * 96 / 72; }

}  // namespace rendertest
