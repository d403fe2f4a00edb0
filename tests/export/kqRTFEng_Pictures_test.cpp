// The writer's pictures and drawing objects: the frame around an image
// item, its picture in each format (checked by decoding the bytes written),
// hexadecimal and binary data, sizes and scales, the pictures of shapes and
// rotated text, the whole-page picture, and Word 6 drawing objects.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "platform/vcl/Jpeg.h"
#include "tests/export/RtfTestEngine.h"

namespace {

using rtftest::Between;
using rtftest::Count;
using rtftest::ExpectWellFormed;
using rtftest::MemoryDocument;

// A document whose drawing area starts at the page's corner.
class PictureDocument : public MemoryDocument {
 public:
  PictureDocument() {
    engine.Page().SetLeftMargin(0);
    engine.Page().SetTopMargin(0);
    engine.Page().SetHeaderHeight(0);
    engine.Page().SetFooterHeight(0);
    engine.WritePictures = true;
  }
};

// 40 x 20: red on the left, blue on the right.
std::unique_ptr<qf::TBitmap> TwoColours(int width = 40, int height = 20) {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(qf::pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas().Brush().SetColor(qf::clRed);
  bitmap->Canvas().FillRect(qf::Rect(0, 0, width / 2, height));
  bitmap->Canvas().Brush().SetColor(qf::clBlue);
  bitmap->Canvas().FillRect(qf::Rect(width / 2, 0, width, height));
  return bitmap;
}

// The first picture group's data: the bytes after \bin, or the hexadecimal
// text decoded (with what the writer puts after the picture).
struct PictureData {
  std::string words;  // from "{\pict" to the data
  std::vector<std::uint8_t> bytes;
  bool binary = false;
};

PictureData FirstPicture(const std::string& rtf) {
  PictureData out;
  const std::size_t start = rtf.find("{\\pict");
  if (start == std::string::npos) return out;
  const std::size_t space = rtf.find("\\picbpp4 ", start);
  if (space == std::string::npos) return out;
  out.words = rtf.substr(start, space + 9 - start);
  std::size_t at = space + 9;
  if (rtf.compare(at, 4, "\\bin") == 0) {
    out.binary = true;
    const std::size_t blank = rtf.find(' ', at);
    const std::size_t count = std::stoul(rtf.substr(at + 4, blank - at - 4));
    out.bytes.assign(rtf.begin() + blank + 1, rtf.begin() + blank + 1 + count);
    return out;
  }
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (; at + 1 < rtf.size() && rtf[at] != '}'; at += 2) {
    if (rtf[at] == '\r' || rtf[at] == '\n') {
      at -= 1;  // the line end after a metafile header: one character at a time
      continue;
    }
    out.bytes.push_back(static_cast<std::uint8_t>(digit(rtf[at]) * 16 + digit(rtf[at + 1])));
  }
  return out;
}

long long Word(const std::string& words, const std::string& word) {
  const std::size_t at = words.find(word);
  if (at == std::string::npos) return -1;
  return std::stoll(words.substr(at + word.size()));
}

constexpr std::uint8_t kEndRecord[6] = {3, 0, 0, 0, 0, 0};

bool EndsWithEndRecord(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 6 && std::memcmp(bytes.data() + bytes.size() - 6, kEndRecord, 6) == 0;
}

struct FormatCase {
  TkqOutputImageFormat format;
  bool binary;
};

class ImageItemFormats : public ::testing::TestWithParam<FormatCase> {};

// A 40 x 20 picture stretched over an 80 x 60 item at (30, 45).
TEST_P(ImageItemFormats, FrameSizesAndDecodableData) {
  const FormatCase c = GetParam();
  PictureDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(c.format);
  doc.engine.ImageSettings().Stretch = true;
  doc.engine.Preferences().GraphicDataInBinary = c.binary;
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = TwoColours();
  if (c.format == ifMetafile) {
    qf::TMetafile metafile;
    metafile.SetWidth(40);
    metafile.SetHeight(20);
    {
      qf::TMetafileCanvas canvas(metafile, nullptr);
      canvas.Draw(0, 0, bitmap.get());
    }
    doc.engine.StretchDraw({30, 45, 110, 105}, metafile);
  } else {
    doc.engine.StretchDraw({30, 45, 110, 105}, *bitmap);
  }
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);

  // The frame: the item's place and size in twips.
  EXPECT_NE(rtf.find("{\\pard\\pvpg\\phpg\\absw1200\\absh900\\posx450\\posy675\\overlay"), std::string::npos);
  const PictureData picture = FirstPicture(rtf);
  ASSERT_FALSE(picture.words.empty()) << rtf.substr(0, 2000);
  // Bitmaps take the picture's pixels in twips, metafiles hundredths of a
  // millimetre; the scale brings either to the item's size.
  const bool metafileBlip = c.format == ifMetafile || c.format == ifBMP;
  EXPECT_EQ(Word(picture.words, "\\picw"), metafileBlip ? 2117 : 1200);
  EXPECT_EQ(Word(picture.words, "\\pich"), metafileBlip ? 1588 : 900);
  EXPECT_EQ(Word(picture.words, "\\picscalex"), 100);
  EXPECT_EQ(Word(picture.words, "\\picscaley"), 100);
  // Bitmaps inside a metafile are always hexadecimal.
  EXPECT_EQ(picture.binary, c.binary && c.format != ifBMP);
  std::vector<std::uint8_t> bytes = picture.bytes;
  if (!picture.binary) {
    ASSERT_TRUE(EndsWithEndRecord(bytes));
    bytes.resize(bytes.size() - 6);
  }

  switch (c.format) {
    case ifJPEG: {
      EXPECT_NE(picture.words.find("\\jpegblip"), std::string::npos);
      qf::TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      stream.SetPosition(0);
      qf::TJPEGImage jpeg;
      jpeg.LoadFromStream(stream);
      EXPECT_EQ(jpeg.Width(), 80);
      EXPECT_EQ(jpeg.Height(), 60);
      break;
    }
    case ifPNG: {
      EXPECT_NE(picture.words.find("\\pngblip"), std::string::npos);
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
      EXPECT_EQ(image.width, 80u);
      EXPECT_EQ(image.height, 60u);
      png_image_free(&image);
      break;
    }
    case ifMetafile: {
      EXPECT_NE(picture.words.find("\\emfblip"), std::string::npos);
      qf::TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      stream.SetPosition(0);
      qf::TMetafile metafile;
      metafile.LoadFromStream(stream);
      EXPECT_EQ(metafile.Width(), 80);
      EXPECT_EQ(metafile.Height(), 60);
      break;
    }
    default: {
      EXPECT_NE(picture.words.find("\\wmetafile8"), std::string::npos);
      // A Windows metafile: header, five records, the StretchDIB record with
      // the DIB, and the end record; sizes in 16-bit words.
      ASSERT_GT(bytes.size(), 18u + 10 + 10 + 28 + 28 + 40);
      auto word16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
      auto word32 = [&](std::size_t at) { return static_cast<std::uint32_t>(word16(at) | (word16(at + 2) << 16)); };
      EXPECT_EQ(word16(0), 1);
      EXPECT_EQ(word16(2), 9);
      EXPECT_EQ(word32(6) * 2, bytes.size() + 6) << "the total size counts the end record";
      const std::size_t stretch = 18 + 10 + 10 + 10 + 10 + 8;
      EXPECT_EQ(word16(stretch + 4), 0x0F43);
      EXPECT_EQ(word32(stretch) * 2, bytes.size() - stretch);
      EXPECT_EQ(word32(12), word32(stretch)) << "the largest record";
      EXPECT_EQ(word16(stretch + 12), 60);  // source height
      EXPECT_EQ(word16(stretch + 14), 80);  // source width
      EXPECT_EQ(word16(stretch + 28), 40) << "BITMAPINFOHEADER";
      break;
    }
  }
}

const FormatCase kFormatCases[] = {{ifJPEG, false},     {ifJPEG, true},     {ifPNG, false}, {ifPNG, true},
                                   {ifMetafile, false}, {ifMetafile, true}, {ifBMP, false}, {ifBMP, true}};

std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase>& info) {
  static const char* const kNames[] = {"BMP", "JPEG", "GIF", "PNG", "Metafile", "CCITT3", "CCITT4"};
  return std::string(kNames[info.param.format]) + (info.param.binary ? "Binary" : "Hex");
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageItemFormats, ::testing::ValuesIn(kFormatCases), FormatCaseName);

