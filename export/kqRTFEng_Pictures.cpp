// The writer's pictures and drawing objects: image items as positioned
// frames holding a picture (JPEG, PNG, enhanced metafile, or a bitmap inside
// a Windows metafile), the base engine's pictures of shapes and rotated text,
// and lines, rectangles, ellipses and polygons as Word 6 drawing objects.
#include <algorithm>
#include <cmath>
#include <limits>

#include "export/kqRTFEng.h"
#include "export/kqRTFSyntax.h"
#include "pdf/kqConsts.h"
#include "pdf/kqPDFConsts.h"
#include "platform/gdi/JpegDensity.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Jpeg.h"

using kqRTF::AppendHex;
using kqRTF::Group;
using kqRTF::Property;
using kqRTF::Twips;
using kqRTF::Word;

namespace {

// What closes a floating picture (FloatingPictureStart).
constexpr const char* kFloatingPictureEnd = "}}}}}\\par}";

// A little-endian number of `bytes` bytes in lower-case hexadecimal, as the
// metafile records around a bitmap are written.
std::string LittleEndianHex(std::uint32_t value, int bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes; ++i, value >>= 8) {
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
  }
  return out;
}

// Metafile records hold sizes in 16 bits: a larger bitmap is scaled down,
// keeping its proportions, before it is wrapped.
constexpr int kMaxMetafileSide = 32767;

std::unique_ptr<qf::TBitmap> FitForMetafile(qf::TBitmap& Bitmap) {
  const int width = Bitmap.Width(), height = Bitmap.Height();
  if (width <= kMaxMetafileSide && height <= kMaxMetafileSide) return nullptr;
  const double scale = static_cast<double>(kMaxMetafileSide) / std::max(width, height);
  auto fitted = std::make_unique<qf::TBitmap>();
  fitted->SetPixelFormat(qf::pf24bit);
  fitted->SetSize(std::clamp(kqRTF::Round(width * scale), 1, kMaxMetafileSide),
                  std::clamp(kqRTF::Round(height * scale), 1, kMaxMetafileSide));
  fitted->Canvas().StretchDraw(qf::Rect(0, 0, fitted->Width(), fitted->Height()), &Bitmap);
  return fitted;
}

// The picture as a BMP file of 24-bit rows, each expanded from the
// picture's own format as it is written: a 1- or 8-bit picture gives the
// file its 24-bit copy would.
void SaveAsTrueColourBmp(const qf::Dib& Pixels, qf::TStream& Out) {
  const qf::LONG width = Pixels.Width(), height = Pixels.Height();
  const std::size_t stride = qf::Dib::StrideFor(width, 24);
  qf::BITMAPINFOHEADER info;
  info.biWidth = width;
  info.biHeight = height;
  info.biBitCount = 24;
  info.biCompression = qf::BI_RGB;
  info.biSizeImage = static_cast<qf::DWORD>(stride * height);
  info.biXPelsPerMeter = info.biYPelsPerMeter = 3780;  // 96 dpi
  qf::BITMAPFILEHEADER file;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<qf::DWORD>(sizeof file + sizeof info + stride * height);
  Out.WriteBuffer(&file, sizeof file);
  Out.WriteBuffer(&info, sizeof info);
  std::vector<std::uint8_t> row(stride, 0);
  for (qf::LONG y = height - 1; y >= 0; --y) {
    for (qf::LONG x = 0; x < width; ++x) {
      const std::uint32_t rgb = Pixels.GetRgb(x, y);
      row[3 * x] = static_cast<std::uint8_t>(rgb);
      row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    Out.WriteBuffer(row.data(), static_cast<std::int64_t>(stride));
  }
}

// The bitmap as a BMP file in `Data`, positioned after its 14-byte file
// header, and the hexadecimal text of the metafile records that go before
// the DIB: header, window origin and extent, colours and stretch mode, and
// the StretchDIB record the DIB belongs to. A 1- or 8-bit bitmap goes in as
// 24 bits when `TrueColour` asks for it.
std::string WrapBitmapInMetafile(qf::TBitmap& Bitmap, qf::TMemoryStream& Data, bool TrueColour) {
  const qf::TPixelFormat format = Bitmap.PixelFormat();
  if (TrueColour && !Bitmap.Empty() && (format == qf::pf1bit || format == qf::pf8bit))
    SaveAsTrueColourBmp(Bitmap.Pixels(), Data);
  else
    Bitmap.SaveToStream(Data);
  std::uint32_t fileSize = 0;
  if (Data.Size() >= 14) {
    const std::uint8_t* bytes = Data.Memory();
    fileSize = bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) | (static_cast<std::uint32_t>(bytes[5]) << 24);
  }
  Data.SetPosition(14);
  const std::uint32_t words = fileSize / 2 + 7;
  const std::string height = LittleEndianHex(static_cast<std::uint32_t>(Bitmap.Height()), 2);
  const std::string width = LittleEndianHex(static_cast<std::uint32_t>(Bitmap.Width()), 2);
  return "010009000003" + LittleEndianHex(words + 36, 4) + "0000" + LittleEndianHex(words, 4) + "0000" +
         "050000000b0200000000" + "050000000c02" + height + width +
         "05000000090200000000050000000102ffffff000400000007010300" + LittleEndianHex(words, 4) + "430f2000cc000000" +
         height + width + "00000000" + height + width + "00000000" + "\r\n";
}

