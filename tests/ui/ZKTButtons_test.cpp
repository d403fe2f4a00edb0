#include "ui/ZKTButtons.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ControlMessages.h"
#include "platform/vcl/Menus.h"
#include "tests/ui/BlueSquareGlyph.h"
#include "tests/ui/PixelPicture.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTBaseController.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTSpeedButton.h"

using namespace qf;

namespace zkttest {
namespace {

TEST(ZKTFaceTable, NewestFormRoundTripsByteForByte) {
  TZKTFaceTable forms{};  // item 0: up and disabled 0, mouse over 1, pushed 2
  forms[2].ImageIndex = 1;
  forms[4].ImageIndex = 2;
  TZKTFaceTable wide = forms;
  for (auto& f : wide) f.ListIndex = 1;
  wide[7].ImageIndex = 2;
  TZKTFaceTable extremes{};
  for (int i = 0; i < 9; ++i)
    extremes[i] = {static_cast<std::uint16_t>(0xFFFF - i), static_cast<std::uint16_t>(i * 4097)};
  struct Case {
    TZKTFaceTable faces;
    int captionDown;
  } cases[] = {{forms, 3}, {wide, 3}, {extremes, 0xFFFF}, {extremes, 0}};
  for (const Case& c : cases) {
    std::string bytes = ZKTEncodeFaces(c.faces, c.captionDown);
    // Every table encodes to exactly 72 bytes, whatever its values.
    ASSERT_EQ(bytes.size(), 72u);
    TZKTFaceTable back{};
    int captionDown = 0x7FFF0000;  // the high half is not in the data and stays
    ASSERT_TRUE(ZKTDecodeFaces(bytes, back, captionDown));
    EXPECT_EQ(back, c.faces);
    // For 0xFFFF the result is 0x7FFF0000 | 0xFFFF = 0x7FFFFFFF.
    EXPECT_EQ(captionDown, 0x7FFF0000 | (c.captionDown & 0xFFFF));
    EXPECT_EQ(ZKTEncodeFaces(back, c.captionDown), bytes);
  }
}

TEST(ZKTFaceTable, BlobsOfTheWrongLengthAreSkipped) {
  TZKTFaceTable faces{};
  faces[3] = {7, 9};
  const TZKTFaceTable before = faces;
  int captionDown = 1;
  // Only a length of exactly 72 decodes; any other blob returns false and leaves both outputs
  // untouched.
  for (std::size_t size : {0u, 4u, 64u, 71u, 73u, 200u}) {
    EXPECT_FALSE(ZKTDecodeFaces(std::string(size, '\x55'), faces, captionDown)) << size;
    EXPECT_EQ(faces, before) << size;
    EXPECT_EQ(captionDown, 1) << size;
  }
  // The older decoder refuses 72 bytes as well, so the two forms are told apart by length.
  EXPECT_FALSE(ZKTDecodeFacesOld(std::string(72, '\x55'), faces));
  EXPECT_EQ(faces, before);
}

TEST(ZKTFaceTable, OlderFormReadsItsShiftedSecondHalf) {
  std::string bytes;
  auto put = [&](std::uint32_t w) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(w >> (8 * i)));
  };
  // The bytes are 16 words: eight words, then eight words whose low half is 10 + i and whose high
  // half is i + 1.
  for (int i = 0; i < 8; ++i) put(0x00630000u | static_cast<std::uint32_t>(i));  // lists i, images 99 (overwritten)
  for (int i = 0; i < 8; ++i) put(static_cast<std::uint32_t>(10 + i) | (static_cast<std::uint32_t>(i + 1) << 16));
  TZKTFaceTable faces{};
  // The expectations give each faces[i] list i and image 10 + i, and faces[8] list 8 from the high
  // half of the last word. So the second half's high halves land one entry later.
  ASSERT_TRUE(ZKTDecodeFacesOld(bytes, faces));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(faces[i].ListIndex, i) << i;
    EXPECT_EQ(faces[i].ImageIndex, 10 + i) << i;
  }
  EXPECT_EQ(faces[8].ListIndex, 8);
}

// Renders bytes as uppercase hex, two digits each, the way form text writes binary property data.
std::string HexOf(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  return hex;
}

