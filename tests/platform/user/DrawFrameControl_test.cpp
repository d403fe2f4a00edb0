// The check-box and radio-button glyphs: the whole 13 x 13 picture of the
// plain states worked out by hand (letters as in DrawingSupport.h, T for the
// mark), the colours that change with each state at the pixels that show
// them, and a reviewed PNG of every state in the classic colours.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "platform/user/SystemBitmaps.h"
#include "platform/user/UserDrawing.h"
#include "tests/platform/user/DrawingSupport.h"

namespace qf {
namespace {

using test::Canvas;

const std::vector<std::string> kCheckBox = {
    "SSSSSSSSSSSSH",  //
    "SDDDDDDDDDDLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SLLLLLLLLLLLH",  //
    "HHHHHHHHHHHHH",  //
};
// The tick: three pixels high in each of seven columns, from (3, 5) down to (5, 9) and up to (9, 3).
const std::vector<std::string> kCheckedBox = {
    "SSSSSSSSSSSSH",  //
    "SDDDDDDDDDDLH",  //
    "SDWWWWWWWWWLH",  //
    "SDWWWWWWWTWLH",  //
    "SDWWWWWWTTWLH",  //
    "SDWTWWWTTTWLH",  //
    "SDWTTWTTTWWLH",  //
    "SDWTTTTTWWWLH",  //
    "SDWWTTTWWWWLH",  //
    "SDWWWTWWWWWLH",  //
    "SDWWWWWWWWWLH",  //
    "SLLLLLLLLLLLH",  //
    "HHHHHHHHHHHHH",  //
};
// A 12 x 12 circle in the 13 x 13 square: shadow and dark shadow rings on
// the upper-left half (x + y <= 11), highlight and 3D light on the rest.
const std::vector<std::string> kRadio = {
    "....SSSS.....",  //
    "..SSDDDDSS...",  //
    ".SDDWWWWDDH..",  //
    ".SDWWWWWWLH..",  //
    "SDWWWWWWWWLH.",  //
    "SDWWWWWWWWLH.",  //
    "SDWWWWWWWWLH.",  //
    "SDWWWWWWWWLH.",  //
    ".SDWWWWWWLH..",  //
    ".SDLWWWWLLH..",  //
    "..HHLLLLHH...",  //
    "....HHHH.....",  //
    ".............",  //
};
const std::vector<std::string> kCheckedRadio = {
    "....SSSS.....",  //
    "..SSDDDDSS...",  //
    ".SDDWWWWDDH..",  //
    ".SDWWWWWWLH..",  //
    "SDWWWTTWWWLH.",  //
    "SDWWTTTTWWLH.",  //
    "SDWWTTTTWWLH.",  //
    "SDWWWTTWWWLH.",  //
    ".SDWWWWWWLH..",  //
    ".SDLWWWWLLH..",  //
    "..HHLLLLHH...",  //
    "....HHHH.....",  //
    ".............",  //
};

std::unique_ptr<Canvas> Draw13(UINT state) {
  auto canvas = std::make_unique<Canvas>(13, 13);
  RECT r{0, 0, 13, 13};
  EXPECT_TRUE(DrawFrameControl(canvas->dc(), &r, DFC_BUTTON, state));
  return canvas;
}

TEST(DrawFrameControl, PlainGlyphsPixelByPixel) {
  test::DistinctSysColors colors;
  struct Case {
    const char* name;
    UINT state;
    const std::vector<std::string>& map;
  } cases[] = {
      {"check", DFCS_BUTTONCHECK, kCheckBox},
      {"check_checked", DFCS_BUTTONCHECK | DFCS_CHECKED, kCheckedBox},
      {"radio", DFCS_BUTTONRADIO, kRadio},
      {"radio_checked", DFCS_BUTTONRADIO | DFCS_CHECKED, kCheckedRadio},
  };
  for (const Case& c : cases) test::ExpectMap(*Draw13(c.state), c.map, std::string("frame_") + c.name);
}

// Pixels that show a state, as five letters: the well (interior), the mark,
// the outer ring at its upper left and at its lower right, and the inner
// ring at its upper left. A flat or mono check box keeps an inner frame (the
// flat and mono edges); a flat or mono radio button has the well inside its
// one ring.
TEST(DrawFrameControl, StatesChangeWellMarkAndRings) {
  test::DistinctSysColors colors;
  struct Probe {
    int x, y;
  };
  const Probe kCheckProbes[] = {{2, 2}, {9, 3}, {0, 0}, {12, 12}, {1, 1}};
  const Probe kRadioProbes[] = {{4, 2}, {5, 5}, {4, 0}, {4, 11}, {4, 1}};
  struct State {
    const char* name;
    UINT state;
    std::string check, radio;
  } states[] = {
      {"normal", DFCS_CHECKED, "WTSHD", "WTSHD"},
      {"inactive", DFCS_CHECKED | DFCS_INACTIVE, "FSSHD", "FSSHD"},
      {"pushed", DFCS_CHECKED | DFCS_PUSHED, "FTSHD", "FTSHD"},
      {"flat", DFCS_CHECKED | DFCS_FLAT, "WTSSF", "WTSSW"},
      {"flat_inactive", DFCS_CHECKED | DFCS_FLAT | DFCS_INACTIVE, "FSSSF", "FSSSF"},
      {"mono", DFCS_CHECKED | DFCS_MONO, "WTKKW", "WTKKW"},
      {"mono_pushed", DFCS_CHECKED | DFCS_MONO | DFCS_PUSHED, "FTKKW", "FTKKF"},
      {"unchecked_inactive", DFCS_INACTIVE, "FFSHD", "FFSHD"},
  };
  for (const State& s : states)
    for (bool radio : {false, true}) {
      std::unique_ptr<Canvas> canvas = Draw13((radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | s.state);
      std::vector<std::string> map = canvas->Map();
      std::string got;
      for (const Probe& p : radio ? kRadioProbes : kCheckProbes)
        got += map[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)];
      const std::string& want = radio ? s.radio : s.check;
      const char* kind = radio ? "radio" : "check";
      if (got != want)
        ADD_FAILURE() << kind << " " << s.name << ": well, mark, rings " << got << " instead of " << want
                      << "; picture: " << canvas->SavePng(std::string("frame_") + kind + "_" + s.name);
    }
}

TEST(DrawFrameControl, GlyphSitsInTheCentredSquareOfTheShorterSide) {
  test::DistinctSysColors colors;
  Canvas canvas(21, 15);
  RECT r{1, 1, 21, 14};  // 20 x 13: the square starts at x = 1 + (20 - 13) / 2 = 4
  DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK);
  std::vector<std::string> map = canvas.Map();
  EXPECT_EQ(map[1].substr(3, 15), ".SSSSSSSSSSSSH.");
  EXPECT_EQ(map[13].substr(3, 15), ".HHHHHHHHHHHHH.");
  EXPECT_EQ(map[0], std::string(21, '.'));
  EXPECT_EQ(map[14], std::string(21, '.'));
}

// A radio glyph of another size is the same picture scaled: corners left
// alone, rings at the edge, the dot in the middle.
TEST(DrawFrameControl, RadioOfAnotherSizeScalesThePicture) {
  test::DistinctSysColors colors;
  Canvas canvas(20, 20);
  RECT r{0, 0, 20, 20};
  DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  std::vector<std::string> map = canvas.Map();
  EXPECT_EQ(map[0][0], '.');
  EXPECT_EQ(map[19][19], '.');
  EXPECT_EQ(map[0][9], 'S');
  EXPECT_EQ(map[19][9], 'H');
  EXPECT_EQ(map[9][9], 'T');
  EXPECT_EQ(map[9][4], 'W');
}

TEST(DrawFrameControl, PushButtonIsASoftRaisedFace) {
  test::DistinctSysColors colors;
  Canvas canvas(8, 8);
  RECT r{1, 1, 7, 7};
  DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  test::ExpectMap(canvas,
                  {"........", ".HHHHHD.", ".HLLLSD.", ".HLFFSD.", ".HLFFSD.", ".HSSSSD.", ".DDDDDD.", "........"},
                  "frame_push");
}

TEST(DrawFrameControl, RefusesOtherControls) {
  Canvas canvas(13, 13);
  RECT r{0, 0, 13, 13};
  EXPECT_FALSE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, 0));
  EXPECT_FALSE(DrawFrameControl(canvas.dc(), nullptr, DFC_BUTTON, DFCS_BUTTONRADIO));
  EXPECT_FALSE(DrawFrameControl(nullptr, &r, DFC_BUTTON, DFCS_BUTTONRADIO));
  EXPECT_EQ(canvas.Map(), std::vector<std::string>(13, "............."));
}

