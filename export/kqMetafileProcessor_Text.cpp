// The metafile processor's text side: font objects, text records, where a
// text item's corner lies for each alignment, font metrics and the test that
// turns a thin fill under or through text into underline or strike-out.
#include <array>
#include <cmath>
#include <numbers>

#include "export/kqMetafileProcessor.h"
#include "pdf/kqConsts.h"
#include "pdf/kqUtils.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"

using kqMetafileProcessor::RecordView;
using kqMetafileProcessor::RoundToInt;
using kqMetafileProcessor::TkqFontInfo;

namespace {

// The characters of the ANSI code page's bytes, one each.
const std::array<char16_t, 256>& AnsiCharacters() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const std::u16string c = qf::MultiByteToWideChar(qf::GetACP(), std::string_view(&byte, 1));
      // When the code page does not turn a byte into exactly one UTF-16 unit, the byte value
      // itself stands in as the character.
      t[static_cast<std::size_t>(b)] = c.size() == 1 ? c[0] : static_cast<char16_t>(b);
    }
    return t;
  }();
  return table;
}

// The screen's device context with a font selected, for measuring.
class ScreenFont {
 public:
  // Keeps the object that was selected before, so the destructor can put it back before handing
  // the screen context back to the platform.
  explicit ScreenFont(qf::TFont& font) : dc_(qf::GetDC(nullptr)), old_(qf::SelectObject(dc_, font.Handle())) {}
  ~ScreenFont() {
    if (old_) qf::SelectObject(dc_, old_);
    qf::ReleaseDC(nullptr, dc_);
  }
  ScreenFont(const ScreenFont&) = delete;
  ScreenFont& operator=(const ScreenFont&) = delete;
  qf::HDC Handle() const { return dc_; }

 private:
  qf::HDC dc_;
  qf::HGDIOBJ old_;
};

// The font's pixel height as a character height (negative), at least one
// point and no larger than fonts are made.
void SetCharacterHeight(qf::TFont& Font, int Height) {
  // A negative height asks for character height rather than cell height; the magnitude is capped,
  // so a height of -5000 or 5000 both become minus the cap when the cap is smaller.
  Font.SetHeight(-std::min(std::abs(Height), kqMaxMetafileFontPixels));
  // A height so small that it rounds to zero points is raised to one point.
  if (Font.Size() < 1) Font.SetSize(1);
}

// Points from a size in points read from the file, within the same bounds.
int FontPoints(double Size) {
  // The sign is dropped after rounding, so -11.6 becomes 12; the upper bound is the pixel cap
  // turned into points at the screen resolution.
  return std::clamp(std::abs(RoundToInt(Size)), 1, kqMaxMetafileFontPixels * 72 / kqScreenResolution);
}

}  // namespace

// --- Fonts

const std::vector<std::uint8_t>& TkqMetafileProcessor::FontCharsets(const std::string& Name) {
  // Charset lists are cached per face name, so each name is looked up once; an empty list is
  // cached too and is looked up again never.
  auto found = charsets_.find(Name);
  if (found != charsets_.end()) return found->second;
  qf::TList<std::uint8_t> list;
  kqGetFontCharsets(Name, list);
  std::vector<std::uint8_t>& charsets = charsets_[Name];
  for (int i = 0; i < list.Count(); ++i) charsets.push_back(list[i]);
  return charsets;
}

// A face with exactly one charset uses it; any other face, including one with none or several,
// takes a charset chosen from the system ANSI code page, or 0 for a code page not listed.
std::uint8_t TkqMetafileProcessor::DefaultCharset(const std::string& Name) {
  const std::vector<std::uint8_t>& charsets = FontCharsets(Name);
  if (charsets.size() == 1) return charsets.front();
  switch (qf::GetACP()) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 1361: return 130;
    default: return 0;
  }
}

