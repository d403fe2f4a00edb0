// The settings store writes the published properties of settings objects and
// reads them back, for both of its targets, with and without scrambled
// strings, in a private configuration folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/rtl/FileNames.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/Set.h"
#include "tests/support/TempFolder.h"
#include "ui/ZKTGradient.h"
#include "ui/ZKTIniCtrl.h"

namespace storetest {

enum TStoreMode { smFirst, smSecond, smThird };
enum TStoreFlag { sfBold, sfItalic, sfUnder };
using TStoreFlags = qf::TSet<TStoreFlag, 3>;

// A nested object whose properties are stored under keys prefixed with the owner's property name,
// such as Font.Name.
class TStoreFont : public TZKTObject {
 public:
  std::string Name = "Arial";
  int Size = 8;
  TStoreFlags Flags;
};

// Holds one property of each kind the store handles, including 64-bit and unsigned 8-bit integers,
// a float, a colour, a set and two nested objects.
class TStoreSettings : public TZKTObject {
 public:
  int Count = 1;
  std::int64_t Big = 0;
  bool Enabled = true;
  TStoreMode Mode = smFirst;
  TStoreFlags Flags;
  double Ratio = 0.5;
  std::string Caption;
  qf::TColor Color = qf::clBtnFace;
  std::uint8_t Small = 0;
  TStoreFont Font;
  TZKTGradient Gradient;
};

// Registers the names that enum and set values are written as, giving texts such as smThird and
// [sfBold,sfUnder].
QF_REGISTER_ENUM(TStoreMode, "smFirst", "smSecond", "smThird");
QF_REGISTER_ENUM(TStoreFlag, "sfBold", "sfItalic", "sfUnder");

QF_REGISTER_CLASS(TStoreFont, TZKTObject) {
  t.String("Name", &TStoreFont::Name);
  t.Int("Size", &TStoreFont::Size);
  t.Set("Flags", &TStoreFont::Flags);
}

// Object entries hand back the nested object, so its own registered list is written and read under
// the dotted prefix.
QF_REGISTER_CLASS(TStoreSettings, TZKTObject) {
  using S = TStoreSettings;
  t.Int("Count", &S::Count);
  t.Int("Big", &S::Big);
  t.Bool("Enabled", &S::Enabled);
  t.Enum("Mode", &S::Mode);
  t.Set("Flags", &S::Flags);
  t.Float("Ratio", &S::Ratio);
  t.String("Caption", &S::Caption);
  t.Color("Color", &S::Color);
  t.Int("Small", &S::Small);
  t.Object("Font", [](S& s) -> TZKTObject& { return s.Font; });
  t.Object("Gradient", [](S& s) -> TZKTObject& { return s.Gradient; });
}

}  // namespace storetest

using storetest::TStoreFont;
using storetest::TStoreSettings;

namespace {

using storetest::sfBold;
using storetest::sfUnder;

// Points XDG_CONFIG_HOME at a fresh temporary folder so store files land there. Afterwards it puts
// back the previous value, or unsets the variable if there was none.
class ConfigHome : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = getenv("XDG_CONFIG_HOME");
    hadValue_ = saved != nullptr;
    if (saved) saved_ = saved;
    setenv("XDG_CONFIG_HOME", home_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadValue_)
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  qf::testutil::TempFolder home_{"qf-config"};

 private:
  bool hadValue_ = false;
  std::string saved_;
};

// Moves every property off its default, so a read that silently keeps defaults cannot pass.
void Change(TStoreSettings& s) {
  s.Count = -42;
  // 2^40 does not fit in 32 bits, so this checks that the full 64-bit value survives.
  s.Big = std::int64_t{1} << 40;
  s.Enabled = false;
  s.Mode = storetest::smThird;
  s.Flags = storetest::TStoreFlags{sfBold, sfUnder};
  s.Ratio = 0.1;
  // The explicit length of 26 keeps the embedded NUL and the bytes after it. The text also holds
  // CR LF, '=', a backslash, brackets and non-ASCII bytes, which a line-based file must not split
  // or misread.
  s.Caption = std::string("line 1\r\nline 2 = \\ [x]\0 \xc3\xa9", 26);
  s.Color = 0x123456;
  s.Small = 255;
  s.Font.Name = "Microsoft Sans Serif";
  s.Font.Size = 12;
  s.Font.Flags = storetest::TStoreFlags{storetest::sfItalic};
  s.Gradient.SetColorCount(100);
  s.Gradient.SetStyle(gstTopLeft);
  s.Gradient.SetTwoColors(false);
}

void ExpectSame(const TStoreSettings& a, const TStoreSettings& b) {
  EXPECT_EQ(a.Count, b.Count);
  EXPECT_EQ(a.Big, b.Big);
  EXPECT_EQ(a.Enabled, b.Enabled);
  EXPECT_EQ(a.Mode, b.Mode);
  EXPECT_TRUE(a.Flags == b.Flags);
  // Ratio is compared exactly, so 0.1 has to come back bit for bit.
  EXPECT_EQ(a.Ratio, b.Ratio);
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.Color, b.Color);
  EXPECT_EQ(a.Small, b.Small);
  EXPECT_EQ(a.Font.Name, b.Font.Name);
  EXPECT_EQ(a.Font.Size, b.Font.Size);
  EXPECT_TRUE(a.Font.Flags == b.Font.Flags);
  EXPECT_EQ(a.Gradient.ColorCount(), b.Gradient.ColorCount());
  EXPECT_EQ(a.Gradient.Style(), b.Gradient.Style());
  EXPECT_EQ(a.Gradient.TwoColors(), b.Gradient.TwoColors());
}

