#pragma once
// The engine that writes an RTF document: one section per page, each page's
// text either as absolutely positioned paragraph frames (etPositionalAccuracy)
// or as lines and paragraphs with tab stops (etEaseOfEditing).
//
// The font and colour tables are known only when the last page is written,
// yet RTF wants them first: the body goes to the file page by page, and at
// the end the head is put in front of it (see kqRTFEng.cpp).
//
// The class is split into files by topic: kqRTFEng.cpp (construction, the
// document frame, sections, font and colour tables, the output),
// kqRTFEng_Text.cpp (character formats, escaping, hyperlinks and the
// positioned text frames), kqRTFEng_Lines.cpp (the ease-of-editing lines),
// kqRTFEng_Pictures.cpp (pictures and drawing objects) and
// kqRTFEng_Items.cpp (paragraphs, text boxes, tables, bookmarks and tab
// lines). Every part composes its RTF from the words, groups and escapes of
// kqRTFSyntax.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "export/kqCstPlnEng.h"

enum TkqRTFEncodingType { etPositionalAccuracy, etEaseOfEditing };

// A named place in the document that links and references can point at.
// The name keeps its letters, digits and "_"; any other character becomes
// "_", so that a name cannot break the file.
class TkqBookmarkItem : public TkqDocumentItem {
 public:
  std::u16string Name;
  // Where the bookmark is, in pixels on the page.
  double X = 0, Y = 0;
};

// One line of text in columns: a paragraph whose cells are separated by tabs.
class TkqTabItem : public TkqDocumentItem {
 public:
  struct Column {
    double Width = 0;  // pixels
    // The cell's text ends at the column's right edge instead of starting
    // at its left edge.
    bool RightAligned = false;
  };
  // The left edge of the first column, in pixels on the page.
  double X = 0;
  std::vector<Column> Columns;
  // One text per column; texts beyond the columns follow the last one.
  TWideStrings Cells;
  qf::TFont Font;
  qf::TBrush Brush;
  // Space before and line spacing of the line.
  TkqTextFormatting TextFormatting;
};

class TkqRTFPreferences : public TkqPlainSheetPreferences {
 public:
  explicit TkqRTFPreferences(qf::TComponent* owner = nullptr) : TkqPlainSheetPreferences(owner) {}
  void Assign(const qf::TPersistent* source) override;

  // Pictures as raw bytes after \bin instead of hexadecimal text.
  bool GraphicDataInBinary = false;
  // Each page's whole recording becomes one picture.
  bool MetafileAsImage = false;
};

class TkqRTFEngine : public TkqCustomPlainsheetEngine {
 public:
  explicit TkqRTFEngine(qf::TComponent* AOwner);
  ~TkqRTFEngine() override;

  TkqRTFEncodingType DocumentEncodingType = etPositionalAccuracy;
  // Text drawn more than once at the same place on a page is written once.
  bool RemoveDuplicates = false;
  // Where the document goes while Preferences().OutputToUserStream() is set;
  // borrowed. Written from its position on; it needs no reading or seeking.
  qf::TStream* UserStream = nullptr;

  // When ending the document fails, the output is let go with it.
  void EndDoc() override;

  TkqRTFPreferences& Preferences() const;
  void SetPreferences(const TkqRTFPreferences& value) { Preferences().Assign(&value); }
  TkqPreferencesClass GetPreferencesClass() const override;
  // Shows the RTF setup dialog modally for this engine.
  qf::TModalResult ExecuteSetupDialog() override;

  // dtTile is refused with a message; the old value stays.
  void SetBackgroundImageDisplayType(TkqBackgroundDisplayType value) override;
  // Bitmaps, JPEG, PNG and metafiles; not GIF or CCITT.
  bool IsImageFormatSupported(TkqOutputImageFormat Format, std::string& Message) override;
  // In header, footer and underlay bands the page number and count become
  // RTF fields; elsewhere the numbers of the page being written.
  std::u16string ReplacePageVariables(const std::u16string& Text) override;
  // With MetafileAsImage the recording becomes one picture item.
  void ProcessMetafile(qf::TMetafile& Metafile, double X, double Y) override;

  // Whether the open document is written as lines with tab stops.
  bool EaseOfEditing() const { return easeOfEditing_; }

