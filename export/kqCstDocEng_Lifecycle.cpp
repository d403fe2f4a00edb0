// The document and page lifecycle: BeginDoc, NewPage, EndDoc, SetActivePage,
// the page recording and its processing, page rendering and the output files.
#include <algorithm>
#include <cmath>

#include "export/kqCstDocEng.h"
#include "export/kqDocResStrs.h"
#include "export/kqMetafileProcessor.h"
#include "pdf/kqConsts.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Shell.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/user/Windows.h"

// Marks a lifecycle call as running, so that the handlers it reaches cannot
// start another one underneath it.
class TkqCustomDocumentEngine::LifecycleScope {
 public:
  // The depth is raised here and lowered in the destructor, so every way out of a lifecycle call,
  // including an exception, returns the count to the value it had before.
  explicit LifecycleScope(TkqCustomDocumentEngine& engine) : engine_(engine) { ++engine_.lifecycleDepth_; }
  ~LifecycleScope() { --engine_.lifecycleDepth_; }
  // Copying is deleted because a copy's destructor would lower the depth a second time without a
  // matching raise.
  LifecycleScope(const LifecycleScope&) = delete;
  LifecycleScope& operator=(const LifecycleScope&) = delete;

 private:
  TkqCustomDocumentEngine& engine_;
};

namespace {

// Whole pixels for a metafile or picture size taken from page settings.
int PixelSize(double pixels) {
  // NaN, infinities, zero and negative sizes give 0. Other sizes are capped at 1,000,000 and then
  // rounded to the nearest integer: 793.7 gives 794, and under the default rounding mode 2.5 gives
  // 2.
  if (!std::isfinite(pixels) || pixels <= 0) return 0;
  return static_cast<int>(std::nearbyint(std::min(pixels, 1'000'000.0)));
}

}  // namespace

// --- Document

void TkqCustomDocumentEngine::BeginDoc() {
  // The scope opens before the open-document check, so that early return still lowers the depth. A
  // second BeginDoc on an open document does nothing.
  if (!LifecycleAllowed()) return;
  LifecycleScope running(*this);
  if (documentOpen_) return;

  // The result starts as OK, so when no setup dialog is shown the document opens.
  qf::TModalResult result = qf::mrOk;
  Fire(OnBeforeBeginDoc);
  if (Preferences().ShowSetupDialog()) {
    // A modal dialog runs a message loop.
    HandlerScope modal(*this);
    // A dialog given to the engine is shown modally; without one, the engine's own setup dialog
    // runs.
    result = setupDialog_ ? ShowSetupDialogModal(*setupDialog_) : ExecuteSetupDialog();
  }
  // Only a cancel stops here. The document is then never opened and OnAfterBeginDoc does not fire;
  // any other result goes on.
  if (result == qf::mrCancel) {
    documentState_ = dsCancelled;
    return;
  }
  // The document has to be open first, because NewPage returns at once when no document is open.
  OpenDocument();
  {
    // A file that could not be made has closed the document already.
    qf::ScopeFail close([this] {
      if (documentOpen_) CloseDocument();
    });
    // NewPage makes page 1 current and opens its recording canvas; only after that does the
    // writer's document start run.
    NewPage();
    RenderBeginDoc();
  }
  // The state becomes begun only when both steps above succeed. After an exception it keeps its
  // earlier value, or the file-create error set by CreateOutputFile.
  documentState_ = dsBegun;
  Fire(OnAfterBeginDoc);
}

void TkqCustomDocumentEngine::OpenDocument() {
  documentOpen_ = true;
  // A request to abort made before this document must not end it.
  abortPending_ = false;
  // Failure counts start again for each document.
  Failures = TkqFailureCount{};
  pages_.clear();
  pageMetafile_ = std::make_unique<qf::TMetafile>();
  pageMetafile_->Enhanced = true;
  // Each band kind from header through overlay, both included, gets an empty band. This relies on
  // those kinds being consecutive values.
  for (int kind = bkHeader; kind <= bkOverlay; ++kind) bands_[kind] = std::make_unique<TkqBandItem>();
  imageList_ = std::make_unique<TkqImageList>();
  engineStates_.clear();
  // The snapshot is taken after the state list is cleared, so this index is the one CloseDocument
  // restores.
  initialStateIndex_ = SaveEngineState();
  outputFiles_ = std::make_unique<qf::TStringList>();
  currentPage_ = 0;
  pageCount_ = 0;
  currentBand_ = bkPage;
  // No list receives items until NewPage makes a page current.
  currentItems_ = currentTextItems_ = nullptr;
  flowPosition_ = 0;
}

