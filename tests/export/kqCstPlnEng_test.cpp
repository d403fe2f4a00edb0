/*
 * Tests a plainsheet export engine through a small subclass. The subclass turns off the setup
 * dialog and opening after creation, and records how long the table of contents is at the moment
 * the document is rendered to its end. The first tests check three things: preferences and the
 * page border are held as copies; table-of-contents entries are accepted only inside an open
 * document, with a valid parent and page; and the list is freed when the document ends, fails or
 * is cancelled. The last tests walk texts through the static FindNextLink scanner and check which
 * web addresses, mail addresses and paths it reports, and at which positions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "export/kqCstPlnEng.h"

namespace {

class PlainEngine : public TkqCustomPlainsheetEngine {
 public:
  // The base is given a null argument, and both preferences are switched off so that BeginDoc and
  // EndDoc run without showing a dialog or opening the file they create.
  PlainEngine() : TkqCustomPlainsheetEngine(nullptr) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
  }
  // Called from RenderEndDoc when set, so a test can make ending the document throw.
  std::function<void()> OnRenderEndDoc;
  // Stays -1 until RenderEndDoc runs, and is also -1 if the list is already gone then, so a
  // positive value proves the list was still alive during rendering.
  int TOCSizeAtRenderEndDoc = -1;

 protected:
  // The size is stored before the hook runs, so it is recorded even when the hook throws.
  void RenderEndDoc() override {
    TOCSizeAtRenderEndDoc = TOC() ? static_cast<int>(TOC()->size()) : -1;
    if (OnRenderEndDoc) OnRenderEndDoc();
  }
};

// SetPreferences copies the whole object, so changing `other` afterwards cannot reach the engine's
// value.
TEST(PlainSheetEngine, PreferencesCarryActiveHyperLinks) {
  PlainEngine engine;
  EXPECT_TRUE(engine.Preferences().ActiveHyperLinks);
  TkqPlainSheetPreferences other;
  other.ActiveHyperLinks = false;
  other.SetProcessAfterEachPage(true);
  engine.SetPreferences(other);
  EXPECT_FALSE(engine.Preferences().ActiveHyperLinks);
  EXPECT_TRUE(engine.Preferences().ProcessAfterEachPage());
  // The engine's own object, a copy.
  other.ActiveHyperLinks = true;
  EXPECT_FALSE(engine.Preferences().ActiveHyperLinks);
}

// The caller's border lives on the heap and is freed at the end of the inner block; reading width
// 4 afterwards, rather than the later 9, shows SetPageBorder keeps its own copy.
TEST(PlainSheetEngine, PageBorderIsCopiedNotShared) {
  PlainEngine engine;
  {
    auto border = std::make_unique<TkqBorder>();
    border->DrawTop = true;
    border->Width = 4;
    engine.SetPageBorder(*border);
    EXPECT_NE(&engine.PageBorder(), border.get());
    border->Width = 9;
  }
  // The caller's border is gone; the engine's copy stays as it was given.
  EXPECT_TRUE(engine.PageBorder().DrawTop);
  EXPECT_EQ(engine.PageBorder().Width, 4);
}

TEST(PlainSheetEngine, TableOfContentsEntries) {
  PlainEngine engine;
  // Before BeginDoc there is no list, so both adders return -1 and TOC() stays null.
  EXPECT_EQ(engine.AddTOCItem(u"early", -1, 0, 1), -1);
  EXPECT_EQ(engine.AddTOCLinkItem(u"early", -1, "http://x"), -1);
  EXPECT_EQ(engine.TOC(), nullptr);

  engine.BeginDoc();
  // An accepted entry's index is its position in the list, and a rejected entry takes none. The
  // first two cases become 0 and 1, and the rest fail: the parent must be -1 or an existing index,
  // and the page must lie between 1 and the page count, which is 1 right after BeginDoc.
  struct Case {
    const char* name;
    int parent;
    int page;
    int result;
  } cases[] = {
      {"top level on page 1", -1, 1, 0}, {"child of the first", 0, 1, 1}, {"parent not there yet", 5, 1, -1},
      {"parent below -1", -2, 1, -1},    {"page 0", -1, 0, -1},           {"page past the count", -1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine.AddTOCItem(u"entry", c.parent, 12.5, c.page), c.result);
  }
  // NewPage raises the count to 2, so page 2 is accepted with existing parent 1 and gets index 2.
  // The link item then gets 3, while parent 4 does not exist yet (only 0 to 3) and gives -1.
  engine.NewPage();
  EXPECT_EQ(engine.AddTOCItem(u"on page 2", 1, 3, 2), 2);
  EXPECT_EQ(engine.AddTOCLinkItem(u"site", 2, "www.example.com"), 3);
  EXPECT_EQ(engine.AddTOCLinkItem(u"site", 4, "www.example.com"), -1);

  ASSERT_NE(engine.TOC(), nullptr);
  const auto& toc = *engine.TOC();
  ASSERT_EQ(toc.size(), 4u);
  EXPECT_EQ(toc[1]->ParentIndex, 0);
  EXPECT_EQ(toc[1]->Top, 12.5);
  EXPECT_EQ(toc[2]->Title, u"on page 2");
  EXPECT_EQ(toc[2]->PageNo, 2);
  EXPECT_EQ(toc[3]->Link, "www.example.com");
  // A link item stores page 0, whatever page is current.
  EXPECT_EQ(toc[3]->PageNo, 0);

  // A second BeginDoc leaves the open document and its list alone.
  engine.BeginDoc();
  ASSERT_NE(engine.TOC(), nullptr);
  EXPECT_EQ(engine.TOC()->size(), 4u);

  // The writer still sees the list while the document ends; then it goes.
  engine.EndDoc();
  // RenderEndDoc saw all 4 entries, so EndDoc frees the list only after the writer has run.
  EXPECT_EQ(engine.TOCSizeAtRenderEndDoc, 4);
  EXPECT_EQ(engine.TOC(), nullptr);
  EXPECT_EQ(engine.AddTOCItem(u"late", -1, 0, 1), -1);
  engine.EndDoc();  // nothing to end, nothing to free

  // A new document starts an empty list.
  engine.BeginDoc();
  // Index 0 again shows that none of the earlier entries carried over.
  EXPECT_EQ(engine.AddTOCItem(u"again", -1, 0, 1), 0);
  engine.EndDoc();
}

TEST(PlainSheetEngine, TheListGoesWithADocumentThatFailsOrIsCancelled) {
  PlainEngine failing;
  failing.BeginDoc();
  failing.AddTOCItem(u"entry", -1, 0, 1);
  // The throw comes from inside RenderEndDoc; the document must still be closed and its list
  // freed.
  failing.OnRenderEndDoc = [] { throw qf::Exception("the disk is full"); };
  EXPECT_THROW(failing.EndDoc(), qf::Exception);
  EXPECT_FALSE(failing.DocumentOpen());
  EXPECT_EQ(failing.TOC(), nullptr);

  class Cancelling : public PlainEngine {
   public:
    // Returning cancel from the dialog makes BeginDoc give up, once the dialog is switched back on
    // below.
    qf::TModalResult ExecuteSetupDialog() override { return qf::mrCancel; }
  } cancelled;
  cancelled.Preferences().SetShowSetupDialog(true);
  cancelled.BeginDoc();
  EXPECT_FALSE(cancelled.DocumentOpen());
  EXPECT_EQ(cancelled.DocumentState(), dsCancelled);
  EXPECT_EQ(cancelled.TOC(), nullptr);
}

// --- Link detection

struct Found {
  // Position and text of one found link; the defaulted == and the << below let EXPECT_EQ compare
  // and print whole vectors of them.
  std::size_t pos;
  std::string link;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) { return os << f.pos << ":" << f.link; }

// The way a writer walks a text: each link found, then on after it.
std::vector<Found> AllLinks(std::string_view text) {
  // Each FindNextLink call searches from pos and moves pos to the start of the link it finds.
  // Adding the link's length resumes the search right after it. The step counter stops the loop
  // after text size + 1 rounds, so a scanner that does not move forward fails instead of hanging.
  std::vector<Found> found;
  std::size_t pos = 0;
  std::string link;
  for (std::size_t steps = 0; TkqCustomPlainsheetEngine::FindNextLink(text, pos, link); ++steps) {
    // Never empty, always the text at pos: the walk moves forward.
    EXPECT_FALSE(link.empty());
    EXPECT_EQ(text.substr(pos, link.size()), link);
    if (link.empty() || steps > text.size()) {
      ADD_FAILURE() << "the scan does not advance";
      break;
    }
    found.push_back({pos, link});
    pos += link.size();
  }
  // A call that finds nothing clears link, so an ordinary end of the loop leaves it empty.
  EXPECT_TRUE(link.empty());
  return found;
}

TEST(LinkDetection, FindsAddressesMailAndPaths) {
  struct Case {
    const char* text;
    std::vector<Found> links;
  } cases[] = {
      {"see www.example.com now", {{4, "www.example.com"}}},
      {"HTTP://Example.com/a?b=1&c=2 x", {{0, "HTTP://Example.com/a?b=1&c=2"}}},
      {"get ftp://files.example.org/pub", {{4, "ftp://files.example.org/pub"}}},
      {"http://www.example.com", {{0, "http://www.example.com"}}},
      {"write to john.doe@mail.example.com, thanks", {{9, "john.doe@mail.example.com"}}},
      {"a@b.c and www.d.e", {{0, "a@b.c"}, {10, "www.d.e"}}},
      {"C:\\a.txt and D:\\x", {{0, "C:\\a.txt"}, {13, "D:\\x"}}},
      {"open \"c:\\My Files\\a.doc\" now", {{6, "c:\\My"}}},
      {"C:\\dir|x", {{0, "C:\\dir"}}},
      {"style:{", {}},
      {"style:\\{", {}},  // no drive letter starts a word here
      {":\\", {}},
      {"no links here", {}},
      {"", {}},
      {"@", {}},
      {"a@b", {}},          // no "." in the domain
      {"a@b. c", {}},       // nor between its characters
      {"x @home.com", {}},  // no name before the "@"
      {"x@.com", {}},
      {"a@b@c.d", {{0, "a@b@c.d"}}},  // the domain runs over link characters
      {"www.", {{0, "www."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AllLinks(c.text), c.links);
  }
}

TEST(LinkDetection, StartsWhereItIsToldAndLeavesPosWithoutALink) {
  std::size_t pos = 5;
  std::string link = "stale";
  EXPECT_TRUE(TkqCustomPlainsheetEngine::FindNextLink("www.a www.b", pos, link));
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(link, "www.b");
  pos = 7;
  EXPECT_FALSE(TkqCustomPlainsheetEngine::FindNextLink("www.a www.b", pos, link));
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(link, "");
  pos = 100;
  EXPECT_FALSE(TkqCustomPlainsheetEngine::FindNextLink("www.a", pos, link));
  EXPECT_EQ(pos, 100u);
  // A mail name does not reach back before the starting point.
  pos = 3;
  EXPECT_TRUE(TkqCustomPlainsheetEngine::FindNextLink("abcdef@x.y", pos, link));
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(link, "def@x.y");
}

TEST(LinkDetection, WideTextAndLongHostileText) {
  std::u16string text = u"\u041F\u0438\u0448\u0438\u0442\u0435 ivan@mail.ru \u0438 C:\\\u0444.txt";
  std::size_t pos = 0;
  std::u16string link;
  ASSERT_TRUE(TkqCustomPlainsheetEngine::FindNextLink(text, pos, link));
  // The first word is six 16-bit units and a blank, so the address starts at unit 7; positions
  // count UTF-16 units, not bytes.
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(link, u"ivan@mail.ru");
  pos += link.size();
  ASSERT_TRUE(TkqCustomPlainsheetEngine::FindNextLink(text, pos, link));
  EXPECT_EQ(link, u"C:\\\u0444.txt");

  // Many "@"s in one run of link characters, none a mail address: read once.
  std::string many;
  // 200000 pairs make one 400000-character run in which no "." ever follows an "@", so every
  // candidate fails and the walk must still finish.
  for (int i = 0; i < 200000; ++i) many += "a@";
  EXPECT_TRUE(AllLinks(many).empty());
  std::string paths;
  // 20000 separate four-character paths, each followed by a blank that the next search skips.
  for (int i = 0; i < 20000; ++i) paths += "C:\\x ";
  EXPECT_EQ(AllLinks(paths).size(), 20000u);
}

}  // namespace
