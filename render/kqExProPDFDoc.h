#pragma once
// The rendering document: draws one PDF page through GDI+ onto a canvas it
// is given (on the conversion road, the export engine's page metafile), and
// the content-stream interpreter that does the drawing.
//
// The unit is split by topic, all files sharing this header:
//   kqExProPDFDoc.cpp            the document: lifecycle, RenderPage, DrawPage,
//                                page content, resources, temporary fonts
//   kqExProPDFDoc_Tokenizer.cpp  reading tokens from the content
//   kqExProPDFDoc_Interpreter.cpp  ParseContent, operator dispatch, operands,
//                                the graphics-state stack and the transforms
//   kqExProPDFDoc_Paths.cpp      paths, painting, clipping, line style
//   kqExProPDFDoc_Colour.cpp     colour operators, colour spaces, ExtGState
//   kqExProPDFDoc_Text.cpp       text state, font selection and text showing
//   kqExProPDFDoc_Fonts.cpp      the fonts of the resources: records, widths,
//                                encodings, embedded TrueType programs
//   kqExProPDFDoc_Decode.cpp     strings to characters: literal, hex and
//                                array operands, ToUnicode CMaps
//   kqExProPDFDoc_Images.cpp     XObjects: images and forms
//   kqExProPDFDoc_Widgets.cpp    form-field widgets
//
// Coordinates. The interpreter reads content coordinates as (x, -y) and
// every matrix (a, b, c, d, e, f) of the content as (a, -b, -c, d, e, -f);
// the page's start transform (PageTransform) completes the flip and also
// moves the /MediaBox to the origin and turns the page by its /Rotate, so
// that the world transform maps user space to GDI+ points (y down) on the
// canvas.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqFailures.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"
#include "render/kqFontDataCache.h"
#include "render/kqImageRows.h"
#include "render/kqRenderConsts.h"

class TkqExProPDFDocument;

// Owners for the drawing interface's objects, freed through its calls.
template <class T, qf::Status (*Delete)(T*)>
struct TkqGpDeleter {
  void operator()(T* object) const { Delete(object); }
};
using TkqGpPen = std::unique_ptr<qf::GpPen, TkqGpDeleter<qf::GpPen, qf::GdipDeletePen>>;
using TkqGpBrush = std::unique_ptr<qf::GpBrush, TkqGpDeleter<qf::GpBrush, qf::GdipDeleteBrush>>;
using TkqGpFont = std::unique_ptr<qf::GpFont, TkqGpDeleter<qf::GpFont, qf::GdipDeleteFont>>;
using TkqGpFontFamily = std::unique_ptr<qf::GpFontFamily, TkqGpDeleter<qf::GpFontFamily, qf::GdipDeleteFontFamily>>;
using TkqGpPath = std::unique_ptr<qf::GpPath, TkqGpDeleter<qf::GpPath, qf::GdipDeletePath>>;

TkqGpPen ClonePen(const qf::GpPen* pen);
TkqGpBrush CloneBrush(const qf::GpBrush* brush);
TkqGpFont CloneFont(const qf::GpFont* font);
TkqGpFontFamily CloneFontFamily(const qf::GpFontFamily* family);

// A content matrix (a, b, c, d, e, f) as the world transform takes it:
// (a, -b, -c, d, e, -f).
inline qf::XFormD kqContentMatrix(double a, double b, double c, double d, double e, double f) {
  return qf::XFormD(a, -b, -c, d, e, -f);
}
// The start transform of a page box (x1, y1, x2, y2 in points, either corner
// first) turned clockwise by `rotation` degrees (taken mod 360, in steps of
// 90): the world transform before the content's first cm, for content read
// as (x, -y).
qf::XFormD kqPageStartTransform(double x1, double y1, double x2, double y2, int rotation);

// A page box length in points rounded to whole points (half to even);
// NaN and infinities give 0, huge values are clamped.
int kqRoundedPageLength(double length);

// --- Form-field widgets
// The kind of a field (kqPushButtonField ... kqSignatureField) from its
// /FT (with its slash; empty when there is none) and /Ff.
std::uint8_t GetFieldKind(std::string_view fieldType, std::int64_t ff);
// The family a default-appearance font name stands for ("Helvetica" gives
// "Arial"); other names stay.
std::string MapAppearanceFontName(std::string_view baseName);

