// The rendering document: lifecycle, the render entry, the page's content
// and resources, and the clean-up after a page.
#include "render/kqExProPDFDoc.h"

#include <cmath>
#include <utility>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "platform/fonts/FontService.h"
#include "platform/kernel/Files.h"
#include "platform/rtl/Format.h"
#include "render/kqRenderConsts.h"

// --- Clones of the drawing objects, owned

TkqGpPen ClonePen(const qf::GpPen* pen) {
  qf::GpPen* clone = nullptr;
  if (pen) qf::GdipClonePen(pen, &clone);
  return TkqGpPen(clone);
}

TkqGpBrush CloneBrush(const qf::GpBrush* brush) {
  qf::GpBrush* clone = nullptr;
  if (brush) qf::GdipCloneBrush(brush, &clone);
  return TkqGpBrush(clone);
}

TkqGpFont CloneFont(const qf::GpFont* font) {
  qf::GpFont* clone = nullptr;
  if (font) qf::GdipCloneFont(font, &clone);
  return TkqGpFont(clone);
}

TkqGpFontFamily CloneFontFamily(const qf::GpFontFamily* family) {
  qf::GpFontFamily* clone = nullptr;
  if (family) qf::GdipCloneFontFamily(family, &clone);
  return TkqGpFontFamily(clone);
}

// --- The page's start transform

int kqRoundedPageLength(double length) {
  if (!std::isfinite(length)) return 0;
  return static_cast<int>(std::nearbyint(std::fmin(std::fabs(length), 2147483647.0)));
}

qf::XFormD kqPageStartTransform(double x1, double y1, double x2, double y2, int rotation) {
  const double left = std::fmin(x1, x2), bottom = std::fmin(y1, y2);
  const double width = std::fabs(x2 - x1), height = std::fabs(y2 - y1);
  // The box moved to the origin with y turned downwards ...
  const qf::XFormD toTopLeft(1, 0, 0, -1, -left, height + bottom);
  // ... then turned clockwise as a viewer shows it.
  int turn = ((rotation % 360) + 360) % 360;
  turn -= turn % 90;
  qf::XFormD turned;
  switch (turn) {
    case 90: turned = qf::XFormD(0, 1, -1, 0, height, 0); break;
    case 180: turned = qf::XFormD(-1, 0, 0, -1, width, height); break;
    case 270: turned = qf::XFormD(0, -1, 1, 0, 0, width); break;
    default: break;
  }
  // Content coordinates arrive as (x, -y): undo that first.
  return qf::XFormD(1, 0, 0, -1, 0, 0).Then(toTopLeft).Then(turned);
}

// --- Lifecycle

TkqExProPDFDocument::TkqExProPDFDocument(qf::TComponent* owner) : TkqExPDFDocument(owner) {
  qf::GdiplusStartupInput input;
  if (qf::GdiplusStartup(&gdiplusToken_, &input, nullptr) != qf::Ok) gdiplusToken_ = 0;
  HighlightList.push_back(std::make_unique<TkqHighlightRect>());
}

TkqExProPDFDocument::~TkqExProPDFDocument() {
  // What an aborted page may have left (fonts, font files, the Graphics)
  // goes with the component.
  ClearPageFonts();
  RemoveTemporaryFonts();
  HighlightList.clear();
  DeleteGraphics();
  if (gdiplusToken_ != 0) qf::GdiplusShutdown(gdiplusToken_);
}

void TkqExProPDFDocument::ClearDocument() {
  // The cache is keyed by the objects the base frees.
  FontData.Clear();
  TkqExPDFDocument::ClearDocument();
}

void TkqExProPDFDocument::DeleteGraphics() {
  if (Graphics != nullptr) {
    qf::GpGraphics* graphics = Graphics;
    Graphics = nullptr;
    qf::GdipDeleteGraphics(graphics);
  }
  CanvasHandle = nullptr;
}

// --- Render entry

void TkqExProPDFDocument::RenderPage(int pageNo, qf::TCanvas& canvas, int, int) {
  const int rotation = GetPageRotation(pageNo);  // also refuses a page that is not there
  DeleteGraphics();
  CanvasHandle = canvas.Handle();
  PageFailures = TkqFailureCount{};
  failuresTold_.clear();
  qf::GdipCreateFromHDC(CanvasHandle, &Graphics);
  // The caller's canvas outlives the call; nothing after the page uses the
  // Graphics, which gives the canvas back as it came.
  struct GraphicsGuard {
    TkqExProPDFDocument& document;
    ~GraphicsGuard() { document.DeleteGraphics(); }
  } guard{*this};
  DrawPage(pageNo, rotation);
}

