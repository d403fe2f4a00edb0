// The RTF engine's document frame: properties, the head with its font and
// colour tables, the information group, sections, page borders, header and
// footer routing, whole-page pictures and the output's failures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "platform/vcl/Dialogs.h"
#include "tests/export/RtfTestEngine.h"
#include "tests/support/TempFolder.h"

namespace {

using rtftest::Between;
using rtftest::Count;
using rtftest::ExpectWellFormed;
using rtftest::MemoryDocument;
using rtftest::TestRTFEngine;

// A4 and Letter in twips, as the paper table gives them.
constexpr const char* kA4 = "\\pgwsxn11905\\pghsxn16838";
constexpr const char* kLetterLandscape = "\\pgwsxn15840\\pghsxn12240";

// Records message dialogs instead of showing them.
class MessageRecorder {
 public:
  // Installs the recording hook and keeps the one it replaces. The lambda captures this, so the
  // recorder must stay where it was built while the hook is in place.
  MessageRecorder() {
    old_ = qf::SetMessageDlgHook([this](const std::string& message, qf::TMsgDlgType, qf::TMsgDlgButtons) {
      Messages.push_back(message);
      // Answering mrOk lets the code that raised the dialog carry on as if the user had confirmed
      // it.
      return qf::mrOk;
    });
  }
  // Puts back the previous hook so that later tests get their dialogs as before.
  ~MessageRecorder() { qf::SetMessageDlgHook(old_); }
  std::vector<std::string> Messages;

