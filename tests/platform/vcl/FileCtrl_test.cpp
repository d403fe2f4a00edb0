/*
 * Checks that MinimizeName replaces leading folders of a path with "..." one at a time until the
 * text fits a pixel width measured on the same canvas.
 */
#include "platform/vcl/FileCtrl.h"

#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"

namespace qf {
namespace {

TEST(MinimizeName, LeadingFoldersGiveWayUntilThePathFits) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  const std::string path = "/home/пользователь/Документы/文件夹/report.pdf";
  struct Case {
    std::string fitsExactly;  // the width given is this text's width
    std::string shown;
  };
  const Case cases[] = {
      {path, path},
      {".../Документы/文件夹/report.pdf", ".../Документы/文件夹/report.pdf"},
      {".../文件夹/report.pdf", ".../文件夹/report.pdf"},
      {".../report.pdf", ".../report.pdf"},
      {"x", ".../report.pdf"},
  };
  // Each width is the measured width of fitsExactly. "x" is narrower than any candidate, yet
  // ".../report.pdf" still comes back, so the file name itself is never cut.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fitsExactly);
    EXPECT_EQ(MinimizeName(path, canvas, canvas.TextWidth(c.fitsExactly)), c.shown);
  }
  // A bare name with no folders comes back unchanged, even at 1 pixel.
  EXPECT_EQ(MinimizeName("report.pdf", canvas, 1), "report.pdf");
}

}  // namespace
}  // namespace qf
