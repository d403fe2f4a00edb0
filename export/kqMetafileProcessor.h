#pragma once
// The metafile processor: plays the enhanced metafile of one page back, record
// by record, into the document items of an engine. It keeps a model of the
// recording device context (objects, colours, modes, mapping, world
// transform, clip, current position, saved states) and turns each drawing
// record into an item in engine units.
//
// Any producer's metafile is accepted, not only the page renderer's: every
// count, offset and index of a record is checked against the record before
// it is used, and a record that fails is skipped.
//
// The class is split into files by topic: kqMetafileProcessor.cpp (the
// enumeration, the record table, the object table, saved states and the
// coordinate mapping), kqMetafileProcessor_Text.cpp (fonts, text alignment,
// text records, font metrics and the decoration test) and
// kqMetafileProcessor_Shapes.cpp (shapes, poly shapes, paths, clipping, fills
// and images).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/kqCstDocEng.h"
#include "platform/gdi/EmfRecords.h"
#include "platform/vcl/Graphics.h"

// A font of the metafile: the platform font with the escapement of its
// LOGFONT (tenths of a degree, counter-clockwise).
class TkqFont : public qf::TFont {
 public:
  // Copies the font; the escapement too when the source is a TkqFont.
  void Assign(const qf::TPersistent* source) override;
  int Escapement = 0;
};

// The palette part of an object-table entry; metafile palettes are not used,
// so it holds no colours.
class TkqPalette {};

// Kinds of an object-table entry.
enum : std::uint8_t { kqObjPen, kqObjBrush, kqObjFont, kqObjPalette, kqObjDeleted };

// One entry of the metafile's object table. Only the member of its kind is
// meaningful.
class TkqGDIOBJ {
 public:
  explicit TkqGDIOBJ(std::uint8_t kind) : Kind(kind) {}
  std::uint8_t Kind;
  qf::TPen Pen;
  qf::TBrush Brush;
  TkqFont Font;
  TkqPalette Palette;
  // Of a geometric pen: 0 none, 1 bevel, 2 miter, 3 round; 0 none, 1 round,
  // 2 square, 3 flat.
  std::uint8_t LineJoin = 0;
  std::uint8_t EndCap = 0;
};

// Decoded text alignment flags (EMR_SETTEXTALIGN).
enum : std::uint16_t {
  kqTaNoUpdateCP = 1,
  kqTaUpdateCP = 2,
  kqTaLeft = 4,
  kqTaRight = 8,
  kqTaCenter = 16,
  kqTaTop = 32,
  kqTaBottom = 64,
  kqTaBaseline = 128,
};
inline constexpr std::uint16_t kqTaDefault = kqTaNoUpdateCP | kqTaLeft | kqTaTop;

// The device-context values a SAVEDC keeps and a RESTOREDC brings back; the
// processor's own current values are one of these too. Besides the font,
// pen, brush, modes, mapping and text alignment, it keeps what the platform's
// SaveDC keeps as well: the text and background colours, fill, mix and
// stretch modes and the current position.
class TkqMetaState {
 public:
  TkqMetaState() = default;
  TkqMetaState(const TkqMetaState&) = delete;
  TkqMetaState& operator=(const TkqMetaState&) = delete;
  void Assign(const TkqMetaState& source);

  TkqFont Font;
  qf::TBrush Brush;
  qf::TPen Pen;
  // The selected pen's line join and end cap (TkqGDIOBJ).
  std::uint8_t LineJoin = 0;
  std::uint8_t EndCap = 0;
  // 1 TRANSPARENT, 2 OPAQUE.
  std::uint8_t BkMode = 2;
  // 0 until a SETMAPMODE record.
  int MapMode = 0;
  qf::XFORM WorldTransform;
  qf::SIZE WindowExt{1, 1};
  qf::SIZE ViewportExt{1, 1};
  qf::POINT WindowOrg;
  qf::POINT ViewportOrg;
  std::uint16_t TextAlign = kqTaDefault;
  qf::COLORREF TextColor = 0;
  qf::COLORREF BkColor = 0xFFFFFF;
  // 1 ALTERNATE, 2 WINDING; 0 until set.
  int PolyFillMode = 0;
  int Rop2 = 0;
  int StretchMode = 0;
  // Logical units, unconverted.
  qf::POINT CurrentPos;
  // 1 when the selected font is not a symbol font; -1 otherwise.
  int UnicodeText = -1;
};

