// Draws the wizard's pictures with the program's own drawing layer, so that
// every picture can be made again, byte for byte, from this file alone:
//   qf_artwork DIR          writes the pictures, the image list's form text
//                           and a contact sheet into DIR
//   qf_artwork --check DIR  fails when DIR differs from what it would write
//
// Button faces and glyphs keep magenta (the transparent key colour a picture
// gives by its bottom-left pixel) outside their shapes only, so no clickable
// pixel of a face is ever taken for transparent.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "ui/ZKTImageList.h"

namespace {

using qf::TBitmap;
using qf::TCanvas;
using qf::TColor;
using Files = std::map<std::string, std::string>;

constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

// One palette for every picture.
constexpr TColor kKey = Rgb(255, 0, 255);
constexpr TColor kInk = Rgb(32, 64, 112);
constexpr TColor kBlue = Rgb(45, 127, 249);
constexpr TColor kBlueDark = Rgb(26, 92, 196);
constexpr TColor kBlueLight = Rgb(120, 176, 255);
constexpr TColor kTeal = Rgb(20, 184, 166);
constexpr TColor kOrange = Rgb(249, 140, 40);
constexpr TColor kGreen = Rgb(34, 170, 90);
constexpr TColor kRed = Rgb(222, 64, 64);
constexpr TColor kAmber = Rgb(245, 180, 30);
constexpr TColor kPaper = Rgb(255, 255, 255);
constexpr TColor kMist = Rgb(232, 240, 252);
constexpr TColor kTrack = Rgb(222, 230, 242);

std::unique_ptr<TBitmap> NewBitmap(int width, int height, TColor background) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(qf::pf24bit);
  b->SetSize(width, height);
  TCanvas& c = b->Canvas();
  c.Brush().SetColor(background);
  c.FillRect(qf::Rect(0, 0, width, height));
  return b;
}

// A shape of one colour, without an outline of another.
void Solid(TCanvas& c, TColor color) {
  c.Brush().SetColor(color);
  c.Brush().SetStyle(qf::bsSolid);
  c.Pen().SetColor(color);
  c.Pen().SetWidth(1);
}

void Box(TCanvas& c, int l, int t, int r, int b, TColor color) {
  Solid(c, color);
  c.FillRect(qf::Rect(l, t, r, b));
}

int Mix(int a, int b, int i, int n) { return n <= 0 ? a : a + (b - a) * i / n; }
TColor MixColor(TColor a, TColor b, int i, int n) {
  return Rgb(Mix(a & 255, b & 255, i, n), Mix((a >> 8) & 255, (b >> 8) & 255, i, n),
             Mix((a >> 16) & 255, (b >> 16) & 255, i, n));
}

// ---------------------------------------------------------------------------
// The pictures

std::unique_ptr<TBitmap> Banner() {
  auto b = NewBitmap(568, 81, kBlue);
  TCanvas& c = b->Canvas();
  for (int x = 0; x < 568; ++x) Box(c, x, 0, x + 1, 81, MixColor(kBlueDark, kTeal, x, 567));
  // Soft rings on the right, away from the caption.
  for (int i = 0; i < 3; ++i) {
    Solid(c, MixColor(MixColor(kBlueDark, kTeal, 450 + i * 40, 567), kPaper, 1 + i, 10));
    c.Ellipse(400 + i * 50, -30 + i * 20, 520 + i * 50, 90 + i * 20);
  }
  Box(c, 0, 78, 568, 81, kOrange);
  return b;
}

// A sheet of paper with a folded corner and text lines.
void Sheet(TCanvas& c, int l, int t, int w, int h, TColor lines) {
  const int fold = w / 4;
  Solid(c, kPaper);
  c.Polygon({{l, t}, {l + w - fold, t}, {l + w, t + fold}, {l + w, t + h}, {l, t + h}});
  Solid(c, kTrack);
  c.Polygon({{l + w - fold, t}, {l + w, t + fold}, {l + w - fold, t + fold}});
  for (int y = t + fold + 3; y + 2 < t + h - 3; y += 5) Box(c, l + 4, y, l + w - 5, y + 2, lines);
}

std::unique_ptr<TBitmap> ProgramIcon() {
  auto b = NewBitmap(48, 48, kPaper);
  TCanvas& c = b->Canvas();
  Solid(c, kBlue);
  c.RoundRect(0, 0, 48, 48, 14, 14);
  Sheet(c, 9, 6, 22, 30, kBlueLight);
  // The arrow badge: one document turns into another.
  Solid(c, kOrange);
  c.Ellipse(24, 24, 46, 46);
  Solid(c, kPaper);
  c.Polygon({{29, 32}, {36, 32}, {36, 28}, {42, 35}, {36, 42}, {36, 38}, {29, 38}});
  return b;
}