// Because this is noexcept, any exception escaping it would terminate the program; that is why the
// restore below is wrapped.
void TkqCustomDocumentEngine::CloseDocument() noexcept {
  // The canvas goes first: it records into the page metafile freed below.
  FreeCanvas();
  for (std::unique_ptr<TkqPageItem>& page : pages_) page.reset();
  currentItems_ = currentTextItems_ = nullptr;
  LastTextItem = nullptr;
  LastShapeItem = nullptr;
  // A paragraph or table still open belongs to the document.
  paragraph_.reset();
  paragraphParts_.clear();
  table_.reset();
  // The settings return to what they were before the document, if that
  // snapshot is still there.
  if (initialStateIndex_ >= 0 && initialStateIndex_ < EngineStateCount()) {
    try {
      RestoreSnapshot(*engineStates_[static_cast<std::size_t>(initialStateIndex_)]);
    } catch (...) {
    }
  }
  for (std::unique_ptr<TkqBandItem>& band : bands_) band.reset();
  pageMetafile_.reset();
  imageList_.reset();
  // Output files are deleted only while an abort is pending. EndDoc sets that flag when it fails.
  if (abortPending_ && outputFiles_) {
    for (int i = 0; i < outputFiles_->Count(); ++i) {
      const std::string file = outputFiles_->Strings(i);
      if (qf::FileExists(file)) qf::DeleteFile(file);
    }
  }
  outputFiles_.reset();
  engineStates_.clear();
  // -1 marks that no snapshot exists.
  initialStateIndex_ = -1;
  pages_.clear();
  currentPage_ = 0;
  pageCount_ = 0;
  textAngle_ = 0;
  textOption_ = 0;
  currentBand_ = bkPage;
  flowPosition_ = 0;
  drawArea_ = TkqFloatRect{};
  documentOpen_ = false;
}

std::unique_ptr<qf::TFileStream> TkqCustomDocumentEngine::CreateOutputFile(const std::string& Name) {
  // Any existing file of that name is removed before the new one is created.
  qf::DeleteFile(Name);
  try {
    return std::make_unique<qf::TFileStream>(Name, qf::fmCreate);
  } catch (const qf::Exception&) {
    // The state is set before CloseDocument runs, and CloseDocument leaves it alone. Every file
    // already listed is deleted here whether or not an abort is pending. The exception thrown
    // afterwards reaches callers such as BeginDoc with the document already closed.
    documentState_ = dsFileCreateError;
    if (outputFiles_) {
      for (int i = 0; i < outputFiles_->Count(); ++i) {
        const std::string file = outputFiles_->Strings(i);
        if (qf::FileExists(file)) qf::DeleteFile(file);
      }
    }
    CloseDocument();
    throw EFileCreateError(SkqFileCreateError);
  }
}

void TkqCustomDocumentEngine::EndDoc() {
  if (!LifecycleAllowed()) return;
  LifecycleScope running(*this);
  if (!documentOpen_) return;

  {
    // The document ends whatever failed, and what it wrote goes with it.
    qf::ScopeExit close([this] { CloseDocument(); });
    qf::ScopeFail abort([this] { abortPending_ = true; });
    // In deferred mode the last page's recording becomes items first. Then every page from 1 to
    // pageCount_ is made current and rendered, and each one is freed as it is rendered.
    if (!Preferences().ProcessAfterEachPage()) {
      if (TkqPageItem* page = CurrentPageItem()) ProcessPageRecording(*page);
      FreeCanvas();
      for (int page = 1; page <= pageCount_; ++page) {
        currentPage_ = page;
        RenderPage();
      }
    } else {
      // When pages are processed one at a time, NewPage has already rendered the earlier pages, so
      // only the last page remains.
      RenderPage();
    }
    Fire(OnBeforeEndDoc);
    pages_.clear();
    currentItems_ = currentTextItems_ = nullptr;
    RenderEndDoc();
    Fire(OnAfterEndDoc);
    // Only the first output file is opened.
    if (Preferences().OpenAfterCreate() && outputFiles_->Count() > 0) {
      qf::ShellExecuteA(nullptr, "Open", outputFiles_->Strings(0).c_str(), nullptr, nullptr, qf::SW_SHOWNORMAL);
    }
  }
  // The document counts as ended only when nothing above threw.
  documentState_ = dsEnded;
}

