#pragma once
// Hand-made one-page PDF files, one per kind of font: the standard fonts
// unembedded, MacRoman and /Differences encodings (Latin, Cyrillic and Greek
// glyph names), a Type 3 font, an embedded TrueType program without
// /ToUnicode, a /Type0 font with Identity-H codes and a /ToUnicode CMap
// (Cyrillic, Greek, CJK, a ligature), and one whose characters come from the
// Adobe-Japan1 collection.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/RenderSupport.h"

namespace texttest {

struct FontFixture {
  std::string name;
  std::string (*make)();
};

inline std::string Letter(std::string content, std::string resources,
                          std::vector<std::pair<int, std::string>> objects = {}) {
  rendertest::PageSpec spec = rendertest::Page(std::move(content), std::move(resources));
  spec.mediaBox = "[0 0 612 792]";
  spec.objects = std::move(objects);
  return rendertest::MakePdf(spec);
}

inline std::string StandardFonts() {
  return Letter(
      "BT /F1 24 Tf 72 700 Td (Hello, World!) Tj ET\n"
      "BT /F2 12 Tf 72 660 Td [(Kerned) -60 (Te) 80 (xt) -3000 (after) -250 (gap)] TJ ET\n"
      "BT /F3 10 Tf 14 TL 72 620 Td 0.5 Tc 5 Tw (Spaced words here) Tj 0 Tc 0 Tw\n"
      "T* 150 Tz (Wide text) Tj 100 Tz (next line) ' 3 Ts ( raised) Tj 0 Ts ( after) Tj ET\n"
      "BT /F4 11 Tf 1 0 0 1 300 500 Tm (Bold italic Times) Tj 0 -20 Td (quotes \\(nested\\) and \\\\) Tj ET\n"
      "BT /F1 9 Tf 0 1 -1 0 100 300 Tm (Turned upwards) Tj ET\n",
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
      " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"
      " /F3 << /Type /Font /Subtype /Type1 /BaseFont /Courier >>"
      " /F4 << /Type /Font /Subtype /Type1 /BaseFont /Times-BoldItalic >> >>");
}

inline std::string Encodings() {
  return Letter(
      "BT /F1 14 Tf 72 700 Td (Caf\\216 na\\225ve \\245 \\322quoted\\323) Tj ET\n"
      "BT /F2 14 Tf 72 660 Td (Gr\\201n \\001\\002\\003 \\(x\\)) Tj 0 -20 Td <4772 8120 6f6b> Tj ET\n"
      "BT /F3 14 Tf 72 600 Td (ABCD EF) Tj ET\n",
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding >>"
      " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding 10 0 R >>"
      " /F3 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences"
      " [65 /afii10017 /afii10018 /Gamma /Delta 69 /alpha /omega] >> >> >>",
      {{10, "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [1 /A /B /C 129 /udieresis] >>"}});
}

inline std::string Type3() {
  // Three square glyphs named as letters; widths in glyph space of a
  // 1/100 font matrix.
  const std::string box = "0 0 0 0 60 70 d1 5 0 50 70 re f";
  return Letter("BT /T3 20 Tf 72 700 Td (ABC CAB) Tj 0 -30 Td [(AB) -400 (C)] TJ ET\n", "/Font << /T3 10 0 R >>",
                {{10,
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 60 70] /FontMatrix [0.01 0 0 0.01 0 0]"
                  " /CharProcs << /A 11 0 R /B 11 0 R /C 11 0 R /space 12 0 R >>"
                  " /Encoding << /Type /Encoding /Differences [32 /space 65 /A /B /C] >>"
                  " /FirstChar 32 /LastChar 67 /Widths [30 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
                  " 0 0 0 0 0 0 0 0 0 60 60 60] /Resources << >> >>"},
                 {11, "<< /Length " + std::to_string(box.size()) + " >>\nstream\n" + box + "\nendstream"},
                 {12, "<< /Length 14 >>\nstream\n30 0 0 0 0 0 d1\nendstream"}});
}

// The Liberation Sans program with its family renamed "Qiberation Sans", a
// family no system has: every "Liberation" of its name table, in one-byte
// and in UTF-16 form, becomes "Qiberation" (the same length, so no offset
// moves; the loaders do not check table sums).
inline std::string RenamedProgram(std::string program) {
  for (const std::string& from : {std::string("Liberation"), std::string("\0L\0i\0b\0e\0r\0a\0t\0i\0o\0n", 20)}) {
    std::string to = from;
    to[from.size() == 10 ? 0 : 1] = 'Q';
    for (std::size_t at = program.find(from); at != std::string::npos; at = program.find(from, at + 1))
      program.replace(at, from.size(), to);
  }
  return program;
}

