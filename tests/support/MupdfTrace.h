/*
 * Parses mupdf's trace XML into one flat list of drawing operations per page, with each path's
 * points mapped to device pixels by the transform on its opening tag. ParseTraceDocument cuts the
 * text into pages and hands each one to ParseTrace. ParseTrace walks the tags in order and keeps
 * two things: a pointer to the op whose path children are being read, and a stack of clip op
 * indexes that is copied into each new path op. Each curve keeps only its end point as an anchor,
 * but it is sampled 64 times into the outline. A last pass marks single-figure, axis-parallel
 * quadrilaterals as rectangles.
 */
#pragma once
// Reading the drawing trace of mupdf's `mutool draw -F trace`: the paths it
// fills, strokes and clips with, in device pixels, with their colours and
// fill rules. The renderer's geometry is compared with it.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Transform.h"

namespace rendertest {

struct TraceOp {
  enum Kind { Fill, Stroke, Clip, Other } kind = Other;
  std::vector<std::vector<qf::DPoint>> figures;  // anchors: moveto, lineto, curve ends
  std::vector<std::vector<qf::DPoint>> outline;  // the figures with curves flattened finely
  bool evenOdd = false;
  bool dashed = false;
  bool isRect = false;
  std::string colorspace;
  std::vector<double> colour;
  double alpha = 1;
  double lineWidth = 0;        // device pixels
  std::vector<int> clipStack;  // indexes of the clip ops in force (for draws)
};

struct TracePage {
  std::vector<TraceOp> ops;  // fills, strokes and clips in order; Other for what is not a path
};

namespace tracedetail {

// The leading space and the trailing `="` make the match a whole attribute name, so "x" never hits
// "x1=". A missing attribute gives "".
inline std::string Attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return "";
  const std::size_t start = at + key.size();
  const std::size_t end = tag.find('"', start);
  return std::string(tag.substr(start, end - start));
}

// Reads numbers until strtod stops. For example, "1 0 0 1 5 7" gives six values, and "" gives
// none.
inline std::vector<double> Numbers(const std::string& text) {
  std::vector<double> values;
  const char* p = text.c_str();
  char* end = nullptr;
  while (*p) {
    const double v = std::strtod(p, &end);
    if (end == p) break;
    values.push_back(v);
    p = end;
  }
  return values;
}

// Gives 0 when the attribute is absent or does not start with a number.
inline double Number(std::string_view tag, std::string_view name) {
  const auto v = Numbers(Attribute(tag, name));
  return v.empty() ? 0 : v[0];
}

}  // namespace tracedetail

