#pragma once
// The base of every export engine: a document made of pages, each page a list
// of document items, with the settings objects the engine publishes.
//
// A page is recorded on Canvas, an enhanced-metafile canvas the engine lends
// for that page; when the page is left the recording is turned into items
// (ProcessMetafile), and rendering a page hands each item to an output hook.
// The base hooks do nothing, or draw shapes onto bitmaps for RenderGraphic; a
// writer overrides them to write its file.
//
// The class is split into files by topic: kqCstDocEng.cpp (construction,
// properties, conversions, bands, engine states), kqCstDocEng_Lifecycle.cpp
// (BeginDoc, NewPage, EndDoc, SetActivePage, page rendering, metafiles),
// kqCstDocEng_Settings.cpp (settings objects), kqCstDocEng_Items.cpp (item
// classes and lists), kqCstDocEng_Render.cpp (the base item renderers) and
// kqCstDocEng_Drawing*.cpp (the drawing calls: text, tables, pictures and
// shapes).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "export/kqDocConsts.h"
#include "export/kqDocUtils.h"
#include "pdf/kqClasses.h"
#include "pdf/kqFailures.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Printers.h"

class TkqCustomDocumentEngine;
class TkqDocSettings;
class TkqTableItem;

struct TkqFloatPoint {
  double X = 0;
  double Y = 0;
};

// ===================================================================
// Settings objects
// ===================================================================

// A settings object with the component it belongs to: an engine, a
// TkqDocSettings (whose changes reach the engines attached to it), or none.
class TkqOwnedSettings : public qf::TPersistent {
 public:
  explicit TkqOwnedSettings(qf::TComponent* owner) : owner_(owner) {}
  qf::TComponent* Owner() const { return owner_; }

 protected:
  TkqCustomDocumentEngine* OwnerEngine() const;
  TkqDocSettings* OwnerSettings() const;
  // The engines attached to the owning TkqDocSettings (none otherwise).
  std::vector<TkqCustomDocumentEngine*> AttachedEngines() const;

 private:
  qf::TComponent* owner_;
};

// Paper, orientation, margins and bands of a page. Lengths are stored in
// screen pixels; the getters and setters speak the owner's unit (the unit
// factor is pixels per unit, 1.0 unless an engine or settings component
// sets its own).
class TkqPageSettings : public TkqOwnedSettings {
 public:
  enum class Length { Width, Height, LeftMargin, RightMargin, TopMargin, BottomMargin, HeaderHeight, FooterHeight };

  explicit TkqPageSettings(qf::TComponent* owner = nullptr);
  void Assign(const qf::TPersistent* source) override;

  TkqPaperSize PaperSize() const { return paperSize_; }
  // Attached engines still at this object's size follow; Width and Height
  // come from the paper table (swapped in landscape) unless Custom.
  void SetPaperSize(TkqPaperSize value);
  qf::TPrinterOrientation Orientation() const { return orientation_; }
  // On a change: attached engines still at the old orientation follow; Width
  // and Height are swapped.
  void SetOrientation(qf::TPrinterOrientation value);

  double Width() const { return Get(Length::Width); }
  double Height() const { return Get(Length::Height); }
  // Only while PaperSize is Custom; otherwise ignored.
  void SetWidth(double value);
  void SetHeight(double value);
  double LeftMargin() const { return Get(Length::LeftMargin); }
  void SetLeftMargin(double value) { Set(Length::LeftMargin, value); }
  double RightMargin() const { return Get(Length::RightMargin); }
  void SetRightMargin(double value) { Set(Length::RightMargin, value); }
  double TopMargin() const { return Get(Length::TopMargin); }
  void SetTopMargin(double value) { Set(Length::TopMargin, value); }
  double BottomMargin() const { return Get(Length::BottomMargin); }
  void SetBottomMargin(double value) { Set(Length::BottomMargin, value); }
  double HeaderHeight() const { return Get(Length::HeaderHeight); }
  void SetHeaderHeight(double value) { Set(Length::HeaderHeight, value); }
  double FooterHeight() const { return Get(Length::FooterHeight); }
  void SetFooterHeight(double value) { Set(Length::FooterHeight, value); }
  int BinNumber = 0;

  // The stored length in screen pixels, whatever the unit.
  double Pixels(Length which) const { return lengths_[static_cast<int>(which)]; }
  void SetPixels(Length which, double pixels) { lengths_[static_cast<int>(which)] = pixels; }
  double UnitFactor() const { return unitFactor_; }
  void SetUnitFactor(double factor) { unitFactor_ = factor; }

 private:
  static constexpr int kLengthCount = 8;
  double Get(Length which) const { return Pixels(which) / unitFactor_; }
  // Attached engines whose stored value equals ours get the new pixels
  // directly (their own factor must not convert it again), then ours.
  void Set(Length which, double value);
  void ApplyPaperSize();

  TkqPaperSize paperSize_ = TkqPaperSize::A4;
  qf::TPrinterOrientation orientation_ = qf::poPortrait;
  double lengths_[kLengthCount] = {};
  double unitFactor_ = 1.0;
};

class TkqImageSettings : public TkqOwnedSettings {
 public:
  explicit TkqImageSettings(qf::TComponent* owner = nullptr);
  void Assign(const qf::TPersistent* source) override;

  // Pixels per inch of the pictures; -1 means their pixel size is used as it
  // is. Other values below 1 are refused and the old value stays.
  int SourceDPI() const { return sourceDPI_; }
  void SetSourceDPI(int value);
  // An engine owner is asked whether it writes the format; a refusal shows
  // the engine's message and keeps the old format.
  TkqOutputImageFormat OutputImageFormat() const { return outputImageFormat_; }
  void SetOutputImageFormat(TkqOutputImageFormat value);
  qf::TPixelFormat ImagePixelFormat = qf::pf24bit;
  // 1..100; values outside are brought to the nearest end.
  int JPEGQuality() const { return jpegQuality_; }
  void SetJPEGQuality(int value);

  // How a picture is fitted into its item (read by the picture conversion).
  bool Center = false;
  bool Stretch = false;
  bool NaturalSize = false;
  bool Transparent = false;
  // Display flags of a picture met in a metafile: all of it is shown, or it
  // is clipped.
  bool Whole = false;
  int Tag = 0;
  std::uint8_t Clipped = 0;

 private:
  int sourceDPI_;
  TkqOutputImageFormat outputImageFormat_ = ifJPEG;
  int jpegQuality_ = 100;
};

class TkqPreferences : public TkqOwnedSettings {
 public:
  explicit TkqPreferences(qf::TComponent* owner = nullptr) : TkqOwnedSettings(owner) {}
  void Assign(const qf::TPersistent* source) override;

  bool ProcessAfterEachPage() const { return processAfterEachPage_; }
  void SetProcessAfterEachPage(bool value) { Set(&TkqPreferences::processAfterEachPage_, value); }
  bool OutputToUserStream() const { return outputToUserStream_; }
  void SetOutputToUserStream(bool value) { Set(&TkqPreferences::outputToUserStream_, value); }
  bool OpenAfterCreate() const { return openAfterCreate_; }
  void SetOpenAfterCreate(bool value) { Set(&TkqPreferences::openAfterCreate_, value); }
  bool EmailAfterCreate() const { return emailAfterCreate_; }
  void SetEmailAfterCreate(bool value) { Set(&TkqPreferences::emailAfterCreate_, value); }
  bool ShowSetupDialog() const { return showSetupDialog_; }
  void SetShowSetupDialog(bool value) { Set(&TkqPreferences::showSetupDialog_, value); }
  bool CalculateVariables() const { return calculateVariables_; }
  void SetCalculateVariables(bool value) { calculateVariables_ = value; }
  bool UseImagesAsResources() const { return useImagesAsResources_; }
  void SetUseImagesAsResources(bool value) { Set(&TkqPreferences::useImagesAsResources_, value); }

