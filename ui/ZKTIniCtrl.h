#pragma once
// The settings store: where the library's settings live (an ini file or a
// registry key), for which user, how many entries a list may hold, and how
// stored strings are scrambled.
//
// Linux has no registry. The ini target is a file in the folder IniPrefix
// names (the program's folder under the user's configuration folder for
// ppWindows); the registry target is a file of its own below that folder,
// named after RegRoot and RegPath, holding the same keys and values.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/ZKTCustomComponent.h"
#include "ui/ZKTProcs.h"

enum TZKTIniTarget { itIniFile, itRegistry, itAuto };
enum TZKTRegRootKey { rpClassesRoot, rpCurrentUser, rpLocalMachine, rpUsers, rpCurrentConfig, rpDynData };
enum TZKTIniCryptMode { icmKey, icmTextKey, icmCustom };

using TZKTIniCryptEvent = std::function<void(qf::TObject* sender, std::string& value)>;

class TZKTIniCtrl : public TZKTCustomComponent {
 public:
  explicit TZKTIniCtrl(qf::TComponent* owner);

  bool AlphaCounter() const { return alphaCounter_; }
  // On, it lowers MaxEntries to 26 when that is larger.
  void SetAlphaCounter(bool v);
  bool Common() const { return common_; }
  void SetCommon(bool v) { SetField(common_, v); }
  const std::string& IniFile() const { return iniFile_; }
  // A name without extension gets ".INI".
  void SetIniFile(const std::string& v);
  TZKTPathPrefix IniPrefix() const { return iniPrefix_; }
  void SetIniPrefix(TZKTPathPrefix v) { SetField(iniPrefix_, v); }
  std::uint8_t MaxEntries() const { return maxEntries_; }
  // Above 26 is refused while AlphaCounter is on.
  void SetMaxEntries(std::uint8_t v);
  bool NetUser() const { return netUser_; }
  // On, it fills User with the logged-on user's name.
  void SetNetUser(bool v);
  const std::string& User() const { return user_; }
  void SetUser(const std::string& v) { SetField(user_, v); }
  const std::string& RegPath() const { return regPath_; }
  void SetRegPath(const std::string& v) { SetField(regPath_, v); }
  TZKTRegRootKey RegRoot() const { return regRoot_; }
  void SetRegRoot(TZKTRegRootKey v) { SetField(regRoot_, v); }
  TZKTIniTarget Target() const { return target_; }
  void SetTarget(TZKTIniTarget v);
  // itIniFile or itRegistry; itAuto means the registry.
  TZKTIniTarget EffectiveTarget() const { return effectiveTarget_; }
  std::uint16_t EncKey() const { return encKey_; }
  void SetEncKey(std::uint16_t v) { SetField(encKey_, v); }
  bool Encoded() const { return encoded_; }
  void SetEncoded(bool v) { SetField(encoded_, v); }
  TZKTIniCryptMode CryptMode() const { return cryptMode_; }
  void SetCryptMode(TZKTIniCryptMode v) { SetField(cryptMode_, v); }

  TZKTIniCryptEvent OnEncodeString;
  TZKTIniCryptEvent OnDecodeString;

  virtual void GetUserName(std::string& name);
  virtual void EncodeString(const std::string& s, std::string& result);
  virtual void DecodeString(const std::string& s, std::string& result);

  // The file that holds the effective target's keys.
  std::string StoreFileName() const;

  // Writes the published properties of `object` (a registered class) as the
  // keys of `section`, replacing what the section held; nested settings
  // objects as "Name.Property" keys; strings scrambled when Encoded.
  // Reading sets the properties found and leaves the others as they are.
  void WriteObject(const std::string& section, qf::TPersistent& object);
  void ReadObject(const std::string& section, qf::TPersistent& object);

 private:
  bool alphaCounter_ = false;
  bool common_ = true;
  std::string iniFile_;
  TZKTPathPrefix iniPrefix_ = ppWindows;
  std::uint8_t maxEntries_ = 16;
  bool netUser_ = false;
  std::string user_;
  std::string regPath_;
  TZKTRegRootKey regRoot_ = rpCurrentUser;
  TZKTIniTarget target_ = itAuto;
  TZKTIniTarget effectiveTarget_ = itRegistry;
  std::uint16_t encKey_ = 27431;
  bool encoded_ = false;
  TZKTIniCryptMode cryptMode_ = icmKey;
};