// The arrow buttons of combo boxes and spin edits: a raised face with a
// solid arrow in its middle, a pixel further down and right when pushed,
// etched in highlight and shadow when inactive.
TEST(DrawFrameControl, DrawsScrollArrowsOnAButtonFace) {
  test::DistinctSysColors scheme;
  struct Case {
    const char* name;
    UINT state;
    std::vector<std::string> map;
  };
  const Case cases[] = {
      {"down",
       DFCS_SCROLLDOWN,
       {"HHHHHHHHHHHHD", "HLLLLLLLLLLSD", "HLFFFFFFFFFSD", "HLFFFFFFFFFSD", "HLFFFFFFFFFSD", "HLFFTTTTTFFSD",
        "HLFFFTTTFFFSD", "HLFFFFTFFFFSD", "HLFFFFFFFFFSD", "HLFFFFFFFFFSD", "HLFFFFFFFFFSD", "HSSSSSSSSSSSD",
        "DDDDDDDDDDDDD"}},
      {"combo box, pushed",
       DFCS_SCROLLCOMBOBOX | DFCS_PUSHED,
       {"SSSSSSSSSSSSH", "SDDDDDDDDDDLH", "SDFFFFFFFFFLH", "SDFFFFFFFFFLH", "SDFFFFFFFFFLH", "SDFFFFFFFFFLH",
        "SDFFFTTTTTFLH", "SDFFFFTTTFFLH", "SDFFFFFTFFFLH", "SDFFFFFFFFFLH", "SDFFFFFFFFFLH", "SLLLLLLLLLLLH",
        "HHHHHHHHHHHHH"}},
      {"left, inactive",
       DFCS_SCROLLLEFT | DFCS_INACTIVE,
       {"HHHHHHHHHHHHD", "HLLLLLLLLLLSD", "HLFFFFFFFFFSD", "HLFFFFFFFFFSD", "HLFFFFFSFFFSD", "HLFFFFSSHFFSD",
        "HLFFFSSSHFFSD", "HLFFFFSSHFFSD", "HLFFFFFSHFFSD", "HLFFFFFFHFFSD", "HLFFFFFFFFFSD", "HSSSSSSSSSSSD",
        "DDDDDDDDDDDDD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(13, 13);
    RECT r{0, 0, 13, 13};
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, c.state));
    EXPECT_EQ(canvas.Map(), c.map);
  }
}

