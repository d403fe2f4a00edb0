// The renderer against an independent one. Geometry: the points of every
// fill, stroke and clip rectangle recorded in the page metafile, read back in
// device pixels at 96 dpi, lie within half a pixel of where mupdf's drawing
// trace puts them, with the same colours and fill rules. Pictures: the
// metafile played onto a raster page correlates with poppler's pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/render/PopplerPicture.h"
#include "tests/support/GdiplusTestSupport.h"
#include "tests/support/MupdfTrace.h"
#include "tests/support/Oracles.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/Shell.h"

namespace {

using qf::testutil::Quote;
using rendertest::AllPoints;
using rendertest::Document;
using rendertest::DrawOp;
using rendertest::PageSpec;
using rendertest::TraceOp;
using rendertest::TracePage;

constexpr double kHalfPixel = 0.5 + 1e-3;

// Whether the segment a-b passes through the square of half a pixel around
// p: "within half a pixel" on each axis, as rounding to whole pixels leaves it.
bool SegmentNear(const qf::DPoint& p, const qf::DPoint& a, const qf::DPoint& b) {
  double t0 = 0, t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double lo[2] = {p.x - kHalfPixel - a.x, p.y - kHalfPixel - a.y};
  const double hi[2] = {p.x + kHalfPixel - a.x, p.y + kHalfPixel - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    double u0 = lo[axis] / d[axis], u1 = hi[axis] / d[axis];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

bool PointNear(const qf::DPoint& p, const qf::DPoint& q) {
  return std::fabs(p.x - q.x) <= kHalfPixel && std::fabs(p.y - q.y) <= kHalfPixel;
}

bool NearOutline(const qf::DPoint& p, const TraceOp& op) {
  for (const auto& figure : op.outline) {
    if (figure.size() == 1 && PointNear(p, figure[0])) return true;
    for (std::size_t i = 1; i < figure.size(); ++i) {
      if (SegmentNear(p, figure[i - 1], figure[i])) return true;
    }
    // Fills close their figures.
    if (op.kind != TraceOp::Stroke && figure.size() > 2 && SegmentNear(p, figure.back(), figure[0])) return true;
  }
  return false;
}

// Recorded points in continuous device coordinates: lines are recorded on
// the pixel whose centre they pass, so their points stand for the centre.
std::vector<qf::DPoint> Continuous(const DrawOp& op) {
  const double shift = op.kind == DrawOp::Stroke ? 0.5 : 0;
  std::vector<qf::DPoint> points;
  for (const qf::POINT& p : AllPoints(op)) points.push_back({p.x + shift, p.y + shift});
  return points;
}

bool GeometryMatches(const DrawOp& ours, const TraceOp& trace) {
  const std::vector<qf::DPoint> points = Continuous(ours);
  if (points.empty()) return false;
  for (const qf::DPoint& p : points) {
    if (!NearOutline(p, trace)) return false;
  }
  if (trace.dashed) return true;
  // Every anchor of the trace is a recorded point.
  for (const auto& figure : trace.figures) {
    for (const qf::DPoint& anchor : figure) {
      bool found = false;
      for (const qf::DPoint& p : points) found = found || PointNear(p, anchor);
      if (!found) return false;
    }
  }
  return true;
}

// The colour mupdf gives, in bytes, laid on white by its alpha (`opaque`: alpha ignored).
bool TraceColour(const TraceOp& op, bool opaque, int rgb[3]) {
  const std::string& space = op.colorspace;
  if (space.rfind("Separation", 0) == 0 || space.rfind("Indexed", 0) == 0 || space.rfind("DeviceN", 0) == 0 ||
      space.rfind("Lab", 0) == 0 || op.colour.empty())
    return false;
  double c[3];
  if (op.colour.size() == 1) {
    c[0] = c[1] = c[2] = op.colour[0];
  } else if (op.colour.size() == 3) {
    for (int i = 0; i < 3; ++i) c[i] = op.colour[i];
  } else if (op.colour.size() == 4) {
    for (int i = 0; i < 3; ++i) c[i] = 1 - std::min(1.0, op.colour[i] + op.colour[3]);
  } else {
    return false;
  }
  const double a = opaque ? 1 : op.alpha;
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(std::lround((c[i] * a + (1 - a)) * 255));
  return true;
}

bool ColourMatches(const DrawOp& ours, const TraceOp& trace) {
  const int got[3] = {qf::GetRValue(ours.colour), qf::GetGValue(ours.colour), qf::GetBValue(ours.colour)};
  for (bool opaque : {false, true}) {
    int want[3];
    if (!TraceColour(trace, opaque, want)) return true;  // a space without a device colour
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && std::abs(got[i] - want[i]) <= 2;
    if (same) return true;
    // q gives new colours full opacity where PDF keeps the alpha.
  }
  return false;
}

struct Report {
  int ourOps = 0, matched = 0, traceDraws = 0, clipsChecked = 0;
  std::vector<std::string> problems;
};

std::string Describe(const DrawOp& op) {
  std::ostringstream s;
  s << (op.kind == DrawOp::Fill ? "fill" : "stroke") << " with " << AllPoints(op).size() << " points";
  const qf::RECT b = rendertest::Bounds(op);
  s << " in (" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
  return s.str();
}

void CheckClip(const DrawOp& ours, const TraceOp& trace, const TracePage& page, int width, int height, Report& report) {
  double box[4] = {0, 0, static_cast<double>(width), static_cast<double>(height)};
  for (int index : trace.clipStack) {
    if (index < 0 || !page.ops[static_cast<std::size_t>(index)].isRect) return;  // not a rectangle: not compared
    const auto& f = page.ops[static_cast<std::size_t>(index)].figures[0];
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const qf::DPoint& p : f) {
      x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    box[0] = std::max(box[0], x1), box[1] = std::max(box[1], y1), box[2] = std::min(box[2], x2),
    box[3] = std::min(box[3], y2);
  }
  if (trace.clipStack.empty()) {
    if (!ours.clip.empty() && ours.clipped) {
      const qf::RECT& r = ours.clip[0];
      if (ours.clip.size() != 1 || r.left > 0 || r.top > 0 || r.right < width || r.bottom < height)
        report.problems.push_back(Describe(ours) + ": clipped where mupdf has no clip");
    }
    return;
  }
  ++report.clipsChecked;
  if (ours.clip.empty()) {
    // A clip that cuts nothing of the shape (such as the /BBox mupdf clips
    // widget appearances with) draws the same as none.
    const qf::RECT b = rendertest::Bounds(ours);
    const double extra = ours.kind == DrawOp::Stroke ? 1 : 0;  // a stroke's pixel reaches one further
    if (b.left >= box[0] - kHalfPixel && b.top >= box[1] - kHalfPixel && b.right + extra <= box[2] + kHalfPixel &&
        b.bottom + extra <= box[3] + kHalfPixel)
      return;
    report.problems.push_back(Describe(ours) + ": no clip where mupdf clips");
    return;
  }
  double got[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const qf::RECT& r : ours.clip) {
    got[0] = std::min<double>(got[0], r.left), got[1] = std::min<double>(got[1], r.top);
    got[2] = std::max<double>(got[2], r.right), got[3] = std::max<double>(got[3], r.bottom);
  }
  // The page's own edges bound both.
  got[2] = std::min<double>(got[2], width), got[3] = std::min<double>(got[3], height);
  got[0] = std::max(got[0], 0.0), got[1] = std::max(got[1], 0.0);
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(got[i] - box[i]) > kHalfPixel) {
      std::ostringstream s;
      s << Describe(ours) << ": clip edge " << i << " at " << got[i] << ", mupdf " << box[i];
      report.problems.push_back(s.str());
      return;
    }
  }
}

// Compares one page: every recorded op must be one of mupdf's, in order,
// with its colour, fill rule and clip.
Report ComparePage(const rendertest::Scene& scene, const TracePage& trace, int width, int height) {
  Report report;
  for (const TraceOp& t : trace.ops) report.traceDraws += t.kind == TraceOp::Fill || t.kind == TraceOp::Stroke;
  std::size_t next = 0;
  for (const DrawOp& ours : scene.ops) {
    ++report.ourOps;
    bool found = false;
    for (std::size_t j = next; j < trace.ops.size() && !found; ++j) {
      const TraceOp& t = trace.ops[j];
      const bool sameKind = (ours.kind == DrawOp::Fill && t.kind == TraceOp::Fill) ||
                            (ours.kind == DrawOp::Stroke && t.kind == TraceOp::Stroke) ||
                            (ours.kind == DrawOp::Fill && t.kind == TraceOp::Clip);  // a pattern fill is a clip there
      if (!sameKind || !GeometryMatches(ours, t)) continue;
      found = true;
      next = j + 1;
      ++report.matched;
      if (t.kind == TraceOp::Clip) continue;
      if (!ColourMatches(ours, t)) {
        std::ostringstream s;
        s << Describe(ours) << ": colour " << std::hex << ours.colour << " where mupdf has " << t.colorspace;
        report.problems.push_back(s.str());
      }
      if (ours.kind == DrawOp::Fill && (ours.fillMode == 1) != t.evenOdd) {
        report.problems.push_back(Describe(ours) + ": fill rule differs");
      }
      CheckClip(ours, t, trace, width, height, report);
    }
    if (!found) report.problems.push_back(Describe(ours) + ": not in mupdf's trace");
  }
  return report;
}

std::vector<TracePage> Trace(const std::string& pdf, const std::string& folder) {
  const std::string out = folder + "/trace.xml";
  EXPECT_EQ(qf::testutil::Run("mutool draw -q -F trace -r 96 -o " + Quote(out) + " " + Quote(pdf) + " >/dev/null 2>&1"),
            0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return rendertest::ParseTraceDocument(text.str());
}

// Hand-made pages, one per family of operators.
std::vector<std::pair<std::string, PageSpec>> Fixtures() {
  std::vector<std::pair<std::string, PageSpec>> pages;
  pages.push_back(
      {"rectangles and fill rules", rendertest::Page("10 10 60 40 re f 1 0 0 rg 80 10 -30 50 re f* "
                                                     "0 0 1 rg 100 100 m 180 100 l 110 160 l 140 60 l 170 160 l h f* "
                                                     "0 1 0 rg 20 100 m 90 100 l 30 160 l 60 60 l 90 160 l h f")});
  pages.push_back({"lines and curves",
                   rendertest::Page("3 w 1 J 1 j 20 20 m 80 40 l 120 20 l S 0 j 2 J 20 60 m 60 120 100 20 180 80 c S "
                                    "10 w 2 j 0 J 20 150 m 60 190 100 150 v 140 120 180 170 y S "
                                    "0.5 w 30 130 m 90 130 l 90 100 l s 1 0 0 RG 0 0 1 rg 120 100 50 40 re b")});
  pages.push_back({"dashes", rendertest::Page("2 w [6 3] 0 d 10 20 m 190 20 l S [9] 4 d 10 50 m 190 150 l S "
                                              "[1 2 3] 0 d 10 80 m 100 180 l S [] 0 d 10 190 m 190 190 l S")});
  pages.push_back({"clips", rendertest::Page("q 20 20 100 100 re W n 0.5 g 0 0 200 200 re f "
                                             "q 60 60 100 100 re W* n 1 0 0 rg 0 0 200 200 re f Q "
                                             "0 0 1 rg 0 150 200 50 re f Q 0 1 0 rg 150 150 40 40 re f")});
  pages.push_back({"colours", rendertest::Page("0.3 g 10 10 30 30 re f 0.2 0.4 0.6 rg 50 10 30 30 re f "
                                               "0.1 0.2 0.3 0.1 k 90 10 30 30 re f 4 w 0.7 G 10 60 m 190 60 l S "
                                               "1 0.5 0 RG 10 80 m 190 80 l S 0 0.5 0.5 0 K 10 100 m 190 100 l S "
                                               "/DeviceRGB cs 0.9 0.1 0.5 sc 10 120 30 30 re f "
                                               "/DeviceCMYK CS 0.5 0 0 0 SC 10 170 m 190 170 l S")});
  pages.push_back({"transforms", rendertest::Page("q 1 0 0 1 100 100 cm 0.866 0.5 -0.5 0.866 0 0 cm "
                                                  "0 0 50 20 re f Q q 2 0 0 0.5 10 10 cm 0 0 40 40 re f Q "
                                                  "q 1 0.3 0.2 1 120 20 cm 2 w 0 0 m 50 50 l 50 0 l h S Q")});
  PageSpec box = rendertest::BoxPage("1 0 0 rg 110 60 50 30 re f 2 w 100 50 m 250 150 l S", "[100 50 300 200]");
  pages.push_back({"media box away from the origin", box});
  for (int turn : {90, 180, 270}) {
    pages.push_back({"rotate " + std::to_string(turn),
                     rendertest::BoxPage("1 0 0 rg 10 10 60 20 re f 0 0 1 RG 3 w 10 50 m 150 90 l S "
                                         "q 20 20 50 50 re W n 0 g 0 0 300 300 re f Q",
                                         "[0 0 200 120]", turn)});
  }
  pages.push_back({"alpha", rendertest::Page("1 0 0 rg 10 10 80 80 re f /A gs 0 0 1 rg 50 50 80 80 re f "
                                             "4 w 0 1 0 RG 10 150 m 190 150 l S",
                                             "/ExtGState << /A << /ca 0.4 /CA 0.6 >> >>")});
  return pages;
}

TEST(OracleTest, HandMadePagesMatchMupdfsGeometryColoursAndClips) {
  QF_REQUIRE_COMMANDS("mutool", "pdftoppm");
  for (const auto& [name, spec] : Fixtures()) {
    Document d;
    ASSERT_TRUE(d.Load(rendertest::MakePdf(spec))) << name;
    const auto size = d.PageSize(1);
    const auto scene = rendertest::SceneOf(d.Render(1)->Handle());
    const auto trace = Trace(d.path, d.folder.Path());
    ASSERT_EQ(trace.size(), 1u) << name;
    const Report report = ComparePage(scene, trace[0], size.width, size.height);
    EXPECT_GT(report.ourOps, 0) << name;
    EXPECT_EQ(report.matched, report.ourOps) << name;
    EXPECT_EQ(report.matched, report.traceDraws) << name << ": mupdf draws paths the metafile lacks";
    for (const std::string& problem : report.problems) ADD_FAILURE() << name << ": " << problem;
  }
}

TEST(OracleTest, RealFilesMatchMupdfsGeometryWhereTheyDrawPaths) {
  QF_REQUIRE_COMMANDS("mutool", "pdftoppm");
  for (const char* file : {"ghostscript.pdf", "pdftex.pdf", "reportlab.pdf", "libreoffice.pdf", "cairo.pdf"}) {
    Document d;
    ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/" + file)) << file;
    const auto trace = Trace(d.path, d.folder.Path());
    ASSERT_EQ(static_cast<int>(trace.size()), d.doc->PageCount()) << file;
    int ops = 0, matched = 0, traceDraws = 0, clips = 0;
    for (int page = 1; page <= d.doc->PageCount(); ++page) {
      const auto size = d.PageSize(page);
      const auto scene = rendertest::SceneOf(d.Render(page)->Handle());
      const Report report = ComparePage(scene, trace[static_cast<std::size_t>(page - 1)], size.width, size.height);
      ops += report.ourOps, matched += report.matched, traceDraws += report.traceDraws, clips += report.clipsChecked;
      for (const std::string& problem : report.problems) ADD_FAILURE() << file << " page " << page << ": " << problem;
    }
    // Paths inside form XObjects and text are drawn by later handlers; every
    // path the page draws now is one of mupdf's.
    std::printf("[ oracle   ] %s: %d of %d recorded paths found in mupdf's trace (%d paths there), %d clips compared\n",
                file, matched, ops, traceDraws, clips);
  }
}

// --- Pictures

TEST(OracleTest, RecordedPagesLookLikePopplersPictures) {
  QF_REQUIRE_COMMANDS("mutool", "pdftoppm");
  for (const auto& [name, spec] : Fixtures()) {
    Document d;
    ASSERT_TRUE(d.Load(rendertest::MakePdf(spec))) << name;
    const double r = rendertest::CorrelationWithPoppler(d, 1);
    std::printf("[ picture  ] %s: correlation %.4f\n", name.c_str(), r);
    // Thin dashes and alpha laid on white (the metafile has no alpha) cost
    // some of it; a misplaced or missing shape costs far more.
    EXPECT_GT(r, 0.85) << name;
  }
  for (const char* file : {"ghostscript.pdf", "pdftex.pdf", "reportlab.pdf", "libreoffice.pdf", "cairo.pdf"}) {
    Document d;
    ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/" + file)) << file;
    // Text drawn in stand-in faces, inline images and soft masks keep real
    // pages apart from poppler's: the number is printed, not held to a bar.
    std::printf("[ picture  ] %s page 1: correlation %.4f\n", file, rendertest::CorrelationWithPoppler(d, 1));
  }
}

}  // namespace
