// The file edits: what the wizard's forms set on them, the dialogs their
// browse button runs (answered by a script), names beyond code page 1252
// reaching Filename unchanged, and the shortened display of a long path.
#include "ui/ZKTFileEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FileDialogScript.h"
#include "tests/support/InstalledFonts.h"
#include "tests/support/Oracles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/zkt/TextPictures.h"
#include "tests/ui/PixelPicture.h"
#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace zkttest {
namespace {

// Gives each test a shown 600 by 200 form. Edits come from Add and are freed in TearDown.
class ZKTFileEditTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    form->SetBounds(100, 100, 600, 200);
    form->Show();
    Pump();
  }
  template <class T>
  T& Add(int top = 10, int width = 553) {
    auto edit = std::make_unique<T>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(8, top, width, 22);
    T& e = *edit;
    edits.push_back(std::move(edit));
    return e;
  }
  void TearDown() override {
    // Frees the edits while the form still exists, before the base TearDown runs.
    edits.clear();
    ZKTControlsTest::TearDown();
  }
  std::vector<std::unique_ptr<TZKTCustomEdit>> edits;
};

TEST_F(ZKTFileEditTest, WizardSettingsReadFromAFormResource) {
  // Two edits described as a stored form, including the properties the wizard sets, so each value
  // can be read back after loading.
  const std::string text =
      "object Host: TForm\n"
      "  object pdfFileOpenEdit: TZKTFileOpenEdit\n"
      "    Left = 8\n    Top = 36\n    Width = 553\n    Height = 22\n"
      "    Bevel.Mode = bmEdge\n"
      "    Bevel.StandardStyle = lsSingleRaised\n"
      "    Caret.BlinkRate = 530\n"
      "    ImageIndex = 1\n"
      "    CustomButtonsStyle = ubsFlat\n"
      "    OEMConvert = True\n"
      "    CustomButtonWidth = 0\n"
      "    Options = [ofReadOnly, ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing, "
      "ofForceShowHidden]\n"
      "    Filter = 'PDF files (*.pdf)|*.pdf'\n"
      "    DefaultExt = 'pdf'\n"
      "    FilenameOnly = False\n"
      "  end\n"
      "  object docFileSaveEdit: TZKTFileSaveEdit\n"
      "    Left = 8\n    Top = 140\n    Width = 553\n    Height = 22\n"
      "    Bevel.Mode = bmEdge\n"
      "    Caret.BlinkRate = 530\n"
      "    CustomButtonStyle = ubsWin40\n"
      "    CustomButtonWidth = 0\n"
      "    Options = [ofOverwritePrompt, ofHideReadOnly, ofForceShowHidden]\n"
      "    Filter = 'Word files (*.doc)|*.doc'\n"
      "    DefaultExt = '.doc'\n"
      "  end\n"
      "end\n";
  // Builds a component tree from the text with the two edits as children; the unique_ptr frees the
  // tree.
  std::unique_ptr<TComponent> host(CreateComponentFromText(text, "test", nullptr));
  ASSERT_NE(host, nullptr);
  auto* pdf = dynamic_cast<TZKTFileOpenEdit*>(host->FindComponent("pdfFileOpenEdit"));
  auto* doc = dynamic_cast<TZKTFileSaveEdit*>(host->FindComponent("docFileSaveEdit"));
  ASSERT_NE(pdf, nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(pdf->Bevel().Mode(), bmEdge);
  EXPECT_EQ(pdf->Caret().BlinkRate(), 530);
  EXPECT_EQ(pdf->CustomButtonsStyle(), ubsFlat);
  EXPECT_EQ(pdf->CustomButtonWidth(), 0);
  // The Options line lists six flags; two that are listed and one that is not are checked.
  EXPECT_TRUE(pdf->Options.Contains(ofFileMustExist));
  EXPECT_TRUE(pdf->Options.Contains(ofForceShowHidden));
  EXPECT_FALSE(pdf->Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(pdf->Filter, "PDF files (*.pdf)|*.pdf");
  EXPECT_EQ(pdf->DefaultExt, "pdf");
  // The resource declares no buttons; this one is the browse button the edit makes itself, clicked
  // elsewhere as index 0.
  EXPECT_EQ(pdf->CustomButtonCount(), 1);
  // OEMConvert is read and dropped: there is no OEM code page to convert with.
  EXPECT_EQ(WriteComponentToText(*pdf).find("OEMConvert"), std::string::npos);
  EXPECT_EQ(doc->CustomButtonsStyle(), ubsWin40);  // read under its old name
  EXPECT_TRUE(doc->Options.Contains(ofOverwritePrompt));
  // DefaultExt keeps the leading dot as written, just as the open edit's "pdf" is kept without
  // one.
  EXPECT_EQ(doc->DefaultExt, ".doc");
  EXPECT_EQ(doc->Width(), 553);
  EXPECT_EQ(doc->Height(), 22);
}

TEST_F(ZKTFileEditTest, OutlandishFormValuesAreBoundedAndTheEditStillDraws) {
  const std::string text =
      "object Host: TForm\n"
      "  Width = 400\n  Height = 100\n"
      "  object Edit: TZKTFileOpenEdit\n"
      "    Left = 8\n    Top = 8\n    Width = 300\n    Height = 22\n"
      "    MaxLength = -7\n"
      "    CustomButtonWidth = 2147483647\n"
      "    CustomButtonsStyle = ubsNoSuchStyle\n"
      "    PasswordChar = 'ab'\n"
      "    Caret.Width = 65535\n"
      "    Caret.Height = 65535\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> host(CreateComponentFromText(text, "test", nullptr));
  auto* hostForm = dynamic_cast<TForm*>(host.get());
  ASSERT_NE(hostForm, nullptr);
  auto* edit = dynamic_cast<TZKTFileOpenEdit*>(host->FindComponent("Edit"));
  ASSERT_NE(edit, nullptr);
  // A negative MaxLength reads back as 0, which means no limit.
  EXPECT_EQ(edit->MaxLength(), 0);
  // The huge width is capped at 1000.
  EXPECT_EQ(edit->CustomButtonWidth(), 1000);
  // An unknown style name falls back to ubsIntegrated.
  EXPECT_EQ(edit->CustomButtonsStyle(), ubsIntegrated);
  // Only the first character of the two-character string is kept.
  EXPECT_EQ(edit->PasswordChar(), u'a');
  // The button takes the whole width: the text area is left empty, not inverted.
  EXPECT_LE(edit->TextRect().left, edit->TextRect().right);
  // The edit is shown, focused and drawn with a 65535 caret and still takes and returns text. The
  // password character does not change what GetText returns.
  hostForm->Show();
  edit->SetFocus();
  edit->SetText("secret");
  Pump();
  EXPECT_EQ(edit->GetText(), "secret");
}

TEST_F(ZKTFileEditTest, BrowseChoosesANameBeyondCodePage1252) {
  testutil::TempFolder folder;
  std::filesystem::create_directories(folder.File("Папка/文件夹"));
  // The folders are Cyrillic and Chinese, so the path carries characters outside code page 1252
  // through the dialog and into Filename.
  const std::string chosen = folder.Write("Папка/文件夹/отчёт.pdf", "%PDF-1.4\n");
  auto& edit = Add<TZKTFileOpenEdit>();
  edit.Filter = "PDF files (*.pdf)|*.pdf";
  edit.DefaultExt = "pdf";
  edit.Title = "Open";
  edit.InitialDir = folder.File("Папка");
  edit.Options = {ofPathMustExist, ofFileMustExist};
  // This text becomes the dialog's starting FileName.
  edit.SetText("/earlier/name.pdf");
  // Counters for the three events, checked after each click.
  int dlgChanges = 0, browses = 0, befores = 0;
  edit.OnDlgChange = [&](TObject*) { ++dlgChanges; };
  edit.OnBrowse = [&](TObject*) { ++browses; };
  edit.OnBeforeBrowse = [&](TObject*) { ++befores; };

  testutil::FileDialogScript script;
  // The script answers the next dialog with this path, and only this one answer is queued.
  script.Choose(chosen);
  // Button 0 browses; one click that ends in a chosen file fires each of the three events once.
  edit.ClickCustomButton(0);
  ASSERT_EQ(script.requests.size(), 1u);
  const TFileDialogRequest& request = script.requests[0];
  EXPECT_FALSE(request.Save);
  EXPECT_EQ(request.Title, "Open");
  EXPECT_EQ(request.InitialDir, folder.File("Папка"));
  EXPECT_EQ(request.FileName, "/earlier/name.pdf");
  ASSERT_EQ(request.Filters.size(), 1u);
  // The Filter string splits at the bar into a description and a pattern, and one pair gives one
  // filter.
  EXPECT_EQ(request.Filters[0].Description, "PDF files (*.pdf)");
  EXPECT_EQ(edit.Filename(), chosen);
  EXPECT_EQ(edit.GetText(), chosen);
  EXPECT_EQ(dlgChanges, 1);
  EXPECT_EQ(browses, 1);
  EXPECT_EQ(befores, 1);

  // Cancelled: the text stays and no change is reported; the browse event
  // still follows the button's click.
  edit.ClickCustomButton(0);
  EXPECT_EQ(edit.Filename(), chosen);
  EXPECT_EQ(dlgChanges, 1);
  EXPECT_EQ(browses, 2);
}

// A file name in any script shows its characters: those the edit's font
// lacks (Chinese ones here) are drawn from the installed face that has them,
// as that face draws them at the font's size, not as boxes.
TEST_F(ZKTFileEditTest, CharactersTheFontLacksShowAsTheirFaceDrawsThem) {
  // Skips the test when no installed face can draw the character, since nothing could be compared.
  QF_REQUIRE_ORACLE(testutil::InstalledFaceHas(U'\u6587'), "no installed face has CJK characters");
  auto& edit = Add<TZKTFileOpenEdit>();
  edit.SetFilenameOnly(false);
  edit.SetText("/tmp/\u6587\u4EF6\u5939/\u62A5\u544A.pdf");  // /tmp/文件夹/报告.pdf
  Pump();
  int width = 0, height = 0;
  const std::vector<std::uint32_t> shown = testkit::SurfacePixels(form->Handle(), &width, &height);
  const std::string png = testing_ui::PictureFolder() + "/file_edit_cjk_name.png";
  std::filesystem::create_directories(testing_ui::PictureFolder());
  // Saves the same surface as a PNG whose path appears in any failure message.
  session->SavePng(form->Handle(), png);
  LOGFONTW own;
  // StandInRequest fills own with the face that draws the character at the edit font's size. It
  // returns false when the edit's own font has the character, and the assertion then fails with
  // the message given.
  ASSERT_TRUE(StandInRequest(edit.Font().LogFont(), U'\u6587', own)) << "the edit's font has Chinese characters";
  for (const char16_t* word : {u"\u6587\u4EF6\u5939", u"\u62A5\u544A"}) {
    // Renders each word alone in that face and searches the captured pixels for the block at any
    // position.
    const PixelBlock expected = DrawnText(own, word);
    ASSERT_GT(expected.width, 0);
    EXPECT_TRUE(ShowsBlock(shown, width, height, expected)) << WideToUtf8(word) << " (picture: " << png << ")";
  }
}

TEST_F(ZKTFileEditTest, ButtonIndexesOutsideTheCollectionDoNothing) {
  auto& edit = Add<TZKTFileOpenEdit>();
  testutil::FileDialogScript script;
  // The open edit has one button, index 0, so -1, 1 and 5 are all outside the collection and none
  // opens a dialog.
  for (int index : {-1, 1, 5}) {
    edit.ClickCustomButton(index);
    EXPECT_TRUE(script.requests.empty()) << index;
  }
}

// Whether the edit's browse button shows, somewhere inside it, every pixel
// of the embedded glyph picture's left (open) or right (save) half that is
// not the key colour.
bool ShowsPictureHalf(TZKTCustomEdit& edit, bool right, const std::function<COLORREF(int, int)>& pixel) {
  // The resource holds both glyphs side by side, open on the left and save on the right. Without
  // it there is nothing to compare, and the answer is false.
  const std::optional<std::string_view> data = FindRCDataResource(TZKTDialogFileEdit::kBrowseGlyphsResource);
  if (!data) return false;
  TMemoryStream stream;
  stream.WriteBuffer(data->data(), static_cast<std::int64_t>(data->size()));
  stream.SetPosition(0);
  TBitmap both;
  both.LoadFromStream(stream);
  // Each half is square: a 32-wide picture gives size 16, and the save half starts at x 16.
  const int size = both.Width() / 2, from = right ? size : 0;
  // The key colour is the half's bottom-left pixel. Pixels of that colour are skipped below, since
  // the button may show any background there.
  const TColor key = both.Canvas().Pixels(from, size - 1);
  const TRect r = edit.CustomButtonRect(0);
  bool found = false;
  // Slides a size by size window over each position that fits inside the button rectangle and
  // stops at the first where every non-key pixel matches the screen.
  for (int oy = r.top; oy + size <= r.bottom && !found; ++oy)
    for (int ox = r.left; ox + size <= r.right && !found; ++ox) {
      bool same = true;
      for (int y = 0; y < size && same; ++y)
        for (int x = 0; x < size && same; ++x) {
          const TColor c = both.Canvas().Pixels(from + x, y);
          if (c != key && pixel(ox + x, oy + y) != static_cast<COLORREF>(c)) same = false;
        }
      found = same;
    }
  return found;
}

// The open edit's button shows the folder (amber), the save edit's the disk
// (blue); the picture's key colour never shows.
TEST_F(ZKTFileEditTest, BrowseButtonsShowTheirOwnHalfOfTheGlyphPicture) {
  // Each button must show more than 10 pixels of its own colour, none of the other's, and none of
  // the key.
  const COLORREF amber = RGB(245, 180, 30), blue = RGB(45, 127, 249), key = RGB(255, 0, 255);
  auto& open = Add<TZKTFileOpenEdit>(10);
  auto& save = Add<TZKTFileSaveEdit>(50);
  Pump();
  const struct {
    const char* what;
    TZKTCustomEdit& edit;
    COLORREF own, other;
  } cases[] = {{"open", open, amber, blue}, {"save", save, blue, amber}};
  for (const auto& c : cases) {
    TZKTSpecialButton* button = c.edit.CustomButtons().Items(0);
    EXPECT_EQ(button->Caption(), "") << c.what;
    EXPECT_EQ(button->Glyph().Width(), 16) << c.what;
    EXPECT_EQ(button->Glyph().Height(), 16) << c.what;
    const TRect r = c.edit.CustomButtonRect(0);
    int own = 0, other = 0, keys = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF p = Pixel(c.edit, x, y);
        own += p == c.own;
        other += p == c.other;
        keys += p == key;
      }
    EXPECT_GT(own, 10) << c.what;
    EXPECT_EQ(other, 0) << c.what;
    EXPECT_EQ(keys, 0) << c.what;
    // c.own == blue holds only for the save edit, which selects the right half.
    EXPECT_TRUE(ShowsPictureHalf(c.edit, c.own == blue, [&](int x, int y) { return Pixel(c.edit, x, y); })) << c.what;
  }
}

// The wizard disables its save edit while a conversion has no use for it:
// the browse button goes grey and deaf with the edit, and comes back with
// it, while a button the form disabled itself stays disabled.
TEST_F(ZKTFileEditTest, ADisabledEditDisablesItsBrowseButtonUntilEnabledAgain) {
  const COLORREF blue = RGB(45, 127, 249);
  auto& edit = Add<TZKTFileSaveEdit>();
  // Win40 style with width 0, as the wizard's save edit has in the form resource.
  edit.SetCustomButtonsStyle(ubsWin40);
  edit.SetCustomButtonWidth(0);
  testutil::FileDialogScript script;
  TZKTSpecialButton* item = edit.CustomButtons().Items(0);
  TZKTSpeedButton* button = item->SpeedButton();
  const TRect r = edit.CustomButtonRect(0);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Pumps so pending repaints are drawn, then reads the button's rectangle row by row into a list
  // that two calls can compare.
  auto picture = [&] {
    Pump();
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(Pixel(edit, x, y));
    return pixels;
  };
  auto blues = [&](const std::vector<COLORREF>& pixels) { return std::count(pixels.begin(), pixels.end(), blue); };
  const std::vector<COLORREF> enabled = picture();
  ASSERT_GT(blues(enabled), 10);

  edit.SetEnabled(false);
  const std::vector<COLORREF> disabled = picture();
  // Disabling the edit disables the speed button while the item keeps its own setting.
  EXPECT_EQ(int{button->State()}, int{kZKTStateDisabled});
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(blues(disabled), 0) << "the glyph shows greyed";
  EXPECT_TRUE(item->Enabled()) << "the item keeps its own setting";
  // Hovering over and clicking the disabled button changes neither its picture nor its state, and
  // sends no dialog request.
  session->MoveTo(edit.Handle(), cx, cy);
  session->Click(edit.Handle(), cx, cy);
  EXPECT_EQ(picture(), disabled);
  EXPECT_EQ(int{button->State()}, int{kZKTStateDisabled});
  EXPECT_TRUE(script.requests.empty()) << "a click on the disabled button browsed";

  edit.SetEnabled(true);
  // Moves the mouse off the button so it draws in its up state and the picture can equal the first
  // one.
  session->MoveTo(edit.Handle(), 2, 2);
  EXPECT_EQ(picture(), enabled);
  EXPECT_EQ(int{button->State()}, int{kZKTStateUp});
  session->Click(edit.Handle(), cx, cy);
  Pump();
  EXPECT_EQ(script.requests.size(), 1u);

  // A button disabled on its own stays so when the edit comes back.
  item->SetEnabled(false);
  // Turning the edit off and on leaves a button the item disabled still disabled; only re-enabling
  // the item turns it back on.
  edit.SetEnabled(false);
  edit.SetEnabled(true);
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(button->Enabled());
  item->SetEnabled(true);
  EXPECT_TRUE(button->Enabled());
}

TEST_F(ZKTFileEditTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeOverwriting) {
  testutil::TempFolder folder;
  const std::string existing = folder.Write("Отчёт.doc", "old");
  auto& edit = Add<TZKTFileSaveEdit>();
  edit.Filter = "Word files (*.doc)|*.doc";
  edit.DefaultExt = ".doc";
  edit.Options = {ofOverwritePrompt, ofHideReadOnly};
  int dlgChanges = 0;
  edit.OnDlgChange = [&](TObject*) { ++dlgChanges; };
  testutil::FileDialogScript script;
  // A name with no extension: the save adds DefaultExt, giving новый.doc.
  script.Choose(folder.File("новый"));
  edit.ClickCustomButton(0);
  EXPECT_TRUE(script.requests.at(0).Save);
  EXPECT_EQ(edit.Filename(), folder.File("новый.doc"));
  EXPECT_EQ(dlgChanges, 1);

  // Refusing to replace an existing file keeps the name there was.
  std::vector<std::string> asked;
  // Replaces the message box with one that records the question and answers No. The previous hook
  // is put back right after the click.
  TMessageDlgHook previous = SetMessageDlgHook([&](const std::string& message, TMsgDlgType, TMsgDlgButtons) {
    asked.push_back(message);
    return mrNo;
  });
  script.Choose(existing);
  edit.ClickCustomButton(0);
  SetMessageDlgHook(previous);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("already exists"), std::string::npos);
  // Answering No leaves Filename and the change count as they were after the first choice.
  EXPECT_EQ(edit.Filename(), folder.File("новый.doc"));
  EXPECT_EQ(dlgChanges, 1);
}

