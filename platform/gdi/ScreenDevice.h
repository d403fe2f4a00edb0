#pragma once
// The virtual screen every device context reports: 96 pixels per inch on
// every machine, and a size whose millimetres are whole numbers at that
// resolution (1920 x 1440 pixels = 508 x 381 mm), so that metafile headers
// give exactly 96 dpi to every reader.
namespace qf {

constexpr int kScreenDpi = 96;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1440;
constexpr int kScreenWidthMM = 508;
constexpr int kScreenHeightMM = 381;

// GetDeviceCaps of the screen (0 for indexes it does not know).
int ScreenDeviceCaps(int index);

}  // namespace qf
