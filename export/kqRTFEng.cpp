// The RTF engine's document frame: construction and properties, the output
// file, the information group, one section per page, and the font and colour
// tables composed last and written first.
#include "export/kqRTFEng.h"
#include "export/kqRTFEngDlg.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "export/kqDocResStrs.h"
#include "export/kqRTFSyntax.h"
#include "pdf/kqConsts.h"
#include "pdf/kqPDFConsts.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuard.h"

using kqRTF::Group;
using kqRTF::Twips;
using kqRTF::Word;

namespace {

// The \fcharset of the fonts when the system code page is not 1252.
int CharsetOfCodePage(unsigned codePage) {
  static constexpr std::pair<unsigned, int> kTable[] = {
      {1252, 0},   {932, 128},  {949, 129},  {1361, 130}, {936, 134},  {950, 136}, {1253, 161}, {1254, 162},
      {1258, 163}, {1255, 177}, {1256, 178}, {1257, 186}, {1251, 204}, {874, 222}, {1250, 238}, {1200, 0}};
  for (const auto& [page, charset] : kTable) {
    if (page == codePage) return charset;
  }
  return 0;
}

// A font name inside the font table: a name read from a PDF may hold the
// characters that end a group or an entry.
std::string FontTableName(const std::string& name) {
  std::u16string wide = qf::AnsiToWide(name);
  std::erase(wide, u';');
  return kqRTF::EscapeUnicode(wide);
}

}  // namespace

// --- The output
//
// The body is appended to the output file as pages are written, so that
// memory does not grow with the page count. At the end the body is moved
// back by the head's length, the head written in front of it and the
// closing brace after it. Every write, read, seek and the final flush to
// the disk is checked: a failure is the file-creation error, never a
// truncated file announced as written. A user stream gets the head, the
// body kept in memory and the closing brace in one go, since it may not be
// readable or seekable.
class TkqRTFEngine::Output {
 public:
  explicit Output(std::unique_ptr<qf::TFileStream> file) : file_(std::move(file)) {}
  explicit Output(qf::TStream& stream) : user_(&stream) {}

  void Body(std::string_view text) {
    body_.append(text);
    if (file_ && body_.size() >= kFlushSize) Flush();
  }

  // The file takes what the body holds so far.
  void Flush() {
    if (!file_ || body_.empty()) return;
    Checked([&] { file_->WriteBuffer(body_.data(), static_cast<std::int64_t>(body_.size())); });
    written_ += static_cast<std::int64_t>(body_.size());
    body_.clear();
  }

