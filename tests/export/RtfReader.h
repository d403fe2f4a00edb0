#pragma once
// A small RTF reader for the writer's tests: it splits a document into
// groups, control words, control symbols and text, tells whether the groups
// balance and every control word is one the writer may write, and gives the
// visible text of the body (destinations skipped, \uN read with its
// fallback skipped, \par and \row as line ends, \tab and \cell as tabs).
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePages.h"

namespace rtfreader {

struct Token {
  enum Kind { Open, Close, Word, Symbol, Text } kind;
  std::string word;  // control word or symbol (without the backslash), or text
  bool hasParam = false;
  long long param = 0;
};

// The control words the writer's document frame, text and lines write.
inline const std::set<std::string>& WriterWords() {
  static const std::set<std::string> words = {
      // head, tables and information
      "rtf", "ansi", "ansicpg", "deff", "deftab", "fonttbl", "f", "fcharset", "colortbl", "red", "green", "blue",
      "stylesheet", "s", "info", "title", "subject", "author", "keywords", "doccomm", "creatim", "yr", "mo", "dy", "hr",
      "min", "viewkind", "paperw", "paperh", "margl", "margr", "margt", "margb", "headery", "footery",
      // sections and page borders
      "sectd", "lndscpsxn", "pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn", "binfsxn", "binsxn",
      "sectdefaultcl", "pgbrdrhead", "pgbrdrfoot", "pgbrdrl", "pgbrdrr", "pgbrdrt", "pgbrdrb", "brdrs", "brdrdash",
      "brdrdot", "brdrdashd", "brdrdashdd", "brdrw", "brdrcf", "header", "footer", "sect",
      // text
      "pard", "pvpg", "phpg", "posx", "posy", "overlay", "absh", "absw", "par", "cf", "fs", "b", "i", "strike", "ul",
      "chshdng", "chbgdkhoriz", "chbgdkvert", "chbgdkfdiag", "chbgdkbdiag", "chbgdkcross", "chbgdkdcross", "chcfpat",
      "u", "tab", "field", "fldinst", "fldrslt", "sl", "tx", "kerning", "expndtw", "charscalex",
      // pictures and their frames
      "pict", "jpegblip", "pngblip", "emfblip", "wmetafile", "picw", "pich", "picscalex", "picscaley", "picbmp",
      "picbpp", "bin", "brdrt", "brdrr", "brdrb", "brdrl", "shading", "cfpat", "bghoriz", "bgvert", "bgfdiag",
      "bgbdiag", "bgcross", "bgdcross",
      // drawing objects
      "lang", "do", "dobxpage", "dobypage", "dpline", "dprect", "dproundr", "dpellipse", "dppolygon", "dppolyline",
      "dppolycount", "dpptx", "dppty", "dpx", "dpy", "dpxsize", "dpysize", "dplinesolid", "dplinedash", "dplinedot",
      "dplinedado", "dplinedadodo", "dplinehollow", "dplinecor", "dplinecog", "dplinecob", "dplinew", "dpfillfgcr",
      "dpfillfgcg", "dpfillfgcb", "dpfillbgcr", "dpfillbgcg", "dpfillbgcb", "dpfillpat",
      // paragraphs, text boxes, tables, bookmarks and tab lines
      "ql", "qr", "qc", "qj", "fi", "li", "ri", "sb", "slmult", "brsp", "brdrnone", "shp", "shpinst", "shpleft",
      "shptop", "shpright", "shpbottom", "shpfhdr", "shpbxpage", "shpbxcolumn", "shpbxignore", "shpbypage", "shpbypara",
      "shpbyignore", "shpwr", "shpwrk", "shpfblwtxt", "sp", "sn", "sv", "shptxt", "ltrpar", "plain", "dptxbx",
      "dptxbxmar", "dptxbxtext", "trowd", "trgaph", "trleft", "trqc", "trql", "trkeep", "trrh", "clbrdrl", "clbrdrt",
      "clbrdrr", "clbrdrb", "clshdng", "clbghoriz", "clbgvert", "clbgfdiag", "clbgbdiag", "clbgcross", "clbgdcross",
      "clcfpat", "clcbpat", "clvertalc", "cellx", "intbl", "cell", "row", "bkmkstart", "bkmkend", "keep", "keepn",
      "tqr"};
  return words;
}

struct Parsed {
  std::vector<Token> tokens;
  bool balanced = true;  // never closes a group that is not open, ends at depth 0
  std::string error;
};

inline Parsed Tokenize(std::string_view rtf) {
  Parsed out;
  int depth = 0;
  std::size_t i = 0;
  std::string text;
  auto flushText = [&] {
    if (!text.empty()) out.tokens.push_back({Token::Text, text});
    text.clear();
  };
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '{' || c == '}') {
      flushText();
      out.tokens.push_back({c == '{' ? Token::Open : Token::Close, ""});
      depth += c == '{' ? 1 : -1;
      if (depth < 0 && out.balanced) {
        out.balanced = false;
        out.error = "a group closed at offset " + std::to_string(i) + " was never opened";
      }
      ++i;
    } else if (c == '\\') {
      flushText();
      ++i;
      if (i >= rtf.size()) {
        out.balanced = false;
        out.error = "a backslash ends the document";
        break;
      }
      if (isLetter(rtf[i])) {
        Token t{Token::Word, ""};
        while (i < rtf.size() && isLetter(rtf[i])) t.word += rtf[i++];
        std::size_t start = i;
        if (i < rtf.size() && (rtf[i] == '-' || isDigit(rtf[i]))) {
          ++i;
          while (i < rtf.size() && isDigit(rtf[i])) ++i;
          t.hasParam = true;
          t.param = std::stoll(std::string(rtf.substr(start, i - start)));
        }
        if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter belongs to the word
        out.tokens.push_back(t);
        if (t.word == "bin" && t.hasParam) {
          // Raw bytes follow; they are data, not RTF.
          if (t.param < 0 || static_cast<unsigned long long>(t.param) > rtf.size() - i) {
            out.balanced = false;
            out.error = "\\bin" + std::to_string(t.param) + " runs past the end of the document";
            break;
          }
          out.tokens.push_back({Token::Text, std::string(rtf.substr(i, static_cast<std::size_t>(t.param)))});
          i += static_cast<std::size_t>(t.param);
        }
      } else if (rtf[i] == '\'') {
        Token t{Token::Symbol, "'"};
        t.hasParam = true;
        t.param = std::stoll(std::string(rtf.substr(i + 1, 2)), nullptr, 16);
        i += 3;
        out.tokens.push_back(t);
      } else {
        out.tokens.push_back({Token::Symbol, std::string(1, rtf[i])});
        ++i;
      }
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else {
      text += c;
      ++i;
    }
  }
  flushText();
  if (out.balanced && depth != 0) {
    out.balanced = false;
    out.error = std::to_string(depth) + " groups left open";
  }
  return out;
}