 private:
  qf::TMessageDlgHook old_;
};

// Checks the engine's starting settings, then that SetPreferences takes over every flag of another
// preferences object, including the one behind a setter.
TEST(RTFEngine, Defaults) {
  TestRTFEngine engine;
  EXPECT_EQ(engine.FileExtension, "rtf");
  EXPECT_EQ(engine.FileDescription, "Rich Text Format");
  EXPECT_EQ(engine.capabilities_, 0x3F);
  EXPECT_EQ(engine.DocumentEncodingType, etPositionalAccuracy);
  EXPECT_FALSE(engine.RemoveDuplicates);
  EXPECT_EQ(engine.ImageSettings().OutputImageFormat(), ifJPEG);
  EXPECT_FALSE(engine.Preferences().GraphicDataInBinary);
  EXPECT_FALSE(engine.Preferences().MetafileAsImage);
  EXPECT_TRUE(engine.Preferences().ActiveHyperLinks);

  TkqRTFPreferences other;
  other.GraphicDataInBinary = true;
  other.MetafileAsImage = true;
  other.ActiveHyperLinks = false;
  other.SetProcessAfterEachPage(true);
  engine.SetPreferences(other);
  EXPECT_TRUE(engine.Preferences().GraphicDataInBinary);
  EXPECT_TRUE(engine.Preferences().MetafileAsImage);
  EXPECT_FALSE(engine.Preferences().ActiveHyperLinks);
  EXPECT_TRUE(engine.Preferences().ProcessAfterEachPage());
}

// Each refused format returns false with the same message, and each accepted format leaves the
// message empty.
TEST(RTFEngine, ImageFormatsAndDisplayTypes) {
  TestRTFEngine engine;
  struct Case {
    TkqOutputImageFormat format;
    bool supported;
  } cases[] = {{ifBMP, true},  {ifJPEG, true},    {ifPNG, true},    {ifMetafile, true},
               {ifGIF, false}, {ifCCITT3, false}, {ifCCITT4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string message;
    EXPECT_EQ(engine.IsImageFormatSupported(c.format, message), c.supported);
    EXPECT_EQ(message, c.supported ? "" : "The RTF Engine does not support this format");
  }

  MessageRecorder recorder;
  // dtTopRight is taken silently; dtTile is refused with exactly one dialog, and the earlier type
  // stays in force.
  engine.SetBackgroundImageDisplayType(dtTopRight);
  engine.SetBackgroundImageDisplayType(dtTile);
  EXPECT_EQ(engine.BackgroundImageDisplayType(), dtTopRight);
  ASSERT_EQ(recorder.Messages.size(), 1u);
  EXPECT_EQ(recorder.Messages[0], "The RTF Engine does not support Tile display type");
  // A refused picture format keeps the old one.
  engine.ImageSettings().SetOutputImageFormat(ifGIF);
  EXPECT_EQ(engine.ImageSettings().OutputImageFormat(), ifJPEG);
}

// ToTwips multiplies pixels by 15 and rounds to a whole number. NaN gives 0, and values beyond the
// int range, infinity included, clamp to INT32_MIN or INT32_MAX.
TEST(RTFEngine, TwipsAreWholeNumbersRoundedHalfToEven) {
  struct Case {
    double pixels;
    int twips;
  } cases[] = {
      {0, 0},
      {1, 15},
      {-2, -30},
      {0.5, 8},   // 7.5 to the even 8
      {1.5, 22},  // 22.5 to the even 22
      {std::nan(""), 0},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {HUGE_VAL, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(TkqRTFEngine::ToTwips(c.pixels), c.twips);
  }
}

TEST(RTFEngine, EmptyDocumentHasEmptyTablesAndOneSection) {
  MemoryDocument doc;
  doc.engine.BeginDoc();
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // rfind starting at 0 can only match at position 0, so this checks the start of the output: an
  // empty font table, a colour table holding only the automatic entry, then the style sheet.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl}{\\colortbl;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info",
                      0),
            0u)
      << rtf;
  // Title and subject only when set; author and keywords always.
  EXPECT_EQ(rtf.find("{\\title"), std::string::npos);
  EXPECT_EQ(rtf.find("{\\subject"), std::string::npos);
  EXPECT_NE(rtf.find("{\\info{\\author }{\\keywords }{\\doccomm }{\\creatim\\yr"), std::string::npos);
  // The creation time: year, month, day, hour and minute without leading
  // zeros.
  const std::string created = Between(rtf, "{\\creatim", "}}\\viewkind1");
  int year = 0, month = 0, day = 0, hour = -1, minute = -1;
  // The five numbers are parsed and printed back, and the result must match the text exactly. It
  // fails if any number was written with a leading zero.
  ASSERT_EQ(std::sscanf(created.c_str(), "\\yr%d\\mo%d\\dy%d\\hr%d\\min%d", &year, &month, &day, &hour, &minute), 5)
      << created;
  EXPECT_EQ(created, "\\yr" + std::to_string(year) + "\\mo" + std::to_string(month) + "\\dy" + std::to_string(day) +
                         "\\hr" + std::to_string(hour) + "\\min" + std::to_string(minute));
  EXPECT_GE(year, 2024);
  // With nothing set, every margin and band height is 0 and the paper is A4.
  EXPECT_NE(
      rtf.find("\\viewkind1\\paperw11905\\paperh16838\\margl0\\margr0\\margt0\\margb0\\headery0\\footery0 \\sectd"),
      std::string::npos);
  EXPECT_NE(rtf.find(std::string(" \\sectd") + kA4 +
                     "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\\headery0\\footery0\\sectdefaultcl"
                     "\\pgbrdrhead\\pgbrdrfoot\r\n{}\\sect}"),
            std::string::npos)
      << rtf;
  // BeginDoc opens one page, and the empty document has exactly one section for it.
  EXPECT_EQ(Count(rtf, " \\sectd"), 1);
}

TEST(RTFEngine, InformationGroupIsEscaped) {
  MemoryDocument doc;
  doc.engine.DocInfo().SetTitle(u"Report {draft}");
  doc.engine.DocInfo().SetSubject(u"Σ \\ sums");
  doc.engine.DocInfo().SetAuthor(u"Zoë");
  doc.engine.DocInfo().SetKeywords(u"a;b");
  doc.engine.BeginDoc();
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find("{\\info{\\title Report \\{draft\\}}{\\subject \\u931? \\\\ sums}{\\author Zo\\u235\\'eb}"
                     "{\\keywords a;b}{\\doccomm }"),
            std::string::npos)
      << rtf;
}