TEST_F(ZKTFileEditTest, TypedAndPastedNamesReachFilenameUnchanged) {
  const std::string path = "/home/пользователь/文档/файл.pdf";
  auto& typed = Add<TZKTFileOpenEdit>(10);
  auto& pasted = Add<TZKTFileOpenEdit>(40);
  Add<TZKTFileSaveEdit>(70).SetFocus();
  typed.SetFocus();
  Pump();
  // The key under a letter of another layout makes that letter.
  for (char32_t ch : std::u32string(U"/home/пользователь/文档/файл.pdf")) {
    session->KeyDown('K', ch);
    session->KeyUp('K');
  }
  Pump();
  EXPECT_EQ(typed.Filename(), path);
  // The whole path goes onto the clipboard and reaches the second edit through Ctrl+V.
  Clipboard().SetAsText(path);
  pasted.SetFocus();
  Pump();
  session->KeyDown(VK_CONTROL);
  session->KeyDown('V');
  session->KeyUp('V');
  session->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(pasted.Filename(), path);
  // Leaving the edits keeps the names.
  edits.back()->SetFocus();
  Pump();
  EXPECT_EQ(typed.Filename(), path);
  EXPECT_EQ(pasted.Filename(), path);
}

TEST_F(ZKTFileEditTest, EnterInTheSaveEditKeepsTheFolderAndAChoiceForgetsWhatWasTyped) {
  auto& edit = Add<TZKTFileSaveEdit>();
  edit.SetFocus();
  Pump();
  // Typed through the session as keystrokes, so the edit records them for Undo.
  session->Type("/tmp/out/name.doc");
  // Enter puts the folder part, with its trailing slash, into InitialDir and leaves Filename as
  // typed.
  session->Press(VK_RETURN);
  Pump();
  EXPECT_EQ(edit.InitialDir, "/tmp/out/");
  EXPECT_EQ(edit.Filename(), "/tmp/out/name.doc");
  EXPECT_TRUE(edit.CanUndo());
  testutil::FileDialogScript script;
  script.Choose("/tmp/other.doc");
  edit.ClickCustomButton(0);
  // The dialog starts in the folder that Enter recorded.
  EXPECT_EQ(script.requests.at(0).InitialDir, "/tmp/out/");
  EXPECT_EQ(edit.Filename(), "/tmp/other.doc");
  // Undo would apply the typing's records to the chosen name.
  EXPECT_FALSE(edit.CanUndo());
}

