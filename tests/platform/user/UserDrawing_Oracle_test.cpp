// The edges, check boxes and focus rectangle against pictures of the same
// cases drawn by the Windows drawing calls (tools/user-oracle; kept in
// tests/fixtures/user/oracle.txt). They were made once, under a Windows
// compatibility layer, with each system colour distinct.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/user/UserDrawing.h"
#include "tests/platform/user/DrawingSupport.h"

namespace qf {
namespace {

struct Picture {
  std::string kind;  // "edge", "frame" or "focus"
  std::vector<unsigned> numbers;
  std::vector<std::string> map;
};

std::vector<Picture> ReadOracle() {
  std::ifstream in(std::string(QF_FIXTURES_DIR) + "/user/oracle.txt");
  std::vector<Picture> pictures;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '.' || line[0] == '?' || std::isupper(static_cast<unsigned char>(line[0]))) {
      if (!pictures.empty()) pictures.back().map.push_back(line);
      continue;
    }
    std::istringstream words(line);
    Picture p;
    words >> p.kind;
    long n;
    while (words >> n) p.numbers.push_back(static_cast<unsigned>(n));
    pictures.push_back(p);
  }
  return pictures;
}

std::string Name(const Picture& p) {
  std::string name = p.kind;
  for (unsigned n : p.numbers) name += "_" + std::to_string(n);
  return name;
}

TEST(Oracle, EdgesMatchTheWindowsPictures) {
  test::DistinctSysColors colors;
  int compared = 0;
  for (const Picture& p : ReadOracle()) {
    if (p.kind != "edge") continue;
    ++compared;
    test::Canvas canvas(8, 8);
    RECT r{1, 1, 7, 7};
    DrawEdge(canvas.dc(), &r, p.numbers.at(0), p.numbers.at(1));
    EXPECT_EQ(r, (RECT{static_cast<LONG>(p.numbers.at(2)), static_cast<LONG>(p.numbers.at(3)),
                       static_cast<LONG>(p.numbers.at(4)), static_cast<LONG>(p.numbers.at(5))}))
        << Name(p);
    test::ExpectMap(canvas, p.map, "oracle_" + Name(p));
  }
  EXPECT_GT(compared, 0) << "no pictures read";
}

// Check boxes only, and with the lower part of the tick left out: there our
// tick is the classic one, each of its seven columns three pixels high,
// where the oracle draws its own shape. Its radio buttons are its own
// approximation of a circle (with a gap in the ring), so they are not
// compared.
TEST(Oracle, CheckBoxesMatchTheWindowsPictures) {
  test::DistinctSysColors colors;
  auto maskTick = [](std::vector<std::string> map) {
    for (std::size_t y = 5; y <= 9 && y < map.size(); ++y)
      for (std::size_t x = 3; x <= 8 && x < map[y].size(); ++x) map[y][x] = '*';
    return map;
  };
  int compared = 0;
  for (const Picture& p : ReadOracle()) {
    if (p.kind != "frame" || (p.numbers.at(0) & DFCS_BUTTONRADIO)) continue;
    ++compared;
    test::Canvas canvas(13, 13);
    RECT r{0, 0, 13, 13};
    DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, p.numbers.at(0));
    if (maskTick(canvas.Map()) != maskTick(p.map)) test::ExpectMap(canvas, p.map, "oracle_" + Name(p));
  }
  EXPECT_GT(compared, 0) << "no pictures read";
}

// The oracle inverts the dots whatever the DC's colours; we XOR them with
// the background and text colours (a monochrome pattern brush), so that only
// black text on a white background is the same picture. That is the setting
// callers choose for the plain focus rectangle; with white text on black our
// dots fall on the other pixels.
TEST(Oracle, FocusRectangleMatchesTheWindowsPicture) {
  int compared = 0;
  for (const Picture& p : ReadOracle()) {
    if (p.kind != "focus") continue;
    COLORREF text = p.numbers.at(0), background = p.numbers.at(1);
    test::RasterCanvas canvas(8, 6);
    SetTextColor(canvas.dc(), text);
    SetBkColor(canvas.dc(), background);
    RECT r{1, 1, 7, 5};
    DrawFocusRect(canvas.dc(), &r);
    std::vector<std::string> map;
    for (int y = 0; y < canvas.Height(); ++y) {
      std::string row;
      for (int x = 0; x < canvas.Width(); ++x) row += GetPixel(canvas.dc(), x, y) == RGB(0, 0, 0) ? 'X' : '.';
      map.push_back(row);
    }
    if (text == RGB(0, 0, 0) && background == RGB(255, 255, 255)) {
      ++compared;
      EXPECT_EQ(map, p.map);
    } else {
      EXPECT_NE(map, p.map) << "the oracle now follows the DC colours: compare this case too";
    }
  }
  EXPECT_GT(compared, 0) << "no focus picture read";
}

}  // namespace
}  // namespace qf