// True only when the face has a single charset and that charset is the symbol one; a face that
// also lists others is not treated as symbol.
bool TkqMetafileProcessor::IsSymbolFont(const std::string& Name) {
  const std::vector<std::uint8_t>& charsets = FontCharsets(Name);
  return charsets.size() == 1 && charsets.front() == qf::SYMBOL_CHARSET;
}

void TkqMetafileProcessor::CreateFont(const RecordView& Record) {
  // When text is turned off, the font object is still skipped through SkipObject rather than
  // dropped outright.
  if (!textAllowed_) return SkipObject(Record);
  // A record too short to hold a LOGFONTW at offset 12 stores nothing under its handle.
  if (!Record.Holds(12, 1, sizeof(qf::LOGFONTW))) return;
  const qf::DWORD handle = Record.Word(8);
  const auto lf = Record.At<qf::LOGFONTW>(12);
  auto entry = std::make_unique<TkqGDIOBJ>(kqObjFont);
  TkqFont& font = entry->Font;

  std::u16string face;
  // The face name stops at the first zero unit or at LF_FACESIZE units, whichever comes first.
  for (int i = 0; i < qf::LF_FACESIZE && lf.lfFaceName[i]; ++i) face.push_back(lf.lfFaceName[i]);
  font.SetName(qf::WideToAnsi(face));
  font.SetCharset(lf.lfCharSet == qf::DEFAULT_CHARSET ? DefaultCharset(font.Name()) : lf.lfCharSet);
  qf::TFontStyles style;
  if (lf.lfItalic) style.Include(qf::fsItalic);
  // Only a weight of exactly FW_BOLD turns on bold; heavier or lighter weights stay regular.
  if (lf.lfWeight == qf::FW_BOLD) style.Include(qf::fsBold);
  if (lf.lfUnderline) style.Include(qf::fsUnderline);
  if (lf.lfStrikeOut) style.Include(qf::fsStrikeOut);
  font.SetStyle(style);

  // The vertical scale of the world transform, so that a rotation (which
  // moves the scale out of eM22) keeps the size.
  const qf::XFORM& w = dc_.WorldTransform;
  const double vScale = std::hypot(double{w.eM21}, double{w.eM22});
  const double screen = kqScreenResolution;
  switch (dc_.MapMode) {
    // With a resolution of 96, lfHeight -16 and no world scale this gives -(-16 * 1) * 72 / 96 =
    // 12 points.
    case 0: font.SetSize(FontPoints(-(lf.lfHeight * vScale) * 72 / screen)); break;
    case qf::MM_ISOTROPIC:
    case qf::MM_ANISOTROPIC: {
      font.SetSize(FontPoints(-static_cast<double>(lf.lfHeight) * 72 / screen));
      // The size is first set from the logical height, then its pixel height is rescaled by the
      // window-to-viewport ratio; a zero viewport or window extent falls back to the world scale
      // alone, avoiding a division by zero.
      const double k = RatioX();
      const double t = std::nearbyint(dc_.ViewportExt.cx / k);
      const double height = font.Height();
      SetCharacterHeight(font, t == 0 || dc_.WindowExt.cx == 0 ? RoundToInt(height * vScale)
                                                               : RoundToInt(height / (dc_.WindowExt.cx / t) * k));
      break;
    }
    default: SetCharacterHeight(font, RoundToInt(lf.lfHeight * vScale)); break;
  }
  // Escapement is kept in the file's tenths of a degree; TextOut converts it when it builds the
  // item.
  font.Escapement = lf.lfEscapement;
  StoreObject(handle, std::move(entry));
}

// --- Text records