// Packs 32-bit words little-endian, as the blobs store them.
std::string Words(std::initializer_list<std::uint32_t> words) {
  std::string bytes;
  for (std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(w >> (8 * i)));
  return bytes;
}

TEST(ZKTFaceTable, OldFormPropertiesAreReadFieldByField) {
  Application().Initialize();
  // The oldest form: the table, the transparent colour, CaptionDown, then
  // 20 bytes of fields a reader must not take.
  std::string raw = Words({0x00000000, 0x00000000, 0x00010000, 0x00000000, 0x00020000, 0, 0, 0x00020000, 0, 0x000000FF,
                           3, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD});
  struct Case {
    const char* what;
    std::string properties;
    int mouseOverImage, pushedImage, captionDown;
    TColor transCol;
  } cases[] = {
      {"oldest", "ButtonFaceIndices = {" + HexOf(raw) + "}", 1, 2, 3, static_cast<TColor>(0xFF)},
      {"oldest, short", "ButtonFaceIndices = {" + HexOf(raw.substr(0, 40)) + "}", 0, 0, 1,
       static_cast<TColor>(0xFFFFFF)},
      {"oldest, not binary", "ButtonFaceIndices = 12", 0, 0, 1, static_cast<TColor>(0xFFFFFF)},
      {"old colour", "ButtonFaceTransCol = {" + HexOf(Words({0x0000FF00})) + "}", 0, 0, 1, static_cast<TColor>(0xFF00)},
      {"old colour, long", "ButtonFaceTransCol = {" + HexOf(Words({1, 2})) + "}", 0, 0, 1,
       static_cast<TColor>(0xFFFFFF)},
  };
  for (const Case& c : cases) {
    std::string text = "object B: TZKTMMButton\n  " + c.properties + "\nend\n";
    // Reads the single-object form text and creates the button it describes.
    std::unique_ptr<TComponent> read(CreateComponentFromText(text, "test", nullptr));
    auto* button = dynamic_cast<TZKTMMButton*>(read.get());
    ASSERT_NE(button, nullptr) << c.what;
    EXPECT_EQ(button->Faces()[2].ImageIndex, c.mouseOverImage) << c.what;
    EXPECT_EQ(button->Faces()[4].ImageIndex, c.pushedImage) << c.what;
    EXPECT_EQ(button->CaptionDown(), c.captionDown) << c.what;
    EXPECT_EQ(button->ButtonFaceTransCol(), c.transCol) << c.what;
  }
}

TEST(ZKTFaceTable, AWrittenButtonReadsBackTheSame) {
  Application().Initialize();
  TZKTMMButton button(nullptr);
  button.SetName("B");
  button.Faces()[2] = {1, 5};
  button.Faces()[7] = {1, 2};
  button.SetCaptionDown(3);
  button.SetButtonFaceTransCol(static_cast<TColor>(0xFF));
  // Writing the read button again must give the same text, so every property survives the round
  // trip.
  const std::string text = WriteComponentToText(button);
  std::unique_ptr<TComponent> read(CreateComponentFromText(text, "test", nullptr));
  auto* back = dynamic_cast<TZKTMMButton*>(read.get());
  ASSERT_NE(back, nullptr) << text;
  EXPECT_EQ(back->Faces(), button.Faces());
  EXPECT_EQ(back->CaptionDown(), 3);
  EXPECT_EQ(back->ButtonFaceTransCol(), static_cast<TColor>(0xFF));
  EXPECT_EQ(WriteComponentToText(*back), text);
}