// Control words outside the writer's set, each once.
inline std::set<std::string> UnknownWords(const Parsed& parsed) {
  std::set<std::string> unknown;
  for (const Token& t : parsed.tokens) {
    if (t.kind == Token::Word && !WriterWords().count(t.word)) unknown.insert(t.word);
  }
  return unknown;
}

// The visible text as UTF-8: destinations (tables, information, field
// instructions, shape properties, headers and footers unless asked for) are
// skipped; the text of a shape is shown, as readers that know shapes do.
inline std::string VisibleText(std::string_view rtf, bool withHeaders = false) {
  const Parsed parsed = Tokenize(rtf);
  std::u16string text;
  std::vector<bool> hidden{false};
  int skipFallback = 0;
  bool groupStart = false;
  for (const Token& t : parsed.tokens) {
    const bool wasStart = groupStart;
    groupStart = false;
    switch (t.kind) {
      case Token::Open:
        hidden.push_back(hidden.back());
        groupStart = true;
        break;
      case Token::Close:
        if (hidden.size() > 1) hidden.pop_back();
        skipFallback = 0;
        break;
      case Token::Symbol:
        if (t.word == "*" && wasStart) {
          hidden.back() = true;
        } else if (skipFallback > 0) {
          --skipFallback;
        } else if (!hidden.back()) {
          if (t.word == "'") {
            text += qf::MultiByteToWideChar(1252, std::string(1, static_cast<char>(t.param)));
          } else if (t.word == "\\" || t.word == "{" || t.word == "}") {
            text += static_cast<char16_t>(t.word[0]);
          }
        }
        break;
      case Token::Word: {
        static const std::set<std::string> kDestinations = {"fonttbl", "colortbl", "stylesheet", "info",
                                                            "fldinst", "pict",     "sp"};
        if (kDestinations.count(t.word) || (!withHeaders && (t.word == "header" || t.word == "footer"))) {
          hidden.back() = true;
        } else if (t.word == "shpinst") {
          // Marked ignorable for readers without shapes.
          hidden.back() = hidden[hidden.size() - 2];
        } else if (hidden.back()) {
        } else if (t.word == "u") {
          text += static_cast<char16_t>(static_cast<std::uint16_t>(t.param));
          skipFallback = 1;
        } else if (t.word == "par" || t.word == "sect" || t.word == "row") {
          text += u'\n';
        } else if (t.word == "tab" || t.word == "cell") {
          text += u'\t';
        }
        break;
      }
      case Token::Text:
        if (hidden.back()) break;
        if (skipFallback > 0) {
          text += qf::AnsiToWide(t.word.substr(1));
          skipFallback = 0;
        } else {
          text += qf::AnsiToWide(t.word);
        }
        break;
    }
  }
  return qf::WideToUtf8(text);
}

}  // namespace rtfreader