// The item's JPEG picture when the item shows it as it is: stretched over
// the whole item, not cut, not recoloured, in colours every reader takes
// (gray or RGB), and at full quality — a lower quality is the user's
// request for a smaller document, which only encoding again can give. Nil
// when the picture has to be decoded.
const qf::TJPEGImage* JpegAsItIs(qf::TGraphic* Graphic, const TkqImageSettings& Settings) {
  auto* jpeg = dynamic_cast<const qf::TJPEGImage*>(Graphic);
  if (!jpeg || jpeg->Data().empty() || (jpeg->Components() != 1 && jpeg->Components() != 3)) return nullptr;
  if (Settings.JPEGQuality() < 100) return nullptr;
  const qf::TPixelFormat format = Settings.ImagePixelFormat;
  if (!Settings.Stretch || Settings.Transparent || Settings.Clipped ||
      (format != qf::pf24bit && format != qf::pfDevice))
    return nullptr;
  return jpeg;
}

// Any picture as a bitmap: a bitmap as it is, another drawn onto one.
qf::TBitmap* AsBitmap(qf::TGraphic& Graphic, std::unique_ptr<qf::TBitmap>& Holder) {
  if (auto* bitmap = dynamic_cast<qf::TBitmap*>(&Graphic)) return bitmap;
  const int width = Graphic.Width(), height = Graphic.Height();
  if (width < 1 || height < 1 || width > kqMaxImageSide || height > kqMaxImageSide ||
      static_cast<std::int64_t>(width) * height > kqMaxImagePixels)
    return nullptr;
  Holder = std::make_unique<qf::TBitmap>();
  Holder->SetPixelFormat(qf::pf24bit);
  Holder->SetSize(width, height);
  Holder->Canvas().Draw(0, 0, &Graphic);
  return Holder.get();
}

std::string LineStyle(qf::TPenStyle Style) {
  switch (Style) {
    case qf::psDash: return "\\dplinedash";
    case qf::psDot: return "\\dplinedot";
    case qf::psDashDot: return "\\dplinedado";
    case qf::psDashDotDot: return "\\dplinedadodo";
    case qf::psClear: return "\\dplinehollow";
    default: return "\\dplinesolid";
  }
}

int FillPattern(qf::TBrushStyle Style) {
  switch (Style) {
    case qf::bsSolid: return 1;
    case qf::bsHorizontal: return 14;
    case qf::bsVertical: return 15;
    case qf::bsFDiagonal: return 16;
    case qf::bsBDiagonal: return 17;
    case qf::bsCross: return 18;
    case qf::bsDiagCross: return 19;
    default: return 0;
  }
}

std::string Geometry(double Left, double Top, double Width, double Height) {
  return Twips("dpx", Left) + Twips("dpy", Top) + Twips("dpxsize", Width) + Twips("dpysize", Height);
}

// The box of two corners given in any order.
std::string BoxGeometry(double X1, double Y1, double X2, double Y2) {
  return Geometry(std::min(X1, X2), std::min(Y1, Y2), std::abs(X2 - X1), std::abs(Y2 - Y1));
}

}  // namespace

// --- Picture data