TEST(RTFEngine, FontTable) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  qf::TFont plain, cyrillic, hostile, accented;
  plain.SetName("Arial");
  cyrillic.SetName("Arial");
  cyrillic.SetCharset(qf::RUSSIAN_CHARSET);
  hostile.SetName("Bad{Name}\\;x");
  hostile.SetCharset(qf::ANSI_CHARSET);
  accented.SetName("Caf\xE9");  // a code page 1252 name
  struct Case {
    qf::TFont* font;
    int index;
  } cases[] = {{&plain, 0}, {&cyrillic, 1}, {&plain, 0}, {&hostile, 2}, {&accented, 3}, {&cyrillic, 1}};
  // A repeated font gets its first index back. The same name with another character set is a
  // separate entry.
  for (const Case& c : cases) EXPECT_EQ(engine.FontIndex(*c.font), c.index) << c.font->Name();
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // Default character set without \fcharset; a name's braces and backslash
  // escaped, its ";" dropped, its accented letter a \u escape.
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset0 Bad\\{Name\\}\\\\x;}"
                     "{\\f3 Caf\\u233\\'e9;}}"),
            std::string::npos)
      << rtf;
}

TEST(RTFEngine, ColorTable) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  EXPECT_EQ(engine.ColorIndex(qf::clRed), 1);
  // The low byte is red: 0x336699 becomes red 153, green 102, blue 51.
  EXPECT_EQ(engine.ColorIndex(0x336699), 2);
  EXPECT_EQ(engine.ColorIndex(qf::clRed), 1);
  // A system colour is its current value: the window text is black.
  EXPECT_EQ(engine.ColorIndex(qf::clWindowText), engine.ColorIndex(qf::clBlack));
  // Black already took entry 3 through clWindowText, so it is not added a second time.
  EXPECT_EQ(engine.ColorIndex(qf::clBlack), 3);
  const std::string rtf = doc.End();
  EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green0\\blue0;\\red153\\green102\\blue51;\\red0\\green0\\blue0;}"),
            std::string::npos)
      << rtf;
}

// Margins and header height are given in pixels at 15 twips each: left 48 gives 720, top 96 gives
// 1440 and header 10 gives 150. Paper size and orientation change after BeginDoc, so only the
// second page gets them.
TEST(RTFEngine, SectionsTakeEachPagesSizeAndOrientation) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.Page().SetLeftMargin(48);
  engine.Page().SetTopMargin(96);
  engine.Page().SetHeaderHeight(10);
  engine.BeginDoc();
  engine.Page().SetPaperSize(TkqPaperSize::Letter);
  engine.Page().SetOrientation(qf::poLandscape);
  engine.Page().BinNumber = 7;
  engine.NewPage();
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // The document's paper is page 1's.
  EXPECT_NE(rtf.find("\\paperw11905\\paperh16838\\margl720\\margr0\\margt1440\\margb0\\headery150\\footery0"),
            std::string::npos);
  EXPECT_EQ(Count(rtf, " \\sectd"), 2);
  // The search starts one past the first match so that it finds the start of the second section.
  const std::size_t second = rtf.find(" \\sectd", rtf.find(" \\sectd") + 1);
  EXPECT_EQ(Count(rtf, "\\lndscpsxn"), 1);
  EXPECT_EQ(rtf.find(std::string(" \\sectd\\lndscpsxn") + kLetterLandscape + "\\marglsxn720"), second);
  // The paper bin is the engine's, for every section.
  EXPECT_EQ(Count(rtf, "\\margbsxn0\\binfsxn7\\binsxn7\\headery150\\footery0\\sectdefaultcl"), 2);
}

