// Colour operators, colour spaces and the alphas of an ExtGState.
#include <algorithm>
#include <cmath>

#include "render/kqExProPDFDoc.h"

namespace {

// A component in 0..1 as a byte; components outside are clamped first.
int Byte(double c) {
  // The negated test sends negatives to 0 as well, so only values in 0..1 reach the scaling.
  if (!(c >= 0)) return 0;  // also NaN
  if (c > 1) c = 1;
  // Rounds to nearest in the default mode, ties to even: 0.5 gives 127.5, which becomes 128.
  return static_cast<int>(std::nearbyint(c * 255));
}

qf::BYTE AlphaByte(double alpha) { return static_cast<qf::BYTE>(Byte(alpha)); }

qf::ARGB Gray(qf::BYTE alpha, int v) {
  const auto b = static_cast<qf::BYTE>(v);
  return qf::MakeARGB(alpha, b, b, b);
}

// CMYK as the sums of the byte values: 255 - min(255, c + k) per channel.
qf::ARGB FromCMYK(qf::BYTE alpha, const double v[4]) {
  const int c = Byte(v[0]), m = Byte(v[1]), y = Byte(v[2]), k = Byte(v[3]);
  // Worked example: c 0.2 gives 51 and k 0.5 gives 128, so the red channel is 255 - 179 = 76. A
  // sum of 255 or more gives 0.
  auto channel = [&](int x) { return static_cast<qf::BYTE>(255 - std::min(255, x + k)); };
  return qf::MakeARGB(alpha, channel(c), channel(m), channel(y));
}

qf::ARGB WithAlpha(qf::ARGB colour, double alpha) {
  // Keeps the RGB bytes and replaces only the top byte. An alpha of 0.5 puts 128 there.
  return (colour & 0x00FFFFFFu) | (static_cast<qf::ARGB>(AlphaByte(alpha)) << 24);
}

const TkqPDFNameObject* NameAt(const TkqExProPDFDocument& document, const TkqPDFArrayObject& array, int index) {
  // Gives null when the dereferenced item is not a name.
  return dynamic_cast<const TkqPDFNameObject*>(document.Deref(array.GetItem(index)));
}

// The family an /ICCBased stream stands for: its /Alternate as named, else
// its number of components; empty when neither tells.
std::string ICCFamily(const TkqExProPDFDocument& document, TkqPDFObject* streamObject) {
  const TkqPDFDictObject* dict = document.DerefDict(streamObject);
  if (dict == nullptr) return "";
  // An /Alternate decides alone: an alternate that is not one of the three device names gives
  // empty even when /N is present.
  if (TkqPDFObject* alternate = dict->GetValueByName("/Alternate")) {
    const auto* name = dynamic_cast<const TkqPDFNameObject*>(document.Deref(alternate));
    if (name == nullptr) return "";
    if (name->Value == "/DeviceRGB") return "DeviceRGB";
    if (name->Value == "/DeviceGray") return "DeviceGray";
    if (name->Value == "/DeviceCMYK") return "DeviceCMYK";
    return "";
  }
  const auto* n = dynamic_cast<const TkqPDFIntegerObject*>(document.Deref(dict->GetValueByName("/N")));
  if (n == nullptr) return "";
  if (n->Value == 1) return "DeviceGray";
  if (n->Value == 3) return "DeviceRGB";
  // Every other /N value, not only 4, is taken as CMYK.
  return "DeviceCMYK";
}

}  // namespace

