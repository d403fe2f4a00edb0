#pragma once
// How an area is filled: by a brush, a bitmap (also one taken from an image
// list) or a gradient, and how a bitmap covers it.
#include <memory>

#include "platform/vcl/Graphics.h"
#include "ui/ZKTGradient.h"
#include "ui/ZKTGraph.h"
#include "ui/ZKTObject.h"

class TZKTShapeFill : public TZKTObject {
 public:
  TZKTShapeFill();
  ~TZKTShapeFill() override;
  TZKTShapeFill(const TZKTShapeFill&) = delete;
  TZKTShapeFill& operator=(const TZKTShapeFill&) = delete;

  TZKTFillStyle Style() const { return style_; }
  void SetStyle(TZKTFillStyle v) { SetField(style_, v); }
  TZKTTileMode TileMode() const { return tileMode_; }
  void SetTileMode(TZKTTileMode v) { SetField(tileMode_, v); }
  qf::TBitmap& Bitmap() { return *bitmap_; }
  const qf::TBitmap& Bitmap() const { return *bitmap_; }
  void SetBitmap(const qf::TBitmap* bitmap) { bitmap_->Assign(bitmap); }
  TZKTGradient& Gradient() { return *gradient_; }
  const TZKTGradient& Gradient() const { return *gradient_; }
  // The picture taken from an image list, for sfBitmapList.
  qf::TBitmap& ListBitmap() { return *listBitmap_; }

  // Copies Style, TileMode, Bitmap and Gradient.
  void Assign(const qf::TPersistent* source) override;

 protected:
  // The copy Assign makes, without the update lock and the change.
  void CopyFields(const TZKTShapeFill& source);

 private:
  TZKTFillStyle style_ = sfBrush;
  TZKTTileMode tileMode_ = tmTile;
  std::unique_ptr<qf::TBitmap> bitmap_;
  std::unique_ptr<TZKTGradient> gradient_;
  std::unique_ptr<qf::TBitmap> listBitmap_;
};
