// The RTF writer's setup dialog on the headless windowing surfaces: read
// from its resource, filled from the engine, OK with nothing changed
// changes nothing, invalid fields are refused with a message and nothing is
// written, Cancel leaves the engine alone, and the key filters.
#include "export/kqRTFEngDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "export/kqImgPrvwDlg.h"
#include "export/kqRTFEng.h"
#include "tests/support/FileDialogScript.h"
#include "tests/support/TempFolder.h"
#include "tests/support/user/Headless.h"

namespace {

// Every setting the dialog shows, as text to compare.
std::string Settings(TkqRTFEngine& e) {
  // Writes every setting the dialog can change into one string, so that checking whether the whole
  // engine is untouched is a single string comparison.
  std::ostringstream out;
  const TkqRTFPreferences& p = e.Preferences();
  out << p.UseImagesAsResources() << p.OpenAfterCreate() << p.ProcessAfterEachPage() << p.ActiveHyperLinks
      << p.GraphicDataInBinary << " pages=" << e.PagesToRender << " items=" << e.ItemsToRender.Contains(irText)
      << e.ItemsToRender.Contains(irImage) << e.ItemsToRender.Contains(irShape)
      << " format=" << e.ImageSettings().OutputImageFormat() << " quality=" << e.ImageSettings().JPEGQuality()
      << " pixels=" << e.ImageSettings().ImagePixelFormat << " dpi=" << e.ImageSettings().SourceDPI() << " info="
      << qf::WideToUtf8(e.DocInfo().Author() + u"|" + e.DocInfo().Creator() + u"|" + e.DocInfo().Keywords() + u"|" +
                        e.DocInfo().Subject() + u"|" + e.DocInfo().Title())
      << " display=" << e.BackgroundImageDisplayType() << " colour=" << e.BackgroundColor
      << " encoding=" << e.DocumentEncodingType;
  // The size of the background picture is added only when one is set, so setting or clearing a
  // picture changes the string.
  if (const qf::TGraphic* background = e.BackgroundImage().Graphic())
    out << " background=" << background->Width() << "x" << background->Height();
  return out.str();
}

class RTFSetupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<qf::testkit::HeadlessSession>();
    qf::Application().Initialize();
    // The hook records the text of every message box and answers IDOK, so no box waits for input
    // and each test can check exactly which messages appeared.
    oldHook_ = qf::SetMessageBoxHook([this](const std::string& text, const std::string&, qf::UINT) {
      messages_.push_back(text);
      return qf::IDOK;
    });
    // Settings away from the defaults, so that a field written back from a
    // control that was not filled shows.
    engine_.Preferences().SetUseImagesAsResources(false);
    engine_.Preferences().SetOpenAfterCreate(false);
    engine_.Preferences().SetProcessAfterEachPage(true);
    engine_.Preferences().ActiveHyperLinks = false;
    engine_.Preferences().GraphicDataInBinary = true;
    engine_.PagesToRender = "2-4,7";
    engine_.ItemsToRender = TkqItemsToRender{irText, irShape};
    engine_.ImageSettings().SetOutputImageFormat(ifPNG);
    engine_.ImageSettings().SetJPEGQuality(55);
    engine_.ImageSettings().ImagePixelFormat = qf::pf8bit;
    engine_.ImageSettings().SetSourceDPI(-1);
    engine_.DocInfo().SetAuthor(u"Ann \u0416");
    engine_.DocInfo().SetTitle(u"Report");
    engine_.SetBackgroundImageDisplayType(dtBottomRight);
    engine_.BackgroundColor = 0x123456;
    engine_.DocumentEncodingType = etEaseOfEditing;
    // The snapshot is taken after the settings are changed and before the dialog is created, so
    // any value the dialog writes back shows as a difference.
    before_ = Settings(engine_);

    dialog_ = std::make_unique<TkqRTFEngineDlg>(nullptr);
    // The engine is attached before Show. The fields are checked right after the message pump
    // runs, so filling them from the engine has to happen by then.
    dialog_->Engine = &engine_;
    dialog_->Show();
    qf::Application().ProcessMessages();
  }
  void TearDown() override {
    // The dialog is destroyed while the hook and the headless session still exist, and only after
    // that are they put back and ended.
    dialog_.reset();
    qf::SetMessageBoxHook(oldHook_);
    session_.reset();
  }

  std::unique_ptr<qf::testkit::HeadlessSession> session_;
  qf::TMessageBoxHook oldHook_;
  std::vector<std::string> messages_;
  TkqRTFEngine engine_{nullptr};
  std::string before_;
  std::unique_ptr<TkqRTFEngineDlg> dialog_;
};