 private:
  // Attached engines whose preference still equals our old value follow.
  void Set(bool TkqPreferences::*field, bool value);

  bool processAfterEachPage_ = false;
  bool outputToUserStream_ = false;
  bool openAfterCreate_ = true;
  bool emailAfterCreate_ = false;
  bool showSetupDialog_ = true;
  bool calculateVariables_ = true;
  bool useImagesAsResources_ = true;
};

// The preferences class an engine makes its Preferences from.
using TkqPreferencesClass = std::unique_ptr<TkqPreferences> (*)();
template <class T>
std::unique_ptr<TkqPreferences> kqMakePreferences() {
  return std::make_unique<T>();
}

class TkqDocInfo : public TkqOwnedSettings {
 public:
  explicit TkqDocInfo(qf::TComponent* owner = nullptr) : TkqOwnedSettings(owner) {}
  void Assign(const qf::TPersistent* source) override;

  const std::u16string& Author() const { return author_; }
  void SetAuthor(const std::u16string& value) { Set(&TkqDocInfo::author_, value); }
  const std::u16string& Subject() const { return subject_; }
  void SetSubject(const std::u16string& value) { Set(&TkqDocInfo::subject_, value); }
  const std::u16string& Creator() const { return creator_; }
  void SetCreator(const std::u16string& value) { Set(&TkqDocInfo::creator_, value); }
  const std::u16string& Title() const { return title_; }
  void SetTitle(const std::u16string& value) { Set(&TkqDocInfo::title_, value); }
  const std::u16string& Keywords() const { return keywords_; }
  void SetKeywords(const std::u16string& value) { Set(&TkqDocInfo::keywords_, value); }

 private:
  void Set(std::u16string TkqDocInfo::*field, const std::u16string& value);
  std::u16string author_, subject_, creator_, title_, keywords_;
};

class TkqTextEffects : public qf::TPersistent {
 public:
  void Assign(const qf::TPersistent* source) override;
  TkqTextRenderMode TextRenderMode = trmFill;
  TkqTextRise TextRise = trNormal;
};

class TkqBorder : public qf::TPersistent {
 public:
  void Assign(const qf::TPersistent* source) override;
  bool DrawLeft = false;
  bool DrawRight = false;
  bool DrawTop = false;
  bool DrawBottom = false;
  qf::TColor Color = 0;
  qf::TPenStyle Style = qf::psSolid;
  int Width = 1;
};

class TkqParaBorder : public TkqBorder {
 public:
  void Assign(const qf::TPersistent* source) override;
  // Space between the border and the text.
  int Spacing = 0;
};

// Which sides of a text box, image or cell frame are drawn, and the insets
// of the content (stored in pixels; read and written in the owner engine's
// unit when there is one).
class TkqFrame : public qf::TPersistent {
 public:
  explicit TkqFrame(TkqCustomDocumentEngine* owner = nullptr) : owner_(owner) {}
  void Assign(const qf::TPersistent* source) override;

  bool DrawLeft = true;
  bool DrawRight = true;
  bool DrawTop = true;
  bool DrawBottom = true;
  TkqFloatRect Insets() const;
  void SetInsets(const TkqFloatRect& insets);
  const TkqFloatRect& PixelInsets() const { return insets_; }
  void SetPixelInsets(const TkqFloatRect& insets) { insets_ = insets; }

 private:
  double Factor() const;
  TkqCustomDocumentEngine* owner_;
  TkqFloatRect insets_;
};

// Paragraph layout. Lengths are stored in pixels and spoken in the unit of
// the unit factor (1.0 for the copies items keep, so theirs read as pixels).
class TkqTextFormatting : public qf::TPersistent {
 public:
  void Assign(const qf::TPersistent* source) override;

  double SpaceBefore() const { return spaceBefore_ / unitFactor_; }
  void SetSpaceBefore(double value) { spaceBefore_ = value * unitFactor_; }
  double LeftIndent() const { return leftIndent_ / unitFactor_; }
  void SetLeftIndent(double value) { leftIndent_ = value * unitFactor_; }
  double RightIndent() const { return rightIndent_ / unitFactor_; }
  void SetRightIndent(double value) { rightIndent_ = value * unitFactor_; }
  double FirstLineIndent() const { return firstLineIndent_ / unitFactor_; }
  void SetFirstLineIndent(double value) { firstLineIndent_ = value * unitFactor_; }
  double LineSpacing = 1.0;
  // 0 left, 1 right, 2 centre, 3 justified.
  std::uint8_t Alignment = 0;
  TkqParaBorder Border;
  double UnitFactor() const { return unitFactor_; }
  void SetUnitFactor(double factor) { unitFactor_ = factor; }

 private:
  double spaceBefore_ = 0, leftIndent_ = 0, rightIndent_ = 0, firstLineIndent_ = 0;
  double unitFactor_ = 1.0;
};

// Table layout; lengths as in TkqTextFormatting.
class TkqTableSettings : public qf::TPersistent {
 public:
  void Assign(const qf::TPersistent* source) override;

  TkqFloatRect CellPadding() const;
  void SetCellPadding(const TkqFloatRect& padding);
  double RowHeight() const { return rowHeight_ / unitFactor_; }
  void SetRowHeight(double value) { rowHeight_ = value * unitFactor_; }
  double ExtraHeight() const { return extraHeight_ / unitFactor_; }
  void SetExtraHeight(double value) { extraHeight_ = value * unitFactor_; }
  bool AutoWidth = false;
  bool AddExtraHeight = false;
  int DefaultColumnWidth = 0;
  int BorderWidth = 0;
  double UnitFactor() const { return unitFactor_; }
  void SetUnitFactor(double factor) { unitFactor_ = factor; }

 private:
  TkqFloatRect padding_;
  double rowHeight_ = 0, extraHeight_ = 0;
  double unitFactor_ = 1.0;
};

// A snapshot of an engine's drawing settings (SaveEngineState).
class TkqEngineState : public qf::TObject {
 public:
  qf::TFont Font;
  qf::TPen Pen;
  qf::TBrush Brush;
  TkqImageSettings ImageSettings;
  TkqTextFormatting TextFormatting;
  TkqTableSettings TableSettings;
  TkqPageSettings Page;
  TkqTextEffects TextEffects;
};

// One set of document settings shared by the engines attached to it. A
// change reaches every attached engine whose value still equals what this
// component held before, so a value changed on an engine itself survives.
class TkqDocSettings : public TkqComponent {
 public:
  explicit TkqDocSettings(qf::TComponent* owner);
  ~TkqDocSettings() override;

  // An engine already attached is not added twice.
  void AttachEngine(TkqCustomDocumentEngine* Engine);
  void DetachEngine(TkqCustomDocumentEngine* Engine);
  const std::vector<TkqCustomDocumentEngine*>& Engines() const { return engines_; }

  qf::TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(qf::TColor value);
  TkqBackgroundDisplayType BackgroundImageDisplayType() const { return displayType_; }
  void SetBackgroundImageDisplayType(TkqBackgroundDisplayType value);
  qf::TPicture& BackgroundImage() { return backgroundImage_; }
  // Every attached engine's picture is replaced, then this one's.
  void SetBackgroundImage(const qf::TPicture& value);
  TkqDocInfo& DocInfo() { return *docInfo_; }
  TkqPreferences& Preferences() { return *preferences_; }
  TkqPageSettings& Page() { return *page_; }
  TkqUnitType MeasurementUnit() const { return measurementUnit_; }
  void SetMeasurementUnit(TkqUnitType value);