// Parses one page of a trace (the text between <page ...> and </page>).
inline TracePage ParseTrace(const std::string& text) {
  using namespace tracedetail;
  TracePage page;
  std::vector<int> clips;  // the clip stack: op indexes, -1 for a clip that is no path
  // Points at the op whose moveto, lineto and curveto tags are being read. While it is null, those
  // tags are ignored.
  TraceOp* current = nullptr;
  qf::XFormD m;
  // Holds the current point, which a curveto needs as its first control point.
  qf::DPoint last;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    const std::string_view tag(text.data() + at, end - at + 1);
    at = end + 1;
    // Matches the exact tag name, so the character after it must be a space, '/' or '>'. The
    // substr from 1 skips '<', so closing tags are tested as "/name".
    auto is = [&](std::string_view name) {
      return tag.substr(1, name.size()) == name && (tag.size() <= name.size() + 1 || tag[name.size() + 1] == ' ' ||
                                                    tag[name.size() + 1] == '/' || tag[name.size() + 1] == '>');
    };
    if (is("fill_path") || is("stroke_path") || is("clip_path") || is("clip_stroke_path")) {
      TraceOp op;
      // A clip_stroke_path lands in Clip here and is reset to Other a few steps below.
      op.kind = is("fill_path") ? TraceOp::Fill : is("stroke_path") ? TraceOp::Stroke : TraceOp::Clip;
      op.evenOdd = Attribute(tag, "winding") == "eofill" || Attribute(tag, "winding") == "evenodd";
      op.dashed = !Attribute(tag, "dash").empty();
      op.colorspace = Attribute(tag, "colorspace");
      op.colour = Numbers(Attribute(tag, "color"));
      if (!Attribute(tag, "alpha").empty()) op.alpha = Number(tag, "alpha");
      const auto t = Numbers(Attribute(tag, "transform"));
      // Only six numbers make a matrix; anything else gives the default XFormD. The line width is
      // scaled by the transform's LengthScale to get device pixels.
      m = t.size() == 6 ? qf::XFormD(t[0], t[1], t[2], t[3], t[4], t[5]) : qf::XFormD();
      op.lineWidth = Number(tag, "linewidth") * m.LengthScale();
      // This copy is taken before the push below, so a clip op's own index is not in its
      // clipStack.
      op.clipStack = clips;
      if (is("clip_stroke_path")) op.kind = TraceOp::Other;
      page.ops.push_back(std::move(op));
      current = &page.ops.back();
      if (current->kind == TraceOp::Clip || is("clip_stroke_path")) {
        // A stroked clip pushes -1 so that its later pop_clip still pops the right entry.
        clips.push_back(current->kind == TraceOp::Clip ? static_cast<int>(page.ops.size() - 1) : -1);
      }
      // A self-closing tag ends in "/>" and has no child path tags.
      if (tag[tag.size() - 2] == '/') current = nullptr;
    } else if (is("/fill_path") || is("/stroke_path") || is("/clip_path") || is("/clip_stroke_path")) {
      current = nullptr;
    } else if (is("clip_text") || is("clip_stroke_text") || is("clip_image_mask")) {
      clips.push_back(-1);
    } else if (is("pop_clip")) {
      if (!clips.empty()) clips.pop_back();
    } else if (current != nullptr && is("moveto")) {
      last = m.Apply(Number(tag, "x"), Number(tag, "y"));
      current->figures.push_back({last});
      current->outline.push_back({last});
    } else if (current != nullptr && is("lineto") && !current->figures.empty()) {
      last = m.Apply(Number(tag, "x"), Number(tag, "y"));
      current->figures.back().push_back(last);
      current->outline.back().push_back(last);
    } else if (current != nullptr && is("curveto") && !current->figures.empty()) {
      const qf::DPoint p0 = last;
      const qf::DPoint p1 = m.Apply(Number(tag, "x1"), Number(tag, "y1"));
      const qf::DPoint p2 = m.Apply(Number(tag, "x2"), Number(tag, "y2"));
      const qf::DPoint p3 = m.Apply(Number(tag, "x3"), Number(tag, "y3"));
      // Evaluates the cubic Bézier in Bernstein form for s = 1/64 … 1. The point at s = 0 is
      // already in the outline, and at i = 64, s = 1 gives exactly p3.
      for (int i = 1; i <= 64; ++i) {
        const double s = i / 64.0, r = 1 - s;
        current->outline.back().push_back(
            {r * r * r * p0.x + 3 * r * r * s * p1.x + 3 * r * s * s * p2.x + s * s * s * p3.x,
             r * r * r * p0.y + 3 * r * r * s * p1.y + 3 * r * s * s * p2.y + s * s * s * p3.y});
      }
      current->figures.back().push_back(p3);
      last = p3;
    } else if (current != nullptr && is("closepath") && !current->figures.empty()) {
      // Closing adds the first point again to the outline only. The anchors in figures are left as
      // they are.
      current->outline.back().push_back(current->outline.back().front());
    } else if (is("fill_text") || is("stroke_text") || is("fill_image") || is("fill_shade") || is("fill_image_mask")) {
      // Text, images and shadings get an empty Other op, so op indexes keep their place in drawing
      // order.
      page.ops.push_back(TraceOp{});
    }
  }
  // A rectangle: one figure of four anchors on axis-parallel sides.
  for (TraceOp& op : page.ops) {
    if (op.figures.size() != 1) continue;
    auto f = op.figures[0];
    // A last anchor within 1e-6 of the first is dropped. A moveto plus four linetos back to the
    // start therefore counts as four corners.
    if (f.size() == 5 && std::fabs(f[4].x - f[0].x) < 1e-6 && std::fabs(f[4].y - f[0].y) < 1e-6) f.pop_back();
    if (f.size() != 4) continue;
    bool axis = true;
    for (int i = 0; i < 4; ++i) {
      const qf::DPoint a = f[i], b = f[(i + 1) % 4];
      // Every side must be horizontal or vertical within 1e-3 pixels, so a square rotated by 45°
      // fails.
      axis = axis && (std::fabs(a.x - b.x) < 1e-3 || std::fabs(a.y - b.y) < 1e-3);
    }
    op.isRect = axis;
  }
  return page;
}

// The pages of a whole trace document.
inline std::vector<TracePage> ParseTraceDocument(const std::string& text) {
  std::vector<TracePage> pages;
  std::size_t at = 0;
  // Each page runs from "<page " up to "</page>", which is not included. Without a closing tag,
  // the rest of the text is taken and the loop stops. Searching again from "</page>" is fine
  // because that string cannot match "<page ".
  while ((at = text.find("<page ", at)) != std::string::npos) {
    const std::size_t end = text.find("</page>", at);
    pages.push_back(ParseTrace(text.substr(at, end == std::string::npos ? std::string::npos : end - at)));
    if (end == std::string::npos) break;
    at = end;
  }
  return pages;
}

}  // namespace rendertest