TEST_F(RTFSetupDialog, ReadFromItsResourceAndFilledFromTheEngine) {
  TkqRTFEngineDlg& d = *dialog_;
  // The list has four entries, matching the four pages of the page control, and choosing an entry
  // shows the page with the same index.
  ASSERT_EQ(d.lbPages->Items().Count(), 4);
  EXPECT_EQ(d.lbPages->Items().Strings(3), "RTF Setup");
  EXPECT_EQ(d.pcPages->PageCount(), 4);
  EXPECT_EQ(d.lblPageCaption->Caption(), "Preferences");
  // Because PagesToRender is not empty, the page-range button is the one checked and the range
  // text appears in the edit.
  EXPECT_TRUE(d.rbPages->Checked());
  EXPECT_FALSE(d.rbAllPages->Checked());
  EXPECT_EQ(d.edPages->Text(), "2-4,7");
  EXPECT_EQ(d.cbOutputImageFormat->Text(), "PNG");
  EXPECT_EQ(d.cbImagePixelFormat->Text(), "8 bit");
  EXPECT_EQ(d.edSourceDPI->Text(), "-1");
  EXPECT_EQ(d.edAuthor->Text(), "Ann \xD0\x96");
  EXPECT_EQ(d.cbDisplayType->Text(), "Bottom-Right");
  EXPECT_TRUE(d.cbGraphicDataInBinary->Checked());
  // etEaseOfEditing appears as index 1. Setting index 0 in a later test writes
  // etPositionalAccuracy.
  EXPECT_EQ(d.rgEncodingType->ItemIndex(), 1);
  // The list chooses the page.
  d.lbPages->SetItemIndex(3);
  d.lbPagesClick(d.lbPages);
  EXPECT_EQ(d.pcPages->ActivePageIndex(), 3);
  EXPECT_EQ(d.lblPageCaption->Caption(), "RTF Setup");
}

TEST_F(RTFSetupDialog, OKWithNothingChangedChangesNothing) {
  dialog_->btnOK->Click();
  EXPECT_EQ(dialog_->ModalResult(), qf::mrOk);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Settings(engine_), before_);
}

TEST_F(RTFSetupDialog, ChangesAreWrittenOnOK) {
  TkqRTFEngineDlg& d = *dialog_;
  // Choosing all pages writes an empty PagesToRender.
  d.rbAllPages->SetChecked(true);
  d.edJPEGQuality->SetText("80");
  d.cbOutputImageFormat->SetItemIndex(1);  // JPEG
  d.edTitle->SetText("Other");
  d.rgEncodingType->SetItemIndex(0);
  d.cbActiveHyperLinks->SetChecked(true);
  d.btnOK->Click();
  EXPECT_EQ(d.ModalResult(), qf::mrOk);
  EXPECT_EQ(engine_.PagesToRender, "");
  EXPECT_EQ(engine_.ImageSettings().JPEGQuality(), 80);
  EXPECT_EQ(engine_.ImageSettings().OutputImageFormat(), ifJPEG);
  EXPECT_EQ(engine_.DocInfo().Title(), u"Other");
  EXPECT_EQ(engine_.DocumentEncodingType, etPositionalAccuracy);
  EXPECT_TRUE(engine_.Preferences().ActiveHyperLinks);
}

TEST_F(RTFSetupDialog, InvalidFieldsAreRefusedAndNothingIsWritten) {
  // Each refused case must produce exactly one of these texts, word for word.
  const std::string pages = "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12";
  const std::string quality = "JPEG Quality must be a whole number from 1 to 100";
  const std::string dpi = "Source DPI must be -1 or a whole number from 1 to 9600";
  const struct {
    const char* name;
    std::function<void(TkqRTFEngineDlg&)> change;
    std::string message;
  } cases[] = {
      {"open range", [](TkqRTFEngineDlg& d) { d.edPages->SetText("5-"); }, pages},
      {"no pages", [](TkqRTFEngineDlg& d) { d.edPages->SetText(""); }, pages},
      {"range backwards", [](TkqRTFEngineDlg& d) { d.edPages->SetText("1,9-3"); }, pages},
      {"page 0", [](TkqRTFEngineDlg& d) { d.edPages->SetText("0"); }, pages},
      {"stray comma", [](TkqRTFEngineDlg& d) { d.edPages->SetText("1,,2"); }, pages},
      {"quality empty", [](TkqRTFEngineDlg& d) { d.edJPEGQuality->SetText(""); }, quality},
      {"quality a fraction", [](TkqRTFEngineDlg& d) { d.edJPEGQuality->SetText("7.5"); }, quality},
      {"quality too high", [](TkqRTFEngineDlg& d) { d.edJPEGQuality->SetText("500"); }, quality},
      {"quality 0", [](TkqRTFEngineDlg& d) { d.edJPEGQuality->SetText("0"); }, quality},
      {"dpi 0", [](TkqRTFEngineDlg& d) { d.edSourceDPI->SetText("0"); }, dpi},
      {"dpi pasted text", [](TkqRTFEngineDlg& d) { d.edSourceDPI->SetText("96 dpi"); }, dpi},
      {"tile", [](TkqRTFEngineDlg& d) { d.cbDisplayType->SetItemIndex(0); },
       "The RTF Engine does not support Tile display type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    // Calling FormShow again refills the controls from the engine, which clears the previous
    // case's invalid field before the next change is made.
    dialog_->FormShow(dialog_.get());
    // A valid change beside the invalid one is not written either.
    dialog_->edAuthor->SetText("Someone else");
    c.change(*dialog_);
    // The modal result is reset first, so a refused OK shows as mrNone rather than a result left
    // over from an earlier case.
    dialog_->SetModalResult(qf::mrNone);
    dialog_->btnOK->Click();
    EXPECT_EQ(dialog_->ModalResult(), qf::mrNone);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], c.message);
    EXPECT_EQ(Settings(engine_), before_);
  }
}