TEST(ZKTFaceTable, AWizardButtonReadsFromItsFormText) {
  Application().Initialize();
  // An 8 x 8 glyph as a form keeps it: its length, then the BMP.
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(8, 8);
  TMemoryStream stream;
  glyph.SaveToStream(stream);
  std::string data = Words({static_cast<std::uint32_t>(stream.Size())});
  data.append(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  TZKTFaceTable faces{};
  faces[2].ImageIndex = 1;
  faces[4].ImageIndex = 2;
  const std::string text =
      "object Holder: TComponent\n"
      "  object ZKTImageList: TZKTImageList\n  end\n"
      "  object btnNext: TZKTMMButton\n"
      "    Left = 458\n    Top = 10\n    Width = 105\n    Height = 30\n"
      "    ButtonLayout.AlignText2Glyph = taLeft\n"
      "    ButtonLayout.OffsetY = -2\n"
      "    ButtonLayout.Spacing = 10\n"
      "    AllowMouseOver = True\n"
      "    ButtonFaceImageList = ZKTImageList\n"
      "    CaptionDown = 3\n"
      "    Transparent = True\n"
      "    Caption = 'Next'\n"
      "    Glyph.Data = {" +
      HexOf(data) +
      "}\n"
      "    ButtonFaceIndicesNew2 = {" +
      HexOf(ZKTEncodeFaces(faces, 3)) +
      "}\n"
      "    ButtonFaceTransColNew = {FFFFFF00}\n"
      "  end\n"
      "end\n";
  TComponent root(nullptr);
  // Reading into a root lets ButtonFaceImageList resolve the sibling ZKTImageList by name.
  ReadComponentFromText(&root, text, "Holder");
  auto* button = dynamic_cast<TZKTMMButton*>(root.FindComponent("btnNext"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->ButtonLayout().AlignText2Glyph(), taLeft);
  EXPECT_EQ(button->ButtonLayout().OffsetY(), -2);
  EXPECT_EQ(button->ButtonLayout().Spacing(), 10);
  EXPECT_TRUE(button->AllowMouseOver);
  EXPECT_EQ(button->ButtonFaceImageList(), root.FindComponent("ZKTImageList"));
  EXPECT_EQ(button->CaptionDown(), 3);
  EXPECT_TRUE(button->Transparent());
  EXPECT_EQ(button->Caption(), "Next");
  EXPECT_EQ(button->Glyph().Width(), 8);
  EXPECT_EQ(button->Faces(), faces);
  EXPECT_EQ(button->ButtonFaceTransCol(), static_cast<TColor>(0xFFFFFF));
}

// Three faces of 60 x 20 (up, mouse over, pushed) whose left 5 columns are
// the white transparent key.
class FakeFaces : public TZKTBaseController, public IZKTPictureList {
 public:
  FakeFaces() : TZKTBaseController(nullptr) {}
  // Each face gets its own red value (30, 90, 150) on the same green and blue, so a sampled pixel
  // tells which face shows.
  static TColor ColorOf(int face) { return static_cast<TColor>(RGB(60 * face + 30, 90, 150)); }
  // Only list 0 exists and holds three pictures; a higher image index is absent.
  int PictureCount(int listIndex) override { return listIndex == 0 ? 3 : 0; }
  SIZE PictureSize(int) override { return {60, 20}; }
  bool PictureTransparent(int) override { return true; }
  // Leaves the left 5 columns undrawn, so what lies behind the button shows there.
  TRect DrawPicture(TCanvas& canvas, const TRect& rect, int, int imageIndex, unsigned) override {
    canvas.Brush().SetColor(repainted != clNone ? repainted : ColorOf(imageIndex));
    canvas.FillRect(TRect{rect.left + 5, rect.top, rect.right, rect.bottom});
    return rect;
  }
  // Reports white, the key colour, for x < 5, so the button treats those columns as transparent
  // for hits; clNone outside the picture.
  TColor PicturePixel(int, int, int x, int y) override {
    if (x < 0 || y < 0 || x >= 60 || y >= 20) return clNone;
    return x < 5 ? static_cast<TColor>(0xFFFFFF) : ColorOf(0);
  }
  // Set, then announced with Change(): every face is drawn in this colour.
  TColor repainted = clNone;
};

class ZKTButtonTest : public ZKTControlsTest {
 protected:
  // Entry 2 (mouse over) shows picture 1 and entry 4 (pushed) shows picture 2; OnClick records
  // Left so tests can tell two buttons apart.
  std::unique_ptr<TZKTMMButton> MakeButton(int left) {
    auto b = std::make_unique<TZKTMMButton>(form.get());
    b->SetParent(form.get());
    b->SetBounds(left, 20, 60, 20);
    b->SetButtonFaceImageList(&faces);
    b->Faces()[2].ImageIndex = 1;
    b->Faces()[4].ImageIndex = 2;
    b->AllowMouseOver = true;
    b->OnClick = [this, raw = b.get()](TObject*) { clicks.push_back(raw->Left()); };
    return b;
  }
  // Every test starts with the button shown and messages pumped, so it is painted before the first
  // check.
  void SetUp() override {
    ZKTControlsTest::SetUp();
    button = MakeButton(20);
    form->Show();
    Pump();
  }
  void TearDown() override {
    button.reset();
    other.reset();
    ZKTControlsTest::TearDown();
  }
  HWND Window() { return form->Handle(); }
  FakeFaces faces;
  std::unique_ptr<TZKTMMButton> button, other;
  std::vector<int> clicks;
};

// (50, 30) on the form is (30, 10) on the button, well clear of the key columns. The face shown
// follows the state: 1 lit, 2 pushed, 0 up. The click comes on release.
TEST_F(ZKTButtonTest, EnterDownUpGiveHotPressedAndOneClick) {
  struct Step {
    const char* what;
    void (*act)(testkit::HeadlessSession&, HWND);
    int state;
    int clicks;
    int face;  // the picture showing
  } steps[] = {
      {"enter", [](testkit::HeadlessSession& s, HWND w) { s.MoveTo(w, 50, 30); }, kZKTStateMouseOver, 0, 1},
      {"down", [](testkit::HeadlessSession& s, HWND w) { s.ButtonDown(w, 50, 30); }, kZKTStatePushed, 0, 2},
      {"up", [](testkit::HeadlessSession& s, HWND w) { s.ButtonUp(w, 50, 30); }, kZKTStateMouseOver, 1, 1},
      {"leave", [](testkit::HeadlessSession& s, HWND w) { s.MoveTo(w, 200, 150); }, kZKTStateUp, 1, 0},
  };
  for (const Step& s : steps) {
    s.act(*session, Window());
    Pump();
    EXPECT_EQ(button->State(), s.state) << s.what;
    EXPECT_EQ(clicks.size(), static_cast<std::size_t>(s.clicks)) << s.what;
    EXPECT_EQ(Pixel(*form, 50, 30), static_cast<COLORREF>(FakeFaces::ColorOf(s.face))) << s.what;
  }
}

TEST_F(ZKTButtonTest, APressOnTheTransparentKeyIsNotAPress) {
  session->MoveTo(Window(), 50, 30);
  Pump();
  EXPECT_EQ(button->State(), kZKTStateMouseOver);
  // (22, 30) is button column 2, inside the key columns, so the pointer no longer counts as over
  // the button.
  session->MoveTo(Window(), 22, 30);  // onto the key colour: no longer lit
  Pump();
  EXPECT_EQ(button->State(), kZKTStateUp);
  session->ButtonDown(Window(), 22, 30);
  session->ButtonUp(Window(), 22, 30);
  Pump();
  EXPECT_TRUE(clicks.empty());
  EXPECT_NE(button->State(), kZKTStatePushed);
  // With AllowTransparency off, the key columns count too and the same spot clicks.
  button->AllowTransparency = false;  // the whole rectangle counts
  session->Click(Window(), 22, 30);
  Pump();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ZKTButtonTest, AMissingFaceFallsBackToItsStandIn) {
  struct Case {
    int missing, state, shown;
  } cases[] = {
      {2, kZKTStateMouseOver, 0}, {1, kZKTStateDisabled, 0}, {3, kZKTStateDown, 2}, {7, kZKTStateDisabledDown, 2}};
  for (const Case& c : cases) {
    // Image 50 does not exist in list 0, so that entry is missing. Mouse over and disabled fall
    // back to face 0's image 0; down and disabled down fall back to the pushed entry's image 2.
    button->Faces()[c.missing] = {0, 50};
    TZKTFaceEntry face;
    ASSERT_TRUE(button->FaceOf(static_cast<std::uint8_t>(c.state), face)) << c.state;
    EXPECT_EQ(face.ImageIndex, c.shown) << c.state;
  }
  // With the up face itself missing, no fallback remains and FaceOf fails.
  button->Faces()[0] = {0, 50};
  TZKTFaceEntry face;
  EXPECT_FALSE(button->FaceOf(kZKTStateUp, face));
}

TEST_F(ZKTButtonTest, AnAutosizedButtonTakesItsFacesSize) {
  button->SetBounds(20, 20, 30, 30);
  button->SetButtonFaceStyle(sbAutosize);
  Pump();
  EXPECT_EQ(button->Width(), 60);
  EXPECT_EQ(button->Height(), 20);
  button->SetButtonFaceImageList(nullptr);  // no face list: stays as it is
  button->SetBounds(20, 20, 30, 30);
  Pump();
  EXPECT_EQ(button->Width(), 30);
}

// Change on the list is enough for its buttons to repaint; the button is not touched directly.
TEST_F(ZKTButtonTest, AChangedFaceListRepaintsItsButtons) {
  faces.repainted = clYellow;
  EXPECT_NE(Pixel(*form, 50, 30), static_cast<COLORREF>(clYellow));
  faces.Change();
  Pump();
  EXPECT_EQ(Pixel(*form, 50, 30), static_cast<COLORREF>(clYellow));
  // Once detached from the list, later changes no longer reach the button.
  button->SetButtonFaceImageList(nullptr);  // no longer listening
  faces.repainted = clAqua;
  faces.Change();
  Pump();
  EXPECT_NE(Pixel(*form, 50, 30), static_cast<COLORREF>(clAqua));
}

TEST_F(ZKTButtonTest, TheGlyphFollowsTheLayoutAndMovesDownWhenPressed) {
  TBitmap glyph;
  MakeBlueSquareGlyph(glyph);
  button->SetGlyph(&glyph);
  button->SetCaptionDown(3);
  auto corner = [&] {
    for (int y = 20; y < 40; ++y)
      for (int x = 20; x < 80; ++x)
        if (Pixel(*form, x, y) == static_cast<COLORREF>(clBlue)) return TPoint{x - 20, y - 20};
    return TPoint{-1, -1};
  };
  Pump();
  const TPoint centred = corner();
  // The blue glyph is centred: (60 - 6) / 2 + 1 = 28 across and (20 - 6) / 2 + 1 = 8 down within
  // the button.
  EXPECT_EQ(centred, (TPoint{(60 - 6) / 2 + 1, (20 - 6) / 2 + 1}));
  button->ButtonLayout().SetOffsetY(-2);
  Pump();
  EXPECT_EQ(corner(), (TPoint{centred.x, centred.y - 2}));
  session->ButtonDown(Window(), 50, 30);
  Pump();
  // Pressed, the glyph moves CaptionDown = 3 right and down on top of the -2 offset.
  EXPECT_EQ(corner(), (TPoint{centred.x + 3, centred.y - 2 + 3}));
  session->ButtonUp(Window(), 50, 30);
  Pump();
  button->SetCaptionDown(2147483647);  // as the oldest form data may give it
  session->ButtonDown(Window(), 50, 30);
  Pump();
  EXPECT_EQ(corner(), (TPoint{-1, -1}));  // moved out of sight, without overflowing
  session->ButtonUp(Window(), 50, 30);
  Pump();
}

TEST_F(ZKTButtonTest, ATransparentButtonShowsTheBarsFillWhereItsFaceLeavesGaps) {
  auto* bar = new TZKTPanelFill(form.get());  // freed with the form
  bar->SetParent(form.get());
  bar->SetBounds(0, 100, 300, 44);
  bar->FillObject().SetStyle(sfBrush);
  bar->FillObject().Brush().SetColor(clYellow);
  other = MakeButton(20);
  other->SetParent(bar);
  other->SetBounds(20, 10, 60, 20);
  Pump();
  // An opaque button paints clBtnFace in its key columns; made transparent, the bar's yellow fill
  // shows there while the face itself still shows.
  EXPECT_EQ(Pixel(*bar, 22, 20), ColorToRGB(clBtnFace));  // opaque: its colour in the gap
  other->SetTransparent(true);
  Pump();
  EXPECT_EQ(Pixel(*bar, 22, 20), static_cast<COLORREF>(clYellow));
  EXPECT_EQ(Pixel(*bar, 50, 20), static_cast<COLORREF>(FakeFaces::ColorOf(0)));
}

// Four clicks land and all count, including the ones that did not change the pressed state.
TEST_F(ZKTButtonTest, GroupedButtonsReleaseEachOther) {
  other = MakeButton(100);
  button->SetGroupIndex(1);
  other->SetGroupIndex(1);
  session->Click(Window(), 50, 30);
  Pump();
  EXPECT_TRUE(button->Pressed());
  session->Click(Window(), 130, 30);
  Pump();
  EXPECT_TRUE(other->Pressed());
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(button->State(), kZKTStateUp);
  session->Click(Window(), 130, 30);  // the last one down stays down without AllowAllUp
  Pump();
  EXPECT_TRUE(other->Pressed());
  other->SetAllowAllUp(true);
  session->Click(Window(), 130, 30);
  Pump();
  EXPECT_FALSE(other->Pressed());
  EXPECT_EQ(clicks.size(), 4u);
}

// The first click comes on the press, the next after 500 ms, then one every 100 ms: 300 ms more
// adds 3, giving 5.
TEST_F(ZKTButtonTest, HoldingRepeatsAfterTheDelay) {
  button->RepeatedClick = true;
  session->ButtonDown(Window(), 50, 30);
  Pump();
  EXPECT_EQ(clicks.size(), 1u);
  session->Advance(499);
  EXPECT_EQ(clicks.size(), 1u);
  session->Advance(1);
  EXPECT_EQ(clicks.size(), 2u);
  session->Advance(300);
  EXPECT_EQ(clicks.size(), 5u);
  session->ButtonUp(Window(), 50, 30);
  Pump();
  session->Advance(500);
  EXPECT_EQ(clicks.size(), 5u);  // the release adds none
}

TEST_F(ZKTButtonTest, DisabledStates) {
  button->SetEnabled(false);
  EXPECT_EQ(button->State(), kZKTStateDisabled);
  session->Click(Window(), 50, 30);
  Pump();
  EXPECT_TRUE(clicks.empty());
  button->SetGroupIndex(2);
  button->SetEnabled(true);
  button->SetPressed(true);
  button->SetEnabled(false);
  // A grouped button pressed before being disabled reports the disabled-down state, and returns to
  // down when enabled.
  EXPECT_EQ(button->State(), kZKTStateDisabledDown);
  button->SetEnabled(true);
  EXPECT_EQ(button->State(), kZKTStateDown);
}

TEST_F(ZKTButtonTest, ADropDownPressShowsTheMenuAndDoesNotClick) {
  TPopupMenu menu(nullptr);
  std::vector<std::string> seen;
  TPopupPresenter old = SetPopupPresenter([&](TPopupMenu& m, int x, int y) -> TMenuItem* {
    seen.push_back("popup " + std::to_string(x) + "," + std::to_string(y) + " state " +
                   std::to_string(button->State()) + (&m == &menu ? "" : " other menu"));
    return nullptr;
  });
  button->OnDropDown = [&](TObject*) { seen.push_back("dropdown"); };
  button->SetDropDownMenu(&menu);
  const TPoint origin = button->ClientToScreen(TPoint{0, 0});
  auto at = [&](int x, int y) { return "popup " + std::to_string(origin.x + x) + "," + std::to_string(origin.y + y); };
  session->MoveTo(Window(), 50, 30);
  session->ButtonDown(Window(), 50, 30);
  session->ButtonUp(Window(), 50, 30);
  Pump();
  // The menu opens below the button, at its origin plus (0, 20), while the state reads 6.
  // OnDropDown runs after it, and no click is reported.
  EXPECT_EQ(seen, (std::vector<std::string>{at(0, 20) + " state 6", "dropdown"}));
  EXPECT_EQ(button->State(), kZKTStateMouseOver);
  EXPECT_TRUE(clicks.empty());
  seen.clear();
  button->DropDownRight = true;
  button->DropDownIndent = 4;
  button->DoDropDown();
  // With DropDownRight, the menu goes beside the button: 60 + 4 indent = 64 across, at the top.
  EXPECT_EQ(seen, (std::vector<std::string>{at(64, 0) + " state 6", "dropdown"}));
  SetPopupPresenter(old);
}

TEST_F(ZKTButtonTest, OnlyTheComboPartOfASpeedButtonOpensItsMenu) {
  TPopupMenu menu(nullptr);
  int popups = 0;
  TPopupPresenter old = SetPopupPresenter([&](TPopupMenu&, int, int) -> TMenuItem* {
    ++popups;
    return nullptr;
  });
  TZKTSpeedButton speed(form.get());
  speed.SetParent(form.get());
  speed.SetBounds(20, 100, 40, 20);
  speed.SetDropDownCombo(true);  // 52 wide, the part from x 39
  speed.SetDropDownMenu(&menu);
  int speedClicks = 0;
  speed.OnClick = [&](TObject*) { ++speedClicks; };
  Pump();
  // Form x 30 is button x 10, before the combo part, so it clicks; x 65 is button x 45, inside the
  // part from 39, so it opens the menu instead.
  session->Click(Window(), 30, 110);
  Pump();
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(speedClicks, 1);
  session->Click(Window(), 20 + 45, 110);
  Pump();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(speedClicks, 1);
  SetPopupPresenter(old);
}

TEST_F(ZKTButtonTest, TheAcceleratorActsByKind) {
  TPopupMenu menu(nullptr);
  int popups = 0;
  TPopupPresenter old = SetPopupPresenter([&](TPopupMenu&, int, int) -> TMenuItem* {
    ++popups;
    return nullptr;
  });
  struct Case {
    const char* what;
    int group;
    bool pressed, allowAllUp, menu;
    int clicks, popups;
    bool pressedAfter;
    int state;
  } cases[] = {
      {"plain", 0, false, false, false, 1, 0, false, kZKTStateUp},
      {"menu", 0, false, false, true, 0, 1, false, kZKTStateMouseOver},
      {"grouped up", 1, false, false, false, 1, 0, true, kZKTStateDown},
      {"grouped down", 1, true, false, false, 0, 0, true, kZKTStateDown},
      {"grouped down, all up allowed", 1, true, true, false, 0, 0, false, kZKTStateUp},
  };
  button->SetCaption("&Go");
  for (const Case& c : cases) {
    clicks.clear();
    popups = 0;
    // Each case first allows all up and releases the button, then sets its own group, pressed
    // state and AllowAllUp in that order.
    button->SetAllowAllUp(true);
    button->SetPressed(false);
    button->SetGroupIndex(c.group);
    button->SetPressed(c.pressed);
    button->SetAllowAllUp(c.allowAllUp);
    button->SetDropDownMenu(c.menu ? &menu : nullptr);
    // 'g' matches the & in "&Go", and a handled accelerator makes Perform return 1.
    EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'g', 0), 1) << c.what;
    EXPECT_EQ(static_cast<int>(clicks.size()), c.clicks) << c.what;
    EXPECT_EQ(popups, c.popups) << c.what;
    EXPECT_EQ(button->Pressed(), c.pressedAfter) << c.what;
    EXPECT_EQ(button->State(), c.state) << c.what;
  }
  // A character that is not the accelerator, or any character while disabled, goes unhandled and
  // returns 0.
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  button->SetEnabled(false);
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'g', 0), 0);
  SetPopupPresenter(old);
}