std::unique_ptr<TBitmap> BannerBadge() {
  auto b = NewBitmap(66, 66, kKey);
  TCanvas& c = b->Canvas();
  Solid(c, MixColor(kTeal, kPaper, 3, 10));
  c.Ellipse(1, 1, 65, 65);
  Sheet(c, 12, 14, 18, 26, kOrange);
  Sheet(c, 36, 24, 18, 26, kBlue);
  Solid(c, kPaper);
  c.Polygon({{22, 46}, {30, 46}, {30, 42}, {36, 49}, {30, 56}, {30, 52}, {22, 52}});
  return b;
}

// One button face: a rounded pill on the key colour. States: 0 normal, 1 under the mouse, 2 pressed.
std::unique_ptr<TBitmap> Face(int width, int height, int state) {
  auto b = NewBitmap(width, height, kKey);
  TCanvas& c = b->Canvas();
  const TColor fill = state == 0 ? kMist : state == 1 ? MixColor(kMist, kBlueLight, 1, 2) : kBlueLight;
  const TColor edge = state == 2 ? kBlueDark : kBlue;
  Solid(c, edge);
  c.RoundRect(0, 0, width, height, 12, 12);
  Solid(c, fill);
  c.RoundRect(1, 1, width - 1, height - 1, 10, 10);
  if (state != 2) Box(c, 6, height - 4, width - 6, height - 3, MixColor(fill, edge, 1, 3));
  return b;
}

// Frame `frame` of the busy animation: a track with a highlight moving right.
std::unique_ptr<TBitmap> BusyFrame(int frame) {
  auto b = NewBitmap(550, 21, kPaper);
  TCanvas& c = b->Canvas();
  Solid(c, kTrack);
  c.RoundRect(0, 3, 550, 18, 14, 14);
  const int dots = 5;
  for (int d = 0; d < dots; ++d) {
    const int x = (frame * 50 - d * 22 + 550 + 110) % 550;
    Solid(c, MixColor(kBlue, kTrack, d, dots));
    c.Ellipse(x - 6, 4, x + 7, 17);
  }
  return b;
}

enum Glyph { gBack, gNext, gPause, gContinue };

std::unique_ptr<TBitmap> GlyphPicture(Glyph glyph) {
  auto b = NewBitmap(16, 16, kKey);
  TCanvas& c = b->Canvas();
  Solid(c, kInk);
  switch (glyph) {
    case gBack: c.Polygon({{2, 8}, {9, 1}, {9, 5}, {14, 5}, {14, 11}, {9, 11}, {9, 15}}); break;
    case gNext: c.Polygon({{14, 8}, {7, 1}, {7, 5}, {2, 5}, {2, 11}, {7, 11}, {7, 15}}); break;
    case gPause:
      Box(c, 3, 2, 7, 14, kInk);
      Box(c, 9, 2, 13, 14, kInk);
      break;
    case gContinue: c.Polygon({{4, 1}, {13, 8}, {4, 15}}); break;
  }
  return b;
}

// The file edits' browse buttons: an opening folder (the open edit's, left)
// and a disk (the save edit's, right), 16 x 16 each, side by side.
std::unique_ptr<TBitmap> BrowseGlyphs() {
  auto b = NewBitmap(32, 16, kKey);
  TCanvas& c = b->Canvas();
  // The folder: its back with the tab, then the front flap tilted open.
  Solid(c, kInk);
  c.Polygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}});
  Solid(c, kAmber);
  c.Polygon({{2, 4}, {5, 4}, {6, 6}, {12, 6}, {12, 12}, {2, 12}});
  Solid(c, kInk);
  c.Polygon({{1, 13}, {4, 7}, {15, 7}, {12, 13}});
  Solid(c, MixColor(kAmber, kPaper, 2, 5));
  c.Polygon({{3, 12}, {5, 8}, {13, 8}, {11, 12}});
  // The disk: body, label and shutter.
  Box(c, 17, 1, 31, 15, kInk);
  Box(c, 18, 2, 30, 14, kBlue);
  Box(c, 20, 2, 28, 7, kPaper);
  Box(c, 25, 3, 27, 6, kBlueDark);
  Box(c, 20, 9, 28, 14, kBlueDark);
  Box(c, 21, 10, 23, 13, kMist);
  return b;
}

enum Sign { sOk, sError, sWarning };

std::unique_ptr<TBitmap> SignPicture(Sign sign) {
  auto b = NewBitmap(32, 32, kPaper);
  TCanvas& c = b->Canvas();
  switch (sign) {
    case sOk:
      Solid(c, kGreen);
      c.Ellipse(0, 0, 32, 32);
      Solid(c, kPaper);
      c.Polygon({{7, 16}, {10, 13}, {14, 17}, {23, 8}, {26, 11}, {14, 23}});
      break;
    case sError:
      Solid(c, kRed);
      c.Ellipse(0, 0, 32, 32);
      Solid(c, kPaper);
      c.Polygon({{9, 12},
                 {12, 9},
                 {16, 13},
                 {20, 9},
                 {23, 12},
                 {19, 16},
                 {23, 20},
                 {20, 23},
                 {16, 19},
                 {12, 23},
                 {9, 20},
                 {13, 16}});
      break;
    case sWarning:
      Solid(c, kAmber);
      c.Polygon({{16, 1}, {31, 29}, {1, 29}});
      Box(c, 14, 10, 18, 21, kInk);
      Box(c, 14, 23, 18, 27, kInk);
      break;
  }
  return b;
}