 private:
  std::vector<TkqCustomDocumentEngine*> engines_;
  qf::TColor backgroundColor_ = qf::clWhite;
  TkqBackgroundDisplayType displayType_ = dtCenter;
  qf::TPicture backgroundImage_;
  std::unique_ptr<TkqDocInfo> docInfo_;
  std::unique_ptr<TkqPreferences> preferences_;
  std::unique_ptr<TkqPageSettings> page_;
  TkqUnitType measurementUnit_ = TkqUnitType::muPixels;
  double unitFactor_ = 1.0;
};

// ===================================================================
// Document items
// ===================================================================

// Page content. Coordinates are screen pixels, already offset by the drawing
// area. An item owns everything it holds.
class TkqDocumentItem : public qf::TObject {
 public:
  TkqDocumentItem() = default;
  ~TkqDocumentItem() override = default;
  TkqDocumentItem(const TkqDocumentItem&) = delete;
  TkqDocumentItem& operator=(const TkqDocumentItem&) = delete;

 private:
  friend class TkqItemList;
  // How many item lists hold this item; the last one to let go frees it (a
  // table that spans pages is held by the list of every page it is on).
  int holders_ = 0;
};

// An ordered list of items that owns them.
class TkqItemList {
 public:
  TkqItemList() = default;
  ~TkqItemList() { Clear(); }
  TkqItemList(const TkqItemList&) = delete;
  TkqItemList& operator=(const TkqItemList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at `index`; an index out of range raises the list index error.
  TkqDocumentItem* Items(int index) const;
  TkqDocumentItem* operator[](int index) const { return Items(index); }
  TkqDocumentItem* Last() const { return items_.empty() ? nullptr : items_.back(); }

  // Takes the item; returns it.
  template <class T>
  T* Add(std::unique_ptr<T> item) {
    T* raw = item.get();
    AddShared(item.release());
    return raw;
  }
  // Adds an item that other lists may hold too; it is freed with the last.
  void AddShared(TkqDocumentItem* item);
  // Frees the item at `index` unless another list still holds it.
  void Delete(int index);
  void Clear();
  void Move(int from, int to);
  void Exchange(int a, int b);
  // Stable sort by a "less than" of two items.
  void StableSort(const std::function<bool(const TkqDocumentItem*, const TkqDocumentItem*)>& less);
  // The same for the items from index `from` up to `to`.
  void StableSort(int from, int to, const std::function<bool(const TkqDocumentItem*, const TkqDocumentItem*)>& less);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  static void Release(TkqDocumentItem* item);
  std::size_t Checked(int index) const;
  std::vector<TkqDocumentItem*> items_;
};

// Indexes of TkqTextItem::Flags.
enum : int { kqTextFromMetafile = 0, kqTextNeedsUnicode = 1 };

class TkqTextItem : public TkqDocumentItem {
 public:
  double X = 0;
  double Y = 0;
  TWideStrings Lines;
  // Degrees, 0..359.
  int Angle = 0;
  qf::TFont Font;
  // The text's background.
  qf::TBrush Brush;
  TkqTextEffects TextEffects;
  bool Clipped = false;
  TkqFloatRect ClipRect;
  // The engine's text option when the item was made.
  std::uint8_t Option = 0;
  // [kqTextFromMetafile] is 1 for an item made from a metafile record;
  // [kqTextNeedsUnicode] is 1 when its text holds characters above 255.
  std::uint8_t Flags[2] = {0, 0};
  // The advance of each character in pixels, when the drawing gave them.
  std::vector<double> Dx;

  void SetFont(const qf::TFont& font) { Font.Assign(&font); }
  void SetBrush(const qf::TBrush& brush) { Brush.Assign(&brush); }
  void SetTextEffects(const TkqTextEffects& effects) { TextEffects.Assign(&effects); }
  // Brought into 0..359.
  void SetAngle(int angle) { Angle = kqNormalizeAngle(angle); }
  void SetOption(std::uint8_t option) { Option = option; }
  // Turning clipping off also forgets the clip rectangle.
  void SetClipped(bool clipped);
  void SetClipRect(const TkqFloatRect& rect) { ClipRect = rect; }
  // The first line, "" without lines.
  std::u16string Text() const { return Lines.Get(0); }
};

class TkqTextBoxItem : public TkqTextItem {
 public:
  double BoxWidth = 0;
  double BoxHeight = 0;
  TkqFrame Frame;
  TkqVAlignment VAlignment = vaTop;
  TkqHAlignment HAlignment = haLeft;
  // The frame's pen.
  qf::TPen Pen;

  void SetFrame(const TkqFrame& frame) { Frame.Assign(&frame); }
  void SetPen(const qf::TPen& pen) { Pen.Assign(&pen); }
};

class TkqParagraphItem : public TkqDocumentItem {
 public:
  double X = 0, Y = 0, Width = 0, Height = 0;
  qf::TFont Font;
  qf::TBrush Brush;
  TWideStrings Lines;
  TkqTextFormatting TextFormatting;
  TkqTextEffects TextEffects;

  void SetFont(const qf::TFont& font) { Font.Assign(&font); }
  void SetBrush(const qf::TBrush& brush) { Brush.Assign(&brush); }
  void SetTextFormatting(const TkqTextFormatting& formatting) { TextFormatting.Assign(&formatting); }
  void SetTextEffects(const TkqTextEffects& effects) { TextEffects.Assign(&effects); }
};

// A column of a table: its width and its position from the table's left.
class TkqColumn {
 public:
  double Width() const { return width_; }
  void SetWidth(double value);
  double Position() const { return position_; }
  void SetPosition(double value);
  // Told of every change, so that the table can lay out its columns again.
  std::function<void(TkqColumn*)> OnChange;

 private:
  double width_ = 0;
  double position_ = 0;
};

// The columns of a table, as BeginTable hands them out.
using TkqColumnList = std::vector<std::unique_ptr<TkqColumn>>;

// A table: rows of cells whose items carry their column and row in X and Y
// until the table is rendered. A table taller than the page is rendered in
// parts, one per page; every page of it holds the same item.
class TkqTableItem : public TkqDocumentItem {
 public:
  TkqTableItem(int Columns, TkqCustomDocumentEngine* Engine);

  TkqCustomDocumentEngine* Engine;
  double X = 0, Y = 0;
  // The room the table had to the drawing area's right and bottom.
  double AvailableWidth = 0, AvailableHeight = 0;
  int CurrentRow = -1;
  int ColumnCount() const { return static_cast<int>(Columns.size()); }
  qf::TFont Font;
  qf::TBrush Brush;
  qf::TPen Pen;
  std::vector<int> RowHeights;
  std::vector<std::unique_ptr<TkqColumn>> Columns;
  // One list of cell items per row.
  std::vector<std::unique_ptr<TkqItemList>> Rows;
  TkqTableSettings TableSettings;
  TkqTextEffects TextEffects;
  // Rows of each part, one entry per page, recorded when the table closes;
  // none means one part with every row.
  std::vector<int> PartRowCounts;
  int PartsRendered = 0;
  bool Finished = false;
};

class TkqImageItem : public TkqDocumentItem {
 public:
  TkqImageItem() = default;
  // Placed at the rectangle's top-left corner, whichever corners were given.
  explicit TkqImageItem(const TkqFloatRect& rect);

  double X = 0, Y = 0, Width = 0, Height = 0;
  // Index of the picture in the engine's image list.
  int ImageIndex = -1;
  // Index of the page metafile's record it was made from; -1 when it was
  // not made from a record.
  int RecordIndex = -1;
  TkqFrame Frame;
  qf::TPen Pen;
  qf::TBrush Brush;
  TkqImageSettings ImageSettings;
  TkqFloatRect DisplayRect;