// --- Pages

void TkqCustomDocumentEngine::NewPage() {
  if (!LifecycleAllowed()) return;
  LifecycleScope running(*this);
  if (!documentOpen_) return;

  // A pending abort ends the document instead of adding a page, and the file is not opened
  // afterwards. The flag is cleared only after EndDoc, because CloseDocument reads it to decide
  // whether to delete the output files.
  if (abortPending_) {
    Preferences().SetOpenAfterCreate(false);
    EndDoc();
    abortPending_ = false;
    return;
  }
  const bool eachPage = Preferences().ProcessAfterEachPage();
  if (TkqPageItem* page = CurrentPageItem()) {
    // The flow position is stored on the page only while the page band is current.
    if (currentBand_ == bkPage) page->FlowPosition = flowPosition_;
    // The page metafile is shared by every page, so in deferred mode the finished page's recording
    // must become items before the next page records.
    if (!eachPage) ProcessPageRecording(*page);
  }
  // currentPage_ is 0 only for the first page opened by BeginDoc, so no page is rendered then.
  if (eachPage && currentPage_ > 0) RenderPage();

  auto page = std::make_unique<TkqPageItem>(this);
  // The new page takes the engine's current page settings.
  page->Page.Assign(page_.get());
  ++pageCount_;
  // Pages are numbered from 1, and page n lives in pages_[n - 1].
  currentPage_ = pageCount_;
  pages_.push_back(std::move(page));
  TkqPageItem& current = *pages_.back();
  MakeCurrent(current);
  OpenPageCanvas(current);
  SetCurrentBand(bkPage);
}

void TkqCustomDocumentEngine::SetActivePage(int PageNo) {
  if (!LifecycleAllowed()) return;
  LifecycleScope running(*this);
  // When pages are processed one at a time, earlier pages are already rendered and freed, so
  // switching is ignored.
  if (Preferences().ProcessAfterEachPage()) return;
  // Valid numbers run from 1 to pageCount_.
  if (PageNo < 1 || PageNo > pageCount_) {
    ReportError<EInvalidPageNumber>(SkqInvalidPageNumber);
    return;
  }
  // The page being left is turned into items now, so the shared metafile is empty when the target
  // page starts recording.
  if (TkqPageItem* page = CurrentPageItem()) {
    if (currentBand_ == bkPage) page->FlowPosition = flowPosition_;
    ProcessPageRecording(*page);
  }
  currentPage_ = PageNo;
  TkqPageItem* target = CurrentPageItem();
  // A page whose item has been freed cannot be made current.
  if (!target) return;
  MakeCurrent(*target);
  // The recording that follows belongs to the page made current, so the
  // canvas takes that page's size.
  OpenPageCanvas(*target);
  SetCurrentBand(bkPage);
}

void TkqCustomDocumentEngine::OpenPageCanvas(const TkqPageItem& Page) {
  FreeCanvas();
  // The metafile takes the page's size in pixels; a width of 793.7 gives 794.
  pageMetafile_->SetWidth(PixelSize(Page.Page.Pixels(TkqPageSettings::Length::Width)));
  pageMetafile_->SetHeight(PixelSize(Page.Page.Pixels(TkqPageSettings::Length::Height)));
  canvas_ = std::make_unique<qf::TMetafileCanvas>(*pageMetafile_, nullptr);
}

void TkqCustomDocumentEngine::ProcessPageRecording(TkqPageItem& Page) {
  // This is checked before FreeCanvas ends the recording. With no canvas or an empty metafile,
  // nothing is processed.
  const bool recorded = canvas_ != nullptr;
  FreeCanvas();
  if (!recorded || pageMetafile_->Empty()) return;
  // The items go to this page, which may differ from the page that was current.
  MakeCurrent(Page);
  SetCurrentBand(bkPage);
  ProcessMetafile(*pageMetafile_, 0, 0);
  // The items hold everything the recording had.
  pageMetafile_->Clear();
}