TEST(RTFPictures, SourceResolutionScalesThePictureSize) {
  PictureDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(ifPNG);
  doc.engine.ImageSettings().Stretch = true;
  doc.engine.ImageSettings().SetSourceDPI(192);
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = TwoColours(400, 100);
  doc.engine.StretchDraw({0, 0, 400, 100}, *bitmap);
  const std::string rtf = doc.End();
  const PictureData picture = FirstPicture(rtf);
  // 400 pixels at 192 dpi are 200 screen pixels: the item is twice that.
  EXPECT_EQ(Word(picture.words, "\\picw"), 3000);
  EXPECT_EQ(Word(picture.words, "\\pich"), 750);
  EXPECT_EQ(Word(picture.words, "\\picscalex"), 200);
  EXPECT_EQ(Word(picture.words, "\\picscaley"), 200);
}

// Windows metafile records hold 16-bit sizes: a wider bitmap is scaled down
// to 32,767 pixels before it is wrapped.
TEST(RTFPictures, BitmapsWiderThanAMetafileHoldsAreScaledDown) {
  PictureDocument doc;
  doc.engine.Page().SetPaperSize(TkqPaperSize::Custom);
  doc.engine.Page().SetWidth(40000);
  doc.engine.ImageSettings().SetOutputImageFormat(ifBMP);
  doc.engine.ImageSettings().Stretch = true;
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = TwoColours(40, 2);
  doc.engine.StretchDraw({0, 0, 40000, 2}, *bitmap);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const PictureData picture = FirstPicture(rtf);
  ASSERT_GT(picture.bytes.size(), 200u);
  auto word16 = [&](std::size_t at) { return picture.bytes[at] | (picture.bytes[at + 1] << 8); };
  EXPECT_EQ(word16(18 + 10 + 6), 2);      // window extent: height
  EXPECT_EQ(word16(18 + 10 + 8), 32767);  // and width
  EXPECT_EQ(word16(66 + 14), 32767);      // StretchDIB source width
  EXPECT_EQ(word16(66 + 28 + 4), 32767);  // the DIB's own width (low word)
  // The picture is still shown over the item's width.
  EXPECT_EQ(Word(picture.words, "\\picscalex"), 100);
}