bool TkqExProPDFDocument::SpendPageWork(bool form) {
  if (pageCut_) return false;
  if (form ? ++pageFormDraws_ <= kqMaxPageFormDraws : ++pageOperators_ <= kqMaxPageOperators) return true;
  pageCut_ = true;
  Warning(form ? "Page drawn in part: more than " + std::to_string(kqMaxPageFormDraws) + " forms"
               : "Page drawn in part: more than " + std::to_string(kqMaxPageOperators) + " operators");
  return false;
}

bool TkqExProPDFDocument::SpendPagePictures(std::uint64_t bytes) {
  if (!pagePicturesCut_ && (pagePictureBytes_ += bytes) <= kqMaxPagePictureBytes) return true;
  if (!pagePicturesCut_)
    Warning("Pictures drawn in part: more than " + std::to_string(kqMaxPagePictureBytes >> 20) +
            " MiB of pictures on the page");
  pagePicturesCut_ = true;
  return false;
}

bool TkqExProPDFDocument::SpendPageText(std::size_t codes) {
  if (!pageTextSpent_ && ++pageTextRuns_ <= kqMaxPageTextRuns && (pageTextCodes_ += codes) <= kqMaxPageTextCodes)
    return true;
  if (!pageTextSpent_)
    Warning("Text drawn in part: more than " + std::to_string(kqMaxPageTextRuns) + " strings or " +
            std::to_string(kqMaxPageTextCodes) + " characters on the page");
  pageTextSpent_ = true;
  return false;
}

void TkqExProPDFDocument::NoteTextCut() {
  if (pageTextCut_) return;
  pageTextCut_ = true;
  Warning("Text drawn in part: a string of more than " + std::to_string(kqMaxShownCodes) + " characters");
}

void TkqExProPDFDocument::NoteFailure(int TkqFailureCount::*kind, const std::string& what) {
  ++(PageFailures.*kind);
  Warning(what);
}

void TkqExProPDFDocument::NoteFailureOnce(int TkqFailureCount::*kind, const std::string& what) {
  if (failuresTold_.insert(what).second) NoteFailure(kind, what);
}

void TkqExProPDFDocument::DrawPage(int pageNo, int rotation) {
  // Whatever the page leaves (its parser, font records and installed font
  // files) is gone when it ends, also when a handler fails: a page that
  // fails leaves nothing of itself to the next.
  struct PageGuard {
    TkqExProPDFDocument& document;
    ~PageGuard() {
      document.ClearPageFonts();
      document.RemoveTemporaryFonts();
    }
  } guard{*this};
  pageOperators_ = 0;
  pageFormDraws_ = 0;
  pageCut_ = false;
  pageTextCut_ = false;
  pagePictureBytes_ = 0;
  pagePicturesCut_ = false;
  pageTextRuns_ = 0;
  pageTextCodes_ = 0;
  pageTextSpent_ = false;

  auto parser = std::make_unique<TkqPDFContentStreamParser>(GetPageContent(pageNo));
  const TkqPageRect box = GetPageMediaBox(muPoints, pageNo);
  parser->PageWidth = kqRoundedPageLength(box.Left - box.Right);
  parser->PageHeight = kqRoundedPageLength(box.Bottom - box.Top);
  parser->PageNumber = pageNo;
  PageTransform = kqPageStartTransform(box.Left, box.Bottom, box.Right, box.Top, rotation);
  parser->PageTransform = PageTransform;
  const TkqPDFDictObject* page = PageDict(pageNo);
  const TkqResourceScope resources(*this, page ? DerefDict(page->GetValueByName("/Resources")) : nullptr);
  parser->ParseContent(*this, kqParsePage);
  parser.reset();
  if (AcroFields && AcroFields->Count() > 0) DrawFormFields(pageNo);
}

// --- Page content

namespace {

void AppendDecoded(std::string& content, const TkqPDFStreamObject& stream, const TkqExProPDFDocument& document,
                   bool lineEnd) {
  // No stage may decode past the page's limit: the work stops there. A
  // stream refused once (several pages may name it) is refused at once.
  std::unique_ptr<qf::TMemoryStream> decoded;
  try {
    decoded = DecodeStream(stream, document.ObjectStore.get(), static_cast<std::int64_t>(kqMaxPageContentSize));
  } catch (qf::Exception& e) {
    e.SetMessage("Page content" + document.ObjectNumberText(&stream) + ": " + e.Message());
    throw;
  }
  const auto size = static_cast<std::size_t>(decoded->Size());
  if (size > kqMaxPageContentSize - content.size() || (lineEnd && size + 2 > kqMaxPageContentSize - content.size())) {
    throw EDecodedStreamTooLarge("Page content: " +
                                 qf::Format(SkqDecodedStreamTooLarge, {static_cast<int>(kqMaxPageContentSize >> 20)}));
  }
  content.append(reinterpret_cast<const char*>(decoded->Memory()), size);
  if (lineEnd) content += "\r\n";
}

}  // namespace