bool TkqMetafileProcessor::ReadText(const RecordView& Record, const qf::EMRTEXT& Text, std::u16string& Chars,
                                    bool& NeedsUnicode, std::vector<double>& Advances) const {
  const bool wide = Record.Type() == qf::EMR_EXTTEXTOUTW;
  // The string offset and length are checked before any character is read: one byte per character
  // for the ANSI record, two for the wide one.
  if (!Record.Holds(Text.offString, Text.nChars, wide ? 2 : 1)) return false;
  // With ETO_PDY every advance is an (x, y) pair; only x is kept.
  const std::size_t step = (Text.fOptions & qf::ETO_PDY) ? 8 : 4;
  const bool hasDx = Text.offDx != 0;
  if (hasDx && !Record.Holds(Text.offDx, Text.nChars, step)) return false;

  const std::array<char16_t, 256>& ansi = AnsiCharacters();
  NeedsUnicode = false;
  Chars.clear();
  Advances.clear();
  Chars.reserve(Text.nChars);
  for (std::size_t i = 0; i < Text.nChars; ++i) {
    char16_t c = 0;
    if (!wide) {
      const auto byte = Record.At<std::uint8_t>(Text.offString + i);
      // A zero byte stays zero and so is left out below rather than mapped.
      if (byte) c = ansi[byte];
    } else {
      const auto unit = Record.At<char16_t>(Text.offString + 2 * i);
      // Only when UnicodeText is 1 are wide units taken as they are; otherwise their low byte is
      // mapped through the ANSI table and the high byte is lost.
      if (dc_.UnicodeText == 1) {
        c = unit;
        if (unit > 255) NeedsUnicode = true;
      } else if (unit & 0xFF) {
        c = ansi[unit & 0xFF];
      }
    }
    const double advance = hasDx ? Record.At<std::int32_t>(Text.offDx + i * step) : 0.0;
    if (c != 0) {
      Chars.push_back(c);
      // Chars and Advances grow together, so each kept character has its advance at the same
      // index.
      Advances.push_back(advance);
    } else if (!Advances.empty()) {
      // A character left out still moves the next one.
      Advances.back() += advance;
    }
  }
  // Without an advance array the zeros gathered above are dropped, so an empty Advances means none
  // were given; advances of characters left out before the first kept one are lost.
  if (!hasDx) Advances.clear();
  return true;
}

void TkqMetafileProcessor::TextBackground(const qf::EMRTEXT& Text) {
  // The rectangle is in logical coordinates like the text's position, so it
  // takes the same conversion; the platform fills it with the background
  // colour whatever the background mode.
  const qf::RECTL& rc = Text.rcl;
  const TkqFloatPoint a = ToEngine(rc.left, rc.top);
  const TkqFloatPoint b = ToEngine(rc.right, rc.bottom);
  std::unique_ptr<TkqShapeItem> shape;
  // A rectangle that collapses to zero width or height after conversion is drawn as a line in the
  // background colour instead of a filled rectangle.
  if (a.X != b.X && a.Y != b.Y) {
    shape = NewShape(kqShapeRectangle);
    shape->Brush->SetColor(static_cast<qf::TColor>(dc_.BkColor));
    shape->Brush->SetStyle(qf::bsSolid);
    shape->Pen.SetStyle(qf::psClear);
  } else {
    shape = NewShape(kqShapeLine);
    shape->Pen.SetColor(static_cast<qf::TColor>(dc_.BkColor));
  }
  const TkqFloatPoint corners[2] = {a, b};
  shape->SetPoints(corners, 1);
  PageList().Add(std::move(shape));
}