  void SetFrame(const TkqFrame& frame) { Frame.Assign(&frame); }
  void SetPen(const qf::TPen& pen) { Pen.Assign(&pen); }
  void SetBrush(const qf::TBrush& brush) { Brush.Assign(&brush); }
  void SetImageSettings(const TkqImageSettings& settings) { ImageSettings.Assign(&settings); }
};

// An image item that holds its encoded picture.
class TkqImageStream : public TkqImageItem {
 public:
  TkqImageStream() = default;
  explicit TkqImageStream(const TkqFloatRect& rect) : TkqImageItem(rect) {}

  qf::TMemoryStream Stream;
  int ImageWidth = 0;
  int ImageHeight = 0;
};

class TkqShapeItem : public TkqDocumentItem {
 public:
  TkqShapeItem(bool HasBrush, std::uint8_t Kind);

  // Only for filled kinds.
  std::unique_ptr<qf::TBrush> Brush;
  qf::TPen Pen;
  // kqShapeLine .. kqShapePolyBezier.
  std::uint8_t Kind;
  std::vector<TkqFloatPoint> Points;
  int PointCount() const { return static_cast<int>(Points.size()); }
  // Line join and end cap of a geometric pen, handed to the engine when the
  // item is rendered.
  std::uint8_t LineJoin = 0;
  std::uint8_t EndCap = 0;

  void SetPen(const qf::TPen& pen) { Pen.Assign(&pen); }
  void SetBrush(const qf::TBrush& brush);
  // Points[0 .. High].
  void SetPoints(const TkqFloatPoint* points, int High);
};

// Shapes drawn as one: all polygons or all polylines.
class TkqPolyShapeItem : public TkqDocumentItem {
 public:
  std::vector<std::unique_ptr<TkqShapeItem>> Shapes;
};

class TkqPolyPolygonItem : public TkqDocumentItem {
 public:
  qf::TBrush Brush;
  qf::TPen Pen;
  int PolygonCount = 0;
  // 1 alternate, 2 winding.
  int FillMode = 1;
  // The total number of points first, then the points of each polygon.
  std::vector<int> Counts;
  std::vector<TkqFloatPoint> Points;
  // Line join and end cap of a geometric pen, as a shape item keeps them.
  std::uint8_t LineJoin = 0;
  std::uint8_t EndCap = 0;

  void SetBrush(const qf::TBrush& brush) { Brush.Assign(&brush); }
  void SetPen(const qf::TPen& pen) { Pen.Assign(&pen); }
  void SetFillMode(int mode) { FillMode = mode; }
  void SizeCounts(int polygons);
  // As many points as the first count says.
  void SizePoints();
};

class TkqPolyDrawItem : public TkqDocumentItem {
 public:
  qf::TBrush Brush;
  qf::TPen Pen;
  std::vector<TkqFloatPoint> Points;
  std::vector<std::uint8_t> Types;
  int PointCount() const { return static_cast<int>(Points.size()); }
  void SizeArrays(int count);
};

class TkqClipItem : public TkqDocumentItem {
 public:
  qf::TBrush Brush;
  qf::TPen Pen;
  // Set when the item ends a clip (the clip is restored).
  std::uint8_t Restore = 0;
  // How the rectangles combine with the clip (RGN_AND, RGN_COPY, ...).
  int Mode = 0;
  std::vector<TkqFloatRect> Rects;
  int RectCount() const { return static_cast<int>(Rects.size()); }

  void SetBrush(const qf::TBrush& brush) { Brush.Assign(&brush); }
  void SetPen(const qf::TPen& pen) { Pen.Assign(&pen); }
  void SetRectCount(int count);
};

// A path operation: 0 begin, 1 end, 2 close figure, 3 abort, 4 fill,
// 5 stroke and fill, 6 stroke, 7 select as clip.
class TkqPathItem : public TkqDocumentItem {
 public:
  std::unique_ptr<qf::TBrush> Brush;
  std::unique_ptr<qf::TPen> Pen;
  int Operation = 0;
  bool AlternateFill = false;
  int ClipMode = 0;

  void SetBrush(const qf::TBrush& brush);
  void SetPen(const qf::TPen& pen);
  void SetOperation(int operation) { Operation = operation; }
};

// The end of a page's metafile.
class TkqEOFItem : public TkqDocumentItem {
 public:
  std::uint8_t Flag = 0;
};

// A band (header, footer, underlay, overlay) or a page: its items, its plain
// text items when they are kept apart for sorting, and how far drawing has
// flowed down it.
class TkqBandItem : public qf::TObject {
 public:
  TkqItemList Items;
  TkqItemList TextItems;
  double FlowPosition = 0;
};

// One page: a band with the page settings it was opened with, kept in
// pixels (unit factor 1.0).
class TkqPageItem : public TkqBandItem {
 public:
  explicit TkqPageItem(TkqCustomDocumentEngine* engine) : Engine(engine) {}
  TkqCustomDocumentEngine* Engine;
  TkqPageSettings Page;
};

// The pictures of a document. Items refer to them by index; a freed entry
// keeps its index and reads as nil.
class TkqImageList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Appends a picture; returns its index. A resource stays until the
  // document ends; other pictures belong to the page being made and are
  // freed once it is written, when pages are written one at a time.
  int Add(std::unique_ptr<qf::TGraphic> graphic, bool resource = false);
  // Appends an entry for the encoded picture of an image-stream item, which
  // keeps owning the stream.
  int AddStream(qf::TStream* stream);
  // nil for an index outside the list, a freed entry or a stream entry.
  qf::TGraphic* Graphic(int index) const;
  qf::TStream* Stream(int index) const;
  bool IsResource(int index) const;
  // Replaces the picture of an existing entry.
  void SetGraphic(int index, std::unique_ptr<qf::TGraphic> graphic);
  // A stream entry lets go of its stream (its item is being freed).
  void ReleaseStream(int index);
  // Frees every picture that is not a resource.
  void FreePagePictures();

 private:
  struct Entry {
    std::unique_ptr<qf::TGraphic> graphic;
    qf::TStream* stream = nullptr;
    bool resource = false;
  };
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  std::vector<Entry> entries_;
};

// ===================================================================
// The engine
// ===================================================================

using TkqNotifyEvent = std::function<void(TkqCustomDocumentEngine* Sender)>;
// The exception belongs to the engine and lives until the handler returns.
using TkqErrorMessageEvent = std::function<void(TkqCustomDocumentEngine* Sender, qf::Exception& AException)>;
using TkqOnCellDrawEvent =
    std::function<void(TkqCustomDocumentEngine* Sender, int Row, int Column, qf::TPen& Pen, qf::TBrush& Brush,
                       qf::TFont& Font, TkqFrame& Frame, TkqHAlignment& Align)>;
using TkqOnCalcVariablesEvent =
    std::function<void(TkqCustomDocumentEngine* Sender, const std::u16string& Variable, std::u16string& Value)>;

class TkqCustomDocumentEngine : public TkqComponent {
 public:
  explicit TkqCustomDocumentEngine(qf::TComponent* AOwner);
  ~TkqCustomDocumentEngine() override;

  // --- Document and page lifecycle. While one of these runs, a call to any
  // of them from an event handler does nothing.

  // Opens the document and its first page (nothing when one is open).
  virtual void BeginDoc();
  // Leaves the current page and opens the next (nothing without a document).
  virtual void NewPage();
  // Renders what is left, writes the document and closes it (nothing without
  // a document). When rendering or writing fails the document is still
  // closed, its output files deleted, and the error passed on.
  virtual void EndDoc();
  // Makes an earlier page current again; nothing while pages are processed
  // one at a time.
  virtual void SetActivePage(int PageNo);

