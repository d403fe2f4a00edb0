/*
 * Tests drive a TestEngine through the document life cycle of TkqCustomDocumentEngine (BeginDoc,
 * drawing on Canvas, NewPage, SetActivePage and EndDoc) and check the observable results. Those
 * results are the event log in engine.Log, the processed recordings in ProcessedPages, written
 * files, engine states and error handling. Each test builds its own engine, and most loop over a
 * table of cases. The helper ConvertPages gives the order of calls the engine expects: BeginDoc
 * opens page 1, and NewPage comes only between pages. Tests of files use a TempFolder, so each run
 * writes into a fresh folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/kqCstDocEng.h"
#include "export/kqDocResStrs.h"
#include "platform/rtl/FileNames.h"
#include "tests/export/TestEngine.h"
#include "tests/support/TempFolder.h"

namespace {

using testengine::TestEngine;
using Strings = std::vector<std::string>;

// Draws something on the current page, as the page renderer would.
void DrawPage(TkqCustomDocumentEngine& engine) {
  // ASSERT inside a void helper only returns from the helper; the calling test goes on but is
  // marked failed.
  ASSERT_NE(engine.Canvas(), nullptr);
  engine.Canvas()->Rectangle(10, 10, 100, 100);
}

// The wizard's road: BeginDoc, then per page draw and NewPage, then EndDoc.
void ConvertPages(TkqCustomDocumentEngine& engine, int pages) {
  engine.BeginDoc();
  // BeginDoc already opened page 1, so NewPage is called only from page 2 on; calling it for page
  // 1 too would add an extra empty page.
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) engine.NewPage();
    DrawPage(engine);
  }
  engine.EndDoc();
}

// Builds the expected log lines for one page; "Process n" sits right after BeforeBeginPage only
// when the page's recording is processed at the moment it is written, as in one-page-at-a-time
// mode.
Strings PageEvents(int page, bool processed) {
  const std::string n = std::to_string(page);
  Strings events = {"BeforeBeginPage " + n};
  if (processed) events.push_back("Process " + n);
  for (const char* e : {"RenderBeginPage ", "AfterBeginPage ", "BeforeEndPage ", "RenderEndPage ", "AfterEndPage "})
    events.push_back(e + n);
  return events;
}

// Flattens the expected log pieces in order, so each case can be written as a sequence of blocks.
Strings Concat(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(EngineLifecycle, EventOrderOfAThreePageDocument) {
  const Strings begin = {"BeforeBeginDoc", "RenderBeginDoc pages=1", "AfterBeginDoc"};
  const Strings end = {"BeforeEndDoc", "RenderEndDoc", "AfterEndDoc"};
  struct Case {
    bool eachPage;
    Strings log;
  } cases[] = {
      // One page alive at a time: each page is processed and written when the
      // next begins, the last one at EndDoc.
      {true, Concat({begin,
                     {"-- page 2"},
                     PageEvents(1, true),
                     {"-- page 3"},
                     PageEvents(2, true),
                     {"-- end"},
                     PageEvents(3, true),
                     end})},
      // Each page is processed when left; all are written at EndDoc, after the
      // last page's recording was processed.
      {false, Concat({begin,
                      {"-- page 2", "Process 1", "-- page 3", "Process 2", "-- end", "Process 3"},
                      PageEvents(1, false),
                      PageEvents(2, false),
                      PageEvents(3, false),
                      end})},
  };
  // Each case gets a fresh engine, and the "-- page n" and "-- end" markers are pushed into the
  // same log the engine writes to, so the expectation shows which engine events each call set off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eachPage);
    TestEngine engine;
    engine.LogEvents();
    engine.Preferences().SetProcessAfterEachPage(c.eachPage);
    engine.BeginDoc();
    DrawPage(engine);
    for (int page = 2; page <= 3; ++page) {
      engine.Log.push_back("-- page " + std::to_string(page));
      engine.NewPage();
      DrawPage(engine);
    }
    engine.Log.push_back("-- end");
    engine.EndDoc();
    EXPECT_EQ(engine.Log, c.log);
    EXPECT_EQ(engine.DocumentState(), dsEnded);
  }
}

// Checks that NewPage and EndDoc are ignored with no document open, and that PageCount drops back
// to 0 after EndDoc.
TEST(EngineLifecycle, CanvasExistsOnlyInsideADocument) {
  TestEngine engine;
  EXPECT_EQ(engine.Canvas(), nullptr);
  engine.NewPage();  // without a document: nothing
  engine.EndDoc();
  EXPECT_EQ(engine.Canvas(), nullptr);
  EXPECT_EQ(engine.PageCount(), 0);

  engine.BeginDoc();
  ASSERT_NE(engine.Canvas(), nullptr);
  EXPECT_EQ(engine.PageCount(), 1);
  EXPECT_EQ(engine.CurrentPage(), 1);
  engine.BeginDoc();  // a second BeginDoc does nothing
  EXPECT_EQ(engine.PageCount(), 1);
  engine.NewPage();
  EXPECT_NE(engine.Canvas(), nullptr);
  EXPECT_EQ(engine.CurrentPage(), 2);
  engine.EndDoc();
  EXPECT_EQ(engine.Canvas(), nullptr);
  EXPECT_FALSE(engine.DocumentOpen());
  EXPECT_EQ(engine.PageCount(), 0);
}

// No expectation here: the test passes when destroying an engine with two pages, their pictures
// and an open recording completes without a crash.
TEST(EngineLifecycle, FreedWithADocumentOpen) {
  auto engine = std::make_unique<TestEngine>();
  engine->MakePagePictures = true;
  engine->BeginDoc();
  DrawPage(*engine);
  engine->NewPage();
  DrawPage(*engine);
  engine.reset();  // pages, pictures and the recording go with it
}

TEST(EngineLifecycle, EachPagesCanvasIsSizedToThatPage) {
  TestEngine engine;
  // Letter is 8.5 x 11 inches, and 8.5 x 25.4 mm = 215.9 mm, so a frame of 21590 means the frames
  // are in hundredths of a millimetre; the landscape page swaps the two sides.
  engine.Page().SetPaperSize(TkqPaperSize::Letter);
  engine.BeginDoc();
  DrawPage(engine);
  engine.Page().SetOrientation(qf::poLandscape);
  engine.NewPage();
  DrawPage(engine);
  engine.EndDoc();
  // The recordings' frames are the pages: 8.5 x 11 inches, then turned.
  ASSERT_EQ(engine.ProcessedPages.size(), 2u);
  EXPECT_EQ(engine.ProcessedPages[0].frame.right, 21590);
  EXPECT_EQ(engine.ProcessedPages[0].frame.bottom, 27940);
  EXPECT_EQ(engine.ProcessedPages[1].frame.right, 27940);
  EXPECT_EQ(engine.ProcessedPages[1].frame.bottom, 21590);
}

TEST(EngineLifecycle, InvalidPageIsRaisedOrHandedToTheHandler) {
  struct Case {
    int page;
    bool valid;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    TestEngine engine;
    engine.BeginDoc();
    engine.NewPage();
    if (c.valid) {
      engine.SetActivePage(c.page);
      EXPECT_EQ(engine.CurrentPage(), c.page);
      EXPECT_NE(engine.Canvas(), nullptr);
    } else {
      try {
        engine.SetActivePage(c.page);
        ADD_FAILURE() << "no error";
      } catch (const EInvalidPageNumber& e) {
        // The raised exception carries the literal text, and the handler case below expects the
        // SkqInvalidPageNumber resource string, so the two are expected to be equal.
        EXPECT_EQ(e.Message(), "Invalid Page Number");
      }
      // With a handler the error goes to it and the call returns.
      std::string handled;
      engine.OnErrorMessage = [&](TkqCustomDocumentEngine* sender, qf::Exception& error) {
        EXPECT_EQ(sender, &engine);
        EXPECT_NE(dynamic_cast<EInvalidPageNumber*>(&error), nullptr);
        handled = error.Message();
      };
      EXPECT_NO_THROW(engine.SetActivePage(c.page));
      EXPECT_EQ(handled, SkqInvalidPageNumber);
      // A refused page number leaves the current page where NewPage put it.
      EXPECT_EQ(engine.CurrentPage(), 2);
    }
    engine.EndDoc();
  }
}

// With ProcessAfterEachPage the earlier pages are already written, so SetActivePage is ignored for
// any number, valid or not, and does not raise.
TEST(EngineLifecycle, SetActivePageDoesNothingWhilePagesAreWrittenOneByOne) {
  TestEngine engine;
  engine.Preferences().SetProcessAfterEachPage(true);
  engine.BeginDoc();
  for (int page : {1, 0, 99}) {
    EXPECT_NO_THROW(engine.SetActivePage(page));
    EXPECT_EQ(engine.CurrentPage(), 1);
  }
  engine.EndDoc();
}

TEST(EngineLifecycle, SetActivePageSendsLaterDrawingToThatPage) {
  TestEngine engine;
  engine.BeginDoc();
  engine.NewPage();
  engine.NewPage();
  engine.SetActivePage(1);
  // The current item list must be page 1's own list, so later Canvas drawing is recorded into that
  // page.
  EXPECT_EQ(engine.CurrentItems(), &engine.PageItem(1)->Items);
  engine.Canvas()->Rectangle(0, 0, 5, 5);
  engine.NewPage();  // leaving page 1 processes its new recording into page 1
  ASSERT_FALSE(engine.ProcessedPages.empty());
  EXPECT_EQ(engine.ProcessedPages.back().page, 1);
  // NewPage appends page 4 after the last page rather than inserting it after page 1, so the count
  // grows from 3 to 4.
  EXPECT_EQ(engine.PageCount(), 4);
  engine.EndDoc();
}

TEST(EngineLifecycle, EngineStatesRestoreAndRefuseUnknownIndexes) {
  TestEngine engine;
  // Without a document SaveEngineState refuses and returns -1.
  EXPECT_EQ(engine.SaveEngineState(), -1);  // no document
  engine.Font().SetName("Arial");
  engine.BeginDoc();
  engine.Font().SetName("Courier New");
  // The only snapshot is the one BeginDoc took.
  engine.RestoreEngineState(-1);
  EXPECT_EQ(engine.Font().Name(), "Arial");
  // EngineStateCount is one past the last valid index, so it and -2 are both refused; -1 alone
  // means the last snapshot.
  EXPECT_THROW(engine.RestoreEngineState(engine.EngineStateCount()), EInvalidEngineState);
  EXPECT_THROW(engine.RestoreEngineState(-2), EInvalidEngineState);

  engine.Font().SetName("Times New Roman");
  // BeginDoc's snapshot holds index 0, so the first explicit save returns 1.
  EXPECT_EQ(engine.SaveEngineState(), 1);
  engine.Font().SetName("Symbol");
  engine.RestoreEngineState(1);
  EXPECT_EQ(engine.Font().Name(), "Times New Roman");
  engine.EndDoc();
  // The document's end brings back the settings of its start.
  EXPECT_EQ(engine.Font().Name(), "Arial");
}

TEST(EngineLifecycle, NoSnapshotLeftStillEndsTheDocument) {
  TestEngine engine;
  engine.BeginDoc();
  // Removing every snapshot, including BeginDoc's, makes RestoreEngineState(-1) raise; EndDoc must
  // still close the document and allow a new one.
  engine.ClearEngineStates();
  EXPECT_THROW(engine.RestoreEngineState(-1), EInvalidEngineState);
  engine.EndDoc();
  EXPECT_FALSE(engine.DocumentOpen());
  engine.BeginDoc();
  EXPECT_TRUE(engine.DocumentOpen());
  engine.EndDoc();
}

// Only the last dot-suffix of the final path part is replaced: "report.tar.gz" becomes
// "report.tar.rtf", and the dot in the folder "a.b" is left alone.
TEST(EngineOutputFile, NameRules) {
  struct Case {
    const char* fileName;
    const char* extension;
    const char* output;
  } cases[] = {
      {"/out/report.pdf", "rtf", "/out/report.rtf"},     {"/out/report", "rtf", "/out/report.rtf"},
      {"/out/a.b/report", "tmp", "/out/a.b/report.tmp"}, {"/out/report.tar.gz", "rtf", "/out/report.tar.rtf"},
      {"Quirefold.tmp", "tmp", "Quirefold.tmp"},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.SetFileName(c.fileName);
    engine.FileExtension = c.extension;
    EXPECT_EQ(engine.OutputFileName(), c.output) << c.fileName;
  }
  // While a document is open the name stays.
  TestEngine engine;
  engine.SetFileName("/a/first.x");
  engine.BeginDoc();
  engine.SetFileName("/a/second.x");
  // The stored name drops its extension, and SetFileName is ignored while a document is open.
  EXPECT_EQ(engine.FileName(), "/a/first");
  engine.EndDoc();
  engine.SetFileName("/a/second.x");
  EXPECT_EQ(engine.FileName(), "/a/second");
}

TEST(EngineOutputFile, WrittenUnderItsName) {
  qf::testutil::TempFolder folder;
  TestEngine engine;
  engine.FileExtension = "tmp";
  // The file name's ".pdf" is replaced by FileExtension, so the output goes to "Quirefold.tmp" and
  // overwrites the older file written there just before.
  engine.SetFileName(folder.File("Quirefold.pdf"));
  folder.Write("Quirefold.tmp", "an older file");
  // FilesToWrite tells the TestEngine which files to create, here the engine's own output name.
  engine.FilesToWrite = {engine.OutputFileName()};
  ConvertPages(engine, 2);
  EXPECT_EQ(qf::testutil::ReadFile(folder.File("Quirefold.tmp")), "{\\rtf1}");
}

TEST(EngineOutputFile, FolderThatCannotBeWritten) {
  qf::testutil::TempFolder folder;
  folder.Write("plain-file", "x");
  // The cases are a folder that does not exist, a path whose parent is a plain file, and a place
  // under /proc where files cannot be created.
  std::vector<std::string> names = {folder.File("missing/out.rtf"), folder.File("plain-file/out.rtf"),
                                    "/proc/quirefold-out.rtf"};
  // Mode 0500 gives the owner read and search but no write; root ignores these bits, so the locked
  // folder is only tried when not running as root.
  if (::geteuid() != 0) {
    std::string locked = folder.File("locked");
    ::mkdir(locked.c_str(), 0500);
    names.push_back(locked + "/out.rtf");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TestEngine engine;
    bool handlerCalled = false;
    // The file error is raised even with a handler.
    engine.OnErrorMessage = [&](TkqCustomDocumentEngine*, qf::Exception&) { handlerCalled = true; };
    const std::string first = folder.File("first.rtf");
    // The first file is created successfully before the second fails, so the test can check that a
    // failed BeginDoc removes files it had already made.
    engine.FilesToWrite = {first, name};
    try {
      engine.BeginDoc();
      ADD_FAILURE() << "no error";
    } catch (const EFileCreateError& e) {
      EXPECT_EQ(e.Message(), SkqFileCreateError);
    }
    EXPECT_FALSE(handlerCalled);
    // The engine keeps a distinct state for a failed create, while DocumentOpen reports it closed.
    EXPECT_EQ(engine.DocumentState(), dsFileCreateError);
    // Closed: no canvas, no page, and the file made before is gone.
    EXPECT_FALSE(engine.DocumentOpen());
    EXPECT_EQ(engine.Canvas(), nullptr);
    EXPECT_EQ(engine.PageCount(), 0);
    EXPECT_FALSE(qf::FileExists(first));
    // The engine can start again.
    engine.FilesToWrite = {first};
    engine.BeginDoc();
    EXPECT_TRUE(engine.DocumentOpen());
    engine.EndDoc();
    EXPECT_TRUE(qf::FileExists(first));
  }
}

TEST(EngineFailures, FailingEndDocStillClosesTheDocument) {
  qf::testutil::TempFolder folder;
  TestEngine engine;
  engine.FilesToWrite = {folder.File("out.rtf")};
  // FailEndDoc makes the TestEngine raise while ending the document, to check that cleanup still
  // runs on a failing EndDoc.
  engine.FailEndDoc = true;
  engine.BeginDoc();
  DrawPage(engine);
  EXPECT_THROW(engine.EndDoc(), qf::Exception);
  EXPECT_FALSE(engine.DocumentOpen());
  EXPECT_EQ(engine.Canvas(), nullptr);
  // A half-written file is not left behind.
  EXPECT_FALSE(qf::FileExists(folder.File("out.rtf")));
  // Clearing the flag and converting again shows that the engine is usable after the failure and
  // writes the file this time.
  engine.FailEndDoc = false;
  ConvertPages(engine, 1);
  EXPECT_TRUE(qf::FileExists(folder.File("out.rtf")));
}

TEST(EngineFailures, AbortPending) {
  qf::testutil::TempFolder folder;
  TestEngine engine;
  engine.FilesToWrite = {folder.File("out.rtf")};
  // A request made before the document does not end the next one.
  engine.SetAbortPending(true);
  engine.BeginDoc();
  EXPECT_FALSE(engine.AbortPending());
  engine.NewPage();
  EXPECT_EQ(engine.PageCount(), 2);
  // Made during the document, the next NewPage ends it and removes its file.
  engine.SetAbortPending(true);
  engine.NewPage();
  EXPECT_FALSE(engine.DocumentOpen());
  EXPECT_FALSE(engine.AbortPending());
  EXPECT_FALSE(qf::FileExists(folder.File("out.rtf")));
  // An aborted document also turns off opening the file after creation.
  EXPECT_FALSE(engine.Preferences().OpenAfterCreate());
}

TEST(EngineFailures, PagesToRenderWithAnOpenRangeRaisesAndCloses) {
  TestEngine engine;
  // "5-" has no upper bound; the range is only parsed at EndDoc, which raises EConvertError and
  // still closes.
  engine.PagesToRender = "5-";
  engine.BeginDoc();
  EXPECT_THROW(engine.EndDoc(), qf::EConvertError);
  EXPECT_FALSE(engine.DocumentOpen());
}

TEST(EngineRendering, PagesToRender) {
  struct Case {
    const char* pages;
    std::vector<int> rendered;
  } cases[] = {
      {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"1,3,5-12", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"2 4", {2, 4}},
      {"a,3", {3}},
      {"1,,3", {1, 3}},
      {"12-10", {}},
  };
  for (bool eachPage : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.pages) + (eachPage ? " one by one" : ""));
      TestEngine engine;
      engine.Preferences().SetProcessAfterEachPage(eachPage);
      engine.PagesToRender = c.pages;
      ConvertPages(engine, 12);
      std::vector<int> rendered;
      for (const std::string& entry : engine.Log) {
        // rfind with position 0 tests for the prefix, and 16 is the length of "RenderBeginPage ",
        // so what remains is the page number.
        if (entry.rfind("RenderBeginPage ", 0) == 0) rendered.push_back(std::stoi(entry.substr(16)));
      }
      EXPECT_EQ(rendered, c.rendered);
    }
  }
}

TEST(EngineRendering, BandsOnEveryPageOrOnlyTheFirst) {
  struct Case {
    std::uint16_t capabilities;
    int headerTexts;
  } cases[] = {{7, 3}, {7 | kqCapHeaderFirstPageOnly, 1}};
  for (const Case& c : cases) {
    TestEngine engine;
    engine.capabilities_ = c.capabilities;
    engine.BeginDoc();
    engine.BeginHeader();
    auto text = std::make_unique<TkqTextItem>();
    text->Lines.Add(u"header");
    engine.AddItem(std::move(text));
    engine.EndHeader();
    engine.NewPage();
    engine.NewPage();
    engine.EndDoc();
    int headers = 0;
    // Counts texts whose content is exactly the header line; BeginDoc plus two NewPage calls make
    // three pages.
    for (const auto& t : engine.Texts) headers += t.text == u"header";
    EXPECT_EQ(headers, c.headerTexts) << c.capabilities;
  }
}

TEST(EngineRendering, WrittenPagesLeaveEmptySlotsAndFreeTheirPictures) {
  TestEngine engine;
  engine.Preferences().SetProcessAfterEachPage(true);
  engine.MakePagePictures = true;
  engine.BeginDoc();
  // The bitmap added up front is a shared resource; the page picture for page 1 then takes index
  // 1. Since Graphic(1) is expected to be null while Graphic(resource) is not, the resource must
  // sit at index 0.
  const int resource = engine.ImageList()->Add(std::make_unique<qf::TBitmap>(), true);
  DrawPage(engine);
  engine.NewPage();
  // Page 1 is written and gone; its picture with it; the resource stays.
  EXPECT_EQ(engine.PageItem(1), nullptr);
  ASSERT_NE(engine.PageItem(2), nullptr);
  ASSERT_EQ(engine.ImageList()->Count(), 2);
  EXPECT_NE(engine.ImageList()->Graphic(resource), nullptr);
  EXPECT_EQ(engine.ImageList()->Graphic(1), nullptr);
  engine.EndDoc();
}

TEST(EngineRendering, PicturesStayUntilTheEndWhenPagesAreWrittenTogether) {
  TestEngine engine;
  engine.MakePagePictures = true;
  engine.BeginDoc();
  DrawPage(engine);
  engine.NewPage();
  DrawPage(engine);
  engine.NewPage();
  // Two pages have been left so far, so two page pictures exist; without per-page writing both
  // stay, as does page 1's item.
  ASSERT_EQ(engine.ImageList()->Count(), 2);
  EXPECT_NE(engine.ImageList()->Graphic(0), nullptr);
  EXPECT_NE(engine.ImageList()->Graphic(1), nullptr);
  EXPECT_NE(engine.PageItem(1), nullptr);
  engine.EndDoc();
}

TEST(EngineReentrancy, LifecycleCallsFromEventHandlersDoNothing) {
  struct Case {
    const char* event;
    const char* call;
  } cases[] = {
      {"AfterBeginDoc", "NewPage"},      {"AfterBeginPage", "EndDoc"}, {"BeforeEndPage", "NewPage"},
      {"AfterEndPage", "SetActivePage"}, {"BeforeEndDoc", "EndDoc"},   {"AfterEndDoc", "BeginDoc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " -> " + c.call);
    TestEngine engine;
    engine.Preferences().SetProcessAfterEachPage(true);
    int calls = 0;
    TkqNotifyEvent handler = [&](TkqCustomDocumentEngine* e) {
      ++calls;
      const std::string call = c.call;
      if (call == "NewPage") e->NewPage();
      if (call == "EndDoc") e->EndDoc();
      if (call == "BeginDoc") e->BeginDoc();
      if (call == "SetActivePage") e->SetActivePage(1);
    };
    const std::string event = c.event;
    if (event == "AfterBeginDoc") engine.OnAfterBeginDoc = handler;
    if (event == "AfterBeginPage") engine.OnAfterBeginPage = handler;
    if (event == "BeforeEndPage") engine.OnBeforeEndPage = handler;
    if (event == "AfterEndPage") engine.OnAfterEndPage = handler;
    if (event == "BeforeEndDoc") engine.OnBeforeEndDoc = handler;
    if (event == "AfterEndDoc") engine.OnAfterEndDoc = handler;
    ConvertPages(engine, 3);
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(engine.DocumentOpen());
    // Every page was still written once, in order.
    Strings pages;
    for (const std::string& entry : engine.Log)
      if (entry.rfind("RenderEndPage", 0) == 0) pages.push_back(entry);
    EXPECT_EQ(pages, (Strings{"RenderEndPage 1", "RenderEndPage 2", "RenderEndPage 3"}));
    // Outside the events the engine takes calls again.
    engine.BeginDoc();
    EXPECT_TRUE(engine.DocumentOpen());
    // Clearing the end-of-document handlers before the closing EndDoc keeps the test's handler
    // from being called again, so this final EndDoc is a plain call that closes the engine.
    engine.OnAfterEndDoc = nullptr;
    engine.OnBeforeEndDoc = nullptr;
    engine.EndDoc();
  }
}

TEST(EngineResolution, InputResolutionsBelowOneAreRefused) {
  TestEngine engine;
  // Values below one are ignored and the default of 96 is kept.
  engine.SetInputXRes(0);
  engine.SetInputYRes(-5);
  EXPECT_EQ(engine.InputXRes(), 96);
  EXPECT_EQ(engine.InputYRes(), 96);
  engine.SetInputXRes(120);
  EXPECT_EQ(engine.InputXRes(), 120);
}

TEST(EngineResolution, RecordingsOfAnotherResolutionArePlayedBackAtTheirPagesSize) {
  struct Case {
    int inputRes;
    std::uint16_t capabilities;
    int right, bottom;  // of the processed recording, for a drawing that fills the page
  } cases[] = {
      {96, 7, 793, 1122},                            // the wizard's case: no play-back
      {72, 7, 1058, 1497},                           // stretched by 96 / 72
      {72, 7 | kqCapNoResolutionReplay, 793, 1122},  // the engine does not want it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputRes);
    TestEngine engine;
    engine.capabilities_ = c.capabilities;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.SetInputXRes(c.inputRes);
    engine.SetInputYRes(c.inputRes);
    engine.Preferences().SetProcessAfterEachPage(true);
    engine.BeginDoc();
    engine.Canvas()->Rectangle(0, 0, 794, 1123);
    // The next page is landscape; the page being left stays portrait.
    engine.Page().SetOrientation(qf::poLandscape);
    engine.NewPage();
    ASSERT_EQ(engine.ProcessedPages.size(), 1u);
    EXPECT_NEAR(engine.ProcessedPages[0].bounds.right, c.right, 2);
    EXPECT_NEAR(engine.ProcessedPages[0].bounds.bottom, c.bottom, 2);
    engine.EndDoc();
  }
}

}  // namespace