std::string TkqRTFEngine::PictBytes(qf::TMemoryStream& Data, bool Binary, const std::string& Header) {
  std::string out;
  AppendPictBytes(out, Data, Binary, Header);
  return out;
}

void TkqRTFEngine::AppendPictBytes(std::string& Out, qf::TMemoryStream& Data, bool Binary, const std::string& Header) {
  const std::int64_t from = std::clamp<std::int64_t>(Data.Position(), 0, Data.Size());
  AppendPictBytes(Out, Data.Memory() + from, static_cast<std::size_t>(Data.Size() - from), Binary, Header);
}

void TkqRTFEngine::AppendPictBytes(std::string& Out, const std::uint8_t* Bytes, std::size_t Count, bool Binary,
                                   const std::string& Header) {
  // Appended where they go, in room made once: a large picture's text is
  // twice its data, and every copy of it would cost as much again.
  if (Binary) {
    const std::string tag = Word("bin", static_cast<long long>(Count)) + " ";
    Out.reserve(Out.size() + tag.size() + Count);
    Out += tag;
    Out.append(reinterpret_cast<const char*>(Bytes), Count);
    return;
  }
  Out.reserve(Out.size() + Header.size() + 2 * Count + 12);
  Out += Header;
  AppendHex(Out, Bytes, Count);
  Out += "030000000000";
}

std::optional<TkqRTFEngine::TkqPictParts> TkqRTFEngine::PictParts(TkqImageItem& Item) {
  const TkqOutputImageFormat format = Item.ImageSettings.OutputImageFormat();
  TkqPictParts parts;
  std::string blip;
  double width = 0, height = 0;
  // Sizes of a bitmap's pixels at the source resolution.
  auto atSourceResolution = [&](double pixelsWide, double pixelsHigh) {
    width = pixelsWide;
    height = pixelsHigh;
    if (const int dpi = Item.ImageSettings.SourceDPI(); dpi != -1 && dpi > 0) {
      width = std::nearbyint(width * kqScreenResolution / dpi);
      height = std::nearbyint(height * kqScreenResolution / dpi);
    }
  };
  if (format == ifMetafile) {
    // Recorded once to learn its header and size, and again as it is
    // written: a page's metafile is never held a second time, nor its text.
    std::uint64_t following = 0;
    parts.Metafile = ImageItemToMetafile(Item, [&](const std::uint8_t*, std::size_t size) { following += size; });
    auto* emf = parts.Metafile ? qf::GdiCast<qf::EnhMetaFile>(parts.Metafile->Handle()) : nullptr;
    if (!emf) return std::nullopt;
    blip = "\\emfblip";
    width = parts.Metafile->Width();
    height = parts.Metafile->Height();
    parts.Bytes = emf->bytes.data();
    parts.Count = emf->bytes.size();
    parts.FollowingCount = following;
    parts.Following = [this, &Item](const TkqMetafileSink& sink) { ImageItemToMetafile(Item, sink); };
  } else {
    // The density JPEG data states: that of the picture's size in the
    // words, which readers that size a picture from its data must agree with.
    const int sourceDpi = Item.ImageSettings.SourceDPI();
    const int density = sourceDpi > 0 ? sourceDpi : static_cast<int>(kqScreenResolution);
    // A JPEG picture shown as it is goes out with its own bytes: nothing is
    // lost to decoding and encoding again.
    const qf::TJPEGImage* jpeg =
        format == ifJPEG ? JpegAsItIs(ImageItemSource(Item).Graphic, Item.ImageSettings) : nullptr;
    if (jpeg) parts.Data = qf::JpegWithDensity(jpeg->Data().data(), jpeg->Data().size(), density);
    if (!parts.Data.empty()) {
      blip = "\\jpegblip";
      atSourceResolution(jpeg->Width(), jpeg->Height());
      parts.Bytes = parts.Data.data();
      parts.Count = parts.Data.size();
    } else {
      std::unique_ptr<qf::TBitmap> bitmap = ImageItemToBitmap(Item);
      if (!bitmap) return std::nullopt;
      atSourceResolution(bitmap->Width(), bitmap->Height());
      if (format == ifJPEG) {
        blip = "\\jpegblip";
        parts.Stream = GraphicToJPEGStream(*bitmap, Item.ImageSettings.JPEGQuality());
        parts.Data =
            qf::JpegWithDensity(parts.Stream->Memory(), static_cast<std::size_t>(parts.Stream->Size()), density);
        if (parts.Data.empty())
          parts.Stream->SetPosition(0);
        else
          parts.Stream.reset();
      } else if (format == ifPNG) {
        blip = "\\pngblip";
        parts.Stream = BitmapToPNG(*bitmap, 0xFFFFFF);
        parts.Stream->SetPosition(0);
      } else {
        blip = "\\wmetafile8";
        std::unique_ptr<qf::TBitmap> fitted = FitForMetafile(*bitmap);
        parts.Stream = std::make_unique<qf::TMemoryStream>();
        const qf::TPixelFormat asked = Item.ImageSettings.ImagePixelFormat;
        parts.Header = WrapBitmapInMetafile(fitted ? *fitted : *bitmap, *parts.Stream,
                                            asked == qf::pf24bit || asked == qf::pfDevice);
      }
      if (parts.Stream) {
        const std::int64_t from = std::clamp<std::int64_t>(parts.Stream->Position(), 0, parts.Stream->Size());
        parts.Bytes = parts.Stream->Memory() + from;
        parts.Count = static_cast<std::size_t>(parts.Stream->Size() - from);
      } else {
        parts.Bytes = parts.Data.data();
        parts.Count = parts.Data.size();
      }
    }
  }
  // Nothing to scale from.
  if (width < 1 || height < 1) return std::nullopt;

  // Metafiles take their size in hundredths of a millimetre, bitmaps in
  // twips.
  const bool metafileBlip = format != ifJPEG && format != ifPNG;
  const auto size = [&](double pixels) {
    return metafileBlip ? kqRTF::Round(pixels * 2540.0 / kqScreenResolution) : ToTwips(pixels);
  };
  parts.Words = blip + Word("picw", size(width)) + Word("pich", size(height)) +
                Word("picscalex", kqRTF::Round(Item.Width / width * 100)) +
                Word("picscaley", kqRTF::Round(Item.Height / height * 100)) + "\\picbmp\\picbpp4 ";
  parts.Binary = Preferences().GraphicDataInBinary && parts.Header.empty() && blip != "\\wmetafile8";
  return parts;
}