void TkqMetafileProcessor::TextOut(const RecordView& Record) {
  if (!textAllowed_) return;
  qf::EMREXTTEXTOUTW record;
  // A record too short for EMREXTTEXTOUTW produces nothing, not even a background.
  if (!Record.Read(record)) return;
  const qf::EMRTEXT& text = record.emrtext;
  std::u16string chars;
  bool needsUnicode = false;
  std::vector<double> advances;
  // Glyph numbers are no characters: such a record draws no text item.
  const bool hasText = text.nChars != 0 && !(text.fOptions & qf::ETO_GLYPH_INDEX);
  if (hasText && !ReadText(Record, text, chars, needsUnicode, advances)) return;

  // The opaque background is drawn even for glyph-index records, except for the rectangle {0, 0,
  // -1, -1}.
  if ((text.fOptions & qf::ETO_OPAQUE) && !(text.rcl == qf::RECTL{0, 0, -1, -1})) TextBackground(text);
  if (!hasText || chars.empty()) return;

  auto item = std::make_unique<TkqTextItem>();
  item->Flags[kqTextFromMetafile] = 1;
  item->Flags[kqTextNeedsUnicode] = needsUnicode ? 1 : 0;
  item->Lines.Add(chars);
  // Advances are scaled by the world transform's x scale, and in anisotropic mapping also by
  // scaleX_; for example eM11 of 2 turns an advance of 10 into 20.
  const double dxScale = dc_.WorldTransform.eM11 * (Anisotropic() ? scaleX_ : 1.0);
  item->Dx.reserve(advances.size());
  for (double advance : advances) item->Dx.push_back(advance * dxScale);
  const TkqFloatPoint at = ToEngine(text.ptlReference.x, text.ptlReference.y);
  item->X = at.X;
  item->Y = at.Y;
  if (text.fOptions & qf::ETO_CLIPPED) {
    const TkqFloatPoint a = ToEngine(text.rcl.left, text.rcl.top);
    const TkqFloatPoint b = ToEngine(text.rcl.right, text.rcl.bottom);
    item->SetClipped(true);
    item->SetClipRect(TkqFloatRect{a.X, a.Y, b.X, b.Y});
  }
  item->SetFont(dc_.Font);
  // Escapement is in tenths of a degree, so 450 becomes an angle of 45.
  item->SetAngle(RoundToInt(dc_.Font.Escapement / 10.0));
  // This must run after SetFont and SetAngle, since the shift it computes depends on both the
  // font's metrics and the angle.
  AnchorText(*item);
  item->Font.SetColor(static_cast<qf::TColor>(dc_.TextColor));
  item->Brush.SetColor(static_cast<qf::TColor>(dc_.BkColor));
  if (dc_.BkMode == qf::TRANSPARENT) item->Brush.SetStyle(qf::bsClear);
  TargetList().Add(std::move(item));
  recentTextCount_ = 3;
}

void TkqMetafileProcessor::AnchorText(TkqTextItem& Item) {
  // The reference point moves to the top-left corner of the (rotated) text
  // box: v down from the top to the reference line, h across to the
  // reference point.
  const std::uint16_t align = dc_.TextAlign;
  // A top-left alignment already puts the reference point at the box's corner, so nothing moves.
  if ((align & kqTaTop) && (align & kqTaLeft)) return;
  const std::u16string text = Item.Text();
  qf::SIZE extent{};
  // The text is measured only when the bottom edge or the width is needed.
  if ((align & kqTaBottom) || !(align & kqTaLeft)) extent = kqMeasureText(Item.Font, text);
  double v = 0;
  if (align & kqTaBottom) {
    v = extent.cy;
  } else if (align & kqTaBaseline) {
    // Descent is negative, so v is the size plus the descent's magnitude; with the fallback
    // metrics and size 10 that is 10 + 2 = 12.
    v = Item.Font.Size() - FontMetrics(Item.Font).Descent;
  }
  const double h = (align & kqTaCenter) ? extent.cx / 2.0 : (align & kqTaRight) ? extent.cx : 0.0;
  const double a = Item.Angle * std::numbers::pi / 180;
  const double f = a - std::atan2(v, h);
  const double r = std::hypot(v, h);
  // The offset (h, v) is rotated by the item's angle; with angle 0, h 0 and v 12, f is -pi/2, so Y
  // drops by 12 and X stays.
  Item.Y += std::sin(f) * r;
  Item.X -= std::cos(f) * r;
}

// --- Metrics and decorations