  void Finish(std::string_view head, std::string_view tail) {
    if (!file_) {
      Checked([&] {
        user_->WriteBuffer(head.data(), static_cast<std::int64_t>(head.size()));
        user_->WriteBuffer(body_.data(), static_cast<std::int64_t>(body_.size()));
        user_->WriteBuffer(tail.data(), static_cast<std::int64_t>(tail.size()));
      });
      return;
    }
    Flush();
    const auto headSize = static_cast<std::int64_t>(head.size());
    Checked([&] {
      // From the end backwards, so that no byte is overwritten before it
      // has moved.
      std::string chunk;
      for (std::int64_t end = written_; end > 0;) {
        const std::int64_t count = std::min<std::int64_t>(end, kMoveChunk);
        const std::int64_t start = end - count;
        chunk.resize(static_cast<std::size_t>(count));
        SeekTo(start);
        file_->ReadBuffer(chunk.data(), count);
        SeekTo(start + headSize);
        file_->WriteBuffer(chunk.data(), count);
        end = start;
      }
      SeekTo(0);
      file_->WriteBuffer(head.data(), headSize);
      SeekTo(headSize + written_);
      file_->WriteBuffer(tail.data(), static_cast<std::int64_t>(tail.size()));
      // Errors the system holds back until the data reaches the disk show
      // here; a file that is not on a disk (a pipe) has nothing to flush.
      if (::fsync(file_->Handle()) != 0 && errno != EINVAL && errno != EROFS) throw qf::EWriteError("fsync");
    });
    file_.reset();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  static constexpr std::int64_t kMoveChunk = 1 << 20;

  void SeekTo(std::int64_t position) {
    if (file_->Seek(position, qf::soBeginning) != position) throw qf::EWriteError("seek");
  }

  // Runs an output step; any failure of it, or of an earlier step, is the
  // engine's file error.
  template <class Step>
  void Checked(Step step) {
    if (failed_) throw EFileCreateError(SkqFileCreateError);
    try {
      step();
    } catch (const qf::Exception&) {
      failed_ = true;
      throw EFileCreateError(SkqFileCreateError);
    }
  }

  std::unique_ptr<qf::TFileStream> file_;
  qf::TStream* user_ = nullptr;
  std::string body_;
  std::int64_t written_ = 0;
  bool failed_ = false;
};

// --- Construction and properties

void TkqRTFPreferences::Assign(const qf::TPersistent* source) {
  TkqPlainSheetPreferences::Assign(source);
  if (auto* other = dynamic_cast<const TkqRTFPreferences*>(source)) {
    GraphicDataInBinary = other->GraphicDataInBinary;
    MetafileAsImage = other->MetafileAsImage;
  }
}

TkqRTFEngine::TkqRTFEngine(qf::TComponent* AOwner) : TkqCustomPlainsheetEngine(AOwner) {
  FileExtension = "rtf";
  FileDescription = SkqRTFDescription;
  // Text, images, shapes; header, footer and underlay bands on page 1 only
  // (later sections take over page 1's header and footer).
  capabilities_ = 0x3F;
  ImageSettings().SetOutputImageFormat(ifJPEG);
}

TkqRTFEngine::~TkqRTFEngine() = default;

TkqRTFPreferences& TkqRTFEngine::Preferences() const {
  return dynamic_cast<TkqRTFPreferences&>(TkqCustomDocumentEngine::Preferences());
}

TkqPreferencesClass TkqRTFEngine::GetPreferencesClass() const { return &kqMakePreferences<TkqRTFPreferences>; }

qf::TModalResult TkqRTFEngine::ExecuteSetupDialog() {
  TkqRTFEngineDlg dialog(nullptr);
  return dialog.Execute(*this);
}

void TkqRTFEngine::SetBackgroundImageDisplayType(TkqBackgroundDisplayType value) {
  if (value == dtTile) {
    qf::MessageDlg(SkqRTFTileNotSupported, qf::mtError, {qf::mbOK}, 0);
    return;
  }
  TkqCustomPlainsheetEngine::SetBackgroundImageDisplayType(value);
}

bool TkqRTFEngine::IsImageFormatSupported(TkqOutputImageFormat Format, std::string& Message) {
  if (Format == ifGIF || Format == ifCCITT3 || Format == ifCCITT4) {
    Message = SkqRTFFormatNotSupported;
    return false;
  }
  return true;
}

int TkqRTFEngine::ToTwips(double Pixels) { return kqRTF::ToTwips(Pixels); }

const TkqPageSettings& TkqRTFEngine::WrittenPage() const {
  if (TkqPageItem* page = CurrentPageItem()) return page->Page;
  return const_cast<TkqRTFEngine*>(this)->Page();
}

// --- Routing, fonts and colours

void TkqRTFEngine::WriteText(std::string_view S) {
  if (S.empty()) return;
  // What is written after a line comes after it in the document.
  CloseLine();
  AppendToBand(CurrentBand(), S);
}

void TkqRTFEngine::WriteBody(std::string_view S) {
  CloseLine();
  AppendToBand(bkPage, S);
}

void TkqRTFEngine::WriteDrawingObject(std::string_view Object, TkqBandKind Band) {
  CloseLine();
  AppendToBand(Band, Object, true);
}

void TkqRTFEngine::AppendToBand(TkqBandKind Band, std::string_view S, bool Object) {
  if (S.empty()) return;
  switch (Band) {
    case bkHeader:
    case bkUnderlay: headerText_.append(S); break;
    case bkFooter: footerText_.append(S); break;
    default:
      objectEndsBody_ = Object;
      if (output_) output_->Body(S);
      break;
  }
}

int TkqRTFEngine::FontIndex(const qf::TFont& Font) {
  std::string key = Font.Name();
  key += '\0';
  key += static_cast<char>(Font.Charset());
  auto [entry, isNew] = fontIndex_.try_emplace(std::move(key), static_cast<int>(fonts_.size()));
  if (isNew) fonts_.push_back({Font.Name(), Font.Charset()});
  return entry->second;
}

int TkqRTFEngine::ColorIndex(qf::TColor Color) {
  const qf::TColor rgb = qf::ColorToRGB(Color) & 0xFFFFFF;
  auto [entry, isNew] = colorIndex_.try_emplace(rgb, static_cast<int>(colors_.size()) + 1);
  if (isNew) colors_.push_back(rgb);
  return entry->second;
}

std::string TkqRTFEngine::FontTable() const {
  const unsigned codePage = qf::GetACP();
  std::string table;
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const FontEntry& font = fonts_[i];
    std::string entry = Word("f", static_cast<long long>(i));
    if (codePage != 1252) {
      entry += Word("fcharset", CharsetOfCodePage(codePage));
    } else if (font.charset != qf::DEFAULT_CHARSET) {
      entry += Word("fcharset", font.charset);
    }
    table += Group(entry + ' ' + FontTableName(font.name) + ';');
  }
  return table;
}