std::string TkqExProPDFDocument::GetPageContent(int pageNo) {
  std::string content;
  const TkqPDFDictObject* page = PageDict(pageNo);
  if (page == nullptr) return content;
  TkqPDFObject* contents = Deref(page->GetValueByName("/Contents"));
  if (contents == nullptr) return content;
  if (const auto* stream = dynamic_cast<const TkqPDFStreamObject*>(contents)) {
    AppendDecoded(content, *stream, *this, false);
  } else if (const auto* array = dynamic_cast<const TkqPDFArrayObject*>(contents)) {
    // Each stream ends with a line end, so that no token runs from one
    // stream into the next.
    for (int i = 0; i < array->GetCount(); ++i) {
      if (const auto* part = dynamic_cast<const TkqPDFStreamObject*>(Deref(array->GetItem(i)))) {
        AppendDecoded(content, *part, *this, true);
      }
    }
  }
  return content;
}

// --- Resources

TkqPDFDictObject* TkqExProPDFDocument::PageDict(int pageNo) const {
  if (pageNo < 1 || pageNo > PageCount()) return nullptr;
  return dynamic_cast<TkqPDFDictObject*>(Pages[pageNo - 1]->Obj());
}

TkqPDFObject* TkqExProPDFDocument::Deref(TkqPDFObject* obj) const {
  return ObjectStore ? ObjectStore->Dereference(obj) : nullptr;
}

TkqPDFDictObject* TkqExProPDFDocument::DerefDict(TkqPDFObject* obj) const {
  TkqPDFObject* value = Deref(obj);
  if (auto* stream = dynamic_cast<TkqPDFStreamObject*>(value)) return stream->Dict();
  return dynamic_cast<TkqPDFDictObject*>(value);
}

TkqPDFDictObject* TkqExProPDFDocument::PageResourceCategory(int pageNo, std::string_view category) const {
  const TkqPDFDictObject* page = PageDict(pageNo);
  if (page == nullptr) return nullptr;
  const TkqPDFDictObject* resources = DerefDict(page->GetValueByName("/Resources"));
  return resources ? DerefDict(resources->GetValueByName(category)) : nullptr;
}

void TkqExProPDFDocument::PushResources(TkqPDFDictObject* resources) {
  // A content without /Resources still takes a slot: it runs in its
  // enclosing content's resources, and the pop stays paired with this push.
  ResourceStack.push_back(resources);
}

void TkqExProPDFDocument::PopResources() {
  if (!ResourceStack.empty()) ResourceStack.pop_back();
}

TkqPDFDictObject* TkqExProPDFDocument::CurrentResources() const {
  for (auto it = ResourceStack.rbegin(); it != ResourceStack.rend(); ++it) {
    if (*it != nullptr) return *it;
  }
  return nullptr;
}

TkqPDFObject* TkqExProPDFDocument::FindResource(std::string_view category, std::string_view name,
                                                const TkqPDFDictObject** holder) const {
  for (auto it = ResourceStack.rbegin(); it != ResourceStack.rend(); ++it) {
    if (*it == nullptr) continue;
    const TkqPDFDictObject* entries = DerefDict((*it)->GetValueByName(category));
    if (entries == nullptr) continue;
    if (TkqPDFObject* value = Deref(entries->GetValueByName(name))) {
      if (holder != nullptr) *holder = *it;
      return value;
    }
  }
  return nullptr;
}

// --- Temporary fonts

void TkqExProPDFDocument::RemoveTemporaryFonts() {
  // The fields are cleared first: an error below cannot leave a list that
  // is worked off twice.
  std::vector<qf::HANDLE> handles = std::move(TemporaryFontHandles);
  TemporaryFontHandles.clear();
  for (qf::HANDLE handle : handles) qf::RemoveFontMemResourceEx(handle);
  if (!handles.empty()) familiesValid_ = false;
  std::unique_ptr<qf::TStringList> fonts = std::move(TemporaryFonts);
  if (!fonts) return;
  for (int i = 0; i < fonts->Count(); ++i) {
    const std::string path = fonts->Get(i);
    qf::RemoveFontResourceA(path);
    qf::DeleteFile(path);
  }
}