TkqFontInfo TkqMetafileProcessor::FontMetrics(qf::TFont& Font) {
  const double size = Font.Size();
  const double screen = kqScreenResolution;
  TkqFontInfo info;
  // These proportions of the point size are the result whenever the screen font yields no text
  // metrics.
  info.Ascent = 0.8 * size;
  info.Descent = -0.2 * size;
  info.CapHeight = 0.7 * size;
  info.StrikeoutSize = size / 20;
  info.StrikeoutPosition = std::abs(Font.Height()) / 5.0;
  info.UnderscoreSize = size / 10;
  info.UnderscorePosition = -1;

  ScreenFont screenFont(Font);
  qf::TEXTMETRICW tm;
  if (!qf::GetTextMetricsW(screenFont.Handle(), &tm)) return info;
  auto points = [screen](double pixels) { return pixels / screen * 72; };
  info.Ascent = points(tm.tmAscent);
  info.Descent = -points(std::abs(tm.tmDescent));
  // Cap height is taken as the full ascent, since TEXTMETRICW gives no cap height.
  info.CapHeight = points(tm.tmAscent);
  if (tm.tmPitchAndFamily & qf::TMPF_TRUETYPE) {
    qf::OUTLINETEXTMETRICW otm;
    if (qf::GetOutlineTextMetricsW(screenFont.Handle(), sizeof otm, &otm)) {
      // The outline metrics are pixels of the font's own size.
      info.StrikeoutSize = points(otm.otmsStrikeoutSize);
      info.StrikeoutPosition = points(otm.otmsStrikeoutPosition);
      info.UnderscoreSize = points(otm.otmsUnderscoreSize);
      // The underline is placed one point lower than the outline metrics put it.
      info.UnderscorePosition = points(otm.otmsUnderscorePosition) - 1;
    }
  }
  return info;
}

bool TkqMetafileProcessor::DecorationTest() {
  TkqItemList& list = TargetList();
  const double left = pendingFill_.left, top = pendingFill_.top, bottom = pendingFill_.bottom;
  for (int i = list.Count() - 1; i >= 0; --i) {
    auto* text = dynamic_cast<TkqTextItem*>(list[i]);
    // Only text items whose X equals the fill's left edge, or one more than it, can take the
    // decoration; the newest such item is checked first.
    if (!text || !(text->X == left || text->X - 1 == left)) continue;
    const double size = text->Font.Size();
    const double y = text->Y;
    bool underline = false, strikeOut = false;
    if (dc_.MapMode == qf::MM_TEXT) {
      const TkqFontInfo metrics = FontMetrics(text->Font);
      const double under = y + std::abs(metrics.UnderscorePosition);
      // In MM_TEXT the fill counts as underline when its top lies within the underline band below
      // the text's y, and as strike-out when its bottom lies between the text's top and the
      // strike-out position.
      underline = under <= top && top <= under + metrics.UnderscoreSize;
      strikeOut = !underline && y - size <= bottom && bottom <= y - metrics.StrikeoutPosition;
    } else {
      // Otherwise the gap from the text's y to the fill's top, in points, is compared to the size:
      // size 12, resolution 96 and a gap of 16 pixels give e = 12, an underline.
      const double e = (top - y) / kqScreenResolution * 72;
      underline = size - 2 < e && e < size + 2;
      strikeOut = !underline && 0 < (size + y) - top && (size + y) - top < 4;
    }
    if (!underline && !strikeOut) continue;
    qf::TFontStyles style = text->Font.Style();
    style.Include(underline ? qf::fsUnderline : qf::fsStrikeOut);
    text->Font.SetStyle(style);
    // The rest of the line shares the decoration.
    for (int j = i + 1; j < list.Count(); ++j) {
      auto* next = dynamic_cast<TkqTextItem*>(list[j]);
      // Later items on the same line take this item's whole style, replacing any style of their
      // own.
      if (next && next->Y == y) next->Font.SetStyle(style);
    }
    // Only the first matching item is decorated; the caller learns through the result whether any
    // was.
    return true;
  }
  return false;
}
