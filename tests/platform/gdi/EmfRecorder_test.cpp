/*
 * Checks, record by record, what the metafile recorder writes for GDI calls. A table of cases
 * pairs each drawing function with the record types expected between header and EOF and an
 * optional check that reads fields by struct or byte offset. One test records every case and
 * compares types, running the check only when they match so that its record indices stay in range.
 * Further tests cover the header and EOF fields, a frame derived from the bounds, a byte round
 * trip through SetEnhMetaFileBits, and refusal of stale object handles and of a DC after its
 * recording is closed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/MetafileDC.h"
#include "platform/gdi/ScreenDevice.h"
#include "tests/support/EmfTestSupport.h"
#include "tests/support/FontRequest.h"

namespace qf {
namespace {

using test::Record;

// One table row; check may be empty, and it receives exactly the records listed in types.
struct RecordCase {
  const char* name;
  std::function<void(HDC)> calls;
  std::vector<DWORD> types;                               // records between header and EOF
  std::function<void(const std::vector<Record>&)> check;  // on the records without header and EOF
};

// Drops the header and EOF so that a case's index 0 is its first drawing or state record; records
// are moved out of the full list.
std::vector<Record> Body(HENHMETAFILE emf) {
  std::vector<Record> all = test::Records(emf), body;
  for (Record& r : all)
    if (r.type != EMR_HEADER && r.type != EMR_EOF) body.push_back(std::move(r));
  return body;
}

const std::vector<RecordCase>& Cases() {
  // Built once on first use and shared by every run of the test.
  static const std::vector<RecordCase> cases = {
      {"state records",
       [](HDC dc) {
         SetMapMode(dc, MM_TEXT);
         SetBkMode(dc, TRANSPARENT);
         SetPolyFillMode(dc, WINDING);
         SetROP2(dc, R2_XORPEN);
         SetStretchBltMode(dc, COLORONCOLOR);
         SetTextAlign(dc, TA_BASELINE | TA_CENTER);
         SetTextColor(dc, RGB(1, 2, 3));
         SetBkColor(dc, RGB(4, 5, 6));
       },
       {EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2, EMR_SETSTRETCHBLTMODE, EMR_SETTEXTALIGN,
        EMR_SETTEXTCOLOR, EMR_SETBKCOLOR},
       [](const std::vector<Record>& r) {
         std::vector<DWORD> values = {MM_TEXT,      TRANSPARENT,  WINDING,
                                      R2_XORPEN,    COLORONCOLOR, TA_BASELINE | TA_CENTER,
                                      RGB(1, 2, 3), RGB(4, 5, 6)};
         for (std::size_t i = 0; i < values.size(); ++i) {
           // A state record is 12 bytes: type, size, then its one value at offset 8;
           // SetTextColor(RGB(1, 2, 3)) stores 0x030201 there.
           EXPECT_EQ(r[i].bytes.size(), 12u);
           EXPECT_EQ(r[i].Dword(8), values[i]) << i;
         }
       }},
      {"mapping records",
       [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 100, 200, nullptr);
         SetWindowOrgEx(dc, 1, 2, nullptr);
         SetViewportExtEx(dc, 300, 400, nullptr);
         SetViewportOrgEx(dc, 3, 4, nullptr);
         ScaleViewportExtEx(dc, 1, 2, 3, 4, nullptr);
         ScaleWindowExtEx(dc, 5, 6, 7, 8, nullptr);
       },
       {EMR_SETMAPMODE, EMR_SETWINDOWEXTEX, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTEXTEX, EMR_SETVIEWPORTORGEX,
        EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX},
       [](const std::vector<Record>& r) {
         // Extent and origin records share one layout, two LONGs after the 8-byte header, so
         // EMRPOINT reads either.
         EXPECT_EQ(r[1].As<EMRPOINT>().ptl, (POINT{100, 200}));
         EXPECT_EQ(r[2].As<EMRPOINT>().ptl, (POINT{1, 2}));
         EXPECT_EQ(r[3].As<EMRPOINT>().ptl, (POINT{300, 400}));
         EXPECT_EQ(r[4].As<EMRPOINT>().ptl, (POINT{3, 4}));
         // r[6] is the ScaleWindowExtEx record: 5, 6, 7, 8 are its x numerator, x denominator, y
         // numerator and y denominator.
         auto s = r[6].As<EMRSCALEEXTEX>();
         EXPECT_EQ(s.xNum, 5);
         EXPECT_EQ(s.yDenom, 8);
       }},
      {"save, restore and transforms",
       [](HDC dc) {
         SaveDC(dc);
         SaveDC(dc);
         // Scales x by 2 and y by 3, then shifts by (10, 20).
         XFORM x{2, 0, 0, 3, 10, 20};
         SetWorldTransform(dc, &x);
         ModifyWorldTransform(dc, &x, MWT_RIGHTMULTIPLY);
         RestoreDC(dc, 1);  // absolute level 1: written as -2
         // After the first restore unwound both saved levels, nothing is left to restore, so this
         // call writes no record: the case expects a single EMR_RESTOREDC.
         RestoreDC(dc, -1);
       },
       {EMR_SAVEDC, EMR_SAVEDC, EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM, EMR_RESTOREDC},
       [](const std::vector<Record>& r) {
         EXPECT_EQ(r[2].As<EMRXFORM>().xform, (XFORM{2, 0, 0, 3, 10, 20}));
         EXPECT_EQ(r[3].As<EMRMODIFYWORLDTRANSFORM>().iMode, static_cast<DWORD>(MWT_RIGHTMULTIPLY));
         EXPECT_EQ(static_cast<int>(r[4].Dword(8)), -2);
       }},
      {"pens, brushes and fonts: lowest free index, deletion after deselection",
       [](HDC dc) {
         // Index 0 belongs to the metafile itself, so the first object takes 1.
         HPEN pen = CreatePen(PS_DASH, 3, RGB(10, 20, 30));
         HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
         HGDIOBJ oldPen = SelectObject(dc, pen);
         SelectObject(dc, brush);
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         DeleteObject(brush);  // not selected any more: deleted now, index 2 free
         HFONT font = CreateFontIndirectW(testfonts::Request(u"Arial", -16, FW_BOLD, false, ANSI_CHARSET));
         SelectObject(dc, font);  // takes index 2 again
         DeleteObject(pen);       // still selected: deleted when the stock pen replaces it
         SelectObject(dc, oldPen);
         DeleteObject(font);
       },
       {EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT,
        EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT},
       [](const std::vector<Record>& r) {
         auto pen = r[0].As<EMRCREATEPEN>();
         EXPECT_EQ(pen.ihPen, 1u);
         EXPECT_EQ(pen.lopn.lopnStyle, static_cast<UINT>(PS_DASH));
         EXPECT_EQ(pen.lopn.lopnWidth.x, 3);
         EXPECT_EQ(pen.lopn.lopnColor, RGB(10, 20, 30));
         auto brush = r[2].As<EMRCREATEBRUSHINDIRECT>();
         EXPECT_EQ(brush.ihBrush, 2u);
         EXPECT_EQ(brush.lb.lbStyle, static_cast<UINT>(BS_HATCHED));
         EXPECT_EQ(brush.lb.lbHatch, static_cast<DWORD>(HS_CROSS));
         // A stock object is written as ENHMETA_STOCK_OBJECT ORed with its stock index, not as a
         // table index.
         EXPECT_EQ(r[4].Dword(8), ENHMETA_STOCK_OBJECT | NULL_BRUSH);
         // Deleting index 2 here frees it for the font at r[6].
         EXPECT_EQ(r[5].Dword(8), 2u);
         auto font = r[6].As<EMREXTCREATEFONTINDIRECTW>();
         EXPECT_EQ(font.ihFont, 2u);
         EXPECT_EQ(font.lf.lfHeight, -16);
         EXPECT_EQ(font.lf.lfWeight, FW_BOLD);
         EXPECT_EQ(std::u16string(font.lf.lfFaceName), u"Arial");
         // 8-byte header + 4-byte index + a full 320-byte EXTLOGFONTW = 332.
         EXPECT_EQ(r[6].bytes.size(), 332u);
         EXPECT_EQ(r[8].Dword(8), ENHMETA_STOCK_OBJECT | BLACK_PEN);
         EXPECT_EQ(r[9].Dword(8), 1u);  // the pen ends when it is deselected
       }},
      {"geometric pen",
       [](HDC dc) {
         LOGBRUSH lb{BS_SOLID, RGB(9, 8, 7), 0};
         DWORD dashes[2] = {5, 3};
         // A user-styled geometric pen 4 wide with two dash entries, 5 on and 3 off.
         HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, lb, 2, dashes);
         SelectObject(dc, pen);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
       },
       {EMR_EXTCREATEPEN, EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT},
       [](const std::vector<Record>& r) {
         auto pen = r[0].As<EMREXTCREATEPEN>();
         EXPECT_EQ(pen.elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER));
         EXPECT_EQ(pen.elpWidth, 4u);
         EXPECT_EQ(pen.elpColor, RGB(9, 8, 7));
         ASSERT_EQ(pen.elpNumEntries, 2u);
         // 28 bytes of header, index and bitmap fields plus six DWORDs of pen data (24) put the
         // dash array at offset 52.
         EXPECT_EQ(r[0].Dword(52), 5u);
         EXPECT_EQ(r[0].Dword(56), 3u);
       }},
      {"16-bit polygons and polylines, 32-bit past 32767",
       [](HDC dc) {
         POINT tri[3] = {{0, 0}, {10, 0}, {5, 8}};
         Polygon(dc, tri, 3);
         Polyline(dc, tri, 3);
         // x = 40000 is past 32767, so these points need 32-bit records.
         POINT far[2] = {{0, 0}, {40000, 5}};
         Polygon(dc, far, 2);
         Polyline(dc, far, 2);
         POINT bez[4] = {{0, 0}, {1, 2}, {3, 4}, {5, 6}};
         PolyBezier(dc, bez, 4);
         MoveToEx(dc, 1, 1, nullptr);
         PolylineTo(dc, tri, 3);
         PolyBezierTo(dc, bez + 1, 3);
       },
       {EMR_POLYGON16, EMR_POLYLINE16, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIER16, EMR_MOVETOEX, EMR_POLYLINETO16,
        EMR_POLYBEZIERTO16},
       [](const std::vector<Record>& r) {
         auto poly = r[0].As<EMRPOLY>();
         EXPECT_EQ(poly.cpts, 3u);
         // 28 = header 8 + bounds 16 + count 4; three 16-bit points add 12.
         EXPECT_EQ(r[0].bytes.size(), 28u + 12u);
         EXPECT_EQ(poly.rclBounds, (RECT{0, 0, 10, 8}));
         // The third point (5, 8) sits at 28 + 8, x in the low word and y in the high word.
         EXPECT_EQ(r[0].Dword(28 + 8), static_cast<DWORD>(5 | (8 << 16)));
         // Two 32-bit points take 16 bytes; offset 28 + 8 is the second point's x.
         EXPECT_EQ(r[2].bytes.size(), 28u + 16u);
         EXPECT_EQ(r[2].Dword(28 + 8), 40000u);
       }},
      {"poly-polygons",
       [](HDC dc) {
         POINT pts[7] = {{0, 0}, {10, 0}, {10, 10}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
         INT counts[2] = {3, 4};
         PolyPolygon(dc, pts, counts, 2);
         DWORD lineCounts[2] = {3, 4};
         PolyPolyline(dc, pts, lineCounts, 2);
       },
       {EMR_POLYPOLYGON16, EMR_POLYPOLYLINE16},
       [](const std::vector<Record>& r) {
         auto pp = r[0].As<EMRPOLYPOLY>();
         EXPECT_EQ(pp.nPolys, 2u);
         EXPECT_EQ(pp.cpts, 7u);
         // 32 = header 8 + bounds 16 + nPolys 4 + cpts 4; then the two counts (8 bytes) and seven
         // 16-bit points (28).
         EXPECT_EQ(r[0].Dword(32), 3u);
         EXPECT_EQ(r[0].Dword(36), 4u);
         EXPECT_EQ(r[0].bytes.size(), 32u + 8u + 28u);
       }},
      {"shapes",
       [](HDC dc) {
         Rectangle(dc, 1, 2, 30, 40);
         Ellipse(dc, 5, 6, 7, 8);
         RoundRect(dc, 0, 0, 20, 20, 4, 5);
         Arc(dc, 0, 0, 10, 10, 10, 5, 0, 5);
         Chord(dc, 0, 0, 10, 10, 10, 5, 0, 5);
         Pie(dc, 0, 0, 10, 10, 10, 5, 0, 5);
         MoveToEx(dc, 3, 3, nullptr);
         LineTo(dc, 9, 9);
         SetPixel(dc, 4, 4, RGB(1, 2, 3));
       },
       {EMR_RECTANGLE, EMR_ELLIPSE, EMR_ROUNDRECT, EMR_ARC, EMR_CHORD, EMR_PIE, EMR_MOVETOEX, EMR_LINETO,
        EMR_SETPIXELV},
       [](const std::vector<Record>& r) {
         EXPECT_EQ(r[0].As<EMRRECT>().rcl, (RECT{1, 2, 30, 40}));
         EXPECT_EQ(r[2].As<EMRROUNDRECT>().szlCorner, (SIZE{4, 5}));
         // r[5] is the Pie record, read through the shared arc layout.
         auto arc = r[5].As<EMRARC>();
         EXPECT_EQ(arc.ptlStart, (POINT{10, 5}));
         EXPECT_EQ(arc.ptlEnd, (POINT{0, 5}));
         EXPECT_EQ(r[7].As<EMRPOINT>().ptl, (POINT{9, 9}));
       }},
      {"paths",
       [](HDC dc) {
         BeginPath(dc);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 10, 0);
         LineTo(dc, 10, 10);
         CloseFigure(dc);
         EndPath(dc);
         FillPath(dc);
         BeginPath(dc);
         AbortPath(dc);
       },
       {EMR_BEGINPATH, EMR_MOVETOEX, EMR_LINETO, EMR_LINETO, EMR_CLOSEFIGURE, EMR_ENDPATH, EMR_FILLPATH, EMR_BEGINPATH,
        EMR_ABORTPATH},
       [](const std::vector<Record>& r) {
         // The FillPath record carries the path's bounds, 0..10 on both axes.
         EXPECT_EQ(r[6].As<EMRRECT>().rcl, (RECT{0, 0, 10, 10}));
       }},
      {"clip records",
       [](HDC dc) {
         IntersectClipRect(dc, 1, 2, 3, 4);
         ExcludeClipRect(dc, 0, 0, 1, 1);
         HRGN rgn = CreateRectRgn(10, 20, 30, 40);
         SelectClipRgn(dc, rgn);
         SelectClipRgn(dc, nullptr);
         DeleteObject(rgn);
       },
       {EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT, EMR_EXTSELECTCLIPRGN, EMR_EXTSELECTCLIPRGN},
       [](const std::vector<Record>& r) {
         EXPECT_EQ(r[0].As<EMRRECT>().rcl, (RECT{1, 2, 3, 4}));
         auto clip = r[2].As<EMREXTSELECTCLIPRGN>();
         // 48 = a 32-byte region header + one 16-byte rectangle.
         EXPECT_EQ(clip.cbRgnData, 48u);
         EXPECT_EQ(clip.iMode, static_cast<DWORD>(RGN_COPY));
         // Region data starts at 16 (8-byte header, cbRgnData, iMode); its nCount sits 8 bytes in,
         // and the first rectangle's left 32 bytes in.
         EXPECT_EQ(r[2].Dword(16 + 8), 1u);  // one rectangle
         EXPECT_EQ(r[2].Dword(16 + 32), 10u);
         // Selecting no region writes no region data, which readers take as a reset.
         EXPECT_EQ(r[3].As<EMREXTSELECTCLIPRGN>().cbRgnData, 0u);
       }},
      // An empty region clips everything away: its header, no rectangle
      // (no data at all would reset the clip).
      {"empty clip region",
       [](HDC dc) {
         HRGN rgn = CreateRectRgn(0, 0, 0, 0);
         SelectClipRgn(dc, rgn);
         DeleteObject(rgn);
       },
       {EMR_EXTSELECTCLIPRGN},
       [](const std::vector<Record>& r) {
         // A 32-byte header with a rectangle count of 0 and no rectangle.
         EXPECT_EQ(r[0].As<EMREXTSELECTCLIPRGN>().cbRgnData, 32u);
         EXPECT_EQ(r[0].Dword(16 + 8), 0u);
       }},
      // For other readers a region copied in is a reset, then an
      // intersection; resets and other modes are written as they are.
      {"clips written as intersections",
       [](HDC dc) {
         // LiveDC maps the handle to its DC object; the cast to MetafileDC lets this case switch
         // on the intersection form.
         dynamic_cast<MetafileDC*>(LiveDC(dc))->WriteClipsAsIntersections();
         HRGN rgn = CreateRectRgn(10, 20, 30, 40);
         SelectClipRgn(dc, rgn);
         ExtSelectClipRgn(dc, rgn, RGN_OR);
         SelectClipRgn(dc, nullptr);
         DeleteObject(rgn);
       },
       {EMR_EXTSELECTCLIPRGN, EMR_EXTSELECTCLIPRGN, EMR_EXTSELECTCLIPRGN, EMR_EXTSELECTCLIPRGN},
       [](const std::vector<Record>& r) {
         // SelectClipRgn(rgn) becomes a COPY with no data, then an AND carrying the 48-byte
         // region; OR stays as it is, and the reset is a COPY with no data.
         const DWORD modes[] = {RGN_COPY, RGN_AND, RGN_OR, RGN_COPY};
         const DWORD sizes[] = {0, 48, 48, 0};
         for (int i = 0; i < 4; ++i) {
           EXPECT_EQ(r[i].As<EMREXTSELECTCLIPRGN>().iMode, modes[i]);
           EXPECT_EQ(r[i].As<EMREXTSELECTCLIPRGN>().cbRgnData, sizes[i]);
         }
         EXPECT_EQ(r[1].Dword(16 + 32), 10u);
       }},
      {"text with Dx",
       [](HDC dc) {
         INT dx[3] = {7, 8, 9};
         RECT clip{0, 0, 50, 20};
         ExtTextOutW(dc, 5, 6, ETO_CLIPPED, &clip, u"Abc", 3, dx);
       },
       {EMR_EXTTEXTOUTW},
       [](const std::vector<Record>& r) {
         auto t = r[0].As<EMREXTTEXTOUTW>();
         EXPECT_EQ(t.emrtext.ptlReference, (POINT{5, 6}));
         EXPECT_EQ(t.emrtext.nChars, 3u);
         EXPECT_EQ(t.emrtext.fOptions, static_cast<DWORD>(ETO_CLIPPED));
         EXPECT_EQ(t.emrtext.rcl, (RECT{0, 0, 50, 20}));
         // The fixed part of EMREXTTEXTOUTW is 76 bytes: header 8, bounds 16, graphics mode 4, two
         // scales 8, and EMRTEXT 40.
         EXPECT_EQ(t.emrtext.offString, 76u);
         // Three UTF-16 characters take 6 bytes, padded to 8, so Dx starts at 84.
         EXPECT_EQ(t.emrtext.offDx, 76u + 8u);
         std::u16string text(3, u'\0');
         std::memcpy(text.data(), r[0].bytes.data() + 76, 6);
         EXPECT_EQ(text, u"Abc");
         EXPECT_EQ(r[0].Dword(84), 7u);
         // Dx entries lie at 84, 88 and 92; the third is 9.
         EXPECT_EQ(r[0].Dword(92), 9u);
         EXPECT_EQ(t.rclBounds.left, 5);
         // The text's width is the sum of its Dx values, 7 + 8 + 9 = 24.
         EXPECT_EQ(t.rclBounds.right, 5 + 24 - 1);  // inclusive: the last pixel of the cell
       }},
      {"images and fills",
       [](HDC dc) {
         BITMAPINFO bi{};
         bi.bmiHeader.biWidth = 2;
         bi.bmiHeader.biHeight = 2;
         bi.bmiHeader.biBitCount = 24;
         std::uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
         SetStretchBltMode(dc, COLORONCOLOR);
         StretchDIBits(dc, 10, 20, 40, 50, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
         RECT rc{0, 0, 5, 5};
         HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
         // FillRect is expected as a brush created and selected, a PATCOPY BitBlt without source
         // bitmap, the old brush reselected and the brush deleted.
         FillRect(dc, &rc, red);
         DeleteObject(red);
       },
       {EMR_SETSTRETCHBLTMODE, EMR_STRETCHDIBITS, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_BITBLT,
        EMR_SELECTOBJECT, EMR_DELETEOBJECT},
       [](const std::vector<Record>& r) {
         auto s = r[1].As<EMRSTRETCHDIBITS>();
         EXPECT_EQ(s.xDest, 10);
         EXPECT_EQ(s.cxDest, 40);
         EXPECT_EQ(s.cyDest, 50);
         // A 40-byte BITMAPINFOHEADER with no colour table for 24 bits.
         EXPECT_EQ(s.cbBmiSrc, 40u);
         // Two rows of 6 bytes, each padded to 8.
         EXPECT_EQ(s.cbBitsSrc, 16u);
         EXPECT_EQ(s.dwRop, static_cast<DWORD>(SRCCOPY));
         // The bitmap info follows the 80-byte fixed part of EMRSTRETCHDIBITS.
         EXPECT_EQ(s.offBmiSrc, 80u);
         auto b = r[4].As<EMRBITBLT>();
         EXPECT_EQ(b.dwRop, static_cast<DWORD>(PATCOPY));
         EXPECT_EQ(b.cbBmiSrc, 0u);
         EXPECT_EQ(b.cxDest, 5);
       }},
  };
  return cases;
}

TEST(EmfRecorder, CallsRecordTheRecordsTheFormatDefines) {
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    HENHMETAFILE emf = test::RecordEmf(c.calls);
    ASSERT_NE(emf, nullptr);
    std::vector<Record> body = Body(emf);
    EXPECT_EQ(test::Types(body), c.types);
    // Checks index records by position, so they run only when the types match.
    if (test::Types(body) == c.types && c.check) c.check(body);
    DeleteEnhMetaFile(emf);
  }
}

TEST(EmfRecorder, HeaderAndEofDescribeTheFile) {
  // An A4 page, 210 x 297 mm, in hundredths of a millimetre.
  RECT frame{0, 0, 21000, 29700};
  HENHMETAFILE emf = test::RecordEmf(
      [](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        SelectObject(dc, pen);
        Rectangle(dc, 10, 20, 110, 220);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
      },
      &frame);
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  ENHMETAHEADER h{};
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(h.nVersion, 0x10000u);
  EXPECT_EQ(h.nBytes, bytes.size());
  EXPECT_EQ(h.nRecords, test::Records(emf).size());
  EXPECT_EQ(h.nHandles, 2);  // the metafile itself and one pen
  EXPECT_EQ(h.rclFrame, frame);
  // The bounds are inclusive: the rectangle 10,20 to 110,220 covers pixels up to 109 and 219.
  EXPECT_EQ(h.rclBounds, (RECT{10, 20, 109, 219}));
  EXPECT_EQ(h.szlDevice, (SIZE{kScreenWidth, kScreenHeight}));
  EXPECT_EQ(h.szlMillimeters, (SIZE{kScreenWidthMM, kScreenHeightMM}));
  // 96 pixels per inch, exactly.
  EXPECT_DOUBLE_EQ(h.szlDevice.cx * 25.4 / h.szlMillimeters.cx, 96.0);
  // The comparison covers all 10 UTF-16 units, the inner and final nulls included.
  EXPECT_EQ(GetEnhMetaFileDescriptionW(emf), std::u16string(u"Test\0Page\0", 10));
  EMREOF eof;
  // The EOF record fills the last sizeof eof bytes; nSizeLast repeats that size.
  std::memcpy(&eof, bytes.data() + bytes.size() - sizeof eof, sizeof eof);
  EXPECT_EQ(eof.emr.iType, static_cast<DWORD>(EMR_EOF));
  EXPECT_EQ(eof.nSizeLast, sizeof eof);
  DeleteEnhMetaFile(emf);
}

TEST(EmfRecorder, FrameComesFromTheBoundsWhenNoneIsGiven) {
  HENHMETAFILE emf = test::RecordEmf([](HDC dc) { Rectangle(dc, 0, 0, 96, 48); });
  ENHMETAHEADER h{};
  GetEnhMetaFileHeader(emf, sizeof h, &h);
  // 96 pixels at 96 dpi is one inch, 2540 hundredths of a millimetre; 48 pixels is half, 1270.
  EXPECT_EQ(h.rclFrame, (RECT{0, 0, 2540, 1270}));
  DeleteEnhMetaFile(emf);
}

TEST(EmfRecorder, BytesRoundTripThroughSetEnhMetaFileBits) {
  HENHMETAFILE emf = test::RecordEmf([](HDC dc) { Ellipse(dc, 0, 0, 5, 5); });
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  HENHMETAFILE copy = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(copy, nullptr);
  // The handle's bytes must match those it was made from.
  EXPECT_EQ(test::Bytes(copy), bytes);
  DeleteEnhMetaFile(copy);
  DeleteEnhMetaFile(emf);
}

TEST(EmfRecorder, StaleHandlesAreRefused) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  // Newer objects take the freed pen's place (and, without a sanitizer, its
  // memory): the old handle must still name nothing.
  std::vector<HPEN> newer;
  for (int i = 0; i < 8; ++i) newer.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
  // GetObjectType returns 0 when a handle names no object.
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, u"");
  // Selecting a stale handle into a live DC fails with null and records nothing.
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  for (HPEN p : newer) {
    EXPECT_EQ(GetObjectType(p), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(p));
  }
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  EXPECT_EQ(SaveDC(dc), 0);  // the DC is gone with the recording
  EXPECT_TRUE(test::Types(test::Records(emf)).empty());
  DeleteEnhMetaFile(emf);
}

}  // namespace
}  // namespace qf
