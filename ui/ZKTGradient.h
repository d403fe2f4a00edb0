#pragma once
// The gradient settings object. It also owns the table of colours the
// gradient painters draw with, rebuilt on every change before OnChange
// fires: ColorCount steps from Color to EndColor (two-colour mode), or
// segments through the colours of ColorList (multi-colour mode).
#include <memory>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/Colors.h"
#include "ui/ZKTGraph.h"
#include "ui/ZKTObject.h"

// 2 to 236 steps.
using TZKTColorCount = int;
inline constexpr TZKTColorCount ZKTMinColorCount = 2;
inline constexpr TZKTColorCount ZKTMaxColorCount = 236;

// Colours as RGB values (0x00BBGGRR), system colours resolved.
using TZKTColorTable = std::vector<qf::TColor>;

// Colour Index of Count between two colours, each channel
// c1 + (c2 - c1) x Index / Count, rounded half to even. A Count of 0 gives
// Color1.
qf::TColor ZKTGradientColor(qf::TColor color1, qf::TColor color2, int index, int count);
// Appends Count steps from Color1 to Color2 to Table (after clearing it when
// Reset). Without Reset the first step is left out: it is the last entry of
// the previous segment. A segment of one step is Color1 alone.
void ZKTMakeColorTable(qf::TColor color1, qf::TColor color2, int count, bool reset, TZKTColorTable* table);
// A palette of the table's colours; the caller deletes it.
qf::HPALETTE ZKTCreatePaletteFromTable(const TZKTColorTable& table);

class TZKTGradient : public TZKTObject {
 public:
  TZKTGradient();
  ~TZKTGradient() override;
  TZKTGradient(const TZKTGradient&) = delete;
  TZKTGradient& operator=(const TZKTGradient&) = delete;

  qf::TColor Color() const { return color_; }
  void SetColor(qf::TColor v) { SetField(color_, v); }
  TZKTColorCount ColorCount() const { return colorCount_; }
  // A count outside 2..236 is brought to the nearer end.
  void SetColorCount(TZKTColorCount v);
  TZKTGradientStyle Style() const { return style_; }
  void SetStyle(TZKTGradientStyle v) { SetField(style_, v); }
  qf::TColor EndColor() const { return endColor_; }
  void SetEndColor(qf::TColor v) { SetField(endColor_, v); }
  bool PaletteRealize() const { return paletteRealize_; }
  void SetPaletteRealize(bool v) { SetField(paletteRealize_, v); }
  bool TwoColors() const { return twoColors_; }
  void SetTwoColors(bool v) { SetField(twoColors_, v); }

  const std::vector<qf::TColor>& ColorList() const { return colorList_; }
  void SetColorList(const std::vector<qf::TColor>& colors) { SetField(colorList_, colors); }

  const TZKTColorTable& Colors() const { return table_; }
  // The palette made from the table when PaletteRealize, else nil.
  qf::HPALETTE Palette() const { return palette_; }

  void Change() override;
  // ColorList, as a list of integers when it is not empty.
  void DefineProperties(qf::TFiler& filer) override;
  void Assign(const qf::TPersistent* source) override;
  std::string GetSummary() const override;

 private:
  void Rebuild();
  void DeletePalette();

  qf::TColor color_ = qf::clBlue;
  TZKTColorCount colorCount_ = 16;
  TZKTGradientStyle style_ = gstVertical;
  qf::TColor endColor_ = qf::clBlack;
  bool paletteRealize_ = false;
  bool twoColors_ = true;
  std::vector<qf::TColor> colorList_;
  TZKTColorTable table_;
  qf::HPALETTE palette_ = nullptr;
};
