/*
 * Builds one-page PDF files from a PageSpec, loads them through TkqPDFDocument from a private
 * temporary folder, renders a page into an enhanced metafile sized from its box and rotation, and
 * reads the metafile's records back into a Scene. The calls run in the order MakePdf,
 * Document::Load, Document::Render, then SceneOf, and RenderScene chains them for a single
 * description. SceneOf replays the pen, brush, fill mode and clip the way a DC keeps them, so each
 * DrawOp carries the state in force when its polygon or polyline record appeared.
 */
#pragma once
// Helpers of the renderer tests: one-page PDF files built from a content
// stream, the page rendered into an enhanced metafile, and what the
// metafile draws read back as fills, strokes and clip rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "render/kqPDFDoc.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace rendertest {

// One page: its content and what its dictionary holds besides.
struct PageSpec {
  std::string content;
  std::string resources;  // the inside of /Resources << ... >>
  std::string mediaBox = "[0 0 200 200]";
  int rotate = 0;
  // Further objects (number, body); numbers from 10 up are free.
  std::vector<std::pair<int, std::string>> objects;
  std::string pageExtra;  // more entries of the page dictionary
};

inline PageSpec Page(std::string content, std::string resources = "") {
  PageSpec spec;
  spec.content = std::move(content);
  spec.resources = std::move(resources);
  return spec;
}
inline PageSpec BoxPage(std::string content, std::string mediaBox, int rotate = 0) {
  PageSpec spec = Page(std::move(content));
  spec.mediaBox = std::move(mediaBox);
  spec.rotate = rotate;
  return spec;
}

// A one-page PDF file of the page description: catalog 1, pages 2, page 3,
// content 4.
inline std::string MakePdf(const PageSpec& spec) {
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox " + spec.mediaBox;
  // /Rotate is written only when nonzero, so an unrotated page has no such entry at all.
  if (spec.rotate != 0) page += " /Rotate " + std::to_string(spec.rotate);
  page += " /Resources << " + spec.resources + " >> /Contents 4 0 R " + spec.pageExtra + " >>";
  pdf.Object(3, page);
  pdf.Stream(4, "", spec.content);
  // Extra objects follow the fixed four and are not checked against numbers 1 to 4; the trailer
  // declares /Size 100 whatever is added.
  for (const auto& [number, body] : spec.objects) pdf.Object(number, body);
  pdf.XRefTable("/Size 100 /Root 1 0 R");
  return pdf.str();
}

// A page size in pixels at 96 dpi of the page box (turned by the rotation).
struct PixelSize {
  int width = 0, height = 0;
};

// A document loaded from bytes written to a private folder.
class Document {
 public:
  qf::testutil::TempFolder folder{"qf-render"};
  std::unique_ptr<TkqPDFDocument> doc = std::make_unique<TkqPDFDocument>(nullptr);
  std::string path;

  // The file is named after `stem` inside the folder, so loading twice with the same stem
  // overwrites the earlier file; `path` keeps the last one written.
  bool Load(const std::string& bytes, const std::string& stem = "page") {
    path = folder.Write(stem + ".pdf", bytes);
    return doc->LoadFromFile(path);
  }
  bool LoadFile(const std::string& file) {
    path = file;
    return doc->LoadFromFile(file);
  }

  PixelSize PageSize(int pageNo) const {
    const TkqPageRect box = doc->GetPageMediaBox(muPoints, pageNo);
    // Points to pixels at 96 per 72: the default [0 0 200 200] gives 266.67 pixels a side, and
    // fabs makes a box given with swapped corners count the same.
    double w = std::fabs(box.Right - box.Left) * 96 / 72, h = std::fabs(box.Top - box.Bottom) * 96 / 72;
    // Brings any rotation, negative ones too, into 0..359: -90 becomes ((-90 % 360) + 360) % 360 =
    // 270, which swaps width and height.
    const int turn = ((doc->GetPageRotation(pageNo) % 360) + 360) % 360;
    if (turn == 90 || turn == 270) std::swap(w, h);
    // Rounds up, but the 1e-6 keeps a value just above a whole number from float error, such as
    // 816.0000001, at 816 rather than 817.
    return {static_cast<int>(std::ceil(w - 1e-6)), static_cast<int>(std::ceil(h - 1e-6))};
  }

  // Renders the page into a metafile of the page's size; an error of
  // RenderPage is handed to `error` (nullptr: the test fails).
  std::unique_ptr<qf::TMetafile> Render(int pageNo, std::string* error = nullptr) {
    auto metafile = std::make_unique<qf::TMetafile>();
    const PixelSize size = PageSize(pageNo);
    // 2540 units per 96-pixel inch, that is hundredths of a millimetre; multiplying before the
    // integer division turns 267 pixels into 678180 / 96 = 7064.
    metafile->SetMMWidth(size.width * 2540 / 96);
    metafile->SetMMHeight(size.height * 2540 / 96);
    {
      // The screen DC serves only as the reference device when the canvas is made and is released
      // straight after.
      qf::HDC screen = qf::GetDC(nullptr);
      qf::TMetafileCanvas canvas(*metafile, screen);
      qf::ReleaseDC(nullptr, screen);
      try {
        // The canvas lives in this block only, so it is destroyed before the metafile is returned.
        doc->RenderPage(pageNo, canvas, 1, 0);
      } catch (const std::exception& e) {
        // Only std::exception is caught; the metafile is returned even then, holding whatever was
        // recorded before the throw.
        if (error)
          *error = e.what();
        else
          ADD_FAILURE() << "RenderPage raised: " << e.what();
      }
    }
    return metafile;
  }
};

