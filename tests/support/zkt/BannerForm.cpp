/*
 * Builds a banner form from form-resource text whose pictures are generated bitmaps written as
 * hex, and an image control that paints its picture with one colour keyed out. The constructor
 * reads the text, and the registrations at the end link the text's names to properties and
 * members.
 */
#include "tests/support/zkt/BannerForm.h"

#include <cstdio>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/Streams.h"

using namespace qf;

namespace zkttest {

namespace {

// A picture as the form resource's binary "Data": its length, then the BMP.
std::string PictureData(TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  const auto length = static_cast<std::uint32_t>(stream.Size());
  std::string hex;
  char byte[3];
  auto put = [&](std::uint8_t b) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    if (hex.size() % 66 == 64) hex += "\n        ";
    hex += byte;
  };
  // Data starts with the BMP's byte count as four bytes, low byte first: 0x0136 is written 36 01
  // 00 00.
  for (int i = 0; i < 4; ++i) put(static_cast<std::uint8_t>(length >> (8 * i)));
  for (std::int64_t i = 0; i < stream.Size(); ++i) put(stream.Memory()[i]);
  return "{\n        " + hex + "}";
}

// Bands of blue growing lighter to the right, stretched over the banner.
std::string BannerPicture() {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(16, 4);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 4; ++y) bitmap.Canvas().SetPixels(x, y, RGB(40 + x * 12, 80 + x * 10, 200 + y * 10));
  return PictureData(bitmap);
}

// A white disc with a dark ring on a magenta ground that stays transparent.
std::string DiscPicture(TColor ring) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(32, 32);
  TCanvas& c = bitmap.Canvas();
  // The magenta fill leaves the corners outside the ellipse, and Paint reads the bottom-left one
  // as the transparent key.
  c.Brush().SetColor(clFuchsia);
  c.FillRect({0, 0, 32, 32});
  c.Pen().SetColor(ring);
  // A 3-pixel pen in `ring` draws the dark ring, and the white brush fills inside it.
  c.Pen().SetWidth(3);
  c.Brush().SetColor(clWhite);
  c.Ellipse(3, 3, 29, 29);
  return PictureData(bitmap);
}

}  // namespace

std::string BannerFormText() {
  // The panel heights 81, 175 and 44 add up to the 300 of ClientHeight, matching the Top values 81
  // and 256.
  return R"(object fmBanner: TfmBanner
  Left = 40
  Top = 40
  BorderStyle = bsSingle
  Caption = 'PDF to RTF'
  ClientHeight = 300
  ClientWidth = 420
  Color = clBtnFace
  Font.Name = 'Liberation Sans'
  Font.Height = -11
  object pnlBanner: TZKTPanelFill
    Left = 0
    Top = 0
    Width = 420
    Height = 81
    Align = alTop
    Bevel.Mode = bmCustom
    FillObject.Style = sfBitmap
    FillObject.Bitmap.Data = )" +
         BannerPicture() + R"(
    FillObject.TileMode = tmStretch
    FillObject.Gradient.Color = clYellow
    FillObject.Gradient.EndColor = clWhite
    FillObject.Gradient.ColorCount = 100
    FontFX.Style = tdShadow
    FontFX.LightDepth = 0
    object lblTitle: TZKTLabelFill
      Left = 16
      Top = 16
      Caption = 'Convert a PDF file'
      Font.Name = 'Liberation Sans'
      Font.Height = -20
      Font.Style = [fsBold]
      Font.Color = clWhite
      ParentFont = False
      FontFX.Style = tdSunken
    end
    object imgLogo: TBannerImage
      Left = 320
      Top = 24
      Width = 32
      Height = 32
      Picture.Data = )" +
         DiscPicture(clNavy) + R"(
    end
    object imgMark: TBannerImage
      Left = 368
      Top = 24
      Width = 32
      Height = 32
      Picture.Data = )" +
         DiscPicture(clMaroon) + R"(
    end
  end
  object pnlPage: TZKTPanelFill
    Left = 0
    Top = 81
    Width = 420
    Height = 175
    Align = alClient
    Bevel.Mode = bmCustom
    FillObject.Style = sfBrush
    TabOrder = 1
    object lblStep: TZKTLabelFill
      Left = 20
      Top = 20
      Caption = 'Step 1 of 5: choose the PDF file'
      Font.Name = 'Liberation Sans'
      Font.Height = -13
      Font.Style = [fsBold]
      ParentFont = False
    end
    object lblHint: TZKTLabelFill
      Left = 20
      Top = 50
      Width = 380
      Height = 40
      AutoSize = False
      MultiLine = True
      Caption = 'The converter reads the pages of the file and writes an RTF document beside it.'
    end
  end
  object pnlButtons: TZKTPanelFill
    Left = 0
    Top = 256
    Width = 420
    Height = 44
    Align = alBottom
    Bevel.Mode = bmCustom
    FillObject.Style = sfBrush
    TabOrder = 2
    object pnlLine: TZKTPanelFill
      Left = 0
      Top = 0
      Width = 420
      Height = 5
      Align = alTop
      Bevel.Mode = bmEdge
      FillObject.Style = sfBrush
      FillObject.Brush.Color = clMedGray
    end
  end
end
)";
}

// picture_ starts as an empty bitmap, so Paint draws none of it until one is loaded.
TBannerImage::TBannerImage(TComponent* owner) : TZKTBaseGraphicControl(owner), picture_(std::make_unique<TBitmap>()) {}

TBannerImage::~TBannerImage() = default;

void TBannerImage::Paint() {
  // The parent's background goes under the picture first; backgroundCopies counts how many times
  // this happened.
  if (UsesParentBackground()) {
    DrawBackground(Canvas(), ClientRect(), {0, 0});
    ++backgroundCopies;
  }
  if (picture_->Empty()) return;
  // The bottom-left pixel is the key: every pixel of that colour is skipped, so whatever lies
  // behind shows through.
  const TColor key = picture_->Canvas().Pixels(0, picture_->Height() - 1);
  // Drawing stops at the smaller of the picture and the control in each direction.
  for (int y = 0; y < picture_->Height() && y < Height(); ++y)
    for (int x = 0; x < picture_->Width() && x < Width(); ++x) {
      const TColor c = picture_->Canvas().Pixels(x, y);
      if (c != key) Canvas().SetPixels(x, y, c);
    }
}

// The form's controls come from reading BannerFormText here.
TfmBanner::TfmBanner(TComponent* owner) : TForm(owner) { ReadComponentFromText(this, BannerFormText(), "TfmBanner"); }

QF_REGISTER_CLASS(TBannerImage, TZKTBaseGraphicControl) {
  // Exposing Picture as an object lets the text's Picture.Data property reach the control's
  // picture.
  t.Object("Picture", [](TBannerImage& i) -> TPersistent* { return &i.Picture(); });
}

QF_REGISTER_CLASS(TfmBanner, TForm) {
  // Each name here matches an object in BannerFormText; all nine objects of the text are bound.
  t.Field("pnlBanner", &TfmBanner::pnlBanner);
  t.Field("lblTitle", &TfmBanner::lblTitle);
  t.Field("imgLogo", &TfmBanner::imgLogo);
  t.Field("imgMark", &TfmBanner::imgMark);
  t.Field("pnlPage", &TfmBanner::pnlPage);
  t.Field("lblStep", &TfmBanner::lblStep);
  t.Field("lblHint", &TfmBanner::lblHint);
  t.Field("pnlButtons", &TfmBanner::pnlButtons);
  t.Field("pnlLine", &TfmBanner::pnlLine);
}

}  // namespace zkttest