  // The current page's recording canvas; nil without a document. It is
  // freed by NewPage, SetActivePage and EndDoc: do not keep it.
  qf::TCanvas* Canvas() const { return canvas_.get(); }
  bool DocumentOpen() const { return documentOpen_; }
  TkqDocumentState DocumentState() const { return documentState_; }
  int CurrentPage() const { return currentPage_; }
  int PageCount() const { return pageCount_; }
  bool AbortPending() const { return abortPending_; }
  void SetAbortPending(bool value) { abortPending_ = value; }

  // What the metafile processor and the writer left out since BeginDoc
  // opened the document.
  TkqFailureCount Failures;
  // Counts one failure of `Kind` and, when OnErrorMessage is assigned, hands
  // it an exception "Page N: " + What, N the page being processed or
  // written. Nothing is raised: the page goes on.
  void NoteFailure(int TkqFailureCount::*Kind, const std::string& What);
  // One skipped metafile record: its index in its metafile and its type.
  void NoteSkippedRecord(int Index, qf::DWORD Type, const std::string& Reason);
  // One picture the writer left out: the metafile record it came from.
  void NoteDroppedPicture(const TkqImageItem& Item, const std::string& Reason);

  // Page N (1-based); nil outside the document or once the page was written.
  TkqPageItem* PageItem(int PageNo) const;
  TkqPageItem* CurrentPageItem() const { return PageItem(currentPage_); }
  // The lists of the current page or band; nil without a document.
  TkqItemList* CurrentItems() const { return currentItems_; }
  TkqItemList* CurrentTextItems() const { return currentTextItems_; }
  // Whether plain text items go to the text lists (the writer's ease-of-
  // editing mode).
  bool KeepsTextApart() const { return SeparateTextLists; }
  TkqBandItem* Band(TkqBandKind Kind) const;
  TkqBandKind CurrentBand() const { return currentBand_; }
  // The drawing area of the current band, in screen pixels.
  const TkqFloatRect& DrawArea() const { return drawArea_; }
  TkqImageList* ImageList() const { return imageList_.get(); }
  // Every output file the engine created for the open document.
  qf::TStringList* OutputFiles() const { return outputFiles_.get(); }
  // Appends an item to the current page or band: a plain text item to the
  // text list while text lists are kept apart. Nothing without a document.
  TkqDocumentItem* AddItem(std::unique_ptr<TkqDocumentItem> Item);

  // --- Bands
  void BeginHeader() { BeginBand(bkHeader); }
  void EndHeader() { EndBand(bkHeader); }
  void ClearHeader() { ClearBand(bkHeader); }
  void BeginFooter() { BeginBand(bkFooter); }
  void EndFooter() { EndBand(bkFooter); }
  void ClearFooter() { ClearBand(bkFooter); }
  void BeginUnderlay() { BeginBand(bkUnderlay); }
  void EndUnderlay() { EndBand(bkUnderlay); }
  void ClearUnderlay() { ClearBand(bkUnderlay); }
  void BeginOverlay() { BeginBand(bkOverlay); }
  void EndOverlay() { EndBand(bkOverlay); }
  void ClearOverlay() { ClearBand(bkOverlay); }

  // --- Engine states: snapshots of the drawing settings.
  // -1 without a document.
  virtual int SaveEngineState();
  // -1 means the last snapshot; another index outside the list is the
  // invalid-state error. Nothing without a document.
  virtual void RestoreEngineState(int Index);
  virtual void ClearEngineStates();
  int EngineStateCount() const { return static_cast<int>(engineStates_.size()); }

  // --- Metafiles
  // Turns a metafile into items of the current list, its origin at (X, Y) of
  // the drawing area (pixels). Recordings made for another input resolution
  // are first played back at the page's size.
  virtual void ProcessMetafile(qf::TMetafile& Metafile, double X, double Y);
  virtual void PlayMetafile(qf::TMetafile& Metafile);
  // X, Y in the measurement unit.
  virtual void PlayMetafileAt(qf::TMetafile& Metafile, double X, double Y);
  // Draws on Canvas into Rect (measurement unit).
  virtual void CanvasStretchDraw(const TkqFloatRect& Rect, qf::TGraphic& Graphic);

  // --- Settings objects (the setters copy)
  qf::TFont& Font() { return font_; }
  void SetFont(const qf::TFont& value) { font_.Assign(&value); }
  // A font derived engines measure with.
  qf::TFont& MeasureFont() { return measureFont_; }
  qf::TBrush& Brush() { return brush_; }
  void SetBrush(const qf::TBrush& value) { brush_.Assign(&value); }
  qf::TPen& Pen() { return pen_; }
  void SetPen(const qf::TPen& value) { pen_.Assign(&value); }
  TkqTextEffects& TextEffects() { return textEffects_; }
  void SetTextEffects(const TkqTextEffects& value) { textEffects_.Assign(&value); }
  TkqFrame& Frame() { return *frame_; }
  void SetFrame(const TkqFrame& value) { frame_->Assign(&value); }
  TkqPageSettings& Page() { return *page_; }
  void SetPage(const TkqPageSettings& value) { page_->Assign(&value); }
  TkqBorder& PageBorder() { return pageBorder_; }
  void SetPageBorder(const TkqBorder& value) { pageBorder_.Assign(&value); }
  TkqImageSettings& ImageSettings() { return *imageSettings_; }
  void SetImageSettings(const TkqImageSettings& value) { imageSettings_->Assign(&value); }
  TkqTextFormatting& TextFormatting() { return textFormatting_; }
  void SetTextFormatting(const TkqTextFormatting& value) { textFormatting_.Assign(&value); }
  TkqTableSettings& TableSettings() { return tableSettings_; }
  void SetTableSettings(const TkqTableSettings& value) { tableSettings_.Assign(&value); }
  // Made on first use from GetPreferencesClass.
  TkqPreferences& Preferences() const;
  void SetPreferences(const TkqPreferences& value) { Preferences().Assign(&value); }
  TkqDocInfo& DocInfo() { return docInfo_; }
  void SetDocInfo(const TkqDocInfo& value) { docInfo_.Assign(&value); }
  qf::TPicture& BackgroundImage() { return backgroundImage_; }
  void SetBackgroundImage(const qf::TPicture& value) { backgroundImage_.Assign(&value); }

  // --- Properties
  TkqUnitType MeasurementUnit() const { return measurementUnit_; }
  // Also gives the unit's factor to Page, TextFormatting and TableSettings.
  void SetMeasurementUnit(TkqUnitType value);
  // Screen pixels per measurement unit.
  double CurrentUnitFactor() const { return unitFactor_; }
  TkqReferencePoint ReferencePoint() const { return referencePoint_; }
  void SetReferencePoint(TkqReferencePoint value);
  // Dots per inch of what is drawn on Canvas; values below 1 are refused.
  int InputXRes() const { return inputXRes_; }
  void SetInputXRes(int value);
  int InputYRes() const { return inputYRes_; }
  void SetInputYRes(int value);
  TkqBackgroundDisplayType BackgroundImageDisplayType() const { return backgroundDisplayType_; }
  virtual void SetBackgroundImageDisplayType(TkqBackgroundDisplayType value) { backgroundDisplayType_ = value; }
  TkqDocSettings* Settings() const { return settings_; }
  // Detaches the engine from the old settings component and attaches it to
  // the new one, which then gives the engine its values.
  void SetSettings(TkqDocSettings* value);
  // The setup dialog form shown by BeginDoc when preferences ask for one.
  qf::TComponent* SetupDialog() const { return setupDialog_; }
  void SetSetupDialog(qf::TComponent* value);
  const std::string& FileName() const { return fileName_; }
  // Ignored while a document is open; the extension is dropped.
  void SetFileName(const std::string& value);
  // FileName + "." + FileExtension.
  std::string OutputFileName() const { return fileName_ + "." + FileExtension; }
  std::uint16_t Capabilities() const { return capabilities_; }

