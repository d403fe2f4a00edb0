#pragma once
// The text of a PDF file as two independent readers find it, with places in
// points from the top left of each page as it is shown: poppler's pdftotext
// gives words with their boxes (the font's descent to its ascent), MuPDF's
// structured text each character with the four corners of its box, which
// follow the text's rotation.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "tests/support/Shell.h"

namespace qf::testutil {

struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPageWords {
  double width = 0, height = 0;
  std::vector<PdfWord> words;

  // The first word that reads `text`; nullptr when there is none.
  const PdfWord* Find(const std::string& text) const {
    for (const PdfWord& word : words)
      if (word.text == text) return &word;
    return nullptr;
  }
};

struct PdfChar {
  std::string text;  // UTF-8
  // The corners in MuPDF's order: the start and the end of the top edge,
  // then of the bottom edge, each as x, y.
  std::array<double, 8> quad{};
};

struct PdfPageChars {
  double width = 0, height = 0;
  // Characters of one line follow each other; lines are in MuPDF's order.
  std::vector<std::vector<PdfChar>> lines;

  // The text of a line.
  static std::string Text(const std::vector<PdfChar>& line) {
    std::string text;
    for (const PdfChar& c : line) text += c.text;
    return text;
  }
};

namespace detail {

inline std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  return tag.substr(start, tag.find('"', start) - start);
}

inline double Number(const std::string& tag, const std::string& name) {
  const std::string value = Attribute(tag, name);
  return value.empty() ? NAN : std::strtod(value.c_str(), nullptr);
}

// XML character references and the five named entities as UTF-8.
inline std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    unsigned long code = 0;
    if (name == "amp")
      code = '&';
    else if (name == "lt")
      code = '<';
    else if (name == "gt")
      code = '>';
    else if (name == "quot")
      code = '"';
    else if (name == "apos")
      code = '\'';
    else if (name.starts_with("#x"))
      code = std::strtoul(name.c_str() + 2, nullptr, 16);
    else if (name.starts_with("#"))
      code = std::strtoul(name.c_str() + 1, nullptr, 10);
    if (code == 0 || code > 0x10FFFF) {
      out += text[i];
      continue;
    }
    std::u16string unit;
    if (code >= 0x10000) {
      unit += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      unit += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit += static_cast<char16_t>(code);
    }
    out += qf::WideToUtf8(unit);
    i = end;
  }
  return out;
}

// Calls `visit` with every tag of an XML text (without its "<" and ">")
// and the text that follows it up to the next tag.
template <class Visit>
void EachTag(const std::string& xml, Visit visit) {
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    const std::size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    const std::size_t next = xml.find('<', end);
    visit(xml.substr(at + 1, end - at - 1), xml.substr(end + 1, next == std::string::npos ? 0 : next - end - 1));
    at = end;
  }
}

}  // namespace detail

// pdftotext's words; `options` go before -bbox (such as "-cropbox").
inline std::vector<PdfPageWords> ReadPdfWords(const std::string& path, const std::string& options = "") {
  int status = 0;
  const std::string html = Output("pdftotext " + options + " -bbox " + Quote(path) + " - 2>/dev/null", status);
  std::vector<PdfPageWords> pages;
  detail::EachTag(html, [&](const std::string& tag, const std::string& after) {
    if (tag.starts_with("page ")) {
      pages.push_back({detail::Number(tag, "width"), detail::Number(tag, "height"), {}});
    } else if (tag.starts_with("word ") && !pages.empty()) {
      pages.back().words.push_back({detail::Unescape(after), detail::Number(tag, "xMin"), detail::Number(tag, "yMin"),
                                    detail::Number(tag, "xMax"), detail::Number(tag, "yMax")});
    }
  });
  return pages;
}

// MuPDF's characters (mutool draw -F stext).
inline std::vector<PdfPageChars> ReadPdfChars(const std::string& path) {
  int status = 0;
  const std::string xml = Output("mutool draw -q -F stext -o - " + Quote(path) + " 2>/dev/null", status);
  std::vector<PdfPageChars> pages;
  detail::EachTag(xml, [&](const std::string& tag, const std::string&) {
    if (tag.starts_with("page ")) {
      pages.push_back({detail::Number(tag, "width"), detail::Number(tag, "height"), {}});
    } else if (tag.starts_with("line ") && !pages.empty()) {
      pages.back().lines.emplace_back();
    } else if (tag.starts_with("char ") && !pages.empty() && !pages.back().lines.empty()) {
      PdfChar c{detail::Unescape(detail::Attribute(tag, "c")), {}};
      const std::string quad = detail::Attribute(tag, "quad");
      const char* at = quad.c_str();
      for (double& v : c.quad) {
        char* end = nullptr;
        v = std::strtod(at, &end);
        at = end;
      }
      pages.back().lines.back().push_back(std::move(c));
    }
  });
  return pages;
}

}  // namespace qf::testutil
