#pragma once
// What a page metafile says of text: each EXTTEXTOUTW with its characters,
// advances, font and baseline origin, read back in record order; the words
// they make; and the words of an independent reader (pdftotext) and the
// glyph origins of an independent renderer (mupdf's drawing trace) to
// compare them with.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/fonts/FontService.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Transform.h"
#include "tests/support/MupdfTrace.h"

namespace rendertest {

struct TextRun {
  std::u16string text;
  qf::POINT reference{};  // top-left of the text cell, device pixels
  std::vector<int> dx;
  qf::LOGFONTW font{};
  double ascent = 0;           // pixels from the top of the cell to the baseline
  qf::DPoint origin;           // the baseline origin of the first character
  qf::DPoint direction{1, 0};  // along the baseline
  qf::COLORREF colour = 0;     // the text colour in force
  double Height() const { return std::fabs(static_cast<double>(font.lfHeight)); }
  std::u16string Face() const {
    std::u16string face;
    for (int i = 0; i < qf::LF_FACESIZE && font.lfFaceName[i]; ++i) face += font.lfFaceName[i];
    return face;
  }
};

inline std::vector<TextRun> TextRunsOf(qf::HENHMETAFILE emf) {
  std::vector<TextRun> runs;
  std::map<qf::DWORD, qf::LOGFONTW> fonts;
  qf::LOGFONTW selected{};
  qf::COLORREF colour = 0;
  // RESTOREDC brings back the font and text colour in force at SAVEDC.
  std::vector<std::pair<qf::LOGFONTW, qf::COLORREF>> saved;
  qf::EnumEnhMetaFile(
      nullptr, emf,
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(r);
        if (r->iType == qf::EMR_SAVEDC) {
          saved.emplace_back(selected, colour);
        } else if (r->iType == qf::EMR_RESTOREDC) {
          if (!saved.empty()) {
            std::tie(selected, colour) = saved.back();
            saved.pop_back();
          }
        } else if (r->iType == qf::EMR_SETTEXTCOLOR) {
          std::memcpy(&colour, b + 8, 4);
        } else if (r->iType == qf::EMR_DELETEOBJECT) {
          qf::DWORD handle;
          std::memcpy(&handle, b + 8, 4);
          fonts.erase(handle);  // the handle is free for other objects
        } else if (r->iType == qf::EMR_EXTCREATEFONTINDIRECTW) {
          qf::DWORD handle;
          qf::LOGFONTW lf;
          std::memcpy(&handle, b + 8, 4);
          std::memcpy(&lf, b + 12, sizeof lf);
          fonts[handle] = lf;
        } else if (r->iType == qf::EMR_SELECTOBJECT) {
          qf::DWORD handle;
          std::memcpy(&handle, b + 8, 4);
          if (auto found = fonts.find(handle); found != fonts.end()) selected = found->second;
        } else if (r->iType == qf::EMR_EXTTEXTOUTW) {
          qf::EMREXTTEXTOUTW rec;
          std::memcpy(&rec, b, sizeof rec);
          TextRun run;
          run.font = selected;
          run.colour = colour;
          run.reference = {rec.emrtext.ptlReference.x, rec.emrtext.ptlReference.y};
          for (qf::DWORD i = 0; i < rec.emrtext.nChars; ++i) {
            char16_t c;
            std::memcpy(&c, b + rec.emrtext.offString + 2 * i, 2);
            run.text += c;
            if (rec.emrtext.offDx != 0) {
              std::int32_t d;
              std::memcpy(&d, b + rec.emrtext.offDx + 4 * i, 4);
              run.dx.push_back(d);
            }
          }
          const auto instance = qf::CreateFontInstance(run.font);
          const auto& design = instance->Face().Design();
          run.ascent = design.unitsPerEm > 0 ? design.cellAscent * run.Height() / design.unitsPerEm : 0;
          const double angle = run.font.lfEscapement / 10.0 * 3.14159265358979323846 / 180;
          run.direction = {std::cos(angle), -std::sin(angle)};
          // Down from the top of the cell to the baseline.
          const qf::DPoint down{std::sin(angle), std::cos(angle)};
          run.origin = {run.reference.x + run.ascent * down.x, run.reference.y + run.ascent * down.y};
          runs.push_back(std::move(run));
        }
        return 1;
      },
      0, nullptr);
  return runs;
}

// UTF-8 of UTF-16 text.
inline std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A word as text extraction tools disagree least about it: ligatures spelt
// out, accents (combining, spacing or precomposed on Latin letters) and
// control characters left out, dotless i as i, and punctuation at either end
// dropped (tools differ in whether "x2." is one word or two). Other scripts
// stay as they are.
inline std::string Normalized(const std::string& word) {
  static const char* const latin1 =  // U+00C0..U+00FF without their accents
      "AAAAAAACEEEEIIII"
      "DNOOOOO*OUUUUYTs"
      "aaaaaaaceeeeiiii"
      "dnooooo/ouuuuyty";
  std::u16string text;
  for (std::size_t i = 0; i < word.size();) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    std::uint32_t cp = c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < word.size(); ++k) cp = (cp << 6) | (word[i + k] & 0x3F);
    i += 1 + extra;
    if ((cp >= 0x300 && cp < 0x370) || cp == 0xB4 || cp == 0x60 || cp == 0xA8 || cp == 0x2C6 || cp == 0x2DC ||
        cp == 0xB8 || cp == 0x2C7 || cp == 0x2D8 || cp == 0x2D9 || cp == 0x2DA || cp == 0x2DD || cp == 0xAF)
      continue;
    if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) cp = static_cast<unsigned char>(latin1[cp - 0xC0]);
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
    if (cp == 0x131) cp = 'i';
    switch (cp) {
      case 0xFB00: text += u"ff"; continue;
      case 0xFB01: text += u"fi"; continue;
      case 0xFB02: text += u"fl"; continue;
      case 0xFB03: text += u"ffi"; continue;
      case 0xFB04: text += u"ffl"; continue;
      default: break;
    }
    if (cp >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(cp);
    }
  }
  auto punctuation = [](char16_t c) { return c < 0x80 && std::strchr(".,;:!?()[]\"'", static_cast<char>(c)); };
  while (!text.empty() && punctuation(text.back())) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && punctuation(text[first])) ++first;
  return Utf8(text.substr(first));
}

