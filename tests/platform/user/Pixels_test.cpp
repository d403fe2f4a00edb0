// What ends up on the surface: frames, backgrounds, window DCs and their
// clips, and the caret.
#include "tests/platform/user/UserFixture.h"

namespace qf::usertest {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Fills the whole client area of hwnd through dc with a solid colour. The brush is deleted right
// after use.
void FillClient(HWND hwnd, HDC dc, COLORREF color) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

struct FrameCase {
  const char* name;
  DWORD style, exStyle;
  // Client inset per side: 1 for WS_BORDER, 2 for WS_EX_CLIENTEDGE, 3 for both.
  int clientOffset;
  COLORREF outer, second;  // the top-left pixel and the one inside it
};

class Frames : public UserTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frames, AreDrawnByTheDefaultNonClientPaint) {
  const FrameCase& c = GetParam();
  HWND form = Form();
  HWND child = Child(form, 20, 20, 60, 40, WS_CLIPSIBLINGS | c.style, c.exStyle);
  Show(form);
  RECT client;
  GetClientRect(child, &client);
  // The child is 60 wide, so with both frames the client is 60 - 2*3 = 54.
  EXPECT_EQ(client.right, 60 - 2 * c.clientOffset);
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  RECT outer;
  GetWindowRect(child, &outer);
  EXPECT_EQ(origin.x - outer.left, c.clientOffset);
  // Pixels in the window's own coordinates: (-offset, -offset) of the client area.
  int o = c.clientOffset;
  // Pixel is relative to the client origin, so negative coordinates reach into the frame. (-o,-o)
  // is the window's outer corner.
  EXPECT_EQ(session->Pixel(child, -o, -o), c.outer);
  EXPECT_EQ(session->Pixel(child, -o + 1, -o + 1), c.second);
  EXPECT_EQ(session->Pixel(child, 0, 0), kWhite);  // COLOR_WINDOW background of the class
}

INSTANTIATE_TEST_SUITE_P(Styles, Frames,
                         ::testing::Values(FrameCase{"None", 0, 0, 0, kWhite, kWhite},
                                           FrameCase{"Border", WS_BORDER, 0, 1, GetSysColor(COLOR_WINDOWFRAME), kWhite},
                                           FrameCase{"ClientEdge", 0, WS_EX_CLIENTEDGE, 2, GetSysColor(COLOR_BTNSHADOW),
                                                     GetSysColor(COLOR_3DDKSHADOW)},
                                           FrameCase{"BorderAndClientEdge", WS_BORDER, WS_EX_CLIENTEDGE, 3,
                                                     GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNSHADOW)}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ClipCase {
  const char* name;
  DWORD parentStyle;
  COLORREF underChild;
};

class ParentDC : public UserTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ParentDC, SparesChildrenOnlyWithClipChildren) {
  const ClipCase& c = GetParam();
  HWND form = Form();
  HWND panel = Child(form, 10, 10, 200, 100, WS_CLIPSIBLINGS | c.parentStyle);
  // The child sits at (20,20) inside the panel, so the panel's client fill covers it unless the
  // panel has WS_CLIPCHILDREN.
  HWND child = Child(panel, 20, 20, 30, 30);
  Show(form);
  HDC dc = GetDC(panel);
  ASSERT_TRUE(dc);
  FillClient(panel, dc, kRed);
  ReleaseDC(panel, dc);
  EXPECT_EQ(session->Pixel(panel, 5, 5), kRed);
  // With WS_CLIPCHILDREN the child keeps its white background. Without it, the panel's fill paints
  // over it red.
  EXPECT_EQ(session->Pixel(child, 5, 5), c.underChild);
  EXPECT_EQ(session->Pixel(form, 5, 5), GetSysColor(COLOR_WINDOW));  // outside the panel: untouched
  EXPECT_EQ(WindowFromDC(dc), nullptr);                              // released
}