std::string TkqExProPDFDocument::LoadColorSpace(const std::string& name, int) {
  // Cleared first, so only a /Separation space leaves the parser's flag set after this call.
  if (CurrentParser) CurrentParser->Separation = false;
  // A direct array is taken like a referenced one.
  const auto* array = dynamic_cast<const TkqPDFArrayObject*>(FindResource("/ColorSpace", name));
  // A resource that is a bare name rather than an array gives empty.
  if (array == nullptr) return "";
  const TkqPDFNameObject* family = NameAt(*this, *array, 0);
  if (family == nullptr) return "";
  if (family->Value == "/ICCBased") return ICCFamily(*this, array->GetItem(1));
  if (family->Value == "/CalRGB") return "DeviceRGB";
  if (family->Value == "/CalGray") return "DeviceGray";
  // Any family other than the five tested here gives empty.
  if (family->Value != "/Separation") return "";

  if (CurrentParser) CurrentParser->Separation = true;
  // The alternate space is item 2 of a /Separation array.
  TkqPDFObject* alternate = Deref(array->GetItem(2));
  if (const auto* alternateName = dynamic_cast<const TkqPDFNameObject*>(alternate)) {
    return alternateName->Value == "/DeviceCMYK" ? "DeviceCMYK" : "";
  }
  if (const auto* alternateArray = dynamic_cast<const TkqPDFArrayObject*>(alternate)) {
    const TkqPDFNameObject* alternateFamily = NameAt(*this, *alternateArray, 0);
    if (alternateFamily != nullptr && alternateFamily->Value == "/ICCBased") {
      std::string result = ICCFamily(*this, alternateArray->GetItem(1));
      // An /ICCBased alternate whose stream tells no family falls back to RGB, as every other
      // array alternate does.
      return result.empty() ? "DeviceRGB" : result;
    }
    return "DeviceRGB";
  }
  return "";
}

// --- Device colours

void TkqPDFContentStreamParser::SetFillColour(qf::ARGB colour) {
  qf::GdipSetSolidFillColor(static_cast<qf::GpSolidFill*>(Brush.get()), colour);
}

void TkqPDFContentStreamParser::SetStrokeColour(qf::ARGB colour) { qf::GdipSetPenColor(Pen.get(), colour); }

void TkqPDFContentStreamParser::SetGray(bool stroke) {
  double v;
  // With no number on the stack the colour is left as it was.
  if (!PopNumber(v)) return;
  if (stroke)
    SetStrokeColour(Gray(AlphaByte(StrokeAlpha), Byte(v)));
  else
    SetFillColour(Gray(AlphaByte(FillAlpha), Byte(v)));
}

void TkqPDFContentStreamParser::SetRGB(bool stroke) {
  double v[3];
  if (!PopNumbers(3, v)) return;
  // Each side takes its own current alpha from the last ExtGState.
  const qf::BYTE alpha = AlphaByte(stroke ? StrokeAlpha : FillAlpha);
  const qf::ARGB colour = qf::MakeARGB(alpha, static_cast<qf::BYTE>(Byte(v[0])), static_cast<qf::BYTE>(Byte(v[1])),
                                       static_cast<qf::BYTE>(Byte(v[2])));
  if (stroke)
    SetStrokeColour(colour);
  else
    SetFillColour(colour);
}

void TkqPDFContentStreamParser::SetCMYK(bool stroke) {
  double v[4];
  if (!PopNumbers(4, v)) return;
  if (stroke)
    SetStrokeColour(FromCMYK(AlphaByte(StrokeAlpha), v));
  else
    SetFillColour(FromCMYK(AlphaByte(FillAlpha), v));
}

// --- Colour spaces

void TkqPDFContentStreamParser::SetColourSpace(bool stroke) {
  std::string name;
  if (!PopOperand(name)) return;
  // The slash is stripped so device names compare bare. It is put back before the resource lookup.
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  TkqColourSpaceFlags& flags = stroke ? StrokeSpace : FillSpace;
  auto setFamily = [&](const std::string& family) {
    if (family == "DeviceRGB")
      flags.RGB = true;
    else if (family == "DeviceGray")
      flags.Gray = true;
    else if (family == "DeviceCMYK")
      flags.CMYK = true;
    else
      return false;
    return true;
  };
  // A device space sets its flag and leaves the side's other flags as they are.
  if (setFamily(name)) return;
  // Besides returning the family, LoadColorSpace sets the parser's Separation flag. An unknown
  // family clears all of this side's flags, so SetColour then changes nothing.
  if (!setFamily(Document->LoadColorSpace("/" + name, PageNumber))) flags = TkqColourSpaceFlags{};
}