// --- ParseContent flags
inline constexpr std::uint8_t kqParsePage = 5;    // bits 0 and 2
inline constexpr std::uint8_t kqParseForm = 2;    // bit 1: a form XObject
inline constexpr std::uint8_t kqParseWidget = 8;  // bit 3: a widget appearance

struct TkqBuiltInWidth;

// A font's /ToUnicode mappings: code to characters, the first mapping of a
// code winning. The mappings of one CMap are made once per document and
// shared by every font record that names it (kqFontDataCache.h); adding to
// shared mappings copies them first.
class TkqToUnicodeMap {
 public:
  using Map = std::unordered_map<std::uint32_t, std::u16string>;

  TkqToUnicodeMap() = default;
  explicit TkqToUnicodeMap(std::shared_ptr<Map> shared) : map_(std::move(shared)) {}

  Map::const_iterator find(std::uint32_t code) const { return Get().find(code); }
  Map::const_iterator begin() const { return Get().begin(); }
  Map::const_iterator end() const { return Get().end(); }
  bool empty() const { return Get().empty(); }
  std::size_t size() const { return Get().size(); }
  std::size_t count(std::uint32_t code) const { return Get().count(code); }
  const std::u16string& at(std::uint32_t code) const { return Get().at(code); }
  // Maps `code` unless it is mapped already.
  void emplace(std::uint32_t code, std::u16string text);
  // The mappings, for other records to share.
  const std::shared_ptr<Map>& Shared() const { return map_; }

 private:
  const Map& Get() const;
  std::shared_ptr<Map> map_;  // nil: none
};

// One font of a content's /Font resources, with what the renderer needs to
// decode and measure its strings. The document's page font list owns it.
class TkqPageFont : public TkqPDFFontObject {
 public:
  const TkqPDFDictObject* Dict = nullptr;  // the font dictionary, borrowed from the object store
  bool IsType0 = false;                    // two bytes per code, widths by CID
  int DefaultWidth = 1000;                 // /DW of a /Type0 font's descendant

  // Decoding (LoadFontEncoding), made when the font is first selected.
  bool EncodingLoaded = false;
  std::uint8_t EncodingKind = 0;  // 0 WinAnsi, 1 MacRoman, 2 PDFDoc, 3 Standard
  bool HasDifferences = false;
  // The characters of each one-byte code (simple fonts).
  std::array<std::u16string, 256> SingleByte;
  // One-byte codes whose glyph is named for what it is yet stands for no
  // character: they show nothing, never the letter of their code.
  std::bitset<256> NoCharacter;
  // /ToUnicode: code to characters; the first mapping of a code wins.
  TkqToUnicodeMap ToUnicode;
  std::string Collection;     // /Registry + /Ordering of a /Type0 font, such as "AdobeJapan1"
  bool UnicodeCodes = false;  // a /Type0 font whose CMap's codes are UCS-2 (such as /UniJIS-UCS2-H)

  // Selection (SelectFont), worked out when the font is first selected.
  bool FamilyResolved = false;
  std::u16string Family;      // the installed family that draws it
  std::string MappedSubtype;  // "/TrueType" when the family was found installed
  bool FamilyInstalled = false;
  // The family of its design ("Times New Roman", "Courier New") when no
  // installed family and no table entry draws it; empty: "Arial".
  std::u16string DesignFamily;
  // The widths that measure its strings instead of its own, or nil.
  const std::vector<TkqBuiltInWidth>* BuiltInWidths = nullptr;
  int BuiltInFixedWidth = 0;   // a fixed-pitch built-in width (Courier)
  bool BuiltInByCode = false;  // the built-in table is keyed by code (Symbol)
};

// One character code of a shown string and its characters.
struct TkqShownCode {
  std::uint32_t Code = 0;
  bool SingleByte = true;
  std::u16string Text;  // may be empty (the code still advances) or several units
  // A TJ number standing before the code, in thousandths of the font size.
  double Adjustment = 0;
};

struct TkqDecodedString {
  std::vector<TkqShownCode> Codes;
  double TrailingAdjustment = 0;  // TJ numbers after the last string
  bool Truncated = false;         // codes past kqMaxShownCodes were left out
  // The characters of all codes joined.
  std::u16string Text() const;
};

