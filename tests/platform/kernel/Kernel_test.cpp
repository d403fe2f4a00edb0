/*
 * Checks that DeleteFile removes only a file that exists and is not a folder, and that
 * ShellExecuteA turns what it cannot open into SE_ERR codes: a missing file gives SE_ERR_FNF, and
 * a verb with no association gives SE_ERR_NOASSOC.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Files.h"
#include "platform/kernel/Shell.h"
#include "platform/rtl/FileNames.h"
#include "platform/user/Windows.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

TEST(DeleteFile, RemovesFilesOnly) {
  testutil::TempFolder folder;
  const std::string file = folder.Write("a.tmp", "x");
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(DeleteFile(file));           // gone already
  EXPECT_FALSE(DeleteFile(folder.Path()));  // a folder is not a file
  EXPECT_TRUE(DirectoryExists(folder.Path()));
}

TEST(ShellExecute, RefusesWhatItCannotOpen) {
  testutil::TempFolder folder;
  const std::string file = folder.Write("a.rtf", "{\\rtf1}");
  EXPECT_EQ(ShellExecuteA(nullptr, "open", folder.File("missing.rtf").c_str(), nullptr, nullptr, SW_SHOWNORMAL),
            SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(nullptr, "print", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
  // A null file is reported as not found even with a verb spelled "Open".
  EXPECT_EQ(ShellExecuteA(nullptr, "Open", nullptr, nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_FNF);
}

}  // namespace
}  // namespace qf