std::optional<std::string> TkqRTFEngine::PictData(TkqImageItem& Item) {
  std::optional<TkqPictParts> parts = PictParts(Item);
  if (!parts) return std::nullopt;
  std::string result = std::move(parts->Words);
  if (!parts->Following) {
    AppendPictBytes(result, parts->Bytes, parts->Count, parts->Binary, parts->Header);
    return result;
  }
  EmitPictData(*parts, [&](std::string_view text) { result += text; });
  return result;
}

void TkqRTFEngine::EmitPictData(const TkqPictParts& Parts, const std::function<void(std::string_view)>& Write) {
  // Pieces of this many bytes of data.
  constexpr std::size_t kPiece = 32768;
  std::string text;
  auto pieces = [&](const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count; at += kPiece) {
      const std::size_t size = std::min(kPiece, count - at);
      if (Parts.Binary) {
        Write(std::string_view(reinterpret_cast<const char*>(bytes) + at, size));
        continue;
      }
      text.clear();
      AppendHex(text, bytes + at, size);
      Write(text);
    }
  };
  const std::uint64_t total = Parts.Count + Parts.FollowingCount;
  Write(Parts.Binary ? Word("bin", static_cast<long long>(total)) + " " : Parts.Header);
  pieces(Parts.Bytes, Parts.Count);
  if (Parts.Following) {
    // Exactly the count announced, whatever the second recording gives.
    std::uint64_t left = Parts.FollowingCount;
    Parts.Following([&](const std::uint8_t* bytes, std::size_t count) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
      pieces(bytes, size);
      left -= size;
    });
    const std::vector<std::uint8_t> zeros(kPiece, 0);
    for (; left > 0; left -= std::min<std::uint64_t>(left, kPiece))
      pieces(zeros.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece)));
  }
  if (!Parts.Binary) Write("030000000000");
}

void TkqRTFEngine::WritePictParts(const TkqPictParts& Parts) {
  WriteText(Parts.Words);
  EmitPictData(Parts, [this](std::string_view text) { WriteText(text); });
}

// --- Frames