// A string operand of Tj, TJ or ' ("(...)", "<...>" or "[...]") as codes
// and characters of `font` (nil: one byte per code, each its own character).
TkqDecodedString kqDecodeString(std::string_view operand, const TkqPageFont* font);
// Reads a /ToUnicode CMap into `font`'s table; sections are read as a
// stream of tokens, sources limited to 16 bits.
void kqParseToUnicodeCMap(std::string_view cmap, TkqPageFont& font);
// The characters of a glyph name (without its slash): the glyph list, then
// the uniXXXX and uXXXX forms; a suffix after "." is dropped and "_" joins
// components. Empty when unknown.
std::u16string kqGlyphNameToUnicode(std::string_view name);
// Whether a glyph name is one a producer numbered rather than named ("a12",
// "g3", "cid0123", "glyph12": a few letters, then digits): it tells nothing
// of its character, and the code may stand for itself.
bool kqNumberedGlyphName(std::string_view name);
// The character of a WinAnsi code; empty for the codes it leaves undefined.
std::u16string kqWinAnsiToUnicode(unsigned code);

// The text state: what q saves and Q restores of text. The text and font
// handlers add what they keep per selected font here, so that it is saved
// with the rest.
struct TkqTextState {
  double CharSpacing = 0;      // Tc
  double WordSpacing = 0;      // Tw
  double Leading = 0;          // TL: T* moves down by it
  double Rise = 0;             // Ts
  double HorizontalScale = 1;  // Tz / 100
  int RenderMode = 0;          // Tr
  // The selected font (Tf).
  std::string FontResourceName;
  double FontSize = 10;
  bool NegativeSize = false;
  TkqPageFont* Font = nullptr;  // borrowed from the document's page fonts; its decoding data goes with it
  std::string Subtype;
  std::string BaseFontName;
  int FirstChar = 0;
  int LastChar = 0;
  int MissingWidth = 0;
  bool Italic = false;
  bool Bold = false;
  bool SubsetEmbedded = false;
  bool Installed = false;
};

// Which device colour space each side's sc/SC operands are read in.
struct TkqColourSpaceFlags {
  bool Gray = false;
  bool RGB = false;
  bool CMYK = false;
};

// One state saved by q.
class TkqGraphicalState {
 public:
  qf::GraphicsState Token = 0;
  TkqGpPen Pen;
  TkqGpBrush Brush;
  TkqGpFont Font;
  TkqGpFontFamily FontFamily;
  qf::XFormD CTM;
  TkqTextState Text;
  double FillAlpha = 1;
  double StrokeAlpha = 1;
  double LineWidth = 1;
  std::string DashText;
  TkqColourSpaceFlags FillSpace, StrokeSpace;
  bool Separation = false;
};

// One interpretation of a content stream: a page's, a form XObject's or a
// widget appearance's. It draws on the document's Graphics and keeps its own
// pen, brush, font, path and state stack.
class TkqPDFContentStreamParser {
 public:
  // The content is taken as it is (bytes of the decoded streams).
  explicit TkqPDFContentStreamParser(std::string content);
  // The same set-up without content (widget appearances load theirs later).
  static std::unique_ptr<TkqPDFContentStreamParser> CreateEmpty();
  ~TkqPDFContentStreamParser();
  TkqPDFContentStreamParser(const TkqPDFContentStreamParser&) = delete;
  TkqPDFContentStreamParser& operator=(const TkqPDFContentStreamParser&) = delete;

  void SetContent(std::string content);
  const std::string& Content() const { return content_; }

  // Runs the content on the document's Graphics. Flags: kqParsePage,
  // kqParseForm, kqParseWidget. An error of a handler ends the run and
  // travels to the caller; the document's current parser, the states the
  // content saved and the open text object are put back on every path.
  void ParseContent(TkqExProPDFDocument& document, std::uint8_t flags);

  // --- Tokens and operands
  // The next token into `token`; false at the end of the content.
  bool NextToken(std::string& token);
  void PushOperand(std::string_view token);
  // The last operand; false when the stack is empty.
  bool PopOperand(std::string& operand);
  void ClearOperands() { operandCount_ = 0; }
  int OperandCount() const { return static_cast<int>(operandCount_); }
  // Pops `count` numbers (written order into `values`). With fewer operands
  // on the stack the operator is ignored: the operands are dropped and the
  // answer is false. A non-number raises the runtime's conversion error.
  bool PopNumbers(int count, double* values);
  bool PopNumber(double& value) { return PopNumbers(1, &value); }
  bool PopInteger(int& value);

