/*
 * Builds the colour tables that gradients paint with, and keeps one table in step with the
 * gradient object. The free functions resolve system colours to RGB and interpolate each channel
 * separately. The object rebuilds its table, and its palette when asked, in the constructor and in
 * Change before the base class notifies. ColorList is streamed through DefineProperties as a list
 * of integers instead of a published property.
 */
#include "ui/ZKTGradient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/kernel/MulDiv.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/PropertyTable.h"

QF_REGISTER_ENUM(TZKTGradientStyle, "gstHorizontal", "gstVertical", "gstSquare", "gstElliptic", "gstTopLeft",
                 "gstTopRight", "gstBottomLeft", "gstBottomRight", "gstTopLeftDiagonal", "gstTopRightDiagonal");

QF_REGISTER_CLASS(TZKTGradient, TZKTObject) {
  using C = TZKTGradient;
  t.Color("Color", &C::Color, &C::SetColor).Default(qf::clBlue);
  t.Int("ColorCount", &C::ColorCount, &C::SetColorCount).Default(16);
  t.Enum("Style", &C::Style, &C::SetStyle).Default(gstVertical);
  t.Color("EndColor", &C::EndColor, &C::SetEndColor).Default(qf::clBlack);
  t.Bool("PaletteRealize", &C::PaletteRealize, &C::SetPaletteRealize).Default(false);
  t.Bool("TwoColors", &C::TwoColors, &C::SetTwoColors).Default(true);
}

using qf::TColor;

namespace {

// Takes one 8-bit channel of 0x00BBGGRR: shift 0 for red, 8 for green, 16 for blue.
int Channel(TColor rgb, int shift) { return (rgb >> shift) & 0xFF; }

TColor FromChannels(int r, int g, int b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

}  // namespace

TColor ZKTGradientColor(TColor color1, TColor color2, int index, int count) {
  const TColor c1 = qf::ColorToRGB(color1);
  const TColor c2 = qf::ColorToRGB(color2);
  if (count == 0) return c1;
  auto step = [&](int shift) {
    const double v =
        Channel(c1, shift) + (Channel(c2, shift) - Channel(c1, shift)) * static_cast<double>(index) / count;
    return static_cast<int>(std::nearbyint(v));
  };
  return FromChannels(step(0), step(8), step(16));
}

void ZKTMakeColorTable(TColor color1, TColor color2, int count, bool reset, TZKTColorTable* table) {
  if (!table || count <= 0) return;
  if (reset) table->clear();
  const TColor c1 = qf::ColorToRGB(color1);
  const TColor c2 = qf::ColorToRGB(color2);
  if (count == 1) {
    // One step has no distance to divide: it is the start colour.
    if (reset) table->push_back(c1 & 0xFFFFFF);
    return;
  }
  for (int k = reset ? 0 : 1; k < count; ++k) {
    auto step = [&](int shift) {
      // Divides by count - 1, unlike ZKTGradientColor which divides by count, so k = 0 is Color1
      // and k = count - 1 is exactly Color2.
      return Channel(c1, shift) + qf::MulDiv(k, Channel(c2, shift) - Channel(c1, shift), count - 1);
    };
    table->push_back(FromChannels(step(0), step(8), step(16)));
  }
}

qf::HPALETTE ZKTCreatePaletteFromTable(const TZKTColorTable& table) {
  std::vector<qf::RGBQUAD> entries;
  entries.reserve(table.size());
  for (TColor c : table) {
    qf::RGBQUAD q;
    q.rgbRed = static_cast<qf::BYTE>(Channel(c, 0));
    q.rgbGreen = static_cast<qf::BYTE>(Channel(c, 8));
    q.rgbBlue = static_cast<qf::BYTE>(Channel(c, 16));
    entries.push_back(q);
  }
  return qf::CreatePalette(entries.data(), static_cast<int>(entries.size()));
}

TZKTGradient::TZKTGradient() { Rebuild(); }

TZKTGradient::~TZKTGradient() { DeletePalette(); }

void TZKTGradient::SetColorCount(TZKTColorCount v) {
  // Worked: 1 becomes 2 and 500 becomes 236.
  SetField(colorCount_, std::clamp(v, ZKTMinColorCount, ZKTMaxColorCount));
}

void TZKTGradient::DeletePalette() {
  // The palette is owned here: it is deleted before every rebuild and in the destructor.
  if (palette_) qf::DeleteObject(palette_);
  palette_ = nullptr;
}

void TZKTGradient::Rebuild() {
  table_.clear();
  DeletePalette();
  if (twoColors_) {
    ZKTMakeColorTable(color_, endColor_, colorCount_, true, &table_);
  } else if (colorList_.size() > 1) {
    // Worked: ColorCount 16 with three list colours gives 5 steps per segment. The first segment
    // adds 5 entries and the second adds 4, because its joint is left out, so the table holds 9,
    // fewer than ColorCount. With zero or one list colour in multi-colour mode, the table stays
    // empty.
    const int steps = colorCount_ / static_cast<int>(colorList_.size());
    ZKTMakeColorTable(colorList_[0], colorList_[1], steps, true, &table_);
    for (std::size_t i = 1; i + 1 < colorList_.size(); ++i)
      ZKTMakeColorTable(colorList_[i], colorList_[i + 1], steps, false, &table_);
  }
  // Without PaletteRealize, palette_ stays null after DeletePalette.
  if (paletteRealize_) palette_ = ZKTCreatePaletteFromTable(table_);
}

void TZKTGradient::Change() {
  // Rebuild runs before the base Change, so change handlers already read the new table and
  // palette.
  Rebuild();
  TZKTObject::Change();
}

void TZKTGradient::DefineProperties(qf::TFiler& filer) {
  TZKTObject::DefineProperties(filer);
  filer.DefineProperty(
      "ColorList",
      [this](qf::TReader& reader) {
        std::vector<TColor> colors;
        reader.ReadListBegin();
        while (!reader.EndOfList()) colors.push_back(reader.ReadInteger());
        reader.ReadListEnd();
        SetColorList(colors);
      },
      [this](qf::TWriter& writer) {
        writer.WriteListBegin();
        for (TColor c : colorList_) writer.WriteInteger(c);
        writer.WriteListEnd();
      },
      !colorList_.empty());
}

void TZKTGradient::Assign(const qf::TPersistent* source) {
  if (const auto* gradient = dynamic_cast<const TZKTGradient*>(source)) {
    BeginUpdate();
    SetColorCount(gradient->colorCount_);
    SetColor(gradient->color_);
    SetStyle(gradient->style_);
    SetEndColor(gradient->endColor_);
    SetPaletteRealize(gradient->paletteRealize_);
    SetTwoColors(gradient->twoColors_);
    SetColorList(gradient->colorList_);
    EndUpdate(true);
    return;
  }
  TZKTObject::Assign(source);
}

std::string TZKTGradient::GetSummary() const {
  static constexpr const char* kNames[] = {
      "horizontal", "vertical",    "square",       "elliptic",      "top left",
      "top right",  "bottom left", "bottom right", "top left diag", "top right diag",
  };
  // kNames is indexed by style_ in the order of TZKTGradientStyle. For example, gstSquare with 16
  // colours in two-colour mode gives "square, Col: 16, 2 col mode".
  return std::string(kNames[style_]) + ", Col: " + qf::IntToStr(colorCount_) +
         (twoColors_ ? ", 2 col mode" : ", mult. col mode");
}