struct StoreCase {
  const char* name;
  TZKTIniTarget target;
  bool encoded;
  TZKTIniCryptMode mode;
};

TEST_F(ConfigHome, EveryPropertyKindReadsBackFromBothTargets) {
  // itAuto is expected to resolve to the registry target (see the TargetAndUser test), so the
  // second case writes the registry file.
  const StoreCase cases[] = {
      {"ini file", itIniFile, false, icmKey},
      {"registry file", itAuto, false, icmKey},
      {"ini file, scrambled strings", itIniFile, true, icmKey},
      {"registry file, printable scrambled strings", itRegistry, true, icmTextKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTIniCtrl store(nullptr);
    store.SetTarget(c.target);
    store.SetIniFile("wizard");
    store.SetRegPath("Software\\Quirefold\\Converter");
    store.SetEncoded(c.encoded);
    store.SetCryptMode(c.mode);
    TStoreSettings written;
    Change(written);
    store.WriteObject("Main", written);
    // Both targets are expected to leave a file under the temporary folder's quirefold directory.
    ASSERT_TRUE(qf::FileExists(store.StoreFileName())) << store.StoreFileName();
    EXPECT_EQ(store.StoreFileName().rfind(home_.Path() + "/quirefold/", 0), 0u);

    TStoreSettings read;
    store.ReadObject("Main", read);
    ExpectSame(read, written);

    // Reads the store file as a plain ini file, whichever target wrote it, to check the text forms
    // stored.
    qf::TMemIniFile file(store.StoreFileName());
    EXPECT_EQ(file.ReadString("Main", "Gradient.ColorCount", ""), "100");
    EXPECT_EQ(file.ReadString("Main", "Mode", ""), "smThird");
    EXPECT_EQ(file.ReadString("Main", "Flags", ""), "[sfBold,sfUnder]");
    EXPECT_EQ(file.ReadString("Main", "Enabled", ""), "False");
    // The caption appears in clear only when strings are not scrambled.
    EXPECT_EQ(file.ReadString("Main", "Caption", "") == written.Caption, !c.encoded);
  }
}

TEST_F(ConfigHome, BadValuesInTheFileLeaveThePropertiesAlone) {
  TZKTIniCtrl store(nullptr);
  store.SetTarget(itIniFile);
  store.SetIniFile("bad");
  store.SetEncoded(true);
  store.SetCryptMode(icmTextKey);
  {
    // The bad values are written in an inner scope, so the file is saved and released before the
    // store reads it.
    qf::TMemIniFile file(store.StoreFileName());
    // Each value fails to parse for its kind: trailing text, an int64 overflow, a word that is not
    // a boolean, an unknown enum or set member, two decimal points, text that is not valid
    // scrambled form, 256 beyond uint8, and an empty number.
    const std::pair<const char*, const char*> values[] = {
        {"Count", "12abc"},
        {"Big", "99999999999999999999999"},
        {"Enabled", "maybe"},
        {"Mode", "smFourth"},
        {"Flags", "[sfBold,nothing]"},
        {"Ratio", "1.5.5"},
        {"Caption", "3:HF9"},
        {"Small", "256"},
        {"Font.Size", ""},
    };
    for (const auto& [key, value] : values) file.WriteString("S", key, value);
    file.WriteString("S", "Font.Name", "Kept");
    file.UpdateFile();
  }
  TStoreSettings plainRead;
  store.SetEncoded(false);  // an unscrambled name reads as it is
  store.ReadObject("S", plainRead);
  EXPECT_EQ(plainRead.Font.Name, "Kept");
  store.SetEncoded(true);  // and is no scrambled text
  TStoreSettings read;
  const TStoreSettings defaults;
  // With scrambling on, Kept is not valid scrambled text either, so Font.Name stays Arial like
  // every other default.
  store.ReadObject("S", read);
  ExpectSame(read, defaults);
}

TEST_F(ConfigHome, WritingReplacesTheSectionAndKeepsOthers) {
  TZKTIniCtrl store(nullptr);
  TStoreSettings s;
  Change(s);
  store.WriteObject("One", s);
  store.WriteObject("Two", s);
  TStoreSettings plain;
  // Rewriting section One with defaults must bring every key back to its default, while section
  // Two keeps the changed values.
  store.WriteObject("One", plain);
  TStoreSettings back;
  Change(back);
  // back starts out changed, so only values actually read from One can make it match the defaults.
  store.ReadObject("One", back);
  ExpectSame(back, plain);
  TStoreSettings two;
  store.ReadObject("Two", two);
  ExpectSame(two, s);
}

}  // namespace