std::string TkqRTFEngine::ColorTable() const {
  std::string table;
  for (qf::TColor color : colors_) {
    table += Word("red", qf::GetRValue(color)) + Word("green", qf::GetGValue(color)) +
             Word("blue", qf::GetBValue(color)) + ";";
  }
  return table;
}

std::string TkqRTFEngine::Head() {
  // The document's group, closed after the body (RenderEndDoc). The style
  // sheet names the normal style every paragraph has. LibreOffice paints the
  // frame of a positioned paragraph white unless the paragraph's style is one
  // the document names; a white frame hides what lies under the line (a
  // picture, a filled shape, the descenders of the line above). With the
  // style named the frames are clear, as other readers draw them.
  return "{\\rtf1\\ansi" + Word("ansicpg", qf::GetACP()) + "\\deff0" + Twips("deftab", DefTab) +
         Group("\\fonttbl" + FontTable()) + Group("\\colortbl;" + ColorTable()) +
         Group("\\stylesheet" + Group("\\s0 Normal;"));
}

// --- Document

std::string TkqRTFEngine::InfoGroup() {
  TkqDocInfo& info = DocInfo();
  std::string content = "\\info";
  if (!info.Title().empty()) content += Group("\\title " + EscapeUnicode(info.Title()));
  if (!info.Subject().empty()) content += Group("\\subject " + EscapeUnicode(info.Subject()));
  content += Group("\\author " + EscapeUnicode(info.Author())) + Group("\\keywords " + EscapeUnicode(info.Keywords()));
  content += Group("\\doccomm ");
  int year, month, day, hour, minute, second, millisecond;
  const qf::TDateTime now = qf::Now();
  qf::DecodeDate(now, year, month, day);
  qf::DecodeTime(now, hour, minute, second, millisecond);
  content += Group("\\creatim" + Word("yr", year) + Word("mo", month) + Word("dy", day) + Word("hr", hour) +
                   Word("min", minute));
  return Group(content) + "\\viewkind1";
}