  // --- State (read by the handlers of every topic and by the tests)
  TkqExProPDFDocument* Document = nullptr;
  int PageWidth = 0, PageHeight = 0;  // rounded page box size in points
  int PageNumber = 0;
  // The world transform of the page before its first cm; made by DrawPage
  // from the /MediaBox and /Rotate.
  qf::XFormD PageTransform;
  qf::XFormD CTM;         // the world transform after set-up and after each cm
  qf::XFormD TextMatrix;  // the current text position
  bool TransformSet = false;
  bool InTextObject = false;
  qf::GraphicsState TextObjectToken = 0;
  TkqTextState Text;
  double Advance = 0;  // of the last shown run

  TkqGpPen Pen;
  TkqGpBrush Brush;
  TkqGpFont Font;
  TkqGpFontFamily FontFamily;
  TkqGpPath Path;
  double LineWidth = 1;
  std::string DashText;
  TkqColourSpaceFlags FillSpace, StrokeSpace;
  bool Separation = false;
  bool SCNSeen = false;
  bool ClipNonZeroPending = false, ClipEvenOddPending = false;
  double FillAlpha = 1, StrokeAlpha = 1;
  double Flatness = 0;
  // Path construction: the start of the subpath and the current point, in
  // canvas orientation (x, -y).
  qf::GpPointF StartPoint, CurrentPoint;
  bool SegmentSinceMove = false;

  // Widget appearances (flag kqParseWidget): the /Rect and the appearance
  // stream's /Matrix.
  double WidgetBox[4] = {};
  double FormMatrix[6] = {1, 0, 0, 1, 0, 0};
  bool HasFormMatrix = false;
  bool SymbolReplacement = false;
  // Form XObjects (flag kqParseForm): the form's /Matrix.
  double FormXObjectMatrix[6] = {1, 0, 0, 1, 0, 0};

  int StateDepth() const { return static_cast<int>(states_.size()); }

 private:
  void SetUpGraphics(std::uint8_t flags);
  void Run();
  void Dispatch(std::string_view token);
  void EndRun();

  // Graphics state and transforms (kqExProPDFDoc_Interpreter.cpp)
  qf::XFormD World() const;
  void SetWorld(const qf::XFormD& world);
  void PrependWorld(const qf::XFormD& m);
  void SaveState();
  void RestoreState();
  void BeginText();
  void EndText();
  void ConcatMatrix();
  void SetTextMatrix();
  void MoveText(bool setLeading);
  void NextLine();
  void SetHorizontalScaling();
  void SkipInlineImage();

  // Paths, painting, clipping, line style (kqExProPDFDoc_Paths.cpp)
  void MoveTo();
  void LineTo();
  void CurveTo(char kind);  // 'c', 'v' or 'y'
  void Rectangle();
  void ClosePath();
  void StrokePath(bool close);
  void FillPath(qf::GpFillMode mode);
  void FillStrokePath(qf::GpFillMode mode, bool close);
  void EndPath();
  void SetClip(bool evenOdd);
  void SetLineWidth();
  void SetLineJoin();
  void SetLineCap();
  void SetMiterLimit();
  void SetDash();
  void SetFlatness();
  void ApplyDashPattern();
  void DrawCurrentPath();
  void FillCurrentPath();

  // Colour (kqExProPDFDoc_Colour.cpp)
  void SetGray(bool stroke);
  void SetRGB(bool stroke);
  void SetCMYK(bool stroke);
  void SetColourSpace(bool stroke);
  void SetColour(bool stroke);
  void SetExtGState();
  void SetFillColour(qf::ARGB colour);
  void SetStrokeColour(qf::ARGB colour);

  // Text (kqExProPDFDoc_Text.cpp)
  void SelectFont();
  void ShowText(std::string_view op);
  // Draws the codes of one shown string from the current text position and
  // moves the position by their advances (a TJ number below kqTJRunBreak
  // starts a new run; a smaller shift of a word space enters the run as a
  // space).
  void ShowCodes(const TkqDecodedString& decoded);
  // The width of a code of the current font in thousandths of the size.
  double CodeWidth(const TkqShownCode& code) const;
  // The least TJ shift, in thousandths of the size, that stands for a word
  // space: half the font's space, or 125 when it has none.
  double WordGapShift() const;
  // One run: its characters at their baseline origins, and the point where
  // the last one's advance ends.
  void DrawRun(const std::u16string& text, const std::vector<qf::GpPointF>& positions);
  void SetCharSpacing();
  void SetWordSpacing();
  void SetTextLeading();
  void SetTextRise();
  void SetTextRenderMode();