TEST(RTFPictures, ItemsWithoutAPictureOrSizeAreLeftOut) {
  PictureDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(ifPNG);
  doc.engine.ImageSettings().Stretch = true;
  // One pixel at 1000 dpi is no screen pixel at all.
  doc.engine.ImageSettings().SetSourceDPI(1000);
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = TwoColours();
  doc.engine.StretchDraw({0, 0, 1, 1}, *bitmap);
  // An item whose picture is not in the list.
  auto item = std::make_unique<TkqImageItem>(TkqFloatRect{0, 0, 50, 50});
  item->ImageIndex = 1234;
  doc.engine.CurrentItems()->Add(std::move(item));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
  EXPECT_EQ(rtf.find("\\absw"), std::string::npos);
}

// Each side the frame draws is named, then described in the pen the picture
// was drawn with; readers give a description to the side named before it.
TEST(RTFPictures, FrameBorderAndShading) {
  PictureDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(ifPNG);
  doc.engine.Pen().SetStyle(qf::psDash);
  doc.engine.Pen().SetWidth(2);
  doc.engine.Pen().SetColor(qf::clRed);
  doc.engine.Brush().SetStyle(qf::bsCross);
  doc.engine.Brush().SetColor(qf::clBlue);
  doc.engine.Frame().DrawTop = false;
  doc.engine.Frame().DrawLeft = false;
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = TwoColours();
  doc.engine.StretchDraw({0, 0, 40, 20}, *bitmap);
  // A later pen changes no earlier frame.
  doc.engine.Pen().SetStyle(qf::psSolid);
  doc.engine.Pen().SetWidth(1);
  doc.engine.Pen().SetColor(qf::clLime);
  doc.engine.Brush().SetStyle(qf::bsClear);
  doc.engine.Frame().DrawTop = doc.engine.Frame().DrawLeft = true;
  doc.engine.StretchDraw({0, 100, 40, 120}, *bitmap);
  // No side drawn, or a clear pen: no border.
  doc.engine.Frame().DrawTop = doc.engine.Frame().DrawLeft = false;
  doc.engine.Frame().DrawBottom = doc.engine.Frame().DrawRight = false;
  doc.engine.StretchDraw({100, 0, 140, 20}, *bitmap);
  doc.engine.Frame().DrawTop = true;
  doc.engine.Pen().SetStyle(qf::psClear);
  doc.engine.StretchDraw({200, 0, 240, 20}, *bitmap);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // Red is colour 1, blue 2, lime 3.
  const std::string red = "\\brdrdash\\brdrw30\\brdrcf1", lime = "\\brdrs\\brdrw15\\brdrcf3";
  EXPECT_NE(rtf.find("\\overlay\\brdrr" + red + "\\brdrb" + red + "\\bgcross\\cfpat2{\\pict"), std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("\\overlay\\brdrt" + lime + "\\brdrr" + lime + "\\brdrb" + lime + "\\brdrl" + lime + "{\\pict"),
            std::string::npos);
  EXPECT_NE(rtf.find("\\posx1500\\posy0\\overlay{\\pict"), std::string::npos);
  EXPECT_NE(rtf.find("\\posx3000\\posy0\\overlay{\\pict"), std::string::npos);
}