TEST(RTFEngine, PageBorder) {
  struct Case {
    const char* name;
    qf::TPenStyle style;
    bool left, right, top, bottom;
    const char* expected;
  } cases[] = {
      {"no side: no border and no colour", qf::psSolid, false, false, false, false, "\\pgbrdrhead\\pgbrdrfoot\r\n"},
      {"all sides solid", qf::psSolid, true, true, true, true,
       "\\pgbrdrhead\\pgbrdrfoot\\pgbrdrl\\brdrs\\brdrw30\\brdrcf1\\pgbrdrr\\brdrs\\brdrw30\\brdrcf1"
       "\\pgbrdrt\\brdrs\\brdrw30\\brdrcf1\\pgbrdrb\\brdrs\\brdrw30\\brdrcf1\r\n"},
      {"clear still has width and colour", qf::psClear, false, true, false, false,
       "\\pgbrdrhead\\pgbrdrfoot\\pgbrdrr\\brdrw30\\brdrcf1\r\n"},
      {"dash dot dot", qf::psDashDotDot, false, false, false, true,
       "\\pgbrdrhead\\pgbrdrfoot\\pgbrdrb\\brdrdashdd\\brdrw30\\brdrcf1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc;
    TkqBorder border;
    border.Style = c.style;
    border.DrawLeft = c.left;
    border.DrawRight = c.right;
    border.DrawTop = c.top;
    border.DrawBottom = c.bottom;
    // A width of 2 pixels is written as brdrw30, and the colour becomes colour-table entry 1.
    border.Width = 2;
    border.Color = 0x00FF00;
    doc.engine.SetPageBorder(border);
    doc.engine.BeginDoc();
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    EXPECT_NE(rtf.find(std::string("\\sectdefaultcl") + c.expected), std::string::npos) << rtf;
    const bool colour = c.left || c.right || c.top || c.bottom;
    // The border colour enters the colour table only when at least one side is drawn.
    EXPECT_EQ(rtf.find("{\\colortbl;}") != std::string::npos, !colour);
  }
}

TEST(RTFEngine, HeaderAndFooterBandsFollowThePageBody) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.Page().SetHeaderHeight(40);
  engine.Page().SetFooterHeight(40);
  engine.BeginDoc();
  engine.BeginHeader();
  engine.TextOut(0, 0, u"Page <%Pg#%> of <%PgCnt%>");
  engine.EndHeader();
  engine.BeginFooter();
  engine.TextOut(0, 0, u"foot");
  engine.EndFooter();
  engine.TextOut(0, 0, u"body <%Pg#%>/<%PgCnt%>");
  engine.NewPage();
  engine.TextOut(0, 0, u"second");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // Page 1: body, then its header and footer; the later page takes them
  // over (the bands are written for page 1 only).
  const std::string page1 = Between(rtf, "\\sectdefaultcl", "\\sect ");
  EXPECT_EQ(Count(rtf, "{\\header "), 1);
  EXPECT_EQ(Count(rtf, "{\\footer "), 1);
  // In the body, <%Pg#%> and <%PgCnt%> become the page number and page count, 1 and 2 here.
  const std::size_t body = rtf.find("body 1/2"), header = rtf.find("{\\header "), footer = rtf.find("{\\footer ");
  ASSERT_NE(body, std::string::npos) << rtf;
  EXPECT_LT(body, header);
  EXPECT_LT(header, footer);
  EXPECT_LT(footer, rtf.find("\\sect", footer));
  // In the header the numbers are fields, inserted unescaped.
  EXPECT_NE(rtf.find("Page {\\field{\\*\\fldinst { PAGE }}} of {\\field{\\*\\fldinst { NUMPAGES }}}\\par}"),
            std::string::npos)
      << rtf;
  // Without the flag the reader leaves header and footer out. With it, the fields show no text,
  // hence the two spaces in "Page  of ".
  EXPECT_EQ(rtfreader::VisibleText(rtf), "body 1/2\n\nsecond\n\n");
  EXPECT_EQ(rtfreader::VisibleText(rtf, true), "body 1/2\nPage  of \nfoot\n\nsecond\n\n");
  (void)page1;
}

