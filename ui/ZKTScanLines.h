#pragma once
// Per-pixel effects on 24- and 32-bit bitmaps through their scan lines: grey
// scale, flips, inversion, brightness and the blend of two pictures. Only the
// three colour bytes of a pixel change. Each routine first gives the target
// the source's pixel format; a source of any other format is copied to the
// target unchanged (the blend raises instead). The area is cut to what lies
// inside the source and, from TargetPoint, inside the target.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

class EZKTWrongPixelFormat : public qf::Exception {
 public:
  // "Wrong PixelFormat in <name> bitmap!"
  explicit EZKTWrongPixelFormat(const std::string& bitmapName);
};

void ZKTGrayScaleBitmap(qf::TBitmap& source, const qf::TRect& sourceRect, qf::TBitmap& target,
                        const qf::TPoint& targetPoint);
void ZKTFlipBitmapVertical(qf::TBitmap& source, const qf::TRect& sourceRect, qf::TBitmap& target,
                           const qf::TPoint& targetPoint);
void ZKTFlipBitmapHorizontal(qf::TBitmap& source, const qf::TRect& sourceRect, qf::TBitmap& target,
                             const qf::TPoint& targetPoint);
void ZKTInvertBitmap(qf::TBitmap& source, const qf::TRect& sourceRect, qf::TBitmap& target,
                     const qf::TPoint& targetPoint);
void ZKTBrightnessBitmap(qf::TBitmap& source, const qf::TRect& sourceRect, qf::TBitmap& target,
                         const qf::TPoint& targetPoint, int delta);
// Every colour byte of the target becomes F + round((I - F) x alpha), I from
// `image` over `rect`, F from `fill` at fillPoint; alpha is clamped to 0 ... 1.
void ZKTAlphaBlendBitmaps(qf::TBitmap& image, qf::TBitmap& fill, const qf::TRect& rect, const qf::TPoint& targetPoint,
                          double alpha, qf::TBitmap& target, const qf::TPoint& fillPoint);