INSTANTIATE_TEST_SUITE_P(Styles, ParentDC,
                         ::testing::Values(ClipCase{"ClipChildren", WS_CLIPCHILDREN, kWhite},
                                           ClipCase{"NoClipChildren", 0, kRed}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(UserTest, AWindowDCClipsToItsParentAndTakesClipsRelativeToItsOrigin) {
  HWND form = Form();
  HWND panel = Child(form, 10, 10, 50, 50);
  // Wide starts at panel (30,30) and the panel is 50x50, so only a 20x20 corner of Wide is
  // visible.
  HWND wide = Child(panel, 30, 30, 100, 100);  // reaches out of the panel
  Show(form);
  HDC dc = GetDC(wide);
  EXPECT_EQ(WindowFromDC(dc), wide);
  FillClient(wide, dc, kRed);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The clip box is in Wide's client coordinates. The panel's edge cuts it at 50 - 30 = 20.
  EXPECT_EQ(box.right, 20);  // only the part inside the panel can be drawn on
  // The region is relative to the DC's origin, Wide's client (0,0), so only its 5x5 corner turns
  // black.
  HRGN region = CreateRectRgn(0, 0, 5, 5);
  SelectClipRgn(dc, region);
  FillClient(wide, dc, kBlack);
  SelectClipRgn(dc, nullptr);
  ReleaseDC(wide, dc);
  // The region is deleted after it is deselected and the DC released. SelectClipRgn works from a
  // copy, so the DC never depends on this handle.
  DeleteObject(region);
  EXPECT_EQ(session->Pixel(wide, 2, 2), kBlack);
  EXPECT_EQ(session->Pixel(wide, 10, 10), kRed);
  // Panel (45,45) lies inside Wide's visible corner, panel 30..50, so it shows Wide's red.
  EXPECT_EQ(session->Pixel(panel, 45, 45), kRed);
  // Form (65,65) lies past the panel's right and bottom edge at 60, so it is untouched.
  EXPECT_EQ(session->Pixel(form, 65, 65), GetSysColor(COLOR_WINDOW));  // past the panel: the form's
}

TEST_F(UserTest, WindowDCIncludesTheFrame) {
  HWND form = Form();
  HWND child = Child(form, 20, 20, 40, 40, WS_BORDER);
  Show(form);
  HDC dc = GetWindowDC(child);
  // A window DC's origin is the window's outer corner, so (0,0) is the border pixel at client
  // (-1,-1).
  SetPixel(dc, 0, 0, kRed);
  ReleaseDC(child, dc);
  EXPECT_EQ(session->Pixel(child, -1, -1), kRed);
}

TEST_F(UserTest, MovingAChildRepaintsWhatItUncovered) {
  HWND form = Form();
  HWND child = Child(form, 20, 20, 40, 40);
  Show(form);
  HDC dc = GetDC(child);
  // The red comes only from drawing through a DC. After the move, the child repaints with its
  // class background.
  FillClient(child, dc, kRed);
  ReleaseDC(child, dc);
  SetWindowPos(child, nullptr, 100, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  session->PumpUntilIdle();
  // Form (30,30) was under the child at its old spot and is repainted with the form's background.
  EXPECT_EQ(session->Pixel(form, 30, 30), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(session->Pixel(child, 5, 5), kWhite);
  ShowWindow(child, SW_HIDE);
  session->PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(child));
  // Hiding the child exposes its new spot, form (110,30), which is repainted with the form's
  // background too.
  EXPECT_EQ(session->Pixel(form, 110, 30), GetSysColor(COLOR_WINDOW));
}

class CaretTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    form = Form();
    edit = Child(form, 10, 10, 100, 30);
    Show(form);
    SetFocus(edit);
  }
  HWND form, edit;
};

TEST_F(CaretTest, BlinksByInvertingAndNestsShowAndHide) {
  // A 2x12 caret starts hidden. Showing it inverts white to black over client x 5..6 and y 5..16.
  ASSERT_TRUE(CreateCaret(edit, nullptr, 2, 12));
  SetCaretPos(5, 5);
  EXPECT_EQ(session->Pixel(edit, 5, 5), kWhite);  // made hidden
  ASSERT_TRUE(ShowCaret(edit));
  EXPECT_EQ(session->Pixel(edit, 5, 5), kBlack);
  EXPECT_EQ(session->Pixel(edit, 6, 16), kBlack);
  EXPECT_EQ(session->Pixel(edit, 7, 5), kWhite);
  // Each blink period flips the caret, so one period clears it and the next brings it back.
  session->Advance(GetCaretBlinkTime());
  EXPECT_EQ(session->Pixel(edit, 5, 5), kWhite);
  session->Advance(GetCaretBlinkTime());
  EXPECT_EQ(session->Pixel(edit, 5, 5), kBlack);
  // Hides nest: two hides need two shows, so the first show below leaves it hidden.
  HideCaret(edit);
  HideCaret(edit);
  ShowCaret(edit);
  EXPECT_EQ(session->Pixel(edit, 5, 5), kWhite);
  ShowCaret(edit);
  EXPECT_EQ(session->Pixel(edit, 5, 5), kBlack);
  POINT p{};
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p, (POINT{5, 5}));
  EXPECT_FALSE(ShowCaret(form));  // not the caret's window
  // Destroying the caret removes its inversion and clears its position.
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(session->Pixel(edit, 5, 5), kWhite);
  EXPECT_FALSE(GetCaretPos(&p));
}