  TkqItemsToRender ItemsToRender{irText, irImage, irShape};
  // Pages to render, as "1,3,5-12"; empty renders every page.
  std::string PagesToRender;
  bool AutoPaginate = true;
  qf::TColor BackgroundColor = qf::clWhite;
  std::string FileExtension;
  std::string FileDescription;

  // The text angle (the last SetTextAngle value mod 360, sign kept) and the
  // option byte copied into each text item made.
  int TextAngle() const { return textAngle_; }
  virtual void SetTextAngle(int Angle) { textAngle_ = Angle % 360; }
  std::uint8_t TextOption() const { return textOption_; }
  virtual void SetTextOption(std::uint8_t Option) { textOption_ = Option; }

  // --- Conversions and measuring
  // V in the measurement unit to screen pixels; in pixels, scaled from the
  // input resolution to the screen's.
  double ToPixelsX(double V) const;
  double ToPixelsY(double V) const;
  TkqFloatRect ToPixelsRect(const TkqFloatRect& R) const;
  bool IsInDrawArea(double X, double Y) const;
  // Whether PagesToRender names page N. An open range ("5-") raises the
  // runtime's integer conversion error.
  bool IsPageToRender(int N) const;
  // Width and height of Text in Font on the screen; an empty text has the
  // height of a line and width 1.
  static qf::SIZE GetTextSize(const std::u16string& Text, qf::TFont& Font);
  // The item's first line drawn at its angle on a transparent bitmap; the
  // item's X, Y move to where the bitmap goes. nil when there is no text.
  std::unique_ptr<qf::TBitmap> MakeRotatedTextBitmap(TkqTextItem& Item);

  // --- Variables
  // Date, time and document information variables, then those the
  // OnCalcVariables handler answers; with DoPageVariables the page number
  // and count first. Text put in is not scanned again.
  virtual std::u16string ReplaceVariables(const std::u16string& Text, bool DoPageVariables);
  virtual std::u16string ReplacePageVariables(const std::u16string& Text);

  // --- Drawing calls (kqCstDocEng_Drawing*.cpp). Positions and sizes are in
  // the measurement unit, positions from the top-left corner of the drawing
  // area. A call makes its item only while a document is open and when both
  // the capability word and ItemsToRender allow its kind (text, image or
  // shape). Text and images placed outside the drawing area are dropped;
  // shape points are brought into it.

  // One line of text in Font, Brush and TextEffects at the text angle.
  virtual void TextOut(double X, double Y, const std::u16string& Text);
  // Text whose tags <B>, <I>, <U>, <S> (any case) add a style to Font and
  // </B>, </I>, </U>, </S> take it away; other tags are dropped. "/" makes
  // the next character plain text ("//" a slash, "/<" a "<"). A "<" that
  // meets a blank or the end before ">" is plain text. Each run is placed
  // where the previous one ended.
  virtual void FormattedTextOut(double X, double Y, const std::u16string& Text);
  // One item per character, each a text height further along the text angle
  // (back along it unless Direction is 1).
  virtual void TextOutPerChar(const std::u16string& Text, int Direction, double X, double Y);
  // As TextOut, cut to Rect when rendered.
  virtual void TextRect(const TkqFloatRect& Rect, double X, double Y, const std::u16string& Text);
  // Text wrapped inside a box with Frame and Pen; the box is cut to the
  // drawing area and dropped when its top-left corner is outside it.
  virtual void TextBox(const TkqFloatRect& Rect, const std::u16string& Text, TkqHAlignment HAlign,
                       TkqVAlignment VAlign);

  // Paragraphs flow down the current page or band from the flow position.
  // A paragraph still open is ended first.
  virtual void BeginParagraph();
  // Wraps Text into lines of the open paragraph; returns the height they
  // take (0 without a paragraph). With AutoPaginate the lines that do not
  // fit the page go to parts placed on the following pages.
  virtual double ParagraphTextOut(const std::u16string& Text);
  // Appends the open paragraph, and with AutoPaginate its following parts,
  // each on a new page; the flow position moves below the last.
  virtual void EndParagraph();

  // Opens a table at (X, Y) whose columns take TableSettings'
  // DefaultColumnWidth; nil without a document or outside the drawing area.
  // Column widths and positions are pixels. A table still open is ended.
  virtual TkqColumnList* BeginTable(int Columns, double X, double Y);
  // A new row of TableSettings' row height (or Height), cut to the page body;
  // returns the room left below it to the drawing area's bottom, or -1
  // without an open table.
  virtual double NewRow();
  virtual double NewRowHeight(double Height);
  // Wrapped text in a cell of the current row; the row grows to hold it, and
  // with AutoWidth the column too.
  virtual void CellTextOut(int Column, const std::u16string& Text);
  // A picture in a cell of the current row, Width by Height (its natural
  // size for 0 or less); the row grows to hold it, and with AutoWidth the
  // column too.
  virtual void DrawCellImage(int Column, qf::TGraphic& Graphic, double Width, double Height);
  // Splits the rows into parts that fit the page body, one part per page
  // with AutoPaginate, and appends the table for each.
  virtual void EndTable();

  // Rich text (RTF, or plain text) drawn on Canvas inside the rectangle
  // (measurement unit, from the page's corner), from character StartChar
  // to EndChar (-1: to the end). What does not fit goes on over new pages,
  // as long as each page takes some of it. BackColor other than white fills
  // the rectangle first. Rich text too large or too deeply nested is the
  // rich-text error. Nothing without a document.
  virtual void DrawRichText(const std::string& RichText, int StartChar, qf::TColor BackColor, int EndChar, double Left,
                            double Top, double Right, double Bottom);
  // The same with the rich text read from the stream's start.
  virtual void DrawRichTextStream(qf::TStream& Stream, int StartChar, qf::TColor BackColor, int EndChar, double Left,
                                  double Top, double Right, double Bottom);

  // A copy of Graphic at its natural size (pixels scaled from 96 dpi).
  virtual void Draw(double X, double Y, qf::TGraphic& Graphic);
  virtual void StretchDraw(const TkqFloatRect& Rect, qf::TGraphic& Graphic);
  // A picture already in the image list; nothing for an index without one.
  virtual void DrawImageIndex(const TkqFloatRect& Rect, int ImageIndex);
  // Encoded picture data, copied whole from Stream.
  virtual void DrawImageStream(const TkqFloatRect& Rect, int ImageWidth, int ImageHeight, qf::TStream& Stream);
  virtual void DrawGraphicStream(const TkqFloatRect& Rect, qf::TGraphic& Graphic);
  // RegisterImage as a resource.
  virtual int AddImage(qf::TGraphic& Graphic);
  // Appends a copy of a bitmap, metafile or JPEG picture to the image list
  // and returns its index; a resource stays until the document ends. -1
  // without a document or image capability; another class of picture is the
  // unsupported-graphics error.
  virtual int RegisterImage(qf::TGraphic& Graphic, bool AsResource);

  // --- Picture conversion for the writers (kqCstDocEng_Pictures.cpp)