  // --- RTF text: kqRTF's Escape, EscapeUnicode and ToTwips (kqRTFSyntax.h)
  static std::string Escape(std::string_view S);
  static std::string EscapeUnicode(std::u16string_view W);
  static int ToTwips(double Pixels);

 protected:
  void RenderBeginDoc() override;
  void RenderEndDoc() override;
  void RenderBeginPage() override;
  void RenderEndPage() override;
  // The page border is part of the section (RenderBeginPage).
  void RenderPageBorder() override {}
  void RenderTextItem(TkqTextItem& Item) override;
  void SortTextItems(TkqItemList& List) override;
  void RenderTextItems(TkqItemList& List) override;
  // Pictures and drawing objects (kqRTFEng_Pictures.cpp). An image item is
  // a positioned frame holding its picture; an item without a picture, or
  // one whose size comes to 0 pixels, is left out.
  void RenderImageItem(TkqImageItem& Item) override;
  // Always a PNG picture with white transparent, so that what lies beneath
  // shows through.
  void RenderGraphic(qf::TGraphic& Graphic, double X, double Y) override;
  void RenderLine(qf::TPen& Pen, double X1, double Y1, double X2, double Y2) override;
  void RenderRectangle(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2) override;
  void RenderRoundRect(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2, double CornerWidth,
                       double CornerHeight) override;
  void RenderEllipse(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2) override;
  void RenderPolygon(const std::vector<TkqFloatPoint>& Points, qf::TBrush* Brush, qf::TPen& Pen, bool Closed) override;
  // Items a program makes through the drawing calls (kqRTFEng_Items.cpp).
  // A paragraph flows with the text; each of its lines is an RTF paragraph.
  void RenderParagraphItem(TkqParagraphItem& Item) override;
  // A positioned box: a shape when its text needs Unicode, otherwise a
  // text-box drawing object.
  void RenderTextBoxItem(TkqTextBoxItem& Item) override;
  // One part of the table per call, at its place on the page it is on.
  void RenderTableItem(TkqTableItem& Item) override;
  // Bookmarks and tab lines; other items are left out.
  void RenderCustomItem(TkqDocumentItem& Item) override;

  // --- For the item writers
  // Text of the current band: the page header for header and underlay
  // bands, the page footer for the footer band, the body otherwise.
  void WriteText(std::string_view S);
  // Text of the page body whatever band is being written.
  void WriteBody(std::string_view S);
  // Index in the font table of Font's name and character set (added when
  // new; the first font is 0).
  int FontIndex(const qf::TFont& Font);
  // Index in the colour table (added when new); 0 is the automatic colour,
  // so the first colour used is 1. Colours enter the table in the order they
  // are asked for: where one piece of RTF asks for two, each is asked in a
  // statement of its own, so that the table does not hang on the order in
  // which a compiler evaluates the parts of one expression.
  int ColorIndex(qf::TColor Color);
  // "\f", "\cf", "\fs" and the style words of a font.
  std::string Format(const qf::TFont& Font);
  // Character shading of a background brush; nothing for white or clear.
  std::string Shading(const qf::TBrush& Brush);
  // Text written with EscapeUnicode, the links in it as hyperlink fields
  // while Preferences().ActiveHyperLinks is set.
  std::string Links(std::u16string_view Text);
  // A text item's text as RTF: the engine's variables replaced (not in
  // text that came from a page recording), escaped, links as fields.
  std::string EncodeItemText(const TkqTextItem& Item, std::u16string Text);
  // Where fitted text stands against the page as it is written: how many
  // twips it ends behind where the page ends it (ahead when negative), and
  // the character spacing, scaling and kerning in force.
  struct TextFit {
    double Lag = 0;
    int Spacing = 0;
    int Scale = 100;
    bool KerningOff = false;
  };
  // Text in Font, escaped and with its links as EncodeText writes it,
  // fitted to the `Advances` (engine pixels, one per character) the page
  // gave it: each word and each run of blanks gets the character spacing
  // (\expndtw) that makes it end where it ends on the page, measured in the
  // font at its written size with pair kerning off. The reader draws a
  // stand-in family wider or narrower than the page's own, and a line must
  // neither run into the next text nor fall short. A word is spaced out a
  // little at most; the blanks after it make up the rest. Text the stand-in
  // makes wider than the page has its characters scaled (\charscalex). A
  // run of blanks is written as one blank spaced to the run's advance.
  std::string FittedText(const qf::TFont& Font, bool MayHoldVariables, std::u16string_view Text, const double* Advances,
                         TextFit& Fit);
  // The page being written (its own settings, in pixels).
  const TkqPageSettings& WrittenPage() const;