std::unique_ptr<qf::TGraphic> TkqCustomDocumentEngine::KeepMetafile(qf::TMetafile& Metafile) {
  // A foreign metafile is cloned. The page metafile instead gives up its handle to the kept copy,
  // and its size in millimetres and its format are copied over.
  if (&Metafile != pageMetafile_.get()) return qf::CloneGraphic(Metafile);
  auto kept = std::make_unique<qf::TMetafile>();
  kept->SetHandle(Metafile.ReleaseHandle());
  kept->SetMMWidth(Metafile.MMWidth());
  kept->SetMMHeight(Metafile.MMHeight());
  kept->Enhanced = Metafile.Enhanced;
  return kept;
}

void TkqCustomDocumentEngine::RenderPage() {
  TkqPageItem* page = CurrentPageItem();
  // When no page item exists, nothing is rendered and nothing is freed.
  if (!page) return;
  // The page is freed however its rendering ends.
  struct FreeAtEnd {
    TkqCustomDocumentEngine& engine;
    int pageNo;
    ~FreeAtEnd() { engine.FreePageItem(pageNo); }
  } freeAtEnd{*this, currentPage_};

  const bool eachPage = Preferences().ProcessAfterEachPage();
  // A page that is not to be rendered is still freed. In one-at-a-time mode its recording is also
  // thrown away so that it does not leak into the next page.
  if (!IsPageToRender(currentPage_)) {
    if (eachPage) {
      FreeCanvas();
      pageMetafile_->Clear();
    }
    return;
  }
  Fire(OnBeforeBeginPage);
  // In one-at-a-time mode the recording becomes items only here, after OnBeforeBeginPage. In
  // deferred mode this already happened in NewPage, SetActivePage or EndDoc.
  if (eachPage) ProcessPageRecording(*page);
  RenderPageContent(*page);
}

void TkqCustomDocumentEngine::RenderPageContent(TkqPageItem& Page) {
  const bool firstPage = currentPage_ == 1;
  // A band whose first-page-only capability bit is set appears only on page 1. Example: with the
  // header bit set, page 2 has no header, while bands without the bit appear on every page.
  auto shown = [&](std::uint16_t firstPageOnly) { return firstPage || !(capabilities_ & firstPageOnly); };
  auto render = [&](TkqBandKind kind, TkqBandItem& band, bool sort) {
    currentBand_ = kind;
    if (sort) SortTextItems(band.TextItems);
    RenderItems(band.Items);
    RenderTextItems(band.TextItems);
  };

  currentBand_ = bkPage;
  RenderBeginPage();
  Fire(OnAfterBeginPage);
  RenderPageBorder();
  // Header and footer text is sorted once, on page 1, and only when text lists are separate. The
  // header and footer renders below pass false, so they never sort it again.
  if (SeparateTextLists && firstPage) {
    SortTextItems(bands_[bkHeader]->TextItems);
    SortTextItems(bands_[bkFooter]->TextItems);
  }
  // Bands are drawn in this order: header, underlay, page, footer, overlay.
  if (shown(kqCapHeaderFirstPageOnly)) render(bkHeader, *bands_[bkHeader], false);
  if (shown(kqCapUnderlayFirstPageOnly)) render(bkUnderlay, *bands_[bkUnderlay], true);
  render(bkPage, Page, true);
  if (shown(kqCapFooterFirstPageOnly)) render(bkFooter, *bands_[bkFooter], false);
  if (shown(kqCapOverlayFirstPageOnly)) render(bkOverlay, *bands_[bkOverlay], true);
  currentBand_ = bkPage;
  Fire(OnBeforeEndPage);
  RenderEndPage();
  Fire(OnAfterEndPage);
}

void TkqCustomDocumentEngine::FreePageItem(int PageNo) noexcept {
  TkqPageItem* page = PageItem(PageNo);
  if (!page) return;
  // The engine's current lists are cleared only when they point into this page.
  if (currentItems_ == &page->Items) currentItems_ = currentTextItems_ = nullptr;
  // These are cleared unconditionally, since they may point at items freed below.
  LastTextItem = nullptr;
  LastShapeItem = nullptr;
  page->TextItems.Clear();
  // Image-stream items own their streams; their entries let go first.
  ReleaseImageStreams(page->Items);
  page->Items.Clear();
  // Written one at a time, a page's pictures are not needed again.
  if (imageList_ && Preferences().ProcessAfterEachPage()) imageList_->FreePagePictures();
  // The slot is emptied rather than erased, so the numbers of the other pages stay the same.
  pages_[static_cast<std::size_t>(PageNo - 1)].reset();
}