TEST_F(ZKTFileEditTest, ALongPathShowsShortenedWhileFilenameStaysWhole) {
  const std::string path = "/very/long/folder/names/that/do/not/fit/into/the/edit/at/all/report.pdf";
  // 150 pixels is too narrow for the path, so SetMinimizeName has something to shorten.
  auto& edit = Add<TZKTFileOpenEdit>(10, 150);
  auto& other = Add<TZKTFileSaveEdit>(40);
  Pump();
  edit.SetMinimizeName(true);
  edit.SetFilename(path);
  // The shown text is shortened but keeps the file name, while Filename keeps the whole path.
  EXPECT_NE(edit.GetText(), path);
  EXPECT_NE(edit.GetText().find("report.pdf"), std::string::npos);
  EXPECT_EQ(edit.Filename(), path);
  // Focus shows the whole path for editing, and moving focus away shortens it again.
  edit.SetFocus();
  Pump();
  EXPECT_EQ(edit.GetText(), path);
  other.SetFocus();
  Pump();
  EXPECT_NE(edit.GetText(), path);
  EXPECT_EQ(edit.Filename(), path);

  // Only the name part shown: Filename is still the whole path.
  edit.SetMinimizeName(false);
  // FilenameOnly shows report.pdf, the part after the last slash.
  edit.SetFilenameOnly(true);
  EXPECT_EQ(edit.GetText(), "report.pdf");
  EXPECT_EQ(edit.Filename(), path);
}

}  // namespace
}  // namespace zkttest
