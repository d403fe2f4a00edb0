// TMetafile, TMetafileCanvas and TPicture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdi/MetafileDC.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"

namespace qf {

namespace {
// One inch is 25.4 mm, which is 2540 hundredths of a millimetre. The metafile frame uses that
// unit.
constexpr double kHundredthMMPerInch = 2540.0;

}  // namespace

TMetafile::~TMetafile() { Clear(); }

void TMetafile::Clear() {
  if (handle_) DeleteEnhMetaFile(handle_);
  handle_ = nullptr;
}

void TMetafile::SetHandle(HENHMETAFILE handle) {
  if (handle == handle_) return;
  Clear();
  handle_ = handle;
  // The size is read from the header frame only when a handle is set. Passing null keeps the
  // previous millimetre size.
  if (handle_) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(handle_, sizeof h, &h);
    // A frame from a file may span more than an int holds.
    auto span = [](LONG low, LONG high) {
      // The difference is taken in 64 bits before clamping. For example, left -2,000,000,000 and
      // right 2,000,000,000 give 4,000,000,000, which becomes INT32_MAX.
      return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{high} - low, INT32_MIN, INT32_MAX));
    };
    mmWidth_ = span(h.rclFrame.left, h.rclFrame.right);
    mmHeight_ = span(h.rclFrame.top, h.rclFrame.bottom);
  }
  Changed();
}

int TMetafile::MMWidth() const { return mmWidth_; }
int TMetafile::MMHeight() const { return mmHeight_; }

int TMetafile::Width() const {
  // This converts hundredths of a millimetre to screen pixels. For example, 2540 at a kScreenDpi
  // of 96 gives 96.
  return static_cast<int>(std::lround(mmWidth_ * static_cast<double>(kScreenDpi) / kHundredthMMPerInch));
}

int TMetafile::Height() const {
  return static_cast<int>(std::lround(mmHeight_ * static_cast<double>(kScreenDpi) / kHundredthMMPerInch));
}

void TMetafile::SetWidth(int width) {
  // This is the inverse of Width. It only sets the recorded size: the handle is untouched and no
  // change is reported.
  mmWidth_ = static_cast<int>(std::lround(width * kHundredthMMPerInch / static_cast<double>(kScreenDpi)));
}

void TMetafile::SetHeight(int height) {
  mmHeight_ = static_cast<int>(std::lround(height * kHundredthMMPerInch / static_cast<double>(kScreenDpi)));
}

void TMetafile::Assign(const TPersistent* source) {
  // A null source empties the metafile and also zeroes its size, which Clear alone does not.
  if (!source) {
    Clear();
    mmWidth_ = mmHeight_ = 0;
    Changed();
    return;
  }
  if (auto* other = dynamic_cast<const TMetafile*>(source)) {
    if (other == this) return;
    // CopyEnhMetaFileW gives this metafile its own handle, so each side deletes only its own. The
    // sizes are copied after SetHandle so they replace the header-derived values.
    SetHandle(other->handle_ ? CopyEnhMetaFileW(other->handle_, nullptr) : nullptr);
    mmWidth_ = other->mmWidth_;
    mmHeight_ = other->mmHeight_;
    Enhanced = other->Enhanced;
    return;
  }
  TGraphic::Assign(source);
}

void TMetafile::LoadFromStream(TStream& stream) {
  std::vector<std::uint8_t> bytes = ReadPictureBytes(stream);
  // Only enhanced metafiles; a Windows metafile (placeable or not) is refused.
  HENHMETAFILE emf =
      bytes.size() <= 0xFFFFFFFFu ? SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()) : nullptr;
  if (!emf) throw EInvalidGraphic("Metafile is not valid");
  SetHandle(emf);
  Enhanced = true;
}

void TMetafile::SaveToStream(TStream& stream) {
  if (!handle_) return;
  // The first call asks for the size, and the second fills the buffer. An empty metafile writes
  // nothing.
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(handle_, 0, nullptr));
  GetEnhMetaFileBits(handle_, static_cast<UINT>(bytes.size()), bytes.data());
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
  if (!handle_ || !canvas.Handle()) return;
  // The recording is stretched to fit rect.
  PlayEnhMetaFile(canvas.Handle(), handle_, &rect);
}

// ---- TMetafileCanvas ----

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDevice)
    : TMetafileCanvas(metafile, referenceDevice, u"", u"") {}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDevice, const std::u16string& creator,
                                 const std::u16string& description)
    : metafile_(metafile) {
  // A frame is passed only when both sides are positive. Otherwise GDI works out the frame from
  // what is drawn.
  RECT frame{0, 0, metafile.MMWidth(), metafile.MMHeight()};
  bool sized = frame.right > 0 && frame.bottom > 0;
  std::u16string text;
  // The description takes the form creator, NUL, description, NUL, NUL. With both strings empty,
  // no description is passed.
  if (!creator.empty() || !description.empty()) {
    text = creator;
    text.push_back(u'\0');
    text += description;
    text.push_back(u'\0');
    text.push_back(u'\0');
  }
  SetHandle(CreateEnhMetaFileW(referenceDevice, nullptr, sized ? &frame : nullptr, text));
}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDevice, MetafileRecordSink sink)
    : TMetafileCanvas(metafile, referenceDevice) {
  // Records go to the sink only when the live DC is a MetafileDC. Otherwise the sink is dropped.
  if (auto* dc = dynamic_cast<MetafileDC*>(LiveDC(Handle()))) dc->StreamRecords(std::move(sink));
}