TEST(RTFEngine, BackgroundImageGoesToTheFirstHeader) {
  struct Case {
    TkqBackgroundDisplayType type;
    double x, y;
  } cases[] = {{dtTopLeft, 0, 0}, {dtCenter, 350, 200}, {dtBottomRight, 700, 400}, {dtCenterRight, 700, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    MemoryDocument doc;
    TestRTFEngine& engine = doc.engine;
    engine.Page().SetPaperSize(TkqPaperSize::Custom);
    engine.Page().SetWidth(800);
    engine.Page().SetHeight(600);
    engine.BackgroundImage().Bitmap().SetSize(100, 200);
    engine.SetBackgroundImageDisplayType(c.type);
    engine.BeginDoc();
    ASSERT_EQ(engine.Pictures.size(), 1u);
    EXPECT_EQ(engine.Pictures[0].width, 100);
    EXPECT_EQ(engine.Pictures[0].height, 200);
    EXPECT_DOUBLE_EQ(engine.Pictures[0].x, c.x);
    EXPECT_DOUBLE_EQ(engine.Pictures[0].y, c.y);
    // The picture is recorded in the header band, and BeginDoc returns to the page band
    // afterwards.
    EXPECT_EQ(engine.Pictures[0].band, bkHeader);
    EXPECT_EQ(engine.CurrentBand(), bkPage);
    doc.End();
  }
}

TEST(RTFEngine, WholePagePictureIsACopyOfTheRecording) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.Preferences().MetafileAsImage = true;
  engine.BeginDoc();
  qf::TMetafile page;
  page.SetWidth(300);
  page.SetHeight(400);
  {
    // The canvas is destroyed at the end of this block, which finishes the recording before the
    // metafile is handed to the engine.
    qf::TMetafileCanvas canvas(page, nullptr);
    canvas.Rectangle(10, 10, 100, 100);
  }
  // 5 and 6 become the item's position, and its size is the metafile's 300 by 400.
  engine.ProcessMetafile(page, 5, 6);
  ASSERT_EQ(engine.CurrentItems()->Count(), 1);
  auto* item = dynamic_cast<TkqImageItem*>(engine.CurrentItems()->Items(0));
  ASSERT_NE(item, nullptr);
  EXPECT_DOUBLE_EQ(item->X, 5);
  EXPECT_DOUBLE_EQ(item->Y, 6);
  EXPECT_DOUBLE_EQ(item->Width, 300);
  EXPECT_DOUBLE_EQ(item->Height, 400);
  EXPECT_EQ(item->ImageSettings.OutputImageFormat(), ifMetafile);
  qf::TGraphic* copy = engine.ImageList()->Graphic(item->ImageIndex);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &page);
  // Clearing the original leaves the engine's copy intact, so the item holds a graphic of its own.
  page.Clear();
  EXPECT_FALSE(copy->Empty());
  EXPECT_EQ(copy->Width(), 300);
  doc.End();
}

// --- Output files and their failures

class RTFEngineFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine writes under the given name with its own extension, so out.doc becomes out.rtf,
    // the file Output names. Processing after each page moves each finished page to disk as soon
    // as it ends.
    engine.SetFileName(folder_.File("out.doc"));
    engine.Preferences().SetProcessAfterEachPage(true);
  }
  std::string Output() const { return folder_.File("out.rtf"); }

  // Pages of text enough to make the body move in several chunks.
  void WritePages(int pages, int linesPerPage) {
    for (int page = 0; page < pages; ++page) {
      if (page > 0) engine.NewPage();
      for (int line = 0; line < linesPerPage; ++line) {
        engine.TextOut(10, line % 1000, u"line " + qf::AnsiToWide(std::to_string(page * linesPerPage + line)));
      }
    }
  }

  qf::testutil::TempFolder folder_{"qf-rtf"};
  TestRTFEngine engine;
};

TEST_F(RTFEngineFile, BodyIsOnDiskWhileTheDocumentIsOpenAndTheHeadLandsInFront) {
  engine.BeginDoc();
  WritePages(4, 10000);
  engine.NewPage();
  // The finished pages are in the file already, not in memory.
  EXPECT_GT(std::filesystem::file_size(Output()), 2u << 20);
  engine.TextOut(10, 10, u"last words");
  engine.EndDoc();
  ASSERT_EQ(engine.OutputFiles(), nullptr);
  const std::string rtf = qf::testutil::ReadFile(Output());
  ExpectWellFormed(rtf);
  // Only the default font and black were used, so the head written in front at EndDoc holds just
  // these.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0 MS Sans Serif;}}{\\colortbl;"
                      "\\red0\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info",
                      0),
            0u);
  // Four pages come from WritePages, plus the one opened by the last NewPage.
  EXPECT_EQ(Count(rtf, " \\sectd"), 5);
  EXPECT_NE(rtf.find("line 0\\par}"), std::string::npos);
  EXPECT_NE(rtf.find("line 39999\\par}"), std::string::npos);
  EXPECT_TRUE(rtf.ends_with("last words\\par}}\\sect}"));
}

TEST_F(RTFEngineFile, FileThatCannotBeCreated) {
  engine.SetFileName(folder_.File("missing/out.doc"));
  // An empty handler takes the error report, so the test sees only the thrown exception.
  engine.OnErrorMessage = [](TkqCustomDocumentEngine*, qf::Exception&) {};
  EXPECT_THROW(engine.BeginDoc(), EFileCreateError);
  EXPECT_FALSE(engine.DocumentOpen());
  EXPECT_EQ(engine.DocumentState(), dsFileCreateError);
}