// The words of the runs in record order: characters join into a word until
// white space, a jump back or to another line, or a gap of more than 0.15 em
// between one run's end and the next run's start. Raised or lowered runs
// (superscripts) continue the word. `dehyphenate`: a word that ends a line
// with "-" continues on the next line without it, as pdftotext's reading
// order puts it.
inline std::vector<std::string> WordsOfRuns(const std::vector<TextRun>& runs, bool dehyphenate = false) {
  std::vector<std::string> words;
  std::u16string word;
  auto flush = [&] {
    std::string normal = Normalized(Utf8(word));
    if (!normal.empty()) words.push_back(std::move(normal));
    word.clear();
  };
  bool havePrevious = false;
  qf::DPoint end;
  double endHeight = 0;
  for (const TextRun& run : runs) {
    if (havePrevious) {
      const double along = (run.origin.x - end.x) * run.direction.x + (run.origin.y - end.y) * run.direction.y;
      const double across = -(run.origin.x - end.x) * run.direction.y + (run.origin.y - end.y) * run.direction.x;
      const double em = std::max(run.Height(), endHeight);
      const bool newLine = std::fabs(across) > 0.6 * em || along < -0.5 * em;
      if (newLine && dehyphenate && word.size() > 1 && word.back() == u'-')
        word.pop_back();
      else if (newLine || along > 0.15 * em)
        flush();
    }
    double advance = 0;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const char16_t c = run.text[i];
      if (c == u' ' || c == u'\t' || c == 0xA0 || c == u'\n' || c == u'\r') {
        flush();
      } else {
        word += c;
      }
      if (i < run.dx.size()) advance += run.dx[i];
    }
    end = {run.origin.x + advance * run.direction.x, run.origin.y + advance * run.direction.y};
    endHeight = run.Height();
    havePrevious = true;
  }
  flush();
  return words;
}

// Words split at white space (pdftotext's output, UTF-8).
inline std::vector<std::string> WordsOfText(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    // U+00A0 is white space too.
    const bool nbsp = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
    if (space || nbsp) {
      if (std::string normal = Normalized(word); !normal.empty()) words.push_back(std::move(normal));
      word.clear();
      if (nbsp) ++i;
    } else {
      word += static_cast<char>(c);
    }
  }
  return words;
}

struct WordScore {
  double precision = 0, recall = 0, f1 = 0;
  std::vector<std::string> missing, extra;  // theirs not ours, ours not theirs
};

inline WordScore CompareWords(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  std::map<std::string, int> counts;
  for (const auto& w : theirs) ++counts[w];
  WordScore score;
  int matched = 0;
  for (const auto& w : ours) {
    auto found = counts.find(w);
    if (found != counts.end() && found->second > 0) {
      --found->second;
      ++matched;
    } else {
      score.extra.push_back(w);
    }
  }
  for (const auto& [w, n] : counts)
    for (int i = 0; i < n; ++i) score.missing.push_back(w);
  score.precision = ours.empty() ? (theirs.empty() ? 1 : 0) : static_cast<double>(matched) / ours.size();
  score.recall = theirs.empty() ? (ours.empty() ? 1 : 0) : static_cast<double>(matched) / theirs.size();
  score.f1 =
      score.precision + score.recall > 0 ? 2 * score.precision * score.recall / (score.precision + score.recall) : 0;
  return score;
}

// --- Glyph origins of mupdf's trace

struct TraceGlyph {
  std::string unicode;  // UTF-8
  qf::DPoint origin;    // device pixels
};

inline std::vector<TraceGlyph> TraceGlyphs(const std::string& page) {
  using namespace tracedetail;
  std::vector<TraceGlyph> glyphs;
  qf::XFormD m;
  bool inText = false;
  std::size_t at = 0;
  while ((at = page.find('<', at)) != std::string::npos) {
    const std::size_t end = page.find('>', at);
    if (end == std::string::npos) break;
    const std::string_view tag(page.data() + at, end - at + 1);
    at = end + 1;
    if (tag.rfind("<fill_text", 0) == 0 || tag.rfind("<stroke_text", 0) == 0 || tag.rfind("<clip_text", 0) == 0) {
      const auto t = Numbers(Attribute(tag, "transform"));
      m = t.size() == 6 ? qf::XFormD(t[0], t[1], t[2], t[3], t[4], t[5]) : qf::XFormD();
      inText = tag.rfind("<fill_text", 0) == 0 || tag.rfind("<stroke_text", 0) == 0;
    } else if (tag.rfind("</fill_text", 0) == 0 || tag.rfind("</stroke_text", 0) == 0) {
      inText = false;
    } else if (inText && tag.rfind("<g ", 0) == 0) {
      TraceGlyph glyph;
      glyph.unicode = Attribute(tag, "unicode");
      glyph.origin = m.Apply(Number(tag, "x"), Number(tag, "y"));
      glyphs.push_back(std::move(glyph));
    }
  }
  return glyphs;
}

}  // namespace rendertest