  // XObjects (kqExProPDFDoc_Images.cpp)
  void DrawXObject();
  // Draws a picture into the unit square of the current transform, with the
  // fill alpha; a picture the drawing layer cannot load draws nothing, and
  // the answer says why (empty when it was drawn).
  // Draws the picture and lets it go as soon as the drawing layer has its
  // own pixels, so that a large image is not held twice while it is drawn.
  std::string DrawPicture(std::unique_ptr<qf::TGraphic> picture);
  // Draws the drawing layer's own image the same way.
  void DrawImage(qf::GpImage& image);

  qf::GpGraphics* Graphics() const;

  // --- The tokenizer's parts (kqExProPDFDoc_Tokenizer.cpp); each appends to
  // `token` from pos_ and moves pos_ past what it took.
  // One byte of a literal string: an escape, a line end or an ordinary byte.
  // True for an ordinary byte, which may open or close a nesting level.
  bool ReadStringByte(std::string& token);
  void ReadStringToken(std::string& token);
  void ReadTextArrayToken(std::string& token);
  void ReadDashToken(std::string& token);
  // Up to and including `last`, or to the end.
  void ReadThrough(char last, std::string& token);
  void ReadWord(std::string& token);

  // A drawing call the platform refused leaves its piece of the page
  // undrawn; the page goes on, and the failure counts against the operator
  // being run.
  void Checked(qf::GpStatus status);

  std::string content_;
  std::size_t pos_ = 0;
  std::vector<std::string> operands_;  // slots are reused: the first operandCount_ are live
  std::size_t operandCount_ = 0;
  std::vector<std::unique_ptr<TkqGraphicalState>> states_;
  int statesNotSaved_ = 0;  // q beyond the depth limit, to be matched by Q
  std::string token_;
};

// The result of loading an image XObject: its picture, a 24-bit TBitmap or a
// TJPEGImage, owned by the item. A form XObject yields none.
class TkqPDFImageItem : public qf::TObject {
 public:
  explicit TkqPDFImageItem(std::unique_ptr<qf::TGraphic> picture) : Picture(std::move(picture)) {}
  explicit TkqPDFImageItem(std::unique_ptr<qf::GpImage> kept) : Kept(std::move(kept)) {}
  std::unique_ptr<qf::TGraphic> Picture;
  // Or the picture kept as it is (1- or 8-bit samples with their colours,
  // or JPEG data), for the drawing layer to take as it is.
  std::unique_ptr<qf::GpImage> Kept;
};

// How image samples are laid out, for kqSamplesToTrueColour.
struct TkqSampleLayout {
  int Width = 0, Height = 0;
  // Components of each sample: 1 gray, 3 RGB, 4 CMYK (turned into RGB as the
  // k operator does); 1 for the indices of a palette.
  int Components = 1;
  int Bits = 8;  // 1, 8 or 16 (the high byte is used)
  // Rows start on a byte, as the stream filters give them; clear: one
  // continuous bit stream, a new row after every Width pixels (Group 4 output).
  bool PaddedRows = true;
  // One-component tints: 1 is full ink, shown dark.
  bool Inverted = false;
  // Indexed images: each sample is an index into these RGB entries, clamped
  // to the last one.
  const std::vector<std::array<std::uint8_t, 3>>* Palette = nullptr;
  // The most pixels the bitmap needs across and down (0: no limit). A
  // picture with more is averaged down to them on the way to 24 bits.
  int MaxWidth = 0, MaxHeight = 0;
};

// Bytes of one row of the layout's samples, as the stream filters give them.
std::size_t kqSampleRowBytes(const TkqSampleLayout& layout);

// The samples as a 24-bit DIB of Width x Height pixels (or of MaxWidth x
// MaxHeight, each area of samples averaged), read a row at a time from
// `rows` (of kqSampleRowBytes each). A 1-bit sample that is set is white.
// Rows the data does not reach are white; false when the data holds not even
// one row, or the layout is not one of the above.
bool kqSamplesToTrueColour(TkqSampleRows& rows, const TkqSampleLayout& layout, qf::Dib& dib);
// The same from samples in memory, as a bitmap; nil where the above is false.
std::unique_ptr<qf::TBitmap> kqSamplesToBitmap(std::string_view samples, const TkqSampleLayout& layout);

