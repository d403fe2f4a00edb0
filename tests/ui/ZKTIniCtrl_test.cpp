// The settings store's property rules, its string codes and where its files
// go.
#include "ui/ZKTIniCtrl.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

// The default cap is 16. With the letter counter on, the cap is 26: higher values are refused,
// while lower ones still apply.
TEST(ZKTIniCtrl, MaxEntriesUnderAlphaCounter) {
  TZKTIniCtrl ini(nullptr);
  EXPECT_EQ(ini.MaxEntries(), 16);
  ini.SetMaxEntries(30);
  EXPECT_EQ(ini.MaxEntries(), 30);
  ini.SetAlphaCounter(true);
  EXPECT_EQ(ini.MaxEntries(), 26) << "switching the counter on lowers it";
  ini.SetMaxEntries(30);
  EXPECT_EQ(ini.MaxEntries(), 26) << "refused";
  ini.SetMaxEntries(20);
  EXPECT_EQ(ini.MaxEntries(), 20);
  ini.SetMaxEntries(26);
  EXPECT_EQ(ini.MaxEntries(), 26);
}

// Only the last path part is checked for an extension, so a dot in a folder name (a.b/) still gets
// .INI added, and an empty name becomes .INI alone.
TEST(ZKTIniCtrl, IniFileGetsAnExtensionWhenItHasNone) {
  struct {
    const char* set;
    const char* read;
  } cases[] = {
      {"settings", "settings.INI"},
      {"settings.cfg", "settings.cfg"},
      {"a.b/settings", "a.b/settings.INI"},
      {"x.ini", "x.ini"},
      {"", ".INI"},
  };
  for (const auto& c : cases) {
    TZKTIniCtrl ini(nullptr);
    ini.SetIniFile(c.set);
    EXPECT_EQ(ini.IniFile(), c.read) << c.set;
  }
}

TEST(ZKTIniCtrl, TargetAndUser) {
  TZKTIniCtrl ini(nullptr);
  EXPECT_EQ(ini.EffectiveTarget(), itRegistry);
  ini.SetTarget(itIniFile);
  EXPECT_EQ(ini.EffectiveTarget(), itIniFile);
  ini.SetTarget(itAuto);
  EXPECT_EQ(ini.EffectiveTarget(), itRegistry);
  int changes = 0;
  ini.OnChange = [&](qf::TObject*) { ++changes; };
  ini.SetNetUser(true);
  EXPECT_FALSE(ini.User().empty());
  // Only SetNetUser is expected to fire OnChange; setting the key to the value it already holds
  // adds nothing.
  ini.SetEncKey(27431);
  EXPECT_EQ(changes, 1) << "an unchanged key fires nothing";
}

TEST(ZKTIniCtrl, EveryCryptModeReadsBack) {
  // A fixed seed makes the 30 random strings per mode the same on every run; each is up to 39
  // bytes of any value, NUL included.
  std::mt19937 random(5);
  for (TZKTIniCryptMode mode : {icmKey, icmTextKey}) {
    TZKTIniCtrl ini(nullptr);
    ini.SetCryptMode(mode);
    ini.SetEncKey(static_cast<std::uint16_t>(random()));
    for (int round = 0; round < 30; ++round) {
      std::string s(random() % 40, '\0');
      for (auto& ch : s) ch = static_cast<char>(random());
      std::string encoded, decoded;
      ini.EncodeString(s, encoded);
      ini.DecodeString(encoded, decoded);
      EXPECT_EQ(decoded, s);
      if (mode == icmTextKey) {
        // Text-key output stays within the 64 characters from '0' to 'o', plus ':'.
        for (char ch : encoded) EXPECT_TRUE((ch >= '0' && ch <= 'o') || ch == ':') << encoded;
      }
    }
  }
  // With no handlers, the custom mode passes strings through unchanged. Handlers rewrite the
  // string in place, and passing the same string as both input and output works.
  TZKTIniCtrl custom(nullptr);
  custom.SetCryptMode(icmCustom);
  std::string out;
  custom.EncodeString("as is", out);
  EXPECT_EQ(out, "as is");
  custom.DecodeString("as is", out);
  EXPECT_EQ(out, "as is");
  custom.OnEncodeString = [](qf::TObject*, std::string& v) { v = "<" + v + ">"; };
  custom.OnDecodeString = [](qf::TObject*, std::string& v) { v = v.substr(1, v.size() - 2); };
  custom.EncodeString("x", out);
  EXPECT_EQ(out, "<x>");
  custom.DecodeString(out, out);
  EXPECT_EQ(out, "x");
}

TEST(ZKTIniCtrl, StoreFilesLiveInTheUsersConfigurationFolder) {
  qf::testutil::TempFolder home("qf-home");
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::string restore = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
  TZKTIniCtrl ini(nullptr);
  // The .. part is dropped rather than climbing a level, and the backslashes become folders under
  // the root's name.
  ini.SetRegPath("Software\\Quirefold\\..\\Converter");
  EXPECT_EQ(ini.StoreFileName(),
            home.Path() + "/quirefold/registry/HKEY_CURRENT_USER/Software/Quirefold/Converter.reg");
  ini.SetRegRoot(rpLocalMachine);
  // An empty path falls back to default.reg under the root.
  ini.SetRegPath("");
  EXPECT_EQ(ini.StoreFileName(), home.Path() + "/quirefold/registry/HKEY_LOCAL_MACHINE/default.reg");
  ini.SetTarget(itIniFile);
  ini.SetIniFile("wizard");
  EXPECT_EQ(ini.StoreFileName(), home.Path() + "/quirefold/wizard.INI");
  // ppFixed takes the ini name as given, so an absolute path bypasses the configuration folder.
  ini.SetIniPrefix(ppFixed);
  ini.SetIniFile("/elsewhere/w.ini");
  EXPECT_EQ(ini.StoreFileName(), "/elsewhere/w.ini");
  if (saved)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