TEST_F(RTFSetupDialog, CancelLeavesTheEngineAsItWas) {
  TkqRTFEngineDlg& d = *dialog_;
  d.rbAllPages->SetChecked(true);
  d.edAuthor->SetText("Changed");
  d.cbGraphicDataInBinary->SetChecked(false);
  d.btnCancel->Click();
  EXPECT_EQ(d.ModalResult(), qf::mrCancel);
  EXPECT_EQ(Settings(engine_), before_);
}

TEST_F(RTFSetupDialog, KeyFiltersAndRefusedImageFormats) {
  const struct {
    qf::TEdit* edit;
    const char* kept;
  } cases[] = {{dialog_->edPages, "0123456789,-\b"},
               {dialog_->edJPEGQuality, "0123456789.\b"},
               {dialog_->edSourceDPI, "0123456789\b"}};
  for (const auto& c : cases) {
    std::string kept;
    // The handler sets a refused key to 0. Backspace gets through every filter, and the quality
    // field also lets '.' through, although "7.5" is still refused when OK is pressed.
    for (char key : std::string("0123456789,-.a Z;\b")) {
      char k = key;
      c.edit->OnKeyPress(c.edit, k);
      if (k != 0) kept += k;
    }
    EXPECT_EQ(kept, c.kept) << c.edit->Name();
  }
  // GIF is refused with the engine's message and the choice goes back.
  dialog_->cbOutputImageFormat->SetItemIndex(3);
  dialog_->cbOutputImageFormat->OnChange(dialog_->cbOutputImageFormat);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "The RTF Engine does not support this format");
  EXPECT_EQ(dialog_->cbOutputImageFormat->Text(), "PNG");
}

TEST_F(RTFSetupDialog, BackgroundPictureIsChosenClearedAndWrittenOnOK) {
  qf::testutil::TempFolder folder("qf-setup");
  qf::TBitmap bitmap;
  bitmap.SetSize(30, 20);
  const std::string picture = folder.File("back.bmp");
  bitmap.SaveToFile(picture);
  // The file has a .bmp name but contains only text, so loading it as a picture fails.
  const std::string notPicture = folder.Write("notes.bmp", "not a picture");
  qf::testutil::FileDialogScript script;
  TkqRTFEngineDlg& d = *dialog_;

  // A file that is no picture is refused and changes nothing.
  script.Choose(notPicture);
  // The file chosen on the script is what the next file dialog returns. Here it is refused with
  // one message and the image stays empty.
  d.btnSelectImage->Click();
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(d.imgBackground->Picture().Graphic(), nullptr);

  // Chosen, it shows at once but reaches the engine only on OK.
  script.Choose(picture);
  d.btnSelectImage->Click();
  ASSERT_NE(d.imgBackground->Picture().Graphic(), nullptr);
  EXPECT_EQ(d.imgBackground->Picture().Graphic()->Width(), 30);
  EXPECT_EQ(engine_.BackgroundImage().Graphic(), nullptr);
  // Cancelling after a picture was chosen leaves the engine exactly as it was in the snapshot.
  d.btnCancel->Click();
  EXPECT_EQ(Settings(engine_), before_);

  d.FormShow(&d);
  script.Choose(picture);
  d.btnSelectImage->Click();
  d.btnOK->Click();
  ASSERT_NE(engine_.BackgroundImage().Graphic(), nullptr);
  EXPECT_EQ(engine_.BackgroundImage().Graphic()->Height(), 20);

  // Cleared, it is gone from the engine on OK.
  d.FormShow(&d);
  // Reopening the dialog shows the picture the engine now holds, so the clear that follows acts on
  // a real image.
  EXPECT_NE(d.imgBackground->Picture().Graphic(), nullptr);
  d.btnClear->Click();
  d.btnOK->Click();
  EXPECT_EQ(engine_.BackgroundImage().Graphic(), nullptr);
}

TEST_F(RTFSetupDialog, PreviewTakesThePicturesSize) {
  qf::TPicture picture;
  qf::TBitmap bitmap;
  bitmap.SetSize(64, 48);
  picture.SetGraphic(&bitmap);
  TkqImgPrvwDlg preview(nullptr);
  EXPECT_EQ(preview.Caption(), "Preview");
  preview.ShowPicture(picture);
  // The preview's client area and image control take the bitmap's 64 by 48 size.
  EXPECT_EQ(preview.ClientWidth(), 64);
  EXPECT_EQ(preview.ClientHeight(), 48);
  EXPECT_EQ(preview.imgPreview->Width(), 64);
}

}  // namespace
