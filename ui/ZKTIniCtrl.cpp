/*
 * Holds the settings of a store for program values: the target (an INI file or the registry, with
 * itAuto resolved to the registry), file name and folder prefix, registry root and path, user
 * name, entry limit and string encoding. StoreFileName turns these into one file path; the
 * registry target maps to a .reg file under the Windows directory. EncodeString and DecodeString
 * apply the chosen crypt mode, with icmCustom handing the text to the event handlers.
 */
#include "ui/ZKTIniCtrl.h"

#include "platform/kernel/SystemInfo.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTStrings.h"
#include "ui/ZKTSysIn.h"

QF_REGISTER_ENUM(TZKTIniTarget, "itIniFile", "itRegistry", "itAuto");
QF_REGISTER_ENUM(TZKTRegRootKey, "rpClassesRoot", "rpCurrentUser", "rpLocalMachine", "rpUsers", "rpCurrentConfig",
                 "rpDynData");
QF_REGISTER_ENUM(TZKTIniCryptMode, "icmKey", "icmTextKey", "icmCustom");
QF_REGISTER_ENUM(TZKTPathPrefix, "ppWindows", "ppSystem", "ppProgram", "ppFixed");

QF_REGISTER_CLASS(TZKTIniCtrl, TZKTCustomComponent) {
  using C = TZKTIniCtrl;
  t.Bool("AlphaCounter", &C::AlphaCounter, &C::SetAlphaCounter).Default(false);
  t.Bool("Common", &C::Common, &C::SetCommon).Default(true);
  t.String("IniFile", &C::IniFile, &C::SetIniFile);
  t.Enum("IniPrefix", &C::IniPrefix, &C::SetIniPrefix).Default(ppWindows);
  t.Int("MaxEntries", &C::MaxEntries, &C::SetMaxEntries).Default(16);
  t.Bool("NetUser", &C::NetUser, &C::SetNetUser).Default(false);
  t.String("User", &C::User, &C::SetUser);
  t.String("RegPath", &C::RegPath, &C::SetRegPath);
  t.Enum("RegRoot", &C::RegRoot, &C::SetRegRoot).Default(rpCurrentUser);
  t.Enum("Target", &C::Target, &C::SetTarget).Default(itAuto);
  t.Int("EncKey", &C::EncKey, &C::SetEncKey).Default(27431);
  t.Bool("Encoded", &C::Encoded, &C::SetEncoded).Default(false);
  t.Enum("CryptMode", &C::CryptMode, &C::SetCryptMode).Default(icmKey);
  t.Event("OnEncodeString", &C::OnEncodeString);
  t.Event("OnDecodeString", &C::OnDecodeString);
}

namespace {

// The most entries allowed while AlphaCounter is on.
constexpr std::uint8_t kAlphaMaxEntries = 26;

const char* RootKeyName(TZKTRegRootKey root) {
  static constexpr const char* kNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                           "HKEY_USERS",        "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
  // Indexed by the root value.
  return kNames[root];
}

// A registry path (Software\Vendor\Program) as folders below `base`;
// empty, "." and ".." parts are dropped so the file stays below it.
std::string KeyPathBelow(const std::string& base, const std::string& keyPath) {
  std::string path = base;
  std::string part;
  auto flush = [&] {
    if (!part.empty() && part != "." && part != "..") path += "/" + part;
    part.clear();
  };
  // Example: "Software\Vendor\..\App" gives base/Software/Vendor/App, because ".." is dropped, not
  // resolved.
  for (char c : keyPath) {
    if (c == '\\' || c == '/')
      flush();
    else
      part += c;
  }
  flush();
  return path;
}

}  // namespace

TZKTIniCtrl::TZKTIniCtrl(qf::TComponent* owner) : TZKTCustomComponent(owner) {}

void TZKTIniCtrl::SetAlphaCounter(bool v) {
  if (alphaCounter_ == v) return;
  alphaCounter_ = v;
  // Turning AlphaCounter on clamps the current limit to 26; turning it off leaves the limit as it
  // is.
  if (v && maxEntries_ > kAlphaMaxEntries) maxEntries_ = kAlphaMaxEntries;
  Change();
}

void TZKTIniCtrl::SetIniFile(const std::string& v) {
  // A name without an extension gets ".INI": "Options" becomes "Options.INI", while "a.cfg" is
  // kept.
  SetField(iniFile_, ZKTIsBlank(qf::ExtractFileExt(v)) ? qf::ChangeFileExt(v, ".INI") : v);
}

void TZKTIniCtrl::SetMaxEntries(std::uint8_t v) {
  // While AlphaCounter is on, a value above 26 is ignored, not clamped.
  if (alphaCounter_ && v > kAlphaMaxEntries) return;
  SetField(maxEntries_, v);
}

void TZKTIniCtrl::SetNetUser(bool v) {
  if (netUser_ == v) return;
  netUser_ = v;
  // Turning NetUser on fills User with the login name; turning it off keeps the name.
  if (v) {
    std::string name;
    GetUserName(name);
    user_ = name;
  }
  Change();
}

void TZKTIniCtrl::SetTarget(TZKTIniTarget v) {
  if (target_ == v) return;
  target_ = v;
  effectiveTarget_ = v == itAuto ? itRegistry : v;
  Change();
}

std::string TZKTIniCtrl::StoreFileName() const {
  if (effectiveTarget_ == itRegistry) {
    const std::string key = KeyPathBelow(qf::GetWindowsDirectory() + "/registry/" + RootKeyName(regRoot_), regPath_);
    // Example: rpCurrentUser with path "Software\App" gives
    // <windows>/registry/HKEY_CURRENT_USER/Software/App.reg; a blank path gives
    // .../HKEY_CURRENT_USER/default.reg.
    return (ZKTIsBlank(regPath_) ? key + "/default" : key) + ".reg";
  }
  std::string name = iniFile_;
  // A blank IniFile falls back to the module's file name with ".INI", under the folder
  // ZKTGetSpecialPath gives for the prefix.
  if (ZKTIsBlank(name)) name = qf::ChangeFileExt(qf::ExtractFileName(qf::GetModuleFileName()), ".INI");
  return ZKTGetSpecialPath(iniPrefix_, true) + name;
}

void TZKTIniCtrl::GetUserName(std::string& name) { name = ZKTUserName(); }

void TZKTIniCtrl::EncodeString(const std::string& s, std::string& result) {
  // result starts as s, so icmCustom without a handler returns the text unchanged; the handler
  // edits result in place.
  result = s;
  switch (cryptMode_) {
    case icmKey: result = ZKTEncryptString(s, encKey_); break;
    case icmTextKey: result = ZKTEncodeText6(ZKTEncryptString(s, encKey_)); break;
    case icmCustom:
      if (OnEncodeString) OnEncodeString(this, result);
      break;
  }
}

void TZKTIniCtrl::DecodeString(const std::string& s, std::string& result) {
  result = s;
  switch (cryptMode_) {
    case icmKey: result = ZKTDecryptString(s, encKey_); break;
    // Undoes icmTextKey in reverse order: decode the text first, then decrypt it.
    case icmTextKey: result = ZKTDecryptString(ZKTDecodeText6(s), encKey_); break;
    case icmCustom:
      if (OnDecodeString) OnDecodeString(this, result);
      break;
  }
}