// --- Metafiles

void TkqCustomDocumentEngine::NoteFailure(int TkqFailureCount::*Kind, const std::string& What) {
  // The count rises even when no handler is set.
  ++(Failures.*Kind);
  if (!OnErrorMessage) return;
  // A message reads, for example, "Page 3: picture of metafile record 12 left out: " followed by
  // the reason.
  qf::Exception error("Page " + std::to_string(currentPage_) + ": " + What);
  HandlerScope handler(*this);
  OnErrorMessage(this, error);
}

void TkqCustomDocumentEngine::NoteSkippedRecord(int Index, qf::DWORD Type, const std::string& Reason) {
  NoteFailure(&TkqFailureCount::Records,
              "metafile record " + std::to_string(Index) + " (type " + std::to_string(Type) + ") skipped: " + Reason);
}

void TkqCustomDocumentEngine::NoteDroppedPicture(const TkqImageItem& Item, const std::string& Reason) {
  // Pictures that do not come from a record, which have a negative index, get no source text.
  const std::string source =
      Item.RecordIndex >= 0 ? " of metafile record " + std::to_string(Item.RecordIndex) : std::string();
  NoteFailure(&TkqFailureCount::Pictures, "picture" + source + " left out: " + Reason);
}

void TkqCustomDocumentEngine::ProcessMetafile(qf::TMetafile& Metafile, double X, double Y) {
  if (Metafile.Empty()) return;
  // The origin is the draw area's top-left corner moved by the offset.
  const double originX = drawArea_.Left + X, originY = drawArea_.Top + Y;
  const bool otherResolution = inputXRes_ != kqScreenResolution || inputYRes_ != kqScreenResolution;
  // The metafile is replayed only when the input resolution differs from the screen's and the
  // capability does not forbid replay; otherwise its records are read as they are.
  if ((capabilities_ & kqCapNoResolutionReplay) || !otherResolution) {
    MetafileToItems(Metafile, originX, originY);
    return;
  }
  // Played back once at the page's size; the size is the processed page's
  // own, not what the engine's settings hold for the page to come.
  using Length = TkqPageSettings::Length;
  qf::RECT rect{0, 0, PixelSize(ToPixelsX(PagePixels(Length::Width) / unitFactor_)),
                PixelSize(ToPixelsY(PagePixels(Length::Height) / unitFactor_))};
  qf::TMetafile played;
  played.SetWidth(rect.right);
  played.SetHeight(rect.bottom);
  {
    qf::TMetafileCanvas canvas(played, nullptr);
    qf::PlayEnhMetaFile(canvas.Handle(), Metafile.Handle(), &rect);
  }
  MetafileToItems(played, originX, originY);
}

void TkqCustomDocumentEngine::MetafileToItems(qf::TMetafile& Metafile, double X, double Y) {
  TkqMetafileProcessor processor(*this);
  processor.Process(Metafile, X, Y);
}

void TkqCustomDocumentEngine::PlayMetafile(qf::TMetafile& Metafile) {
  if (documentOpen_) ProcessMetafile(Metafile, 0, 0);
}

void TkqCustomDocumentEngine::PlayMetafileAt(qf::TMetafile& Metafile, double X, double Y) {
  // The offset is given in units and converted to pixels, whereas PlayMetafile uses an offset of
  // 0.
  if (documentOpen_) ProcessMetafile(Metafile, ToPixelsX(X), ToPixelsY(Y));
}

void TkqCustomDocumentEngine::CanvasStretchDraw(const TkqFloatRect& Rect, qf::TGraphic& Graphic) {
  if (!documentOpen_ || !canvas_) return;
  // Units are multiplied by unitFactor_, clamped to plus or minus 1e9 and rounded; non-finite
  // values give 0. Example: a factor of 3.78 turns 10 into 37.8, which becomes 38.
  auto pixel = [&](double v) {
    double p = v * unitFactor_;
    return std::isfinite(p) ? static_cast<int>(std::nearbyint(std::clamp(p, -1e9, 1e9))) : 0;
  };
  canvas_->StretchDraw(qf::Rect(pixel(Rect.Left), pixel(Rect.Top), pixel(Rect.Right), pixel(Rect.Bottom)), &Graphic);
}