// The whole Liberation Sans program embedded as a TrueType font with
// WinAnsi codes and no /ToUnicode; empty when the font is not installed.
// `renamed`: as a family the system lacks, which the page installs for
// itself.
inline std::string EmbeddedTrueType(bool renamed) {
  const char* path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string family = renamed ? "QiberationSans" : "LiberationSans";
  if (renamed) program = RenamedProgram(std::move(program));
  // Liberation Sans advances (per 1000) for the codes 32..126.
  const char* widths =
      "278 278 355 556 556 889 667 191 333 333 389 584 278 333 278 278 556 556 556 556 556 556 556 556 556 556 "
      "278 278 584 584 584 556 1015 667 667 722 722 667 611 778 722 278 500 667 556 833 722 778 667 778 722 667 "
      "611 722 667 944 667 667 611 278 278 278 469 556 333 556 556 500 556 556 278 556 556 222 222 500 222 833 "
      "556 556 556 556 333 500 278 556 500 722 500 500 500 334 260 334 584";
  return Letter(
      "BT /TT 16 Tf 72 700 Td (Embedded TrueType without a map) Tj 0 -24 Td (Sphinx of black quartz) Tj ET\n",
      "/Font << /TT 10 0 R >>",
      {{10, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+" + family + " /FirstChar 32 /LastChar 126 /Widths [" +
                widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 11 0 R >>"},
       {11, "<< /Type /FontDescriptor /FontName /ABCDEF+" + family +
                " /Flags 32"
                " /FontBBox [-203 -303 1050 910] /ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 729"
                " /StemV 80 /FontFile2 12 0 R >>"},
       {12, "<< /Length " + std::to_string(program.size()) + " /Length1 " + std::to_string(program.size()) +
                " >>\nstream\n" + program + "\nendstream"}});
}

// Identity-H codes 1..: Cyrillic, Greek, CJK and a ligature through a
// /ToUnicode CMap with both bfchar and bfrange sections.
inline std::string CIDIdentity() {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Test-UCS def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "3 beginbfrange\n<0001> <0006> <041F>\n<0010> <0012> [<03B1> <03B2> <03B3>]\n<0020> <0020> <0020>\n"
      "endbfrange\n"
      "4 beginbfchar\n<0030> <65E5> <0031> <672C>\n<0032> <8A9E>\n<0040> <00660069>\nendbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  return Letter(
      "BT /C0 18 Tf 72 700 Td <0001000200030020001000110012> Tj 0 -30 Td <003000310032 0020 0040> Tj\n"
      "0 -30 Td [<0004> -50 <0005> 30 <0006>] TJ ET\n",
      "/Font << /C0 10 0 R >>",
      {{10,
        "<< /Type /Font /Subtype /Type0 /BaseFont /TestCID /Encoding /Identity-H"
        " /DescendantFonts [11 0 R] /ToUnicode 13 0 R >>"},
       {11,
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /TestCID"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /FontDescriptor 12 0 R /DW 1000 /W [1 [600 620 640 660 680 700] 16 18 550 32 [250] 64 [560]] >>"},
       {12,
        "<< /Type /FontDescriptor /FontName /TestCID /Flags 4 /FontBBox [0 -200 1000 900]"
        " /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>"},
       {13, "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"}});
}

// Adobe-Japan1 CIDs with no /ToUnicode: the collection's map gives the
// characters (日本語 あカ).
inline std::string CIDJapan1() {
  return Letter("BT /J0 20 Tf 72 700 Td <0CD40E8A07A0 0001 034B03A7> Tj ET\n", "/Font << /J0 10 0 R >>",
                {{10,
                  "<< /Type /Font /Subtype /Type0 /BaseFont /TestMincho /Encoding /Identity-H"
                  " /DescendantFonts [11 0 R] >>"},
                 {11,
                  "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /TestMincho"
                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>"
                  " /FontDescriptor 12 0 R /DW 1000 /W [1 [250]] >>"},
                 {12,
                  "<< /Type /FontDescriptor /FontName /TestMincho /Flags 4 /FontBBox [0 -120 1000 880]"
                  " /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>"}});
}

// A predefined CMap of UCS-2 codes (UniJIS-UCS2-H): the codes are the
// characters, the CIDs those of Adobe-Japan1.
inline std::string CIDUnicodeCMap() {
  return Letter("BT /U0 20 Tf 72 700 Td <65E5672C8A9E 0020 30423042> Tj ET\n", "/Font << /U0 10 0 R >>",
                {{10,
                  "<< /Type /Font /Subtype /Type0 /BaseFont /TestGothic /Encoding /UniJIS-UCS2-H"
                  " /DescendantFonts [11 0 R] >>"},
                 {11,
                  "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /TestGothic"
                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>"
                  " /FontDescriptor 12 0 R /DW 1000 >>"},
                 {12,
                  "<< /Type /FontDescriptor /FontName /TestGothic /Flags 4 /FontBBox [0 -120 1000 880]"
                  " /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>"}});
}

inline std::string EmbeddedTrueType() { return EmbeddedTrueType(false); }
inline std::string UninstalledTrueType() { return EmbeddedTrueType(true); }

inline std::vector<FontFixture> FontFixtures() {
  std::vector<FontFixture> fixtures = {
      {"standard14", &StandardFonts}, {"encodings", &Encodings},  {"type3", &Type3},
      {"cid_identity", &CIDIdentity}, {"cid_japan1", &CIDJapan1}, {"cid_ucs2_cmap", &CIDUnicodeCMap},
  };
  if (!EmbeddedTrueType().empty()) {
    fixtures.push_back({"embedded_truetype", &EmbeddedTrueType});
    fixtures.push_back({"uninstalled_truetype", &UninstalledTrueType});
  }
  return fixtures;
}

}  // namespace texttest