// Every state of both glyphs in the classic colours, one row per glyph
// (columns: plain, checked, inactive, checked inactive, pushed, checked
// pushed, flat, checked flat), against a picture reviewed once by eye.
// QF_UPDATE_FIXTURES=1 writes the picture anew for such a review.
TEST(DrawFrameControl, MatchesTheReviewedPicture) {
  static constexpr UINT kStates[] = {0,
                                     DFCS_CHECKED,
                                     DFCS_INACTIVE,
                                     DFCS_CHECKED | DFCS_INACTIVE,
                                     DFCS_PUSHED,
                                     DFCS_CHECKED | DFCS_PUSHED,
                                     DFCS_FLAT,
                                     DFCS_CHECKED | DFCS_FLAT};
  static constexpr UINT kGlyphs[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO};
  constexpr int kCell = 15;
  Canvas canvas(kCell * 8, kCell * 2);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 8; ++column) {
      RECT r{column * kCell + 1, row * kCell + 1, column * kCell + 14, row * kCell + 14};
      DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, kGlyphs[row] | kStates[column]);
    }
  std::string fixture = std::string(QF_FIXTURES_DIR) + "/user/frame_controls.png";
  const char* update = std::getenv("QF_UPDATE_FIXTURES");
  if (update && *update == '1') {
    std::filesystem::create_directories(std::filesystem::path(fixture).parent_path());
    std::filesystem::copy_file(canvas.SavePng("frame_controls"), fixture,
                               std::filesystem::copy_options::overwrite_existing);
  }
  cairo_surface_t* png = cairo_image_surface_create_from_png(fixture.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << fixture;
  ASSERT_EQ(cairo_image_surface_get_width(png), canvas.Width());
  ASSERT_EQ(cairo_image_surface_get_height(png), canvas.Height());
  const unsigned char* data = cairo_image_surface_get_data(png);
  int stride = cairo_image_surface_get_stride(png), differing = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      COLORREF stored = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      if (stored != GetPixel(canvas.dc(), x, y)) ++differing;
    }
  cairo_surface_destroy(png);
  EXPECT_EQ(differing, 0) << "picture: " << canvas.SavePng("frame_controls");
}

TEST(LoadBitmap, CheckBoxStripHasFourByThreeCellsOf13) {
  HBITMAP strip = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
  ASSERT_NE(strip, nullptr);
  BITMAP info;
  ASSERT_NE(GetObjectW(strip, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth / 4, 13);
  EXPECT_EQ(info.bmHeight / 3, 13);
  DeleteObject(strip);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  int someInstance = 0;
  EXPECT_EQ(LoadBitmapA(&someInstance, MAKEINTRESOURCEA(OBM_CHECKBOXES)), nullptr);
}

}  // namespace
}  // namespace qf