std::string TkqRTFEngine::FrameBorder(qf::TPen& Pen, const TkqFrame* Frame) {
  if (Pen.Style() == qf::psClear) return "";
  // The frame's flags say which sides are drawn; none drawn is no border,
  // and its colour is not put in the table.
  if (Frame && !Frame->DrawTop && !Frame->DrawRight && !Frame->DrawBottom && !Frame->DrawLeft) return "";
  std::string line;
  switch (Pen.Style()) {
    case qf::psDash: line = "\\brdrdash"; break;
    case qf::psDot: line = "\\brdrdot"; break;
    case qf::psDashDot: line = "\\brdrdashd"; break;
    case qf::psDashDotDot: line = "\\brdrdashdd"; break;
    default: line = "\\brdrs"; break;
  }
  // Width and colour are the pen's the item was drawn with: the engine's
  // pen may have changed since, and a cell's is what OnCellDraw made it.
  line += Twips("brdrw", Pen.Width()) + Word("brdrcf", ColorIndex(Pen.Color()));
  if (!Frame) return line;
  // Readers give a border's style, width and colour to the side named
  // before them: each side drawn is named, then described.
  std::string result;
  if (Frame->DrawTop) result += "\\brdrt" + line;
  if (Frame->DrawRight) result += "\\brdrr" + line;
  if (Frame->DrawBottom) result += "\\brdrb" + line;
  if (Frame->DrawLeft) result += "\\brdrl" + line;
  return result;
}

std::string TkqRTFEngine::ParaShading(const qf::TBrush& Brush) {
  std::string result;
  switch (Brush.Style()) {
    case qf::bsSolid: result = "\\shading10000"; break;
    case qf::bsHorizontal: result = "\\bghoriz"; break;
    case qf::bsVertical: result = "\\bgvert"; break;
    case qf::bsFDiagonal: result = "\\bgfdiag"; break;
    case qf::bsBDiagonal: result = "\\bgbdiag"; break;
    case qf::bsCross: result = "\\bgcross"; break;
    case qf::bsDiagCross: result = "\\bgdcross"; break;
    default: return "";
  }
  return result + Word("cfpat", ColorIndex(Brush.Color()));
}

void TkqRTFEngine::RenderImageItem(TkqImageItem& Item) {
  std::optional<TkqPictParts> picture;
  try {
    picture = PictParts(Item);
  } catch (const qf::EInvalidGraphic& e) {
    // A picture the encoders refuse is left out, and told; the page goes on.
    NoteDroppedPicture(Item, e.Message());
  }
  if (!picture) return;
  if (Floats()) {
    WriteText(FloatingPictureStart(Item.X, Item.Y, Item.Width, Item.Height));
    WritePictParts(*picture);
    WriteText(kFloatingPictureEnd);
    return;
  }
  // One after the other, so that the colour table is in the order of the
  // words.
  const std::string border = FrameBorder(Item.Pen, &Item.Frame);
  const std::string shading = ParaShading(Item.Brush);
  // The picture's text goes out as it is, not joined into a copy.
  WriteText("{\\pard\\pvpg\\phpg" + Twips("absw", Item.Width) + Twips("absh", Item.Height) + Twips("posx", Item.X) +
            Twips("posy", Item.Y) + "\\overlay" + border + shading + "{\\pict");
  WritePictParts(*picture);
  WriteText("}\\par}");
}

bool TkqRTFEngine::Floats() const {
  return easeOfEditing_ && !Preferences().MetafileAsImage && CurrentBand() == bkPage;
}

std::string TkqRTFEngine::FloatingPictureStart(double X, double Y, double Width, double Height) {
  return "{\\pard\\plain\\sl-1{\\shp{\\*\\shpinst" + Twips("shpleft", X) + Twips("shptop", Y) +
         Twips("shpright", X + Width) + Twips("shpbottom", Y + Height) +
         "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt0" + Property("shapeType", 75) +
         "{\\sp{\\sn pib}{\\sv {\\pict";
}