TEST_F(ZKTButtonTest, DoubleClicksCountOnlyOnALatchedButton) {
  int doubles = 0;
  button->OnDblClick = [&](TObject*) { ++doubles; };
  // An unlatched button ignores a double click; once latched down in group 1, the same double
  // click fires OnDblClick.
  SendMessageA(Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 30));
  SendMessageA(Window(), WM_LBUTTONUP, 0, MAKELPARAM(50, 30));
  EXPECT_EQ(doubles, 0);
  button->SetGroupIndex(1);
  button->SetPressed(true);
  SendMessageA(Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 30));
  SendMessageA(Window(), WM_LBUTTONUP, 0, MAKELPARAM(50, 30));
  EXPECT_EQ(doubles, 1);
}

TEST_F(ZKTButtonTest, AMissedLeaveIsCaughtByTheHoverPoll) {
  session->MoveTo(Window(), 250, 150);
  Pump();
  // MouseEnter alone leaves the button lit with the pointer outside; within 100 ms the hover poll
  // notices and drops it back to up.
  button->MouseEnter();  // as if the leave that follows never came
  ASSERT_EQ(button->State(), kZKTStateMouseOver);
  session->Advance(100);
  EXPECT_EQ(button->State(), kZKTStateUp);
}

TEST_F(ZKTButtonTest, APictureOfTheImageListBecomesTheGlyph) {
  button->SetImageList(&faces);
  button->SetImageIndex(1);
  EXPECT_EQ(button->Glyph().Width(), 60);
  EXPECT_EQ(button->Glyph().Height(), 20);
  // Index 7 is not one of the three pictures, so the glyph from index 1 stays.
  button->SetImageIndex(7);  // not a picture: the glyph stays
  EXPECT_EQ(button->Glyph().Width(), 60);
}

