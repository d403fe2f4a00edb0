// The settings file: values of any bytes come back as written, names ignore
// case, and a file that is not of the format is read as far as it makes sense.
#include "platform/rtl/IniFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

TEST(TMemIniFile, ValuesOfAnyBytesReadBack) {
  testutil::TempFolder folder("qf-ini");
  const std::string file = folder.File("sub/dir/a.ini");
  const std::string values[] = {
      "", "plain", "C:\\path\\x", std::string("nul\0and\nnewline\r\x7f", 17), "=[not a section]", "\\x41",
  };
  {
    TMemIniFile ini(file);
    int i = 0;
    for (const auto& v : values) ini.WriteString("Section", "Key" + std::to_string(i++), v);
    ini.WriteString("Other", "A", "1");
    ini.WriteString("section", "key0", "replaced");  // same names, other case
    ini.UpdateFile();
  }
  TMemIniFile back(file);
  EXPECT_EQ(back.ReadString("SECTION", "KEY0", "?"), "replaced");
  for (int i = 1; i < 6; ++i) EXPECT_EQ(back.ReadString("Section", "Key" + std::to_string(i), "?"), values[i]) << i;
  EXPECT_EQ(back.ReadString("Other", "A", "?"), "1");
  EXPECT_EQ(back.ReadString("Other", "B", "fallback"), "fallback");
  EXPECT_FALSE(back.ValueExists("Missing", "A"));
  back.EraseSection("other");
  EXPECT_FALSE(back.ValueExists("Other", "A"));
}

TEST(TMemIniFile, LooseTextIsReadAsFarAsItGoes) {
  testutil::TempFolder folder("qf-ini");
  const std::string file =
      folder.Write("b.ini", "key=before any section\r\n[S]\r\n=no key\r\nno equals\r\nk=v=w\r\nt=\\q\\x4\r\n[");
  TMemIniFile ini(file);
  EXPECT_FALSE(ini.ValueExists("", "key"));
  EXPECT_EQ(ini.ReadString("S", "k", "?"), "v=w");
  EXPECT_EQ(ini.ReadString("S", "t", "?"), "\\q\\x4");
}

TEST(TMemIniFile, UnwritableFileRaises) {
  testutil::TempFolder folder("qf-ini");
  folder.Write("plain", "x");
  TMemIniFile ini(folder.File("plain/below/c.ini"));
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
}

}  // namespace
}  // namespace qf