void TkqPDFContentStreamParser::SetColour(bool stroke) {
  const TkqColourSpaceFlags& flags = stroke ? StrokeSpace : FillSpace;
  // Colours set here are always opaque, unlike SetGray, SetRGB and SetCMYK, which use the current
  // alphas.
  auto set = [&](qf::ARGB colour) {
    if (stroke)
      SetStrokeColour(colour);
    else
      SetFillColour(colour);
  };
  // A tint of a separation shows as gray: full tint black.
  auto tint = [&]() {
    double t;
    // Worked example: a tint of 0.25 gives byte 64, so the gray is 191.
    if (PopNumber(t)) set(Gray(255, 255 - Byte(t)));
  };
  const qf::ARGB black = qf::MakeARGB(255, 0, 0, 0);
  double v[4];
  if (flags.Gray) {
    // Separation over a gray alternate: fill inverts the tint, while stroke pops nothing and picks
    // white or black by SCNSeen.
    if (!Separation) {
      if (PopNumber(v[0])) set(Gray(255, Byte(v[0])));
    } else if (!stroke) {
      if (PopNumber(v[0])) set(Gray(255, 255 - Byte(v[0])));
    } else {
      set(SCNSeen ? qf::MakeARGB(255, 255, 255, 255) : black);
    }
  } else if (flags.RGB) {
    if (!Separation) {
      if (PopNumbers(3, v)) {
        set(qf::MakeARGB(255, static_cast<qf::BYTE>(Byte(v[0])), static_cast<qf::BYTE>(Byte(v[1])),
                         static_cast<qf::BYTE>(Byte(v[2]))));
      }
    } else if (SCNSeen) {
      // Without SCNSeen the fill is left unchanged and only the stroke becomes black.
      tint();
    } else if (stroke) {
      set(black);
    }
  } else if (flags.CMYK) {
    if (!Separation) {
      if (PopNumbers(4, v)) set(FromCMYK(255, v));
    } else if (stroke) {
      if (!SCNSeen) {
        set(black);
      } else if (PopNumber(v[0])) {
        // Worked example: a tint of 0.75 gives byte 191, so u is 64 and the channel is 255 - 128 =
        // 127. A CMYK fill under Separation is not changed at all.
        const int u = 255 - Byte(v[0]);
        const auto channel = static_cast<qf::BYTE>(255 - std::min(255, 2 * u));
        set(qf::MakeARGB(255, channel, channel, channel));
      }
    }
  }
}

// --- ExtGState

void TkqPDFContentStreamParser::SetExtGState() {
  std::string name;
  if (!PopOperand(name)) return;
  const TkqPDFDictObject* state = Document->DerefDict(Document->FindResource("/ExtGState", name));
  // A name that is not a resource leaves both alphas and colours as they were.
  if (state == nullptr) return;
  // A missing or non-numeric key leaves `out` untouched, so that side keeps its earlier alpha.
  auto number = [&](std::string_view key, double& out) {
    const TkqPDFObject* value = Document->Deref(state->GetValueByName(key));
    if (const auto* i = dynamic_cast<const TkqPDFIntegerObject*>(value))
      out = i->Value;
    else if (const auto* r = dynamic_cast<const TkqPDFRealObject*>(value))
      out = r->Value;
  };
  number("/CA", StrokeAlpha);
  number("/ca", FillAlpha);
  // A non-finite alpha becomes 1 and the rest is clamped, so a /ca of 1.5 is taken as 1.
  StrokeAlpha = std::clamp(std::isfinite(StrokeAlpha) ? StrokeAlpha : 1.0, 0.0, 1.0);
  FillAlpha = std::clamp(std::isfinite(FillAlpha) ? FillAlpha : 1.0, 0.0, 1.0);
  qf::ARGB colour = 0;
  // Colours already set on the pen and brush are rewritten with the new alphas, so they take
  // effect without a new colour operator.
  qf::GdipGetPenColor(Pen.get(), &colour);
  SetStrokeColour(WithAlpha(colour, StrokeAlpha));
  qf::GdipGetSolidFillColor(static_cast<const qf::GpSolidFill*>(Brush.get()), &colour);
  SetFillColour(WithAlpha(colour, FillAlpha));
}