void TkqRTFEngine::RenderBeginDoc() {
  TkqCustomPlainsheetEngine::RenderBeginDoc();
  DefTab = kqScreenResolution * 0.5;
  GridHeight = std::max(1.0, static_cast<double>(GetTextSize(u"W", Font()).cy));
  TwipsPerUnit = 1440.0 / kqScreenResolution;
  FreeDocumentState();

  if (Preferences().OutputToUserStream()) {
    // Nothing to write into is the same failure as a file that cannot be
    // made.
    if (!UserStream) throw EFileCreateError(SkqFileCreateError);
    output_ = std::make_unique<Output>(*UserStream);
  } else {
    const std::string name = OutputFileName();
    output_ = std::make_unique<Output>(CreateOutputFile(name));
    OutputFiles()->Add(name);
  }
  qf::ScopeFail freeState([this] { FreeDocumentState(); });
  using Length = TkqPageSettings::Length;
  const TkqPageSettings& first = PageItem(1) ? PageItem(1)->Page : Page();
  auto length = [&](std::string_view name, Length which) { return Twips(name, first.Pixels(which)); };
  WriteBody(InfoGroup() + length("paperw", Length::Width) + length("paperh", Length::Height) +
            length("margl", Length::LeftMargin) + length("margr", Length::RightMargin) +
            length("margt", Length::TopMargin) + length("margb", Length::BottomMargin) +
            length("headery", Length::HeaderHeight) + length("footery", Length::FooterHeight));
  PlaceBackgroundImage();
  easeOfEditing_ = DocumentEncodingType == etEaseOfEditing;
  SeparateTextLists = easeOfEditing_;
}

void TkqRTFEngine::PlaceBackgroundImage() {
  qf::TGraphic* graphic = BackgroundImage().Graphic();
  if (!graphic || graphic->Empty()) return;
  const int width = graphic->Width(), height = graphic->Height();
  if (width < 1 || height < 1 || width > kqMaxImageSide || height > kqMaxImageSide ||
      static_cast<std::int64_t>(width) * height > kqMaxImagePixels)
    return;
  using Length = TkqPageSettings::Length;
  const TkqPageSettings& page = WrittenPage();
  const double roomX = page.Pixels(Length::Width) - width, roomY = page.Pixels(Length::Height) - height;
  double x = 0, y = 0;
  switch (BackgroundImageDisplayType()) {
    case dtTopCenter:
    case dtCenter:
    case dtBottomCenter: x = roomX / 2; break;
    case dtTopRight:
    case dtCenterRight:
    case dtBottomRight: x = roomX; break;
    default: break;
  }
  switch (BackgroundImageDisplayType()) {
    case dtCenterLeft:
    case dtCenter:
    case dtCenterRight: y = roomY / 2; break;
    case dtBottomLeft:
    case dtBottomCenter:
    case dtBottomRight: y = roomY; break;
    default: break;
  }
  qf::TBitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Canvas().Draw(0, 0, graphic);
  // Written into page 1's header, which the later sections take over.
  const TkqBandKind band = CurrentBand();
  SetCurrentBand(bkHeader);
  qf::ScopeExit restoreBand([this, band] { SetCurrentBand(band); });
  RenderGraphic(bitmap, x, y);
}

void TkqRTFEngine::EndDoc() {
  // A page that failed to render never reached RenderEndDoc; its file is
  // deleted by now and must not stay open.
  qf::ScopeFail freeState([this] {
    if (!DocumentOpen()) FreeDocumentState();
  });
  TkqCustomPlainsheetEngine::EndDoc();
}

void TkqRTFEngine::RenderEndDoc() {
  TkqCustomPlainsheetEngine::RenderEndDoc();
  if (!output_) return;
  qf::ScopeExit freeState([this] { FreeDocumentState(); });
  output_->Finish(Head(), "}");
}

void TkqRTFEngine::FreeDocumentState() {
  output_.reset();
  headerText_.clear();
  footerText_.clear();
  fonts_.clear();
  fontIndex_.clear();
  colors_.clear();
  colorIndex_.clear();
  writtenItems_.clear();
  hasLast_ = false;
  measures_.clear();
  line_ = OpenLine();
  objectEndsBody_ = false;
}

// --- Sections

std::string TkqRTFEngine::BorderText(const TkqBorder& Border) {
  std::string style;
  switch (Border.Style) {
    case qf::psSolid:
    case qf::psInsideFrame: style = "\\brdrs"; break;
    case qf::psDash: style = "\\brdrdash"; break;
    case qf::psDot: style = "\\brdrdot"; break;
    case qf::psDashDot: style = "\\brdrdashd"; break;
    case qf::psDashDotDot: style = "\\brdrdashdd"; break;
    default: break;
  }
  return style + Twips("brdrw", Border.Width) + Word("brdrcf", ColorIndex(Border.Color));
}