// The same picture kept at its depth in `dib`: one-component and palette
// samples as an 8-bit DIB (1-bit for 1-bit samples and palettes of two
// entries or fewer) with its colour table, rows past the data white. False,
// leaving them to 24 bits, for colour samples, a picture that must be
// averaged down, or rows past the data when its colour table has no room for
// white (rows have then been read: a 24-bit picture needs new ones).
bool kqSamplesToDib(TkqSampleRows& rows, const TkqSampleLayout& layout, qf::Dib& dib);
bool kqSamplesToDib(std::string_view samples, const TkqSampleLayout& layout, qf::Dib& dib);

// Highlighted rectangles (published with the component; not drawn).
class TkqHighlightRect {
 public:
  qf::TColor Color = 0xFFFFFF;
  double Rect[4] = {};
  bool Flag = false;
};

// The argument of OnRenderText.
class TkqTextInfo {
 public:
  virtual ~TkqTextInfo() = default;
};

using TkqOnRenderTextEvent = std::function<void(qf::TObject* sender, TkqTextInfo* textInfo, qf::TFontStyles& fontStyle,
                                                std::u16string& text, qf::TColor& textColor)>;

class TkqExProPDFDocument : public TkqExPDFDocument {
 public:
  explicit TkqExProPDFDocument(qf::TComponent* owner);
  ~TkqExProPDFDocument() override;
  // What the base frees, and the font data read from the document.
  void ClearDocument() override;

  // Draws page `pageNo` (from 1) onto `canvas`. Raises EInvalidPageError for
  // a page that is not there, and whatever a handler raises; the page's
  // Graphics, parser, fonts and temporary font files are gone on every path.
  // The two further arguments are not used for drawing.
  void RenderPage(int pageNo, qf::TCanvas& canvas, int reserved1 = 0, int reserved2 = 0);
  void DrawPage(int pageNo, int rotation);
  // What the page last drawn could not use; RenderPage starts it at zero.
  TkqFailureCount PageFailures;
  // Pictures reach the page's metafile as they are where they can (see
  // kqKeepPictures).
  bool KeepPictures = kqKeepPictures;
  // Counts one failure of `kind` on the page being drawn and fires OnWarning
  // with `what`, which names the object number or the operator.
  void NoteFailure(int TkqFailureCount::*kind, const std::string& what);
  // The same, counted and told once a page whatever the number of times it
  // is met: the failure of one stream that several fonts name.
  void NoteFailureOnce(int TkqFailureCount::*kind, const std::string& what);
  // Counts one operator (or, with `form`, one form drawn) against the page's
  // budget; false once the budget is spent, when the page ends where it is
  // (told once through OnWarning).
  bool SpendPageWork(bool form = false);
  // Set when the page being drawn ran out of its budget.
  bool PageCut() const { return pageCut_; }
  // A string shown only up to kqMaxShownCodes (told once a page).
  void NoteTextCut();
  // Counts the bytes a picture takes in the page's metafile; false once the
  // page's pictures would pass kqMaxPagePictureBytes, when no more pictures
  // are drawn on it (told once through OnWarning).
  bool SpendPagePictures(std::uint64_t bytes);
  // Counts a run of `codes` characters against the page's text
  // (kqMaxPageTextRuns, kqMaxPageTextCodes); false once either is spent,
  // when no more text is drawn on the page (told once through OnWarning).
  bool SpendPageText(std::size_t codes);
  // The page's content: its /Contents stream decoded, or the streams of a
  // /Contents array decoded and joined, each followed by CR LF.
  std::string GetPageContent(int pageNo);

