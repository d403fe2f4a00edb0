// Metafile recordings handed out a record at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace qf {
namespace {

// A recording handed out a record at a time is the held recording: its
// header (which counts every record) then the records, whatever their
// sizes, and the canvas's own clean-up records at the end.
TEST(TMetafileCanvas, RecordsHandedOutMakeTheSameMetafile) {
  TBitmap picture;
  picture.SetPixelFormat(pf8bit);
  picture.SetSize(300, 200);
  auto draw = [&](TMetafileCanvas& canvas) {
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 10, 10));
    canvas.StretchDraw(Rect(20, 20, 60, 40), &picture);
    canvas.TextOut(5, 50, std::u16string(u"After the picture"));
  };
  TMetafile held;
  held.SetWidth(200);
  held.SetHeight(100);
  {
    TMetafileCanvas canvas(held, nullptr);
    draw(canvas);
  }
  std::vector<std::uint8_t> handedOut;
  std::size_t largestPiece = 0;
  TMetafile header;
  header.SetWidth(200);
  header.SetHeight(100);
  {
    TMetafileCanvas canvas(header, nullptr, [&](const std::uint8_t* data, std::size_t size) {
      handedOut.insert(handedOut.end(), data, data + size);
      largestPiece = std::max(largestPiece, size);
    });
    draw(canvas);
  }
  std::vector<std::uint8_t> whole(GetEnhMetaFileBits(held.Handle(), 0, nullptr));
  GetEnhMetaFileBits(held.Handle(), static_cast<UINT>(whole.size()), whole.data());
  const ByteBuffer& first = GdiCast<EnhMetaFile>(header.Handle())->bytes;
  std::vector<std::uint8_t> joined(first.begin(), first.end());
  joined.insert(joined.end(), handedOut.begin(), handedOut.end());
  EXPECT_TRUE(joined == whole);
  EXPECT_EQ(header.Width(), 200);
  // The picture's record came on its own, not with the whole recording.
  EXPECT_LT(largestPiece, whole.size() - first.size());
}

}  // namespace
}  // namespace qf