  // A complete PNG file of the bitmap: 8-bit RGB, no interlace, filter 0 on
  // every row, TransparentColor in a tRNS chunk, the image data in IDAT
  // chunks of at most 10,240 bytes. The caller owns the stream, whose
  // position is at its end. An empty bitmap raises EInvalidGraphic.
  static std::unique_ptr<TkqExtMemStream> BitmapToPNG(qf::TBitmap& Bitmap, qf::TColor TransparentColor);
  // The PNG CRC-32 over all of Stream (a chunk's type and data); the
  // position is 0 afterwards.
  static std::uint32_t ChunkCRC(qf::TStream& Stream);
  // R from bits 0-7, G from bits 8-15, B from bits 16-23.
  static void SplitColor(qf::TColor Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);
  // The graphic as JPEG data of that quality (1..100), in a new stream at
  // its end. A graphic one pixel high is made two high first (its row
  // repeated). An empty graphic raises EInvalidGraphic.
  static std::unique_ptr<qf::TMemoryStream> GraphicToJPEGStream(qf::TGraphic& Graphic, int Quality);
  // The item's picture fitted as its ImageSettings' placement flags and the
  // capability word say, on a bitmap in the item's pixel format; nil when
  // the item has no picture or it is empty. Sizes taken from the item are
  // at least one pixel and at most the page (widened by the pen) and the
  // image limits.
  std::unique_ptr<qf::TBitmap> ImageItemToBitmap(TkqImageItem& Item);
  // The item's picture recorded into a metafile of the item's size (of the
  // picture's own with natural size and kqCapImageFitNatural); nil as for
  // ImageItemToBitmap.
  std::unique_ptr<qf::TMetafile> ImageItemToMetafile(TkqImageItem& Item);
  // The same recording handed a record at a time to `Sink` instead of held
  // (the header excepted): the metafile given back holds its header alone,
  // which counts every record and goes before them. Recorded again, an item
  // gives the same records.
  using TkqMetafileSink = std::function<void(const std::uint8_t* Data, std::size_t Size)>;
  std::unique_ptr<qf::TMetafile> ImageItemToMetafile(TkqImageItem& Item, const TkqMetafileSink& Sink);
  // The same recording measured only: the metafile given back holds the
  // header alone, which counts every record, and no record is made (its
  // pictures are not decoded), so that they are made once, as they are
  // written after the header.
  std::unique_ptr<qf::TMetafile> MeasureImageItemMetafile(TkqImageItem& Item);
  // What an item keeps of a metafile: the page's own recording is handed
  // over (it is cleared once processed anyway), any other is copied.
  std::unique_ptr<qf::TGraphic> KeepMetafile(qf::TMetafile& Metafile);
  // What both conversions start from: the item's picture (nil when it has
  // none, it is empty or too large) and the item's size, as given and in
  // whole pixels bounded by the page widened by the pen.
  struct TkqImageItemSource {
    qf::TGraphic* Graphic = nullptr;
    double ItemWidth = 0, ItemHeight = 0;
    int SizedWidth = 0, SizedHeight = 0;
  };
  TkqImageItemSource ImageItemSource(const TkqImageItem& Item) const;