namespace kqMetafileProcessor {

// Metrics of a font in points, for text anchoring and the decoration test.
// (Scoped to this unit: the PDF document model has a TkqFontInfo of its own.)
struct TkqFontInfo {
  double Ascent = 0;
  double Descent = 0;  // negative: below the baseline
  double CapHeight = 0;
  double StrikeoutSize = 0;
  double StrikeoutPosition = 0;
  double UnderscoreSize = 0;
  double UnderscorePosition = 0;
};

// A value from file data rounded half to even to an int: NaN gives 0, and
// values past the int range stop at its ends.
inline int RoundToInt(double Value) {
  if (std::isnan(Value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(Value, -2147483647.0, 2147483647.0)));
}

// Bounded reads from one record: nothing is read before the record's own
// size says the bytes are there.
class RecordView {
 public:
  explicit RecordView(const qf::ENHMETARECORD& record)
      : bytes_(reinterpret_cast<const std::uint8_t*>(&record)), size_(record.nSize) {}
  qf::DWORD Type() const { return Word(0); }
  qf::DWORD Size() const { return size_; }
  // The fixed part of the record as T; false when the record is shorter.
  template <class T>
  bool Read(T& out) const {
    if (size_ < sizeof(T)) return false;
    std::memcpy(static_cast<void*>(&out), bytes_, sizeof(T));
    return true;
  }
  // Whether `count` items of `unit` bytes at `offset` lie inside the record.
  bool Holds(std::uint64_t offset, std::uint64_t count, std::uint64_t unit) const {
    return offset <= size_ && count <= (size_ - offset) / (unit ? unit : 1);
  }
  // Unchecked reads: the caller has asked Holds first.
  template <class T>
  T At(std::size_t offset) const {
    T value{};
    std::memcpy(static_cast<void*>(&value), bytes_ + offset, sizeof(T));
    return value;
  }
  qf::DWORD Word(std::size_t offset) const { return offset + 4 <= size_ ? At<qf::DWORD>(offset) : 0; }
  const std::uint8_t* Data(std::size_t offset) const { return bytes_ + offset; }

 private:
  const std::uint8_t* bytes_;
  std::uint32_t size_;
};

}  // namespace kqMetafileProcessor

// Turns the metafile of one page into items of an engine: text items to the
// engine's text list while it keeps text apart (its ease-of-editing mode),
// everything else to its current item list. One processor serves one
// metafile; nothing carries from page to page.
class TkqMetafileProcessor {
 public:
  explicit TkqMetafileProcessor(TkqCustomDocumentEngine& Engine);
  ~TkqMetafileProcessor();
  TkqMetafileProcessor(const TkqMetafileProcessor&) = delete;
  TkqMetafileProcessor& operator=(const TkqMetafileProcessor&) = delete;

  // Plays the metafile's records, in file order, into items placed at
  // (X, Y) engine pixels. A metafile the platform refuses as malformed gives
  // no items. Nothing without an open document.
  void Process(qf::TMetafile& Metafile, double X, double Y);
  // One record, as the enumeration hands it over: the record's nSize bytes
  // must be readable. A record that fails its checks is skipped.
  void ProcessRecord(const qf::ENHMETARECORD& Record);