// Shapes the writer has no drawing object for arrive as PNG pictures, with
// white transparent, whatever the image format.
TEST(RTFPictures, GraphicsArePngAtTheirPlace) {
  PictureDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(ifJPEG);
  doc.engine.BeginDoc();
  doc.engine.Arc(100, 100, 200, 160, 100, 100, 200, 160);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  ASSERT_EQ(doc.engine.Pictures.size(), 1u);
  const auto& shown = doc.engine.Pictures[0];
  const PictureData picture = FirstPicture(rtf);
  EXPECT_NE(picture.words.find("\\pngblip"), std::string::npos);
  EXPECT_EQ(Word(picture.words, "\\picw"), shown.width * 15);
  EXPECT_EQ(Word(picture.words, "\\pich"), shown.height * 15);
  EXPECT_EQ(picture.words.find("\\picscale"), std::string::npos);
  EXPECT_NE(rtf.find("\\posx" + std::to_string(static_cast<int>(shown.x * 15)) + "\\posy" +
                     std::to_string(static_cast<int>(shown.y * 15)) + "\\overlay{\\pict\\pngblip"),
            std::string::npos);
  std::vector<std::uint8_t> bytes = picture.bytes;
  bytes.resize(bytes.size() - 6);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "white is transparent";
  png_image_free(&image);
}

// The background image is a picture in the first page's header.
TEST(RTFPictures, BackgroundImageIsAPictureInTheHeader) {
  PictureDocument doc;
  doc.engine.BackgroundImage().SetGraphic(TwoColours(100, 50).get());
  doc.engine.SetBackgroundImageDisplayType(dtTopLeft);
  doc.engine.BeginDoc();
  doc.engine.TextOut(10, 10, u"body");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const std::string header = Between(rtf, "{\\header ", "\\sect");
  EXPECT_NE(header.find("{\\pard\\pvpg\\phpg\\posx0\\posy0\\overlay{\\pict\\pngblip\\picw1500\\pich750"),
            std::string::npos);
  EXPECT_EQ(Count(rtf, "\\pngblip"), 1);
}

// The third mode: each page's recording is one metafile picture of the
// page's size, and nothing else of the page is written.
TEST(RTFPictures, WholePageIsOneMetafilePicture) {
  PictureDocument doc;
  doc.engine.Preferences().MetafileAsImage = true;
  doc.engine.BeginDoc();
  qf::TCanvas& canvas = *doc.engine.Canvas();
  canvas.Rectangle(10, 10, 200, 100);
  canvas.TextOut(50, 150, std::u16string(u"Hello page"));
  doc.engine.NewPage();
  doc.engine.Canvas()->Ellipse(10, 10, 300, 300);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_EQ(Count(rtf, "{\\pict\\emfblip"), 2);
  EXPECT_EQ(rtfreader::VisibleText(rtf).find("Hello"), std::string::npos);
  const PictureData picture = FirstPicture(rtf);
  // A4 in hundredths of a millimetre, shown at its own size, at the corner.
  EXPECT_NEAR(Word(picture.words, "\\picw"), 21000, 30);
  EXPECT_NEAR(Word(picture.words, "\\pich"), 29700, 30);
  EXPECT_EQ(Word(picture.words, "\\picscalex"), 100);
  EXPECT_EQ(Word(picture.words, "\\picscaley"), 100);
  EXPECT_NE(rtf.find("\\posx0\\posy0\\overlay{\\pict\\emfblip"), std::string::npos);
  std::vector<std::uint8_t> bytes = picture.bytes;
  bytes.resize(bytes.size() - 6);
  qf::TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  qf::TMetafile metafile;
  metafile.LoadFromStream(stream);
  EXPECT_NEAR(metafile.Width(), 794, 1);
  // The page's drawing is in it: a text record among others.
  bool text = false;
  qf::EnumEnhMetaFile(
      nullptr, metafile.Handle(),
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* record, int, qf::LPARAM) {
        text = text || record->iType == qf::EMR_EXTTEXTOUTW;
        return 1;
      },
      0, nullptr);
  EXPECT_TRUE(text);
}