  // Engine pixels to twips (15 on a 96-dpi screen).
  double TwipsPerUnit = 15;
  // Half an inch in pixels.
  double DefTab = 48;
  // Height of "W" in the engine's Font: the line grid of the ease-of-editing
  // lines; at least one pixel. Measured when the lines first need it (0
  // until then), in the Font the document began with: measuring starts the
  // font service, which a document of pictures alone never needs.
  double GridHeight = 1;
  double LineGridHeight();

 private:
  class Output;
  qf::TFont gridFont_;  // the Font GridHeight is measured in
  struct Position {
    std::u16string text;
    double x = 0, y = 0;
    bool operator==(const Position&) const = default;
  };
  struct PositionHash {
    std::size_t operator()(const Position& p) const noexcept;
  };

  std::string InfoGroup();
  // Escaped text with its links; with MayHoldVariables the engine's
  // variables are replaced first.
  std::string EncodeText(std::u16string Text, bool MayHoldVariables);
  // Style word of a border drawn in Style; none for a clear pen.
  static std::string BorderStyle(qf::TPenStyle Style);
  // The pattern a hatched brush names in the shading words of characters,
  // paragraphs and cells ("horiz" of \chbgdkhoriz, \bghoriz, \clbghoriz);
  // nullptr for a solid or clear brush.
  static const char* HatchName(qf::TBrushStyle Style);
  // Style word, width and colour of a border; no style word when it is
  // clear.
  std::string BorderText(const TkqBorder& Border);
  // The border and shading of one table cell, and its content.
  struct CellLook;
  std::string CellDefinition(const CellLook& Look, double RightEdge);
  std::string CellContent(const CellLook& Look, TkqItemList& Row, int Column);
  void RenderBookmarkItem(const TkqBookmarkItem& Item);
  void RenderTabItem(TkqTabItem& Item);
  // An image item's picture ready to write: the words up to its data, and
  // the data, which lies in what the parts hold (a stream from its
  // position, a metafile, or the item's own JPEG data).
  struct TkqPictParts {
    std::string Words;
    std::string Header;  // before hexadecimal data
    bool Binary = false;
    const std::uint8_t* Bytes = nullptr;
    std::size_t Count = 0;
    std::unique_ptr<qf::TMemoryStream> Stream;
    std::vector<std::uint8_t> Data;  // JPEG data made to state the picture's density
    std::unique_ptr<qf::TMetafile> Metafile;
    // Data made as it is written, after `Bytes`: `FollowingCount` bytes
    // handed to the sink given.
    std::function<void(const TkqMetafileSink&)> Following;
    std::uint64_t FollowingCount = 0;
  };
  // Nothing when the item is left out.
  std::optional<TkqPictParts> PictParts(TkqImageItem& Item);
  // What follows "{\pict" for an image item: blip type, sizes and data;
  // nothing when the item is left out.
  std::optional<std::string> PictData(TkqImageItem& Item);
  // Writes the parts with WriteText, the data a piece at a time: a large
  // picture's text is twice its data, and is never held whole.
  void WritePictParts(const TkqPictParts& Parts);
  // The picture bytes from the stream's position on: raw after \bin, or
  // `Header` and the bytes as hexadecimal text with the end record.
  std::string PictBytes(qf::TMemoryStream& Data, bool Binary, const std::string& Header);
  void AppendPictBytes(std::string& Out, qf::TMemoryStream& Data, bool Binary, const std::string& Header);
  static void AppendPictBytes(std::string& Out, const std::uint8_t* Bytes, std::size_t Count, bool Binary,
                              const std::string& Header);
  // The picture's data, all of it, to `Write` in pieces: raw when binary,
  // else as hexadecimal text.
  static void EmitPictData(const TkqPictParts& Parts, const std::function<void(std::string_view)>& Write);
  // Whether pictures float in front of the text rather than stand in
  // frames: among the lines of the page body that flow (ease-of-editing
  // without MetafileAsImage), where readers wrap lines around frames and
  // pages run over.
  bool Floats() const;
  // The start of a floating picture: an empty paragraph of no height
  // anchoring a picture shape at its place on the page, in front of the
  // text and with no wrapping, up to "{\pict" (the picture's words and data
  // follow, then kFloatingPictureEnd).
  std::string FloatingPictureStart(double X, double Y, double Width, double Height);
  // Border words of a picture frame in Pen: each side Frame draws, named
  // and described; without a frame, the description alone (style, width,
  // colour). Nothing for a clear pen.
  std::string FrameBorder(qf::TPen& Pen, const TkqFrame* Frame);
  // Shading words of a picture frame.
  std::string ParaShading(const qf::TBrush& Brush);
  // A Word 6 drawing object: Shape (its kind and geometry), Pen's line and,
  // when Filled, Brush's fill (hollow for a nil brush).
  static std::string DrawingObject(const std::string& Shape, qf::TPen& Pen, const qf::TBrush* Brush, bool Filled);
  std::string Head();
  std::string FontTable() const;
  std::string ColorTable() const;
  std::string PageBorderKeywords();
  void PlaceBackgroundImage();
  // Whether the text at this place was written already (and remembers it).
  bool AlreadyWritten(const std::u16string& Text, double X, double Y);
  // What the writer measured of a font (name, charset, style, size): the
  // advances in points of the characters met so far and the ascent in
  // pixels, each measured once a document.
  struct FontMeasures {
    int Ascent = -1;
    std::unordered_map<char16_t, double> Points;
  };
  FontMeasures& Measures(const qf::TFont& Font);
  // kqMeasureCharPoints of Text in Font, through Measures.
  std::vector<double> CharPoints(const qf::TFont& Font, std::u16string_view Text);
  // The positioned line being written (etPositionalAccuracy): text items
  // drawn one after another on one baseline in fonts of one size share one
  // frame, so that frames follow lines and not words or changes of font.
  // Its parts are fitted to the page when it is written out.
  struct LinePart {
    std::unique_ptr<qf::TFont> Font;
    std::string Format;  // character format and shading
    bool MayHoldVariables = false;
    std::u16string Text;
    std::vector<double> Dx;
  };
  struct OpenLine {
    bool Open = false;
    TkqBandKind Band = bkPage;
    double Top = 0, X = 0;         // the frame's place, engine pixels
    double Baseline = 0, End = 0;  // where the next part must stand
    int Size = 0;                  // points of its first part
    std::vector<LinePart> Parts;
  };
  // Adds a text item with the page's advances to the open line, or closes
  // the line and opens one with it.
  void AddToLine(TkqTextItem& Item, const std::u16string& Text);
  // Writes the open line out, if there is one, into the band it was opened in.
  void CloseLine();
  // Appends to the text of a band; `Object` tells that S is a drawing
  // object, which the page's body may not end with.
  void AppendToBand(TkqBandKind Band, std::string_view S, bool Object = false);
  // Writes a drawing object into Band. Readers show an object on the page
  // of the paragraph that follows it, so one that ends the page's body gets
  // a paragraph of its own when the page ends (HoldPageObjects).
  void WriteDrawingObject(std::string_view Object, TkqBandKind Band);
  void HoldPageObjects();
  void FreeDocumentState();

  std::unique_ptr<Output> output_;
  std::string headerText_;
  std::string footerText_;
  struct FontEntry {
    std::string name;
    std::uint8_t charset;
  };
  std::vector<FontEntry> fonts_;
  std::unordered_map<std::string, int> fontIndex_;
  std::vector<qf::TColor> colors_;
  std::unordered_map<qf::TColor, int> colorIndex_;
  bool easeOfEditing_ = false;

  // The last text item written, and the text items written on this page.
  Position last_;
  bool hasLast_ = false;
  std::unordered_set<Position, PositionHash> writtenItems_;
  // By font name, charset, style and size.
  std::unordered_map<std::string, FontMeasures> measures_;
  OpenLine line_;
  // Whether the last thing written to the page's body is a drawing object.
  bool objectEndsBody_ = false;
};
