#pragma once
// What a list of pictures offers the controls that show them (the frame
// animation, the image-faced buttons): those controls hold the list as a
// plain component and ask it through this interface, so they need not know
// its class. The image list and the bitmap list answer it.
#include "platform/vcl/Graphics.h"

class IZKTPictureList {
 public:
  virtual ~IZKTPictureList() = default;
  // Pictures in item `listIndex` (0 when there is no such item).
  virtual int PictureCount(int listIndex) = 0;
  virtual qf::SIZE PictureSize(int listIndex) = 0;
  // Whether the item's pictures leave parts of what lies under them showing.
  virtual bool PictureTransparent(int listIndex) = 0;
  // Draws picture `imageIndex` of item `listIndex` into `rect` by the list's
  // drawing flags (8 centre, 16 stretch, 32 tile, 64 transparent copy ...)
  // and answers where it went: the rectangle the picture covers (all of
  // `rect` when tiled), empty when nothing was drawn.
  virtual qf::TRect DrawPicture(qf::TCanvas& canvas, const qf::TRect& rect, int listIndex, int imageIndex,
                                unsigned flags) = 0;
  // The colour of a pixel of a picture; clNone outside it.
  virtual qf::TColor PicturePixel(int listIndex, int imageIndex, int x, int y) = 0;
  // Whether item `listIndex` has picture `imageIndex`.
  bool HasPicture(int listIndex, int imageIndex) { return imageIndex >= 0 && imageIndex < PictureCount(listIndex); }
};