// ---------------------------------------------------------------------------
// Output

std::string BmpBytes(TBitmap& b) {
  qf::TMemoryStream s;
  b.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// An image-list item of `count` pictures made by `draw`.
void AddItem(TZKTImageList& list, const std::string& name, int width, int height, int count,
             const std::function<std::unique_ptr<TBitmap>(int)>& draw) {
  auto item = TZKTImageListItem::CreateSize(width, height);
  item->Description = name;
  item->Compressed = true;
  for (int i = 0; i < count; ++i) item->Add(draw(i).get(), nullptr);
  list.AddItem(item.release());
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string PngBytes(TBitmap& b) {
  const int w = b.Width(), h = b.Height();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = b.ScanLine(y);
    auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      out[x] = (std::uint32_t{row[3 * x + 2]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
  }
  cairo_surface_mark_dirty(surface);
  std::string png;
  cairo_surface_write_to_png_stream(surface, Append, &png);
  cairo_surface_destroy(surface);
  return png;
}

// Every picture on one white sheet, each on a grey card, in rows.
std::string ContactSheet(const std::vector<TBitmap*>& pictures) {
  const int width = 1000, gap = 10;
  int x = gap, y = gap, rowHeight = 0;
  std::vector<qf::TPoint> at;
  for (TBitmap* p : pictures) {
    const int w = std::min(p->Width(), width - 2 * gap);
    if (x + w + gap > width) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    at.push_back({x, y});
    x += w + gap;
    rowHeight = std::max(rowHeight, p->Height());
  }
  auto sheet = NewBitmap(width, y + rowHeight + gap, Rgb(246, 246, 246));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    TBitmap* p = pictures[i];
    const int w = std::min(p->Width(), width - 2 * gap);
    sheet->Canvas().CopyRect(qf::Rect(at[i].x, at[i].y, at[i].x + w, at[i].y + p->Height()), p->Canvas(),
                             qf::Rect(0, 0, w, p->Height()));
  }
  return PngBytes(*sheet);
}

Files Make() {
  Files files;
  std::vector<std::unique_ptr<TBitmap>> kept;
  auto keep = [&](const std::string& name, std::unique_ptr<TBitmap> b) {
    files[name] = BmpBytes(*b);
    kept.push_back(std::move(b));
  };
  keep("banner.bmp", Banner());
  keep("program-icon.bmp", ProgramIcon());
  keep("banner-badge.bmp", BannerBadge());
  keep("glyph-back.bmp", GlyphPicture(gBack));
  keep("glyph-next.bmp", GlyphPicture(gNext));
  keep("glyph-pause.bmp", GlyphPicture(gPause));
  keep("glyph-continue.bmp", GlyphPicture(gContinue));
  keep("browse-glyphs.bmp", BrowseGlyphs());
  keep("done-ok.bmp", SignPicture(sOk));
  keep("done-error.bmp", SignPicture(sError));
  keep("warning.bmp", SignPicture(sWarning));

  TZKTImageList list(nullptr);
  list.SetName("ZKTImageList");
  AddItem(list, "new_3d", 105, 30, 3, [](int i) { return Face(105, 30, i); });
  AddItem(list, "new_long", 310, 30, 3, [](int i) { return Face(310, 30, i); });
  AddItem(list, "parsing", 550, 21, 11, [](int i) { return BusyFrame(i); });
  files["ZKTImageList.txt"] = qf::WriteComponentToText(list);
  std::vector<TBitmap*> sheet;
  for (auto& b : kept) sheet.push_back(b.get());
  for (int i = 0; i < list.Count(); ++i) {
    TZKTImageListItem* item = list.Item(i);
    auto strip = std::make_unique<TBitmap>();
    strip->Assign(&item->Strip());
    strip->SetWidth(item->ImageCount() * item->Width());
    files[item->Description + ".bmp"] = BmpBytes(*strip);
    kept.push_back(std::move(strip));
  }
  // The busy strip is too wide for the sheet: its frames go there one under another.
  for (int i = 0; i < 11; ++i) kept.push_back(BusyFrame(i));
  for (std::size_t i = sheet.size(); i < kept.size(); ++i) {
    if (kept[i]->Width() > 1000) continue;
    sheet.push_back(kept[i].get());
  }
  files["contact-sheet.png"] = ContactSheet(sheet);
  return files;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::string("\x01missing");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: qf_artwork [--check] DIR\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  int differing = 0;
  for (const auto& [name, bytes] : Make()) {
    const std::string path = dir + "/" + name;
    if (check) {
      if (ReadFile(path) != bytes) {
        std::fprintf(stderr, "%s differs from what the drawing code makes\n", path.c_str());
        ++differing;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return differing == 0 ? 0 : 1;
}