  // --- The device-context model, for inspection.
  const TkqMetaState& State() const { return dc_; }
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }
  const TkqFloatRect& ClipRect() const { return clipRect_; }
  bool ClipActive() const { return clipActive_; }
  int SavedStateCount() const { return static_cast<int>(savedStates_.size()); }
  // The object-table entry of a handle (1-based); nil for a handle that has
  // none, or whose object was deleted.
  const TkqGDIOBJ* Object(qf::DWORD Handle) const;
  int ObjectTableSize() const { return static_cast<int>(objects_.size()); }
  bool TextAllowed() const { return textAllowed_; }
  bool ImageAllowed() const { return imageAllowed_; }
  bool ShapeAllowed() const { return shapeAllowed_; }

  // The alignment flags of an EMR_SETTEXTALIGN mode.
  static std::uint16_t DecodeTextAlign(qf::DWORD Mode);
  // Colours in palette-index or palette-relative form become black.
  static qf::COLORREF CleanColor(qf::COLORREF Color);

 private:
  using RecordView = kqMetafileProcessor::RecordView;
  using TkqFontInfo = kqMetafileProcessor::TkqFontInfo;

  // --- Dispatch and device-context state (kqMetafileProcessor.cpp)
  // The records that set the device context or the object table; false for
  // any other type.
  bool StateRecord(const RecordView& Record);
  // The records that make items, and those the items do not need.
  void DrawingRecord(const RecordView& Record);
  void SetMapMode(int Mode);
  void RecomputeScale();
  void ScaleExtent(qf::SIZE& Extent, const RecordView& Record);
  void ModifyWorldTransform(const qf::XFORM& Xform, qf::DWORD Mode);
  void SaveState();
  void RestoreState(int Relative);
  void EndOfFile();

  // --- Object table (kqMetafileProcessor.cpp)
  void CreatePen(const RecordView& Record);
  void CreateExtPen(const RecordView& Record);
  void CreateBrush(const RecordView& Record);
  void CreatePalette(const RecordView& Record);
  // A placeholder at the handle of an object that is not kept.
  void SkipObject(const RecordView& Record);
  void StoreObject(qf::DWORD Handle, std::unique_ptr<TkqGDIOBJ> Object);
  void DeleteObject(qf::DWORD Handle);
  void SelectObject(qf::DWORD Handle);
  void SelectStockObject(qf::DWORD Stock);

  // --- Coordinate mapping (kqMetafileProcessor.cpp)
  // A logical point through the world transform and the mapping to engine
  // pixels, with the processor's offsets added.
  TkqFloatPoint ToEngine(double X, double Y) const;
  // A pen width in engine pixels.
  double ConvertWidth(double W) const;
  // The widest pen kept: a stroke wider than the page covers it anyway, and
  // pictures of shapes grow with the pen.
  int PenWidthLimit() const;
  double RatioX() const;
  double RatioY() const;
  bool Anisotropic() const { return dc_.MapMode == qf::MM_ISOTROPIC || dc_.MapMode == qf::MM_ANISOTROPIC; }
  // The list text items go to, and the one every other item goes to.
  TkqItemList& TargetList() const;
  TkqItemList& PageList() const { return *pageList_; }

  // --- Fonts and text (kqMetafileProcessor_Text.cpp)
  void CreateFont(const RecordView& Record);
  void TextOut(const RecordView& Record);
  void TextBackground(const qf::EMRTEXT& Text);
  // The text of the record and whether it needs Unicode; the advances of the
  // characters kept, in logical units.
  bool ReadText(const RecordView& Record, const qf::EMRTEXT& Text, std::u16string& Chars, bool& NeedsUnicode,
                std::vector<double>& Advances) const;
  void AnchorText(TkqTextItem& Item);
  // The distinct charsets the platform offers for a face (asked once per
  // face).
  const std::vector<std::uint8_t>& FontCharsets(const std::string& Name);
  std::uint8_t DefaultCharset(const std::string& Name);
  bool IsSymbolFont(const std::string& Name);
  TkqFontInfo FontMetrics(qf::TFont& Font);
  // Whether the pending fill underlines or strikes out a recent text item;
  // when it does, the items on that line take the style.
  bool DecorationTest();

  // --- Shapes, paths, clipping, fills and images (kqMetafileProcessor_Shapes.cpp)
  std::unique_ptr<TkqShapeItem> NewShape(std::uint8_t Kind) const;
  void AddShape(std::unique_ptr<TkqShapeItem> Shape);
  void PolyShape(const RecordView& Record, std::uint8_t Kind, bool Points16, bool FromCurrent);
  void BoxShape(const RecordView& Record, std::uint8_t Kind);
  void RoundRect(const RecordView& Record);
  void ArcShape(const RecordView& Record, std::uint8_t Kind);
  void LineTo(const RecordView& Record);
  void FillRegion(const RecordView& Record);
  void PolyPolyline(const RecordView& Record, bool Points16);
  void PolyPolygon(const RecordView& Record, bool Points16);
  void PolyDraw16(const RecordView& Record);
  void PathRecord(const RecordView& Record);
  void IntersectClipRect(const RecordView& Record);
  void SelectClipRegion(const RecordView& Record);
  void RestoreClip();
  void ImageRecord(const RecordView& Record);
  void BlitFill(const qf::EMRBITBLT& Blit);
  void PendingFillRecord(const qf::RECTL& Bounds);
  void FlushPendingFill();
  void AddImage(const RecordView& Record, const qf::RECTL& Bounds, qf::LONG XDest, qf::LONG YDest, double ExtentX,
                double ExtentY, bool ConvertExtent, qf::DWORD Rop, qf::DWORD OffBmi, qf::DWORD CbBmi, qf::DWORD OffBits,
                qf::DWORD CbBits, qf::DWORD StartScan, qf::DWORD Scans);
  // An image record whose picture cannot be taken is skipped, and told.
  void SkipPicture(const RecordView& Record, const char* Reason);
  // Keeps the pixels of `picture` inside the clip region and cuts `item` to
  // them; false when none is inside.
  bool CutToClipRegion(TkqImageItem& item, std::unique_ptr<qf::TBitmap>& picture) const;
  // Points of a record, in logical units; false when the record does not
  // hold them.
  bool ReadPoints(const RecordView& Record, std::size_t Offset, std::uint64_t Count, bool Points16,
                  std::vector<qf::POINT>& Points) const;

  TkqCustomDocumentEngine& engine_;
  // The index of the next record in its metafile, from the header's 0.
  int recordIndex_ = 0;
  TkqItemList* pageList_ = nullptr;
  TkqItemList* textList_ = nullptr;
  bool textAllowed_;
  bool imageAllowed_;
  bool shapeAllowed_;
  double offsetX_ = 0;
  double offsetY_ = 0;

  TkqMetaState dc_;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  std::vector<std::unique_ptr<TkqMetaState>> savedStates_;
  // SAVEDC levels past the limit: counted so that their RESTOREDC records
  // pair up, not kept.
  int droppedStates_ = 0;
  // Indexed by handle - 1; nil for a handle without an object.
  std::vector<std::unique_ptr<TkqGDIOBJ>> objects_;

  TkqFloatRect clipRect_;
  bool clipActive_ = false;
  // The clip region in force when it is more than one rectangle (a clip
  // path drawn as bands), in engine units; empty otherwise.
  std::vector<TkqFloatRect> clipRegion_;
  // A fill kept back for the decoration test (logical units).
  qf::RECTL pendingFill_{};
  bool fillPending_ = false;
  int recentTextCount_ = 0;
  // The image item the last EMR_SETDIBITSTODEVICE made, so that the next
  // band of the same picture joins it.
  TkqImageItem* bandItem_ = nullptr;

  std::map<std::string, std::vector<std::uint8_t>> charsets_;
};
