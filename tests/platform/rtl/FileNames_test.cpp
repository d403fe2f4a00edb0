/*
 * Tests the path helpers. They split a file name into extension, name, path and directory, change
 * an extension, and add or drop a trailing slash. The existence checks use a temporary folder
 * holding one file and one subfolder.
 */
#include "platform/rtl/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace qf {
namespace {

TEST(FileNames, SplitsPaths) {
  struct Case {
    const char* name;
    const char* ext;
    const char* file;
    const char* path;
    const char* dir;
  } cases[] = {
      {"/home/user/doc.pdf", ".pdf", "doc.pdf", "/home/user/", "/home/user"},
      {"doc.tar.gz", ".gz", "doc.tar.gz", "", ""},
      {"/dir.d/file", "", "file", "/dir.d/", "/dir.d"},
      {"/dir/.hidden", ".hidden", ".hidden", "/dir/", "/dir"},
      {"name.", ".", "name.", "", ""},
      {"/dir/", "", "", "/dir/", "/dir"},
      {"/file", "", "file", "/", "/"},
      {"/", "", "", "/", "/"},
      {"a//b.c", ".c", "b.c", "a//", "a//"},
      {"", "", "", "", ""},
  };
  // The extension comes only from the last component and includes its dot. A dot in a folder name
  // therefore gives no extension, a leading dot makes the whole name the extension, and a trailing
  // dot gives just the dot. The directory keeps / for the root and a// for a//b.c.
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
  }
}

TEST(FileNames, ChangesExtensions) {
  struct Case {
    const char* name;
    const char* extension;
    const char* result;
  } cases[] = {
      {"/a/doc.pdf", ".rtf", "/a/doc.rtf"},  {"/a/doc", ".rtf", "/a/doc.rtf"}, {"/a.b/doc", ".rtf", "/a.b/doc.rtf"},
      {"doc.tar.gz", ".zip", "doc.tar.zip"}, {"doc.pdf", "", "doc"},           {"", ".x", ".x"},
  };
  // Only the last extension is replaced, an empty extension removes it, and a name without one
  // gains the new extension.
  for (const Case& c : cases) EXPECT_EQ(ChangeFileExt(c.name, c.extension), c.result) << c.name;
}

TEST(FileNames, TrailingDelimiters) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  // An empty path gains a slash and becomes the root, while removing the slash from / leaves an
  // empty string.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp"), "/tmp");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "");
}

TEST(FileNames, ExistenceTests) {
  testutil::TempFolder folder;
  std::string file = folder.Write("present.txt", "x");
  std::filesystem::create_directory(folder.File("sub"));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(folder.File("absent.txt")));
  // FileExists is false for a directory and DirectoryExists is false for a file, so each check
  // accepts only its own kind, and both are false for an empty name.
  EXPECT_FALSE(FileExists(folder.File("sub")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  EXPECT_TRUE(DirectoryExists(folder.File("sub")));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(DirectoryExists(folder.File("absent")));
  EXPECT_FALSE(DirectoryExists(""));
}

}  // namespace
}  // namespace qf