void TkqRTFEngine::RenderGraphic(qf::TGraphic& Graphic, double X, double Y) {
  if (Graphic.Empty()) return;
  std::unique_ptr<qf::TBitmap> holder;
  qf::TBitmap* bitmap = AsBitmap(Graphic, holder);
  if (!bitmap || bitmap->Empty()) return;
  std::unique_ptr<TkqExtMemStream> png;
  try {
    png = BitmapToPNG(*bitmap, 0xFFFFFF);
  } catch (const qf::EInvalidGraphic& e) {
    NoteFailure(&TkqFailureCount::Pictures, "picture left out: " + e.Message());
    return;
  }
  png->SetPosition(0);
  const std::string words = "\\pngblip" + Twips("picw", bitmap->Width()) + Twips("pich", bitmap->Height()) +
                            "\\picbmp\\picbpp4 " + PictBytes(*png, Preferences().GraphicDataInBinary, "");
  if (Floats()) {
    WriteText(FloatingPictureStart(X, Y, bitmap->Width(), bitmap->Height()) + words + kFloatingPictureEnd);
    return;
  }
  WriteText(Group("\\pard\\pvpg\\phpg" + Twips("posx", X) + Twips("posy", Y) + "\\overlay" + Group("\\pict" + words) +
                  "\\par"));
}

// --- Drawing objects

std::string TkqRTFEngine::DrawingObject(const std::string& Shape, qf::TPen& Pen, const qf::TBrush* Brush, bool Filled) {
  std::uint8_t r, g, b;
  SplitColor(qf::ColorToRGB(Pen.Color()), r, g, b);
  std::string object = "\\*\\do\\dobxpage\\dobypage" + Shape + LineStyle(Pen.Style()) + Word("dplinecor", r) +
                       Word("dplinecog", g) + Word("dplinecob", b) + Twips("dplinew", Pen.Width()) + " ";
  if (Filled) {
    // Without a brush the shape is hollow.
    SplitColor(Brush ? qf::ColorToRGB(Brush->Color()) : qf::clWhite, r, g, b);
    object += "\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255" + Word("dpfillbgcr", r) + Word("dpfillbgcg", g) +
              Word("dpfillbgcb", b) + Word("dpfillpat", FillPattern(Brush ? Brush->Style() : qf::bsClear)) + " ";
  }
  return Group("\\lang1024 " + Group(object));
}

void TkqRTFEngine::RenderLine(qf::TPen& Pen, double X1, double Y1, double X2, double Y2) {
  WriteDrawingObject(DrawingObject("\\dpline" + Geometry(X1, Y1, X2 - X1, Y2 - Y1), Pen, nullptr, false), bkPage);
}

void TkqRTFEngine::RenderRectangle(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2) {
  WriteDrawingObject(DrawingObject("\\dprect" + BoxGeometry(X1, Y1, X2, Y2), Pen, Brush, true), CurrentBand());
}

void TkqRTFEngine::RenderRoundRect(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2, double,
                                   double) {
  WriteDrawingObject(DrawingObject("\\dprect\\dproundr" + BoxGeometry(X1, Y1, X2, Y2), Pen, Brush, true), bkPage);
}

void TkqRTFEngine::RenderEllipse(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2) {
  WriteDrawingObject(DrawingObject("\\dpellipse" + BoxGeometry(X1, Y1, X2, Y2), Pen, Brush, true), bkPage);
}

void TkqRTFEngine::RenderPolygon(const std::vector<TkqFloatPoint>& Points, qf::TBrush* Brush, qf::TPen& Pen,
                                 bool Closed) {
  if (Points.empty()) return;
  double left = std::numeric_limits<double>::infinity(), top = left;
  double right = -left, bottom = -left;
  for (const TkqFloatPoint& p : Points) {
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    right = std::max(right, p.X);
    bottom = std::max(bottom, p.Y);
  }
  std::string shape = Closed ? "\\dppolygon" : "\\dppolyline";
  const std::string count = Word("dppolycount", static_cast<long long>(Points.size()));
  shape += count;
  for (const TkqFloatPoint& p : Points) {
    shape += Twips("dpptx", p.X - left);
    // LibreOffice takes the first point of an object as the start of a
    // two-point line and forgets the count read before it, keeping only two
    // points of every polygon; the count said again after the first x makes
    // it keep them all, and costs a reader that kept the first count nothing.
    if (&p == &Points.front() && Points.size() > 2) shape += count;
    shape += Twips("dppty", p.Y - top);
  }
  WriteDrawingObject(DrawingObject(shape + Geometry(left, top, right - left, bottom - top), Pen, Brush, true), bkPage);
}