// --- What a metafile draws

struct DrawOp {
  // colour is the selected brush's for Fill and the selected pen's for Stroke; penStyle and
  // penWidth are copied in both cases.
  enum Kind { Fill, Stroke } kind = Fill;
  std::vector<std::vector<qf::POINT>> figures;
  qf::COLORREF colour = 0;
  int fillMode = 1;  // ALTERNATE 1, WINDING 2
  qf::DWORD penStyle = 0;
  qf::DWORD penWidth = 0;
  std::vector<qf::RECT> clip;  // the clip in force; empty: none
  // True whenever the last clip selection carried region data, even if no rectangle was read from
  // it.
  bool clipped = false;
};

struct Scene {
  std::vector<DrawOp> ops;
  std::vector<std::vector<qf::RECT>> clips;  // every clip selected, in order
  int saves = 0, restores = 0;
  std::vector<qf::DWORD> types;
  // Counts the records of one type among all records enumerated, drawn or not.
  int Count(qf::DWORD type) const {
    int n = 0;
    for (qf::DWORD t : types) n += t == type;
    return n;
  }
  std::vector<DrawOp> Of(DrawOp::Kind kind) const {
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops)
      if (op.kind == kind) out.push_back(op);
    return out;
  }
};

namespace detail {

// memcpy reads sizeof(T) bytes at any offset, so record fields need no alignment.
template <class T>
T Read(const std::uint8_t* bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// 16-bit records hold each point as two int16 values (4 bytes), the others as two int32 values (8
// bytes).
inline std::vector<qf::POINT> Points(const std::uint8_t* bytes, std::size_t offset, std::size_t count, bool small) {
  std::vector<qf::POINT> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (small) {
      points[i] = {Read<std::int16_t>(bytes, offset + i * 4), Read<std::int16_t>(bytes, offset + i * 4 + 2)};
    } else {
      points[i] = {Read<std::int32_t>(bytes, offset + i * 8), Read<std::int32_t>(bytes, offset + i * 8 + 4)};
    }
  }
  return points;
}

}  // namespace detail

