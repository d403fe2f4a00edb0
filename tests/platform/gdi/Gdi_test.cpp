// The calls on a DC handle: a live handle reaches its DC, and one that is not
// live (never made, or deleted) gives the original platform's failure value
// of each call without being followed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace qf {
namespace {

TEST(GdiCalls, ALiveHandleReachesItsDC) {
  HDC dc = CreateCompatibleDC(nullptr);
  // LiveDC yields the DC object only for a live handle.
  ASSERT_NE(LiveDC(dc), nullptr);
  // Setters return the previous value: MM_TEXT is a new DC's map mode and black its text colour.
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_TRUE(SetWindowOrgEx(dc, 7, 9, nullptr));
  POINT origin{};
  EXPECT_TRUE(GetWindowOrgEx(dc, &origin));
  EXPECT_EQ(origin.x, 7);
  EXPECT_EQ(origin.y, 9);
  // A getter with no output pointer fails rather than writing through null.
  EXPECT_FALSE(GetWindowOrgEx(dc, nullptr));
  XFORM shift{1, 0, 0, 1, 5, 6};
  // A null transform is refused.
  EXPECT_FALSE(SetWorldTransform(dc, nullptr));
  // Switches the DC from its default GM_COMPATIBLE before the transform is set.
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_TRUE(SetWorldTransform(dc, &shift));
  XFORM world{};
  EXPECT_TRUE(GetWorldTransform(dc, &world));
  EXPECT_EQ(world.eDx, 5);
  const int saved = SaveDC(dc);
  // SaveDC returns a positive level, and RestoreDC accepts that level back.
  EXPECT_GT(saved, 0);
  EXPECT_TRUE(RestoreDC(dc, saved));
  DeleteDC(dc);
}

TEST(GdiCalls, AHandleThatIsNotLiveGivesEachCallsFailureValue) {
  // Deleted at once, so the handle names nothing from here on.
  HDC deleted = CreateCompatibleDC(nullptr);
  DeleteDC(deleted);
  const RECT rect{0, 0, 4, 4};
  const POINT points[] = {{0, 0}, {4, 4}};
  const XFORM identity{1, 0, 0, 1, 0, 0};
  struct Case {
    const char* call;
    // Results are widened to long long so that COLORREF, UINT, int and BOOL results all compare
    // against one failure column.
    std::function<long long(HDC)> result;
    long long failed;
  };
  const std::vector<Case> cases = {
      {"GetMapMode", [](HDC dc) { return GetMapMode(dc); }, 0},
      {"GetTextColor", [](HDC dc) { return GetTextColor(dc); }, CLR_INVALID},
      {"GetTextAlign", [](HDC dc) { return GetTextAlign(dc); }, 0xFFFFFFFF},
      {"GetTextCharacterExtra", [](HDC dc) { return GetTextCharacterExtra(dc); }, static_cast<int>(0x80000000)},
      {"GetViewportExtEx",
       [](HDC dc) {
         SIZE s;
         return GetViewportExtEx(dc, &s);
       },
       FALSE},
      {"SaveDC", [](HDC dc) { return SaveDC(dc); }, 0},
      {"SetWorldTransform", [&](HDC dc) { return SetWorldTransform(dc, &identity); }, FALSE},
      {"SetBkColor", [](HDC dc) { return SetBkColor(dc, 0); }, CLR_INVALID},
      {"SetTextAlign", [](HDC dc) { return SetTextAlign(dc, TA_BASELINE); }, 0xFFFFFFFF},
      {"SetTextCharacterExtra", [](HDC dc) { return SetTextCharacterExtra(dc, 2); }, static_cast<int>(0x80000000)},
      {"SelectObject", [](HDC dc) { return SelectObject(dc, GetStockObject(BLACK_PEN)) != nullptr; }, 0},
      {"SelectClipRgn", [](HDC dc) { return SelectClipRgn(dc, nullptr); }, RGN_ERROR},
      {"GetClipRgn", [](HDC dc) { return GetClipRgn(dc, nullptr); }, -1},
      {"IntersectClipRect", [](HDC dc) { return IntersectClipRect(dc, 0, 0, 4, 4); }, RGN_ERROR},
      {"GetDeviceCaps", [](HDC dc) { return GetDeviceCaps(dc, LOGPIXELSX); }, 0},
      {"Polyline", [&](HDC dc) { return Polyline(dc, points, 2); }, FALSE},
      {"PolyBezierTo", [&](HDC dc) { return PolyBezierTo(dc, points, 0); }, FALSE},
      {"FillRect", [&](HDC dc) { return FillRect(dc, &rect, nullptr); }, 0},
      {"GetPixel", [](HDC dc) { return GetPixel(dc, 0, 0); }, CLR_INVALID},
      {"StretchDIBits",
       [](HDC dc) { return StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, nullptr, DIB_RGB_COLORS, SRCCOPY); }, 0},
      {"BeginPath", [](HDC dc) { return BeginPath(dc); }, FALSE},
      {"GetOutlineTextMetricsW", [](HDC dc) { return GetOutlineTextMetricsW(dc, 0, nullptr); }, 0},
      {"ExtTextOutW", [](HDC dc) { return ExtTextOutW(dc, 0, 0, 0, nullptr, u"x", 1, nullptr); }, FALSE},
      {"GetTextExtentPoint32W",
       [](HDC dc) {
         SIZE s;
         return GetTextExtentPoint32W(dc, u"x", 1, &s);
       },
       FALSE},
      {"BitBlt", [](HDC dc) { return BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY); }, FALSE},
  };
  // Each call runs on a null handle and on the deleted one; the trace says which.
  for (HDC dc : {static_cast<HDC>(nullptr), deleted}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.call) + (dc ? " on a deleted DC" : " on no DC"));
      EXPECT_EQ(c.result(dc), c.failed);
    }
  }
}

}  // namespace
}  // namespace qf
