/*
 * Tests the file-dialog layer. Filter strings are split into description and pattern entries, and
 * file names are matched against those patterns without regard to case. A default extension is
 * added to the chosen name, and the dialog's settings reach the backend as a request.
 * FileDialogScript answers each request with the paths queued through Choose and cancels once they
 * run out. Options that refuse an answer report it through the message hook and ask again, which
 * is how the option cases count both messages and answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "tests/support/FileDialogScript.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

TEST(FileFilter, EntriesAreSplitAndMatchedWithoutCase) {
  // The trailing "Broken" has no pattern part and is dropped, which leaves two entries. The
  // patterns after a semicolon are trimmed of spaces and keep their case.
  const std::vector<TFileFilter> filters = ParseFileFilter("PDF files (*.pdf)|*.pdf|Pictures|*.png; *.JPG|Broken");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].Description, "PDF files (*.pdf)");
  EXPECT_EQ(filters[1].Patterns, (std::vector<std::string>{"*.png", "*.JPG"}));
  struct Case {
    int filter;
    const char* name;
    bool matches;
  };
  // Only the last path component is matched. That is why "/a.pdf/b" and "report.pdf.txt" fail the
  // pdf entry.
  const Case cases[] = {
      {0, "/home/a/Report.PDF", true}, {0, "report.pdf.txt", false}, {0, "/a.pdf/b", false},
      {1, "photo.jpg", true},          {1, "SHOT.Png", true},        {1, "Документ.pdf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileFilterMatches(filters[c.filter], c.name), c.matches);
  }
  EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(FileDialog, DefaultExtensionIsAppendedOnceWithOrWithoutADot) {
  struct Case {
    const char* defaultExt;
    const char* chosen;
    const char* result;
  };
  // The default extension is added only when the name has none. It works with or without a leading
  // dot, and a trailing dot is not doubled. "letter." becomes "letter.doc", while "letter.rtf"
  // stays as it is.
  const Case cases[] = {
      {".doc", "/t/letter", "/t/letter.doc"},        {"doc", "/t/letter", "/t/letter.doc"},
      {".doc", "/t/letter.doc", "/t/letter.doc"},    {"doc", "/t/letter.", "/t/letter.doc"},
      {"doc", "/t/letter.rtf", "/t/letter.rtf"},     {"", "/t/letter", "/t/letter"},
      {"pdf", "/t/Папка/文件", "/t/Папка/文件.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    testutil::FileDialogScript script;
    script.Choose(c.chosen);
    TSaveDialog dialog;
    dialog.SetDefaultExt(c.defaultExt);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, c.result);
  }
}

TEST(FileDialog, TheRequestCarriesTheDialogsSettings) {
  testutil::FileDialogScript script;
  TOpenDialog dialog;
  dialog.Title = "Open";
  dialog.InitialDir = "/home/пользователь";
  dialog.FileName = "start.pdf";
  dialog.Filter = "PDF files (*.pdf)|*.pdf";
  // Cancelling leaves FileName as it was, but the request still carries each setting.
  EXPECT_FALSE(dialog.Execute());  // the script cancels
  EXPECT_EQ(dialog.FileName, "start.pdf");
  ASSERT_EQ(script.requests.size(), 1u);
  const TFileDialogRequest& r = script.requests[0];
  EXPECT_FALSE(r.Save);
  EXPECT_EQ(r.Title, "Open");
  EXPECT_EQ(r.InitialDir, "/home/пользователь");
  EXPECT_EQ(r.FileName, "start.pdf");
  ASSERT_EQ(r.Filters.size(), 1u);
  EXPECT_EQ(r.Filters[0].Patterns, std::vector<std::string>{"*.pdf"});
}

TEST(FileDialog, OptionsRefuseAnswersUntilOneFits) {
  testutil::TempFolder folder;
  const std::string existing = folder.Write("old.doc", "x");
  const std::string missing = folder.File("new.pdf");
  const std::string noFolder = folder.File("nowhere/a.pdf");
  struct Case {
    const char* name;
    bool save;
    TOpenOptions options;
    std::vector<std::string> answers;
    TModalResult overwriteAnswer;
    bool confirmed;
    std::string fileName;
    int messages;
  };
  // In "overwrite declined asks again", the existing file triggers the overwrite prompt and the
  // answer No refuses it. The script then supplies the missing file, which is accepted, so exactly
  // one message is shown. When a case is cancelled there is no file name to check.
  const Case cases[] = {
      {"open needs an existing file", false, {ofFileMustExist}, {missing, existing}, mrNone, true, existing, 1},
      {"open of a missing file alone is cancelled", false, {ofFileMustExist}, {missing}, mrNone, false, "", 1},
      {"a path that must exist", true, {ofPathMustExist}, {noFolder, missing}, mrNone, true, missing, 1},
      {"overwrite declined asks again", true, {ofOverwritePrompt}, {existing, missing}, mrNo, true, missing, 1},
      {"overwrite accepted", true, {ofOverwritePrompt}, {existing}, mrYes, true, existing, 1},
      {"no prompt without the option", true, {}, {existing}, mrNone, true, existing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int messages = 0;
    TMessageDlgHook previous = SetMessageDlgHook([&](const std::string&, TMsgDlgType, TMsgDlgButtons) {
      ++messages;
      // Cases that give no overwrite answer just acknowledge the notice with mrOk.
      return c.overwriteAnswer == mrNone ? mrOk : c.overwriteAnswer;
    });
    testutil::FileDialogScript script;
    for (const std::string& a : c.answers) script.Choose(a);
    // TSaveDialog is held through a TOpenDialog pointer, so one loop can drive both kinds of
    // dialog.
    std::unique_ptr<TOpenDialog> dialog = c.save ? std::make_unique<TSaveDialog>() : std::make_unique<TOpenDialog>();
    dialog->Options = c.options;
    EXPECT_EQ(dialog->Execute(), c.confirmed);
    if (c.confirmed) {
      EXPECT_EQ(dialog->FileName, c.fileName);
    }
    EXPECT_EQ(messages, c.messages);
    SetMessageDlgHook(previous);
  }
}

TEST(FileDialog, WithoutABackendNothingIsChosen) {
  // The previous hook is saved so it can be put back, because the hook setting outlives the test.
  TFileDialogHook previous = SetFileDialogHook(nullptr);
  TOpenDialog dialog;
  dialog.FileName = "keep.pdf";
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "keep.pdf");
  SetFileDialogHook(previous);
}

}  // namespace
}  // namespace qf