  // Shapes with Pen, and Brush when filled (chords and pies always).
  virtual void Line(double X1, double Y1, double X2, double Y2);
  virtual void Rectangle(bool Filled, double X1, double Y1, double X2, double Y2);
  virtual void RoundRect(bool Filled, double X1, double Y1, double X2, double Y2, double CornerWidth,
                         double CornerHeight);
  virtual void Ellipse(bool Filled, double X1, double Y1, double X2, double Y2);
  virtual void Polygon(bool Filled, std::span<const TkqFloatPoint> Points);
  virtual void Polyline(std::span<const TkqFloatPoint> Points);
  virtual void PolyBezier(std::span<const TkqFloatPoint> Points);
  // Bounding corners, then the start and end points.
  virtual void Arc(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);
  virtual void Chord(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);
  virtual void Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);

  // Right-to-left runs (Hebrew, Arabic and their presentation forms, with
  // the blanks, punctuation and numbers between them) in visual order:
  // reversed, numbers kept readable, brackets mirrored.
  virtual std::u16string ReorderRTLText(const std::u16string& Text);
  // The height of Text in Font, in the measurement unit.
  double GetTextHeight(const std::u16string& Text);
  // Breaks Text into lines at most Width pixels wide in Font, at blanks and
  // line ends, cutting a word longer than the width; every line takes at
  // least one character. Appends them to Lines; returns their height in
  // pixels.
  static double WrapText(const std::u16string& Text, TWideStrings& Lines, qf::TFont& Font, double Width);

 private:
  // Whether a drawing call may make an item of this kind now.
  bool MayMake(TkqItemsToRenderKind Kind) const;
  // A position in the measurement unit to pixels on the page.
  TkqFloatPoint ToDrawArea(double X, double Y) const;
  TkqFloatRect ToDrawArea(const TkqFloatRect& R) const;
  // The same, brought into the drawing area.
  TkqFloatPoint ToDrawAreaClamped(double X, double Y) const;
  // A text item at (X, Y) pixels, when that lies in the drawing area.
  TkqTextItem* MakeTextItem(double X, double Y, const std::u16string& Text);
  // Gives the item the engine's frame, pen, brush and image settings.
  TkqImageItem* AddImageItem(std::unique_ptr<TkqImageItem> Item);
  // Points in pixels.
  TkqShapeItem* AddShape(std::uint8_t Kind, bool Filled, std::vector<TkqFloatPoint> Points);
  // Fills the open paragraph up to the lines that fit its page, then parts
  // for the following pages.
  void AppendParagraphLines(const TWideStrings& Lines);
  // A new row of the open table, Height pixels; returns the room left.
  double AddRow(double Height);
  // Image-list entries of a list's image-stream items let go of their
  // streams before the items are freed.
  void ReleaseImageStreams(TkqItemList& List);
  // The item's metafile recorded and held, handed to `Sink`, or measured
  // only (ImageItemToMetafile, MeasureImageItemMetafile).
  std::unique_ptr<qf::TMetafile> RecordImageItemMetafile(TkqImageItem& Item, const TkqMetafileSink& Sink,
                                                         bool Measured);

  // The paragraph being written: its part on the current page and the parts
  // prepared for the following pages, with how many lines each may take.
  std::unique_ptr<TkqParagraphItem> paragraph_;
  std::vector<std::unique_ptr<TkqParagraphItem>> paragraphParts_;
  int paragraphLines_ = 0;
  int continuationLines_ = 0;
  std::unique_ptr<TkqTableItem> table_;

 public:
  // --- Extension points
  virtual bool IsImageFormatSupported(TkqOutputImageFormat Format, std::string& Message);
  virtual qf::TModalResult ExecuteSetupDialog();
  virtual TkqPreferencesClass GetPreferencesClass() const;

  // --- Events; each is fired only when assigned.
  TkqNotifyEvent OnBeforeBeginDoc, OnAfterBeginDoc, OnBeforeEndDoc, OnAfterEndDoc;
  TkqNotifyEvent OnBeforeBeginPage, OnAfterBeginPage, OnBeforeEndPage, OnAfterEndPage;
  // When assigned, the engine's errors are handed to it instead of raised.
  TkqErrorMessageEvent OnErrorMessage;
  TkqOnCellDrawEvent OnCellDraw;
  TkqOnCalcVariablesEvent OnCalcVariables;

 protected:
  // --- Output hooks; the base ones do nothing unless said otherwise.
  virtual void RenderBeginDoc() {}
  virtual void RenderEndDoc() {}
  virtual void RenderBeginPage() {}
  virtual void RenderEndPage() {}
  // Prepares the first line: variables replaced, cut to the clip rectangle.
  virtual void RenderTextItem(TkqTextItem& Item);
  virtual void RenderTextBoxItem(TkqTextBoxItem& Item);
  virtual void RenderParagraphItem(TkqParagraphItem& Item);
  virtual void RenderImageItem(TkqImageItem&) {}
  virtual void RenderImageStreamItem(TkqImageStream&) {}
  virtual void RenderTableItem(TkqTableItem& Item);
  virtual void RenderCustomItem(TkqDocumentItem&) {}
  virtual void RenderClipItem(TkqClipItem&) {}
  virtual void RenderPathItem(TkqPathItem&) {}
  virtual void RenderPolyPolygonItem(TkqPolyPolygonItem& Item);
  virtual void RenderEOFItem(TkqEOFItem&) {}
  virtual void RenderPolyDrawItem(TkqPolyDrawItem&) {}
  // The shapes: the base draws each onto a transparent bitmap the size of
  // the shape (bounded by the page) and hands it to RenderGraphic. A nil
  // brush leaves the shape unfilled.
  virtual void RenderLine(qf::TPen& Pen, double X1, double Y1, double X2, double Y2);
  virtual void RenderRectangle(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2);
  virtual void RenderRoundRect(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2,
                               double CornerWidth, double CornerHeight);
  virtual void RenderEllipse(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2);
  virtual void RenderPolygon(const std::vector<TkqFloatPoint>& Points, qf::TBrush* Brush, qf::TPen& Pen, bool Closed);
  virtual void RenderPolyShapeItem(TkqPolyShapeItem& Item, bool Closed);
  virtual void RenderArc(qf::TPen& Pen, double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                         double Y4);
  virtual void RenderChord(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2, double X3,
                           double Y3, double X4, double Y4);
  virtual void RenderPie(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2, double X3,
                         double Y3, double X4, double Y4);
  virtual void RenderPolyBezier(const std::vector<TkqFloatPoint>& Points, qf::TPen& Pen);
  // A picture at (X, Y) pixels.
  virtual void RenderGraphic(qf::TGraphic&, double, double) {}
  // PageBorder along the margins, through RenderLine.
  virtual void RenderPageBorder();
  virtual void RenderTextItems(TkqItemList& List);
  // Into reading order: by Y, and by X on a line when LineHeight is set.
  virtual void SortTextItems(TkqItemList& List);

  // Turns a recording into items of the current list, its origin at (X, Y)
  // pixels, through the metafile processor.
  virtual void MetafileToItems(qf::TMetafile& Metafile, double X, double Y);
  // Shows the assigned setup dialog modally and returns its modal result;
  // the base knows no dialog to show and answers mrOk.
  virtual qf::TModalResult ShowSetupDialogModal(qf::TComponent& Dialog);

  // A new output file (an existing one is replaced). When it cannot be made
  // the document is closed with its output files deleted and
  // EFileCreateError is raised, whoever handles OnErrorMessage.
  std::unique_ptr<qf::TFileStream> CreateOutputFile(const std::string& Name);

  // Raises E(Message), or hands it to OnErrorMessage when assigned.
  template <class E>
  void ReportError(const std::string& Message) {
    if (!OnErrorMessage) throw E(Message);
    E error(Message);
    HandlerScope handler(*this);
    OnErrorMessage(this, error);
  }

  void RenderItems(TkqItemList& List);
  void RenderShapeItem(TkqShapeItem& Item);
  void SetCurrentBand(TkqBandKind Kind);
  void UpdateDrawArea();
  void Notification(qf::TComponent* AComponent, qf::TOperation Operation) override;

  std::uint16_t capabilities_ = kqCapTextItems | kqCapImageItems | kqCapShapeItems;
  // Plain text items go to the text lists, to be sorted before output.
  bool SeparateTextLists = false;
  // Height of a text line for SortTextItems (0: sort by Y only).
  double LineHeight = 0;
  // The style bytes of the shape being rendered.
  std::uint8_t ShapeLineJoin = 0;
  std::uint8_t ShapeEndCap = 0;
  TkqTextItem* LastTextItem = nullptr;
  TkqShapeItem* LastShapeItem = nullptr;

  // Counts user code running inside the engine: lifecycle calls coming from
  // there are refused.
  class HandlerScope {
   public:
    explicit HandlerScope(TkqCustomDocumentEngine& engine) : engine_(engine) { ++engine_.handlerDepth_; }
    ~HandlerScope() { --engine_.handlerDepth_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

   private:
    TkqCustomDocumentEngine& engine_;
  };
  void Fire(const TkqNotifyEvent& event);

 private:
  class LifecycleScope;
  // Whether a lifecycle call may run now: not from inside a handler that a
  // running lifecycle call invoked.
  bool LifecycleAllowed() const { return lifecycleDepth_ == 0 || handlerDepth_ == 0; }

  void OpenDocument();
  // Ends the document whatever state it is in; never raises.
  void CloseDocument() noexcept;
  void OpenPageCanvas(const TkqPageItem& Page);
  // Ends the recording of the current page.
  void FreeCanvas() { canvas_.reset(); }
  // Turns the page metafile's recording into items of that page.
  void ProcessPageRecording(TkqPageItem& Page);
  void RenderPage();
  void RenderPageContent(TkqPageItem& Page);
  // Frees a written page's items (its slot stays, nil) and, when pages are
  // written one at a time, the pictures made for it.
  void FreePageItem(int PageNo) noexcept;
  // Assigns a snapshot's settings back to the engine.
  void RestoreSnapshot(const TkqEngineState& State);
  void MakeCurrent(TkqBandItem& Band);
  void BeginBand(TkqBandKind Kind);
  void EndBand(TkqBandKind Kind);
  void ClearBand(TkqBandKind Kind);
  // The pixel size of the current page (of Page without one).
  double PagePixels(TkqPageSettings::Length which) const;
  // (0, 0, width, height) of the current page in pixels.
  TkqFloatRect PageRect() const;

  // Settings objects
  qf::TFont font_;
  qf::TFont measureFont_;
  qf::TBrush brush_;
  qf::TPen pen_;
  TkqTextEffects textEffects_;
  std::unique_ptr<TkqFrame> frame_;
  std::unique_ptr<TkqPageSettings> page_;
  TkqBorder pageBorder_;
  std::unique_ptr<TkqImageSettings> imageSettings_;
  TkqTextFormatting textFormatting_;
  TkqTableSettings tableSettings_;
  mutable std::unique_ptr<TkqPreferences> preferences_;
  TkqDocInfo docInfo_;
  qf::TPicture backgroundImage_;

  // Properties
  TkqUnitType measurementUnit_ = TkqUnitType::muInches;
  double unitFactor_ = 1.0;
  TkqReferencePoint referencePoint_ = rpBand;
  int inputXRes_;
  int inputYRes_;
  TkqBackgroundDisplayType backgroundDisplayType_ = dtCenter;
  TkqDocSettings* settings_ = nullptr;
  qf::TComponent* setupDialog_ = nullptr;
  std::string fileName_;
  int textAngle_ = 0;
  std::uint8_t textOption_ = 0;

  // The open document
  bool documentOpen_ = false;
  TkqDocumentState documentState_ = dsCreated;
  bool abortPending_ = false;
  int currentPage_ = 0;
  int pageCount_ = 0;
  std::vector<std::unique_ptr<TkqPageItem>> pages_;
  std::unique_ptr<TkqBandItem> bands_[5];  // indexed by band kind; [bkPage] unused
  TkqBandKind currentBand_ = bkPage;
  TkqItemList* currentItems_ = nullptr;
  TkqItemList* currentTextItems_ = nullptr;
  double flowPosition_ = 0;
  TkqFloatRect drawArea_;
  std::unique_ptr<qf::TMetafile> pageMetafile_;
  std::unique_ptr<qf::TMetafileCanvas> canvas_;
  std::vector<std::unique_ptr<TkqEngineState>> engineStates_;
  int initialStateIndex_ = -1;
  std::unique_ptr<TkqImageList> imageList_;
  std::unique_ptr<qf::TStringList> outputFiles_;

  int lifecycleDepth_ = 0;
  int handlerDepth_ = 0;
};
