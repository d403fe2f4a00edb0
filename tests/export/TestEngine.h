/*
 * A document engine for tests that replaces the output hooks of TkqCustomDocumentEngine with
 * recorders. Lifecycle events, render begin/end calls and processed metafile pages go into Log,
 * while text items, pictures and, on request, lines land in their own vectors. Files named in
 * FilesToWrite are opened in RenderBeginDoc and held in streams_ until RenderEndDoc writes a small
 * RTF group into each and releases them, so a test fills FilesToWrite before BeginDoc. The
 * using-declarations make protected base members reachable from tests.
 */
#pragma once
// An engine for the tests: it logs its events and output hooks, writes the
// output files it is told to, and keeps what reaches the picture hook.
#include <memory>
#include <string>
#include <vector>

#include "export/kqCstDocEng.h"
#include "platform/gdi/Gdi.h"

namespace testengine {

class TestEngine : public TkqCustomDocumentEngine {
 public:
  explicit TestEngine(qf::TComponent* owner = nullptr) : TkqCustomDocumentEngine(owner) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
  }

  std::vector<std::string> Log;

  // Logs the eight lifecycle events (with the page number for page events).
  void LogEvents() {
    // Page handlers read the page number when the event fires, giving entries such as
    // "AfterBeginPage 2". Each handler keeps the name pointer, which works because every name here
    // is a string literal.
    auto page = [this](const char* name) {
      return
          [this, name](TkqCustomDocumentEngine* e) { Log.push_back(name + (" " + std::to_string(e->CurrentPage()))); };
    };
    auto doc = [this](const char* name) { return [this, name](TkqCustomDocumentEngine*) { Log.push_back(name); }; };
    OnBeforeBeginDoc = doc("BeforeBeginDoc");
    OnAfterBeginDoc = doc("AfterBeginDoc");
    OnBeforeEndDoc = doc("BeforeEndDoc");
    OnAfterEndDoc = doc("AfterEndDoc");
    OnBeforeBeginPage = page("BeforeBeginPage");
    OnAfterBeginPage = page("AfterBeginPage");
    OnBeforeEndPage = page("BeforeEndPage");
    OnAfterEndPage = page("AfterEndPage");
  }

  // Output files RenderBeginDoc creates, in order.
  std::vector<std::string> FilesToWrite;
  // When set, RenderEndDoc logs and then throws, so tests see how the engine handles a failing end
  // of document.
  bool FailEndDoc = false;
  // What MetafileToItems saw: the page and the metafile's recorded bounds.
  struct Processed {
    int page;
    qf::RECTL bounds;  // device pixels
    qf::RECTL frame;   // 0.01 mm
  };
  std::vector<Processed> ProcessedPages;
  // Made for each processed page: a picture of its own (not a resource).
  bool MakePagePictures = false;
  struct Picture {
    int width, height;
    double x, y;
  };
  std::vector<Picture> Pictures;
  struct Text {
    std::u16string text;
    double x, y;
  };
  std::vector<Text> Texts;
  struct Line {
    double x1, y1, x2, y2;
  };
  std::vector<Line> Lines;
  // RenderLine and RenderRectangle record instead of drawing.
  bool InterceptShapes = false;
  // Independent copies of each bitmap that reached RenderGraphic, owned here rather than by the
  // caller of the hook.
  std::vector<std::unique_ptr<qf::TBitmap>> KeptBitmaps;

  using TkqCustomDocumentEngine::capabilities_;
  using TkqCustomDocumentEngine::CreateOutputFile;
  using TkqCustomDocumentEngine::GetTextSize;
  using TkqCustomDocumentEngine::LineHeight;
  using TkqCustomDocumentEngine::RenderItems;
  using TkqCustomDocumentEngine::RenderParagraphItem;
  using TkqCustomDocumentEngine::RenderPolyPolygonItem;
  using TkqCustomDocumentEngine::RenderShapeItem;
  using TkqCustomDocumentEngine::RenderTableItem;
  using TkqCustomDocumentEngine::RenderTextBoxItem;
  using TkqCustomDocumentEngine::SeparateTextLists;
  using TkqCustomDocumentEngine::SortTextItems;