std::string TkqRTFEngine::PageBorderKeywords() {
  const TkqBorder& border = PageBorder();
  std::string result = "\\pgbrdrhead\\pgbrdrfoot";
  // The border's colour enters the colour table only when a side uses it.
  if (!border.DrawLeft && !border.DrawRight && !border.DrawTop && !border.DrawBottom) return result;
  const std::string text = BorderText(border);
  if (border.DrawLeft) result += "\\pgbrdrl" + text;
  if (border.DrawRight) result += "\\pgbrdrr" + text;
  if (border.DrawTop) result += "\\pgbrdrt" + text;
  if (border.DrawBottom) result += "\\pgbrdrb" + text;
  return result;
}

void TkqRTFEngine::RenderBeginPage() {
  writtenItems_.clear();
  // A text repeated at the same place on the next page is no overprint.
  hasLast_ = false;
  TkqCustomPlainsheetEngine::RenderBeginPage();

  using Length = TkqPageSettings::Length;
  const TkqPageSettings& page = WrittenPage();
  auto length = [&](std::string_view name, Length which) { return Twips(name, page.Pixels(which)); };
  std::string section = " \\sectd";
  if (page.Orientation() == qf::poLandscape) section += "\\lndscpsxn";
  section += length("pgwsxn", Length::Width) + length("pghsxn", Length::Height) +
             length("marglsxn", Length::LeftMargin) + length("margrsxn", Length::RightMargin) +
             length("margtsxn", Length::TopMargin) + length("margbsxn", Length::BottomMargin);
  if (const int bin = Page().BinNumber; bin != 0) section += Word("binfsxn", bin) + Word("binsxn", bin);
  section += length("headery", Length::HeaderHeight) + length("footery", Length::FooterHeight) + "\\sectdefaultcl";
  section += PageBorderKeywords();
  WriteBody(section + "\r\n{");
}

void TkqRTFEngine::RenderEndPage() {
  writtenItems_.clear();
  HoldPageObjects();
  WriteBody("}");
  if (!headerText_.empty()) {
    WriteBody(Group("\\header " + headerText_));
    headerText_.clear();
  }
  if (!footerText_.empty()) {
    WriteBody(Group("\\footer " + footerText_));
    footerText_.clear();
  }
  WriteBody("\\sect");
  if (output_) output_->Flush();
  TkqCustomPlainsheetEngine::RenderEndPage();
}

// --- Variables and whole-page pictures

std::u16string TkqRTFEngine::ReplacePageVariables(const std::u16string& Text) {
  const TkqBandKind band = CurrentBand();
  if (band != bkHeader && band != bkFooter && band != bkUnderlay) {
    return TkqCustomPlainsheetEngine::ReplacePageVariables(Text);
  }
  std::u16string result = kqWideReplaceText(Text, u"<%Pg#%>", u"{\\field{\\*\\fldinst { PAGE }}}");
  return kqWideReplaceText(result, u"<%PgCnt%>", u"{\\field{\\*\\fldinst { NUMPAGES }}}");
}

void TkqRTFEngine::ProcessMetafile(qf::TMetafile& Metafile, double X, double Y) {
  if (!Preferences().MetafileAsImage) {
    TkqCustomPlainsheetEngine::ProcessMetafile(Metafile, X, Y);
    return;
  }
  if (Metafile.Empty() || !CurrentItems() || !ImageList()) return;
  auto item = std::make_unique<TkqImageItem>();
  item->X = DrawArea().Left + X;
  item->Y = DrawArea().Top + Y;
  item->Width = Metafile.Width();
  item->Height = Metafile.Height();
  item->DisplayRect = {item->X, item->Y, item->X + item->Width, item->Y + item->Height};
  item->SetImageSettings(ImageSettings());
  item->ImageSettings.SetOutputImageFormat(ifMetafile);
  // A page picture has no frame or background of its own.
  item->Pen.SetStyle(qf::psClear);
  item->Brush.SetStyle(qf::bsClear);
  item->ImageIndex = ImageList()->Add(KeepMetafile(Metafile));
  CurrentItems()->Add(std::move(item));
}