  // --- Resources of the page being drawn
  // The page dictionary; nil for a page number outside the document.
  TkqPDFDictObject* PageDict(int pageNo) const;
  // The direct object `obj` leads to through the store; nil when missing.
  TkqPDFObject* Deref(TkqPDFObject* obj) const;
  TkqPDFDictObject* DerefDict(TkqPDFObject* obj) const;
  // The page's /Resources entry `category` (such as "/ExtGState"), as a
  // dictionary; nil when there is none.
  TkqPDFDictObject* PageResourceCategory(int pageNo, std::string_view category) const;
  // --- Resources of the content being run
  // The page's /Resources sit at the bottom of the stack; a form XObject or a
  // widget appearance being drawn pushes its own on top while it runs. Names
  // are looked up from the top down, so that a form's /F1 is the form's font
  // even when the page has an /F1 too, and a name only an enclosing content
  // has is still found.
  void PushResources(TkqPDFDictObject* resources);
  void PopResources();
  int ResourceDepth() const { return static_cast<int>(ResourceStack.size()); }
  // The innermost resource dictionary; nil when none is pushed.
  TkqPDFDictObject* CurrentResources() const;
  // The object `name` (with its slash) of `category` (such as "/Font"),
  // dereferenced, from the innermost holder that names it; nil when none
  // does. `holder`, when given, receives the resource dictionary it came
  // from (records kept per resource dictionary are keyed on it).
  TkqPDFObject* FindResource(std::string_view category, std::string_view name,
                             const TkqPDFDictObject** holder = nullptr) const;
  // The family a named colour space resolves to: "DeviceRGB", "DeviceGray",
  // "DeviceCMYK" or empty; `name` with its slash, looked up in the resources
  // of the content being run (FindResource), so that a form's own spaces are
  // found; the page number is kept for callers. Sets the current parser's
  // separation flag for a /Separation space.
  std::string LoadColorSpace(const std::string& name, int pageNo);

  // --- XObjects (kqExProPDFDoc_Images.cpp)
  // The XObject `name` (with its slash) of the content being run: the
  // innermost resources whose /XObject names it win. When none does, the
  // /Resources of the XObjects those dictionaries list are searched too,
  // each resource dictionary once and no deeper than the form nesting limit.
  // Nil when nothing is found.
  TkqPDFObject* FindXObject(std::string_view name) const;
  // Loads an XObject. An image gives its picture; nil when the image cannot
  // be drawn (a kind, filter or size not supported, or data that does not
  // decode). A form is drawn here, through a nested parser in its own
  // resources, and gives nil; a form already being drawn, or one nested
  // deeper than the limit, is not drawn. An image is given at most
  // `maxWidth` x `maxHeight` pixels (0: as many as it has).
  std::unique_ptr<TkqPDFImageItem> LoadXObject(TkqPDFObject* xobject, int maxWidth = 0, int maxHeight = 0);
  // How deep the content being run is nested in forms (and appearance
  // streams, when their drawing pushes them too): the XObjects being drawn.
  int FormDepth() const { return static_cast<int>(XObjectStack.size()); }

  // --- Fonts (kqExProPDFDoc_Fonts.cpp)
  // Reads the fonts of a /Font dictionary into the page font list (each
  // font dictionary once, however many resource dictionaries name it).
  void LoadPageFonts(const TkqPDFDictObject* fonts);
  // The record of the font `name` (with its slash) of the content being
  // run: its own resources first, then the enclosing ones (loaded when
  // first met); nil when none names it.
  TkqPageFont* FindFont(std::string_view name);
  // The record of a font dictionary, read when first met; nil for an object
  // that is not a font dictionary.
  TkqPageFont* FontOfDict(const TkqPDFDictObject* dict, std::string_view resourceName);
  // Makes the font's decoding data (encoding, /Differences, /ToUnicode,
  // character collection) unless it is made already.
  void LoadFontEncoding(TkqPageFont& font);
  // The family that draws the font: an installed family whose name without
  // blanks is the base-font name, or the family the fixed table gives it;
  // empty when neither has one (the caller's stand-in draws it). Sets the
  // font's installed flag and mapped subtype.
  std::u16string MapBaseFontName(TkqPageFont& font);
  // Frees the page's font records.
  void ClearPageFonts();
  // Uninstalls the fonts installed for the page and deletes their files.
  void RemoveTemporaryFonts();

  // --- Form-field widgets (kqExProPDFDoc_Widgets.cpp)
  // Draws the widgets of the page's /Annots on top of its content: through
  // their normal appearance stream, or, for a field of the parsed field list
  // without one, its value drawn directly. A widget that cannot be drawn is
  // left out and the next one drawn.
  void DrawFormFields(int pageNo);
  // The /FT of the nearest ancestor of `field` along /Parent (the field
  // itself not included); nil when none has one. The walk stops at the tree
  // depth limit and at an ancestor met before.
  const TkqPDFNameObject* FindInheritedFieldType(const TkqPDFDictObject* field) const;

