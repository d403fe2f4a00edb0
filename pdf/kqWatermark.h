#pragma once
// Watermark templates: a text with its font, position, rotation and drawing
// options that ApplyWatermark stamps onto pages, and the processor that
// makes one content stream per kind of page and shares it between pages
// where the stream would be the same.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFFont.h"
#include "platform/vcl/Graphics.h"

class TkqWatermarkTemplate {
 public:
  virtual ~TkqWatermarkTemplate() = default;
};

// What a template's content needs of the page it is drawn on.
struct TkqWatermarkPlacement {
  // The font whose codes the text is written in: for a composite font the
  // output font of the resource (it records the glyphs shown), else any
  // font of the same face. Its widths measure the text.
  TkqPDFFont* Font = nullptr;
  bool Composite = false;
  std::string FontResource;   // "/QMBFnt..."
  std::string StateResource;  // "" without a graphics state
  double X = 0, Y = 0;        // the first baseline, in the page's user space
  double Angle = 0;           // degrees, counterclockwise in user space
};

// A box of a stamp's content around the start of its first baseline, before
// it is turned: points, x to the right and y up.
struct TkqStampBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
};

// The box around all `boxes` turned by `angle` degrees counterclockwise
// about the first baseline's start; an empty box for none.
TkqStampBox kqTurnedBox(const std::vector<TkqStampBox>& boxes, double angle);

class TkqCustomWatermarkTemplate : public TkqWatermarkTemplate {
 public:
  // The content stream text for `text` (placeholders already filled).
  virtual std::string ContentText(const std::u16string& text, const TkqWatermarkPlacement& placement) const = 0;
  // The boxes of what ContentText draws, one for each line of text (the
  // placement's position and angle aside).
  virtual std::vector<TkqStampBox> LineBoxes(const std::u16string& text,
                                             const TkqWatermarkPlacement& placement) const = 0;
  // The text whose placeholders are filled page by page.
  virtual std::u16string TemplateText() const = 0;
  // The font the stamp is written with; nil for a template without text.
  virtual const qf::TFont* TemplateFont() const = 0;
  // Percent, 100 opaque.
  virtual int TemplateOpacity() const { return 100; }

  int Angle = 0;
  bool Overlay = false;
  std::uint8_t HorizontalPosition = 0;  // 0 left, 1 centre, 2 right, 3 at X
  std::uint8_t VerticalPosition = 0;    // 0 top, 1 centre, 2 bottom, 3 at Y
  double X = 0, Y = 0;                  // in the document's measurement unit
};

class TkqTextWatermarkTemplate : public TkqCustomWatermarkTemplate {
 public:
  TkqTextWatermarkTemplate();

  std::string ContentText(const std::u16string& text, const TkqWatermarkPlacement& placement) const override;
  // Each line from its start to its width and from its descent to its
  // ascent, one font size below the line before.
  std::vector<TkqStampBox> LineBoxes(const std::u16string& text, const TkqWatermarkPlacement& placement) const override;
  std::u16string TemplateText() const override { return Text; }
  const qf::TFont* TemplateFont() const override { return &font_; }
  int TemplateOpacity() const override { return Opacity; }

  const qf::TFont& Font() const { return font_; }
  qf::TFont& Font() { return font_; }
  void SetFont(const qf::TFont& font) { font_.Assign(&font); }

  std::u16string Text;
  qf::TColor StrokeColor = qf::clBlack;
  std::uint8_t Alignment = 0;  // 0 lines follow with T*, 1 each line placed with Td
  std::uint8_t RenderMode = 0;
  std::uint8_t Option1 = 0, Option2 = 0;  // kept; nothing reads them
  int Opacity = 100;

 private:
  qf::TFont font_;
};

// The width of `text` in points at `size`: the widths of its characters
// (glyph widths for a composite font, else the widths of codes 32..255).
double kqWatermarkTextWidth(const TkqPDFFont& font, bool composite, const std::u16string& text, double size);
// The extra spacing per character that stretches a line of `textWidth` to
// `availableWidth`; 0 when there is nothing to spread or no character to
// spread it over.
double kqJustifySpacing(double availableWidth, double textWidth, std::size_t characters);
// The lines of `text` (split at line feeds) each as a string operand: bytes
// of code page 1252 escaped in parentheses, or for a composite font the
// glyph codes in angle brackets (recorded as shown by `font`).
std::vector<std::string> kqEscapeTextLines(TkqPDFFont& font, bool composite, const std::u16string& text,
                                           std::vector<std::u16string>* lines = nullptr);

// What decides whether a content stream made for one page serves another:
// the box, the rotation and the resource names the stream uses.
struct TkqStampKey {
  TkqPageRect Box;
  int Rotation = 0;
  std::string FontResource, StateResource;
};

class TkqWatermarkProcessor {
 public:
  TkqWatermarkProcessor(TkqCustomPDFDocument* Document, bool Overlay, TkqCustomWatermarkTemplate* Template);

  // The point of the rectangle (points) at the template's sides: an edge or
  // the centre, or the custom position.
  void ComputePosition(const TkqPageRect& Rect, double& X, double& Y) const;
  // The start of the first baseline that puts the block of `Lines`, turned
  // by the template's angle, inside the rectangle at the template's sides:
  // the left edge of the box around it at the left, its right edge at the
  // right, its centre at the centre, its top at the top, its bottom at the
  // bottom. A custom X or Y is the first baseline's start itself. Before the
  // page's rotation.
  void PlaceBlock(const TkqPageRect& Rect, const std::vector<TkqStampBox>& Lines, double& X, double& Y) const;
  // A new content stream holding `text`, remembered under `key`.
  TkqPDFIndirectObject* CreateContentStream(const std::string& text, const TkqStampKey& key);
  // The stream made for an equal key (boxes compared exactly); -1 when none.
  int FindPageRect(const TkqStampKey& key) const;
  const TkqPDFIndirectReference& GetContentRef(int Index) const;

  TkqCustomPDFDocument* Document;
  TkqCustomWatermarkTemplate* Template;
  bool Overlay;

 private:
  std::vector<TkqStampKey> pageRects_;
  std::vector<std::unique_ptr<TkqPDFIndirectReference>> contentRefs_;
};