TEST_F(CaretTest, PaintingUnderTheCaretNeverLeavesItInverted) {
  CreateCaret(edit, nullptr, 2, 12);
  ShowCaret(edit);
  ASSERT_EQ(session->Pixel(edit, 0, 0), kBlack);
  // The caret is taken off before the background is repainted and put back afterwards, so it still
  // shows black.
  InvalidateRect(edit, nullptr, TRUE);
  session->PumpUntilIdle();  // the background is painted white again under it
  EXPECT_EQ(session->Pixel(edit, 0, 0), kBlack);
  HDC dc = GetDC(edit);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);  // off the surface while a DC is out
  // The fill happens while the caret is off. On release the caret is inverted back over red,
  // giving (0,255,255) in its 2 columns; column 3 stays red.
  FillClient(edit, dc, kRed);
  ReleaseDC(edit, dc);
  EXPECT_EQ(session->Pixel(edit, 0, 0), RGB(0, 255, 255));
  EXPECT_EQ(session->Pixel(edit, 3, 0), kRed);
  // Moving the caret restores the pixels it leaves to their plain red.
  SetCaretPos(20, 0);
  EXPECT_EQ(session->Pixel(edit, 0, 0), kRed);
}

TEST_F(CaretTest, GoesAwayWithItsWindow) {
  CreateCaret(edit, nullptr, 2, 12);
  ShowCaret(edit);
  // Destroying the caret's window also destroys the caret, so the later caret calls find none.
  DestroyWindow(edit);
  POINT p;
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_FALSE(HideCaret(nullptr));
  // Blink time runs past the window's destruction with no caret left to toggle.
  session->Advance(2000);
}

TEST_F(UserTest, PngCaptureWritesTheSurface) {
  HWND form = Form(64, 32);
  Show(form);
  std::string path = ::testing::TempDir() + "/form.png";
  ASSERT_TRUE(session->SavePng(form, path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  unsigned char head[8] = {};
  // The first eight bytes are read, the length of the PNG signature. Its second byte is 'P'.
  EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(head[1], 'P');
  // The window-tree dump lists the form with its text in quotes and its position and size.
  EXPECT_NE(testkit::DumpWindowTree().find("Test \"Form\" (100,100 64x32)"), std::string::npos);
}

}  // namespace
}  // namespace qf::usertest