// Walks the records, keeping the selected pen and brush, the fill mode and
// the clip, and lists each polygon and polyline drawn.
inline Scene SceneOf(qf::HENHMETAFILE emf) {
  Scene scene;
  struct Object {
    bool pen = false, nullPen = false;
    qf::COLORREF colour = 0;
    qf::DWORD style = 0, width = 0;
  };
  // Keyed by the metafile's object index; deleting frees the index for a later object.
  std::map<qf::DWORD, Object> objects;
  Object pen, brush;
  int fillMode = 1;
  std::vector<qf::RECT> clip;
  bool clipped = false;
  std::vector<std::pair<std::vector<qf::RECT>, bool>> savedClips;
  qf::EnumEnhMetaFile(
      nullptr, emf,
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        using namespace qf;
        const auto* b = reinterpret_cast<const std::uint8_t*>(r);
        scene.types.push_back(r->iType);
        auto add = [&](DrawOp::Kind kind, std::vector<std::vector<POINT>> figures) {
          DrawOp op;
          op.kind = kind;
          op.figures = std::move(figures);
          op.colour = kind == DrawOp::Fill ? brush.colour : pen.colour;
          op.fillMode = fillMode;
          op.penStyle = pen.style;
          op.penWidth = pen.width;
          op.clip = clip;
          op.clipped = clipped;
          scene.ops.push_back(std::move(op));
        };
        switch (r->iType) {
          case EMR_CREATEPEN: {
            const auto rec = detail::Read<EMRCREATEPEN>(b, 0);
            Object o;
            o.pen = true;
            o.nullPen = rec.lopn.lopnStyle == PS_NULL;
            o.colour = rec.lopn.lopnColor;
            o.style = rec.lopn.lopnStyle;
            o.width = static_cast<DWORD>(rec.lopn.lopnWidth.x);
            objects[rec.ihPen] = o;
            break;
          }
          case EMR_EXTCREATEPEN: {
            const auto rec = detail::Read<EMREXTCREATEPEN>(b, 0);
            Object o;
            o.pen = true;
            o.colour = rec.elpColor;
            o.style = rec.elpPenStyle;
            o.width = rec.elpWidth;
            // The low four bits of the extended pen style hold the base style, so a geometric or
            // cosmetic null pen still counts as null.
            o.nullPen = (rec.elpPenStyle & 0xF) == PS_NULL;
            objects[rec.ihPen] = o;
            break;
          }
          case EMR_CREATEBRUSHINDIRECT: {
            const auto rec = detail::Read<EMRCREATEBRUSHINDIRECT>(b, 0);
            Object o;
            o.colour = rec.lb.lbColor;
            objects[rec.ihBrush] = o;
            break;
          }
          case EMR_SELECTOBJECT: {
            // Offset 8 is the first field after the record's type and size.
            const DWORD handle = detail::Read<DWORD>(b, 8);
            auto found = objects.find(handle);
            // Indices not created in this metafile, such as stock objects, are absent from the map
            // and leave the current pen and brush unchanged.
            if (found != objects.end()) (found->second.pen ? pen : brush) = found->second;
            break;
          }
          case EMR_DELETEOBJECT: objects.erase(detail::Read<DWORD>(b, 8)); break;
          case EMR_SETPOLYFILLMODE: fillMode = static_cast<int>(detail::Read<DWORD>(b, 8)); break;
          case EMR_SAVEDC:
            ++scene.saves;
            // Only the clip is saved and restored; pen, brush and fill mode are not, and each
            // restore pops exactly one level.
            savedClips.push_back({clip, clipped});
            break;
          case EMR_RESTOREDC:
            ++scene.restores;
            if (!savedClips.empty()) {
              std::tie(clip, clipped) = savedClips.back();
              savedClips.pop_back();
            }
            break;
          case EMR_EXTSELECTCLIPRGN: {
            // cbRgnData sits at 8, the mode at 12 and the region data at 16; a size of 0 selects
            // no clip at all, so clipped becomes false.
            const DWORD size = detail::Read<DWORD>(b, 8);
            clip.clear();
            clipped = size > 0;
            if (size >= sizeof(RGNDATAHEADER)) {
              const auto header = detail::Read<RGNDATAHEADER>(b, 16);
              // The region header is 32 bytes, so rectangles of 16 bytes each begin at 48.
              for (DWORD i = 0; i < header.nCount; ++i) clip.push_back(detail::Read<RECT>(b, 16 + 32 + i * 16));
            }
            // Every selection is listed, empty ones included, in record order.
            scene.clips.push_back(clip);
            break;
          }
          case EMR_POLYGON16:
          case EMR_POLYGON:
          case EMR_POLYLINE16:
          case EMR_POLYLINE: {
            const bool small = r->iType == EMR_POLYGON16 || r->iType == EMR_POLYLINE16;
            // After the 8-byte header and 16-byte bounds, the point count sits at 24 and the
            // points begin at 28.
            const DWORD count = detail::Read<DWORD>(b, 24);
            const bool fill = r->iType == EMR_POLYGON16 || r->iType == EMR_POLYGON;
            add(fill ? DrawOp::Fill : DrawOp::Stroke, {detail::Points(b, 28, count, small)});
            break;
          }
          case EMR_POLYPOLYGON16:
          case EMR_POLYPOLYGON:
          case EMR_POLYPOLYLINE16:
          case EMR_POLYPOLYLINE: {
            const bool small = r->iType == EMR_POLYPOLYGON16 || r->iType == EMR_POLYPOLYLINE16;
            const DWORD polys = detail::Read<DWORD>(b, 24);
            // Per-figure counts start at 32 and the points follow them: with 2 figures the points
            // begin at 40, and a first figure of 5 16-bit points takes 20 bytes, so the second
            // begins at 60.
            std::size_t at = 32 + polys * 4;
            std::vector<std::vector<POINT>> figures;
            for (DWORD i = 0; i < polys; ++i) {
              const DWORD n = detail::Read<DWORD>(b, 32 + i * 4);
              figures.push_back(detail::Points(b, at, n, small));
              at += n * (small ? 4 : 8);
            }
            const bool fill = r->iType == EMR_POLYPOLYGON16 || r->iType == EMR_POLYPOLYGON;
            add(fill ? DrawOp::Fill : DrawOp::Stroke, std::move(figures));
            break;
          }
          default: break;
        }
        // Returning nonzero keeps the enumeration going to the last record.
        return 1;
      },
      0, nullptr);
  return scene;
}

// Renders a one-page description and reads its metafile.
inline Scene RenderScene(const PageSpec& spec, std::string* error = nullptr) {
  Document document;
  // A failed load is recorded as a test failure, but rendering and reading still go ahead.
  EXPECT_TRUE(document.Load(MakePdf(spec)));
  // MakePdf writes a single page, so page 1 is the only one there is.
  auto metafile = document.Render(1, error);
  return SceneOf(metafile->Handle());
}

inline std::vector<qf::POINT> AllPoints(const DrawOp& op) {
  std::vector<qf::POINT> all;
  for (const auto& f : op.figures) all.insert(all.end(), f.begin(), f.end());
  return all;
}

// The bounding box of an op's points.
inline qf::RECT Bounds(const DrawOp& op) {
  // An op with no points keeps this inverted rectangle; right and bottom are the largest
  // coordinates themselves, not one past them.
  qf::RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const qf::POINT& p : AllPoints(op)) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

}  // namespace rendertest