TMetafileCanvas::~TMetafileCanvas() {
  // The order matters. The DC is saved, its originals are restored, and the canvas lets go of it
  // before CloseEnhMetaFile ends it. The preset size is read before SetHandle replaces it with the
  // recorded frame.
  HDC dc = Handle();
  DeselectObjects();
  SetHandle(nullptr);
  int mmWidth = metafile_.MMWidth(), mmHeight = metafile_.MMHeight();
  metafile_.SetHandle(CloseEnhMetaFile(dc));
  // A size set before recording stays the metafile's size.
  if (mmWidth > 0 && mmHeight > 0) {
    metafile_.SetMMWidth(mmWidth);
    metafile_.SetMMHeight(mmHeight);
  }
}

// ---- TPicture ----

std::unique_ptr<TGraphic> CloneGraphic(const TGraphic& source) {
  std::unique_ptr<TGraphic> copy;
  // Only bitmaps, metafiles and JPEG images can be cloned; any other graphic throws. The copy is
  // filled by the matching class's Assign.
  if (dynamic_cast<const TBitmap*>(&source))
    copy = std::make_unique<TBitmap>();
  else if (dynamic_cast<const TMetafile*>(&source))
    copy = std::make_unique<TMetafile>();
  else if (dynamic_cast<const TJPEGImage*>(&source))
    copy = std::make_unique<TJPEGImage>();
  else
    throw EInvalidGraphic("Unknown picture class");
  copy->Assign(&source);
  return copy;
}

TPicture::~TPicture() = default;

// The picture keeps its own copy and never the caller's object.
void TPicture::SetGraphic(const TGraphic* graphic) { graphic_ = graphic ? CloneGraphic(*graphic) : nullptr; }

void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    graphic_.reset();
    return;
  }
  if (auto* picture = dynamic_cast<const TPicture*>(source)) {
    SetGraphic(picture->Graphic());
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(graphic);
    return;
  }
  TPersistent::Assign(source);
}

TBitmap& TPicture::Bitmap() {
  // Asking for a bitmap discards any other kind of graphic and starts an empty bitmap. Metafile
  // works the same way.
  if (!dynamic_cast<TBitmap*>(graphic_.get())) graphic_ = std::make_unique<TBitmap>();
  return static_cast<TBitmap&>(*graphic_);
}

TMetafile& TPicture::Metafile() {
  if (!dynamic_cast<TMetafile*>(graphic_.get())) graphic_ = std::make_unique<TMetafile>();
  return static_cast<TMetafile&>(*graphic_);
}

void TPicture::LoadFromStream(TStream& stream) {
  std::int64_t start = stream.Position();
  // The first 44 bytes are sniffed, then the stream is rewound so the chosen loader reads from the
  // start. A bitmap is recognised by 'BM', an enhanced metafile by the signature dword at offset
  // 40, and a JPEG by FF D8.
  std::uint8_t head[44] = {};
  std::int64_t got = stream.Read(head, sizeof head);
  stream.SetPosition(start);
  std::unique_ptr<TGraphic> graphic;
  DWORD signature = 0;
  if (got >= 44) std::memcpy(&signature, head + 40, 4);
  if (got >= 2 && head[0] == 'B' && head[1] == 'M')
    graphic = std::make_unique<TBitmap>();
  else if (got >= 44 && signature == ENHMETA_SIGNATURE)
    graphic = std::make_unique<TMetafile>();
  else if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8)
    graphic = std::make_unique<TJPEGImage>();
  else
    throw EInvalidGraphic("Unknown picture file extension");
  graphic->LoadFromStream(stream);
  // graphic_ is replaced only after a successful load, so a failed load keeps the old graphic.
  graphic_ = std::move(graphic);
}

void TPicture::SaveToStream(TStream& stream) {
  if (graphic_) graphic_->SaveToStream(stream);
}

void TPicture::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TPicture::SaveToFile(const std::string& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TPicture::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // The Data property holds a 1-byte class-name length, then the name, then the graphic's own
  // data. On reading, the class must be registered, inherit from TGraphic and be creatable.
  filer.DefineBinaryProperty(
      "Data",
      [this](TStream& stream) {
        std::uint8_t length = 0;
        stream.ReadBuffer(&length, 1);
        std::string className(length, '\0');
        if (length > 0) stream.ReadBuffer(className.data(), length);
        const TClassInfo* info = FindClassInfo(className);
        const TClassInfo* base = FindClassInfo("TGraphic");
        if (info == nullptr || base == nullptr || !info->InheritsFrom(*base) || !info->Create) {
          throw EReadError(Format("Unknown picture class %s", {className}));
        }
        std::unique_ptr<TGraphic> graphic(static_cast<TGraphic*>(info->Create(nullptr)));
        graphic->ReadData(stream);
        graphic_ = std::move(graphic);
      },
      [this](TStream& stream) {
        std::string className = ClassInfoOf(*graphic_)->Name;
        auto length = static_cast<std::uint8_t>(className.size());
        stream.WriteBuffer(&length, 1);
        stream.WriteBuffer(className.data(), length);
        graphic_->WriteData(stream);
      },
      graphic_ != nullptr && !graphic_->Empty() && ClassInfoOf(*graphic_) != nullptr);
}

QF_REGISTER_CLASS(TMetafile, TGraphic) {}
QF_REGISTER_CLASS(TPicture, TPersistent) {}

}  // namespace qf