  // --- State
  qf::HDC CanvasHandle = nullptr;
  TkqPDFContentStreamParser* CurrentParser = nullptr;
  // Paths of the font files installed for the page; nil until one is.
  std::unique_ptr<qf::TStringList> TemporaryFonts;
  // Embedded font programs installed for the page from memory.
  std::vector<qf::HANDLE> TemporaryFontHandles;
  TkqOnRenderTextEvent OnRenderText;
  bool CustomRenderText = false;
  TkqPDFFontList PageFonts;
  // The document's font programs and CMaps, read once (kqFontDataCache.h).
  TkqFontDataCache FontData;
  std::uint8_t EncodingKind = 0;           // 0 WinAnsi, 1 MacRoman, 2 PDFDoc, 3 Standard
  TkqPDFObject* CurrentXObject = nullptr;  // borrowed: the XObject being drawn
  // Borrowed: the XObjects being drawn, innermost last (CurrentXObject is
  // the top). A form met again on this stack is not drawn again.
  std::vector<TkqPDFObject*> XObjectStack;
  qf::GpGraphics* Graphics = nullptr;  // made by RenderPage, deleted before it returns
  std::vector<std::unique_ptr<TkqHighlightRect>> HighlightList;
  // The start transform of the page being drawn (see kqPageStartTransform).
  qf::XFormD PageTransform;
  // Borrowed resource dictionaries, innermost last (see PushResources).
  std::vector<TkqPDFDictObject*> ResourceStack;

 private:
  std::unique_ptr<TkqPDFImageItem> DrawFormXObject(TkqPDFStreamObject& form);
  std::unique_ptr<TkqPDFImageItem> LoadImageXObject(const TkqPDFStreamObject& image, int maxWidth, int maxHeight);
  void DeleteGraphics();
  void InstallEmbeddedTrueType(TkqPageFont& font, const TkqPDFDictObject& descriptor);
  // The installed family whose name without blanks is `name`; nil when none.
  const std::u16string* InstalledFamily(const std::string& name);
  qf::ULONG_PTR gdiplusToken_ = 0;
  std::unordered_map<const TkqPDFDictObject*, TkqPageFont*> fontsByDict_;
  // Installed families by their names without blanks; rebuilt when the
  // fonts installed for the page change.
  std::unordered_map<std::string, std::u16string> familiesByName_;
  bool familiesValid_ = false;
  // The work the page being drawn has cost (kqMaxPageOperators, kqMaxPageFormDraws).
  std::uint64_t pageOperators_ = 0;
  int pageFormDraws_ = 0;
  bool pageCut_ = false;
  bool pageTextCut_ = false;
  std::unordered_set<std::string> failuresTold_;  // NoteFailureOnce's, on the page being drawn
  std::uint64_t pagePictureBytes_ = 0;
  bool pagePicturesCut_ = false;
  std::uint64_t pageTextRuns_ = 0, pageTextCodes_ = 0;
  bool pageTextSpent_ = false;
};

// Keeps a resource dictionary on the document's stack for the life of the
// scope, so that every path out of a nested content pops what it pushed.
class TkqResourceScope {
 public:
  TkqResourceScope(TkqExProPDFDocument& document, TkqPDFDictObject* resources) : document_(document) {
    document_.PushResources(resources);
  }
  ~TkqResourceScope() { document_.PopResources(); }
  TkqResourceScope(const TkqResourceScope&) = delete;
  TkqResourceScope& operator=(const TkqResourceScope&) = delete;

 private:
  TkqExProPDFDocument& document_;
};

// Keeps an XObject (a form, an image, a widget's appearance stream) on the
// document's stack of XObjects being drawn for the life of the scope: forms
// nest no deeper than the limit, and one already being drawn is not drawn
// again inside itself.
class TkqXObjectScope {
 public:
  TkqXObjectScope(TkqExProPDFDocument& document, TkqPDFObject* xobject) : document_(document) {
    document_.XObjectStack.push_back(xobject);
    document_.CurrentXObject = xobject;
  }
  ~TkqXObjectScope() {
    document_.XObjectStack.pop_back();
    document_.CurrentXObject = document_.XObjectStack.empty() ? nullptr : document_.XObjectStack.back();
  }
  TkqXObjectScope(const TkqXObjectScope&) = delete;
  TkqXObjectScope& operator=(const TkqXObjectScope&) = delete;

 private:
  TkqExProPDFDocument& document_;
};