  // The base renders first; the text and position recorded are those the item holds after that.
  void RenderTextItem(TkqTextItem& item) override {
    TkqCustomDocumentEngine::RenderTextItem(item);
    Texts.push_back({item.Text(), item.X, item.Y});
  }

 protected:
  // Logs the page count known at this point, then creates each requested file through the base's
  // CreateOutputFile and registers its name in OutputFiles. The stream stays open in streams_
  // until RenderEndDoc.
  void RenderBeginDoc() override {
    Log.push_back("RenderBeginDoc pages=" + std::to_string(PageCount()));
    for (const std::string& name : FilesToWrite) {
      streams_.push_back(CreateOutputFile(name));
      OutputFiles()->Add(name);
    }
  }
  void RenderEndDoc() override {
    Log.push_back("RenderEndDoc");
    // Throws before anything is written, so the files stay empty and their streams remain held by
    // streams_.
    if (FailEndDoc) throw qf::Exception("the disk is full");
    // Every file gets the same seven bytes: a minimal RTF group.
    for (auto& stream : streams_) stream->WriteBuffer("{\\rtf1}", 7);
    streams_.clear();
  }
  void RenderBeginPage() override { Log.push_back("RenderBeginPage " + std::to_string(CurrentPage())); }
  void RenderEndPage() override { Log.push_back("RenderEndPage " + std::to_string(CurrentPage())); }
  // Reads only the metafile's header and never turns its records into items, so the page holds an
  // item only when MakePagePictures adds one.
  void MetafileToItems(qf::TMetafile& metafile, double, double) override {
    qf::ENHMETAHEADER header{};
    qf::GetEnhMetaFileHeader(metafile.Handle(), sizeof header, &header);
    ProcessedPages.push_back({CurrentPage(), header.rclBounds, header.rclFrame});
    Log.push_back("Process " + std::to_string(CurrentPage()));
    if (MakePagePictures) {
      auto bitmap = std::make_unique<qf::TBitmap>();
      bitmap->SetSize(200, 200);
      // A 200 by 200 image item at the page origin refers to its bitmap by the index the image
      // list returns on taking the bitmap.
      auto item = std::make_unique<TkqImageItem>(TkqFloatRect{0, 0, 200, 200});
      item->ImageIndex = ImageList()->Add(std::move(bitmap));
      CurrentItems()->Add(std::move(item));
    }
  }
  // Records each graphic instead of drawing it. Only bitmaps are copied; other graphic kinds are
  // recorded by size and place alone.
  void RenderGraphic(qf::TGraphic& graphic, double x, double y) override {
    Pictures.push_back({graphic.Width(), graphic.Height(), x, y});
    if (auto* bitmap = dynamic_cast<qf::TBitmap*>(&graphic)) {
      KeptBitmaps.push_back(std::make_unique<qf::TBitmap>());
      KeptBitmaps.back()->Assign(bitmap);
    }
  }
  void RenderLine(qf::TPen& pen, double x1, double y1, double x2, double y2) override {
    // Without InterceptShapes the base draws as usual. With it, lines are only recorded and
    // rectangles only logged.
    if (!InterceptShapes) return TkqCustomDocumentEngine::RenderLine(pen, x1, y1, x2, y2);
    Lines.push_back({x1, y1, x2, y2});
  }
  void RenderRectangle(qf::TPen& pen, qf::TBrush* brush, double x1, double y1, double x2, double y2) override {
    if (!InterceptShapes) return TkqCustomDocumentEngine::RenderRectangle(pen, brush, x1, y1, x2, y2);
    Log.push_back("Rectangle");
  }

 private:
  // One open stream per FilesToWrite entry, alive from RenderBeginDoc to RenderEndDoc.
  std::vector<std::unique_ptr<qf::TFileStream>> streams_;
};

}  // namespace testengine