// The file may not grow past a limit: writes beyond it fail with EFBIG.
class FileSizeLimit {
 public:
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
  // Only the soft limit is lowered, and the old limit and handler are kept for the destructor.
  explicit FileSizeLimit(std::uintmax_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit is restored before the handler, so no write past the old limit can raise the
    // signal in between.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(RTFEngineFile, APageThatDoesNotFitIsReportedAndTheFileRemoved) {
  {
    // 64 << 10 is 64 KiB, too small for a page of 4000 lines, so the write that follows the end of
    // a page throws.
    FileSizeLimit limit(64 << 10);
    engine.BeginDoc();
    EXPECT_THROW(WritePages(2, 4000), EFileCreateError);
    // The caller ends the document without its file.
    engine.SetAbortPending(true);
    EXPECT_THROW(engine.EndDoc(), EFileCreateError);
  }
  EXPECT_FALSE(engine.DocumentOpen());
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(RTFEngineFile, AHeadThatDoesNotFitIsReportedAndTheFileRemoved) {
  engine.BeginDoc();
  WritePages(1, 500);
  engine.EndDoc();
  // A first, unlimited run measures the full size of the same one-page document.
  const std::uintmax_t size = std::filesystem::file_size(Output());
  {
    // Room for the body, not for the head in front of it.
    FileSizeLimit limit(size - 50);
    engine.BeginDoc();
    WritePages(1, 500);
    EXPECT_THROW(engine.EndDoc(), EFileCreateError);
  }
  EXPECT_FALSE(engine.DocumentOpen());
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(RTFEngineFile, APageThatFailsToRenderLetsTheFileGo) {
  auto openFiles = [] {
    // Counts this process's open descriptors. Each call also opens one for the listing itself, so
    // the difference between two calls counts only the engine's files.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = openFiles();
  engine.BeginDoc();
  EXPECT_EQ(openFiles(), before + 1);
  // The hook is set after BeginDoc, so it fires during EndDoc's page processing.
  engine.OnAfterBeginPage = [](TkqCustomDocumentEngine*) { throw qf::Exception("no page"); };
  EXPECT_THROW(engine.EndDoc(), qf::Exception);
  EXPECT_FALSE(engine.DocumentOpen());
  // The descriptor opened by BeginDoc is closed again, and the file is removed.
  EXPECT_EQ(openFiles(), before);
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

// A stream that takes a few bytes and then refuses.
class FullStream : public qf::TMemoryStream {
 public:
  // Accepts bytes up to a total size of 100 and returns a short count beyond that, which the
  // engine must treat as a write error.
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    const std::int64_t room = std::max<std::int64_t>(0, 100 - Size());
    return TMemoryStream::Write(buffer, std::min(count, room));
  }
};

TEST(RTFEngine, UserStreamWriteErrorsAreReported) {
  TestRTFEngine engine;
  FullStream stream;
  engine.Preferences().SetOutputToUserStream(true);
  engine.UserStream = &stream;
  engine.BeginDoc();
  engine.TextOut(0, 0, u"more than a hundred bytes in all");
  // The text pushes the output past 100 bytes, so EndDoc throws and the document closes.
  EXPECT_THROW(engine.EndDoc(), EFileCreateError);
  EXPECT_FALSE(engine.DocumentOpen());

  // Without a stream there is nothing to write into.
  engine.UserStream = nullptr;
  // With output to a user stream but no stream set, BeginDoc throws and no document opens.
  EXPECT_THROW(engine.BeginDoc(), EFileCreateError);
  EXPECT_FALSE(engine.DocumentOpen());
}

TEST(RTFEngine, EngineCanWriteASecondDocument) {
  MemoryDocument doc;
  doc.engine.BeginDoc();
  qf::TFont font;
  font.SetName("First");
  doc.engine.SetFont(font);
  doc.engine.TextOut(0, 0, u"one");
  const std::string first = doc.End();
  doc.stream.Clear();
  doc.engine.BeginDoc();
  doc.engine.TextOut(0, 0, u"two");
  const std::string second = doc.End();
  ExpectWellFormed(second);
  // The font added for the first document must not reach the second one's font table, so BeginDoc
  // starts the tables afresh.
  EXPECT_EQ(second.find("First"), std::string::npos);
  EXPECT_EQ(rtfreader::VisibleText(second), "two\n\n");
  EXPECT_NE(first.find("First"), std::string::npos);
}

}  // namespace