// Among lines that flow (ease-of-editing), a picture floats in front of
// them at its place: in a frame, readers wrap the lines around it and the
// page runs over onto the next.
TEST(RTFPictures, AmongFlowingLinesAPictureFloatsInFrontOfThem) {
  PictureDocument doc;
  doc.engine.DocumentEncodingType = etEaseOfEditing;
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = TwoColours();
  doc.engine.StretchDraw({30, 45, 110, 105}, *bitmap);
  doc.engine.TextOut(10, 60, u"Text beside the picture");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_EQ(rtf.find("\\pvpg"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\pard\\plain\\sl-1{\\shp{\\*\\shpinst\\shpleft450\\shptop675\\shpright1650\\shpbottom1575"
                     "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\sv {\\pict"), std::string::npos);
  EXPECT_EQ(FirstPicture(rtf).bytes.empty(), false);
  EXPECT_NE(rtfreader::VisibleText(rtf).find("Text beside the picture"), std::string::npos);
}

// --- Drawing objects

TEST(RTFDrawingObjects, ShapesAsWord6DrawingObjects) {
  PictureDocument doc;
  doc.engine.BeginDoc();
  doc.engine.Pen().SetColor(0x00336699);
  doc.engine.Pen().SetWidth(2);
  doc.engine.Brush().SetColor(0x00ABCDEF);
  doc.engine.Line(10, 20, 110, 70);
  doc.engine.Rectangle(true, 110, 120, 10, 20);
  doc.engine.Pen().SetStyle(qf::psClear);
  doc.engine.Ellipse(false, 0, 0, 40, 20);
  doc.engine.Pen().SetStyle(qf::psDot);
  doc.engine.Brush().SetStyle(qf::bsDiagCross);
  doc.engine.RoundRect(true, 0, 0, 40, 20, 4, 4);
  const TkqFloatPoint points[] = {{10, 10}, {50, 30}, {20, 40}};
  doc.engine.Polygon(true, points);
  doc.engine.Polyline(points);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);

  const std::string line = " \\dplinecor153\\dplinecog102\\dplinecob51\\dplinew30 ";
  const std::string fill = "\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255\\dpfillbgcr239\\dpfillbgcg205\\dpfillbgcb171";
  EXPECT_NE(rtf.find("{\\lang1024 {\\*\\do\\dobxpage\\dobypage\\dpline\\dpx150\\dpy300\\dpxsize1500\\dpysize750"
                     "\\dplinesolid\\dplinecor153\\dplinecog102\\dplinecob51\\dplinew30 }}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\lang1024 {\\*\\do\\dobxpage\\dobypage\\dprect\\dpx150\\dpy300\\dpxsize1500\\dpysize1500"
                     "\\dplinesolid\\dplinecor153\\dplinecog102\\dplinecob51\\dplinew30 " +
                     fill + "\\dpfillpat1 }}"),
            std::string::npos);
  // A clear pen is hollow; an unfilled shape has no fill pattern.
  EXPECT_NE(rtf.find("\\dpellipse\\dpx0\\dpy0\\dpxsize600\\dpysize300\\dplinehollow"), std::string::npos);
  EXPECT_NE(rtf.find("\\dpfillbgcr255\\dpfillbgcg255\\dpfillbgcb255\\dpfillpat0 }}"), std::string::npos);
  EXPECT_NE(rtf.find("\\dprect\\dproundr\\dpx0\\dpy0\\dpxsize600\\dpysize300\\dplinedot"), std::string::npos);
  EXPECT_NE(rtf.find("\\dpfillpat19 }}"), std::string::npos);
  // The count is said again after the first x, for a reader that forgets it
  // there.
  EXPECT_NE(rtf.find("\\dppolygon\\dppolycount3\\dpptx0\\dppolycount3\\dppty0\\dpptx600\\dppty300\\dpptx150\\dppty450"
                     "\\dpx150\\dpy150\\dpxsize600\\dpysize450\\dplinedot"),
            std::string::npos);
  EXPECT_NE(rtf.find("\\dppolyline\\dppolycount3\\dpptx0\\dppolycount3"), std::string::npos);
  EXPECT_EQ(Count(rtf, "{\\lang1024 {\\*\\do"), 6);
}

// Readers put a drawing object on the page of the paragraph after it: one
// that ends a page gets a paragraph of its own there, one that text follows
// needs none.
TEST(RTFDrawingObjects, AnObjectThatEndsAPageHasAParagraphThere) {
  PictureDocument doc;
  doc.engine.BeginDoc();
  doc.engine.Line(10, 20, 110, 20);
  doc.engine.NewPage();
  doc.engine.Line(10, 20, 110, 20);
  doc.engine.TextOut(10, 40, u"after the line");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const std::string holding = "{\\pard\\plain\\fs2\\sl-20\\slmult0\\par}";
  EXPECT_NE(rtf.find("\\dplinew15 }}" + holding + "}\\sect"), std::string::npos) << rtf;
  EXPECT_EQ(Count(rtf, holding), 1) << rtf;
}

}  // namespace