// A button counts a point as its own only where its face was drawn and the
// face's pixel there is not the transparent colour: wherever the face style
// puts the face, the points the hit test takes are the points that show the
// face's opaque part. The face: 20 x 10, blue in its top-left 10 x 8, the
// rest white (the key colour).
TEST_F(ZKTControlsTest, TheHitTestFollowsWhereTheFaceIsDrawn) {
  TZKTImageList list(nullptr);
  auto item = TZKTImageListItem::CreateSize(20, 10);
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(20, 10);
  picture.Canvas().Brush().SetColor(clWhite);
  picture.Canvas().FillRect(Rect(0, 0, 20, 10));
  picture.Canvas().Brush().SetColor(clBlue);
  picture.Canvas().FillRect(Rect(0, 0, 10, 8));
  item->Add(&picture, nullptr);
  list.AddItem(item.release());
  // On 60 x 30, sbNone puts the face at the top left, sbCenter at (20, 10), sbStretch scales it 3
  // x 3, and sbTile repeats it. For the tiled case (35, 15) falls on tile column 15, white, while
  // (45, 25) falls on tile pixel (5, 5), blue.
  const struct {
    TZKTBitmapStyle style;
    const char* name;
    TRect face;  // where the face lies on the 60 x 30 button
    TPoint beside, onFace;
  } cases[] = {
      {sbNone, "top_left", {0, 0, 20, 10}, {25, 15}, {5, 5}},
      {sbCenter, "centred", {20, 10, 40, 20}, {5, 5}, {25, 15}},
      {sbStretch, "stretched", {0, 0, 60, 30}, {45, 25}, {25, 15}},
      {sbTile, "tiled", {0, 0, 60, 30}, {35, 15}, {45, 25}},
  };
  form->Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTMMButton button(form.get());
    button.SetParent(form.get());
    button.SetBounds(30, 40, 60, 30);
    button.SetTransparent(false);
    button.SetColor(clYellow);
    button.SetButtonFaceImageList(&list);
    button.SetButtonFaceStyle(c.style);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    Pump();
    EXPECT_EQ(button.FaceRect(), c.face);
    std::vector<std::string> shown, hits;
    for (int y = 0; y < 30; ++y) {
      std::string shownRow, hitRow;
      for (int x = 0; x < 60; ++x) {
        const COLORREF pixel = Pixel(*form, 30 + x, 40 + y);
        // Key-coloured pixels must show the yellow button colour, so any '?' breaks the comparison
        // with the hit map.
        shownRow += pixel == RGB(0, 0, 255) ? 'B' : pixel == static_cast<COLORREF>(ColorToRGB(clYellow)) ? '.' : '?';
        hitRow += button.IsInsideButton(x, y) ? 'B' : '.';
      }
      shown.push_back(shownRow);
      hits.push_back(hitRow);
    }
    // The saved picture is there to inspect when the comparison fails.
    const std::string png = testing_ui::PictureFolder() + "/button_face_" + c.name + ".png";
    std::filesystem::create_directories(testing_ui::PictureFolder());
    session->SavePng(form->Handle(), png);
    EXPECT_EQ(testing_ui::Joined(hits), testing_ui::Joined(shown))
        << "hit test against what shows (picture: " << png << ")";
    // A click beside the face does nothing; one on its opaque part clicks.
    session->Click(form->Handle(), 30 + c.beside.x, 40 + c.beside.y);
    Pump();
    EXPECT_EQ(clicks, 0);
    session->Click(form->Handle(), 30 + c.onFace.x, 40 + c.onFace.y);
    Pump();
    EXPECT_EQ(clicks, 1);
  }
}

}  // namespace
}  // namespace zkttest
