#pragma once
// The PDF standard security handler, revisions 2 and 3 with RC4: password
// checks, file and object keys, decryption of strings and streams for
// reading, and /O, /U, /P and a file identifier for writing. MD5 and RC4 are
// the toolkit's own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Streams.h"

inline constexpr const char* SkqRC4InvalidKeyLength = "RC4: Invalid key length";
inline constexpr const char* SkqInvalidFileID = "Invalid FileId.";
inline constexpr const char* SkqInvalidOwnerKey = "Invalid Owner Key.";
inline constexpr const char* SkqInvalidUserKey = "Invalid User Key.";
inline constexpr const char* SkqCannotChangeEncryption = "User cannot change encryption settings";

// --- MD5 (RFC 1321)

using TkqMD5Digest = std::array<std::uint8_t, 16>;

class TkqMD5 {
 public:
  TkqMD5();
  void Update(const void* data, std::size_t length);
  void Update(std::string_view data) { Update(data.data(), data.size()); }
  // The digest of everything given; the object starts over afterwards.
  TkqMD5Digest Final();

 private:
  void Transform(const std::uint8_t block[64]);
  std::array<std::uint32_t, 4> state_;
  std::uint64_t length_ = 0;  // bytes
  std::array<std::uint8_t, 64> buffer_{};
};

TkqMD5Digest kqMD5(std::string_view data);

// --- RC4

class TkqRC4 {
 public:
  // Keys of 1 to 256 bytes; others raise the general exception
  // SkqRC4InvalidKeyLength.
  TkqRC4(const std::uint8_t* key, std::size_t length);
  // Encryption and decryption are the same: data XOR the key stream.
  void Crypt(const std::uint8_t* source, std::uint8_t* dest, std::size_t length);
  void Crypt(std::uint8_t* data, std::size_t length) { Crypt(data, data, length); }

 private:
  std::array<std::uint8_t, 256> s_;
  std::uint8_t i_ = 0, j_ = 0;
};

// --- Settings and permissions

enum TkqPDFEncryptionLevel : std::uint8_t { el40bit, el128bit };

enum TkqUserPermissionsType {
  AllowCopy,
  AllowModify,
  AllowPrint,
  AllowAnnotation,
  AllowFormFill,
  AllowAccessibility,
  AllowDocAssembly,
  AllowHighResPrint
};
using TkqUserPermissions = qf::TSet<TkqUserPermissionsType, 8>;
TkqUserPermissions kqAllPermissions();

// The document's Encryption property. Once a file was opened with its user
// password the settings are locked: every setter raises the general exception
// SkqCannotChangeEncryption, and the owner password reads as "".
class TkqPDFEncryptionSettings : public qf::TPersistent {
 public:
  bool CanChange = true;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TkqPDFEncryptionLevel Level() const { return level_; }
  void SetLevel(TkqPDFEncryptionLevel value);
  std::string OwnerPassword() const { return CanChange ? ownerPassword_ : std::string(); }
  void SetOwnerPassword(const std::string& value);
  const std::string& UserPassword() const { return userPassword_; }
  void SetUserPassword(const std::string& value);
  TkqUserPermissions UserPermissions() const { return userPermissions_; }
  void SetUserPermissions(TkqUserPermissions value);

 private:
  friend class TkqPDFDecrypt;
  void CheckCanChange() const;
  bool enabled_ = false;
  TkqPDFEncryptionLevel level_ = el128bit;
  std::string ownerPassword_;
  std::string userPassword_;
  TkqUserPermissions userPermissions_ = kqAllPermissions();
};

// --- The handler

using TkqKey32 = std::array<std::uint8_t, 32>;

// State both sides share. The algorithm follows the revision (2 or 3) and the
// key is KeyLength bytes (5 for revision 2; 5 to 16 for revision 3); Level
// reports el40bit for revision 2 and el128bit for revision 3.
class TkqBasePDFCrypt {
 public:
  virtual ~TkqBasePDFCrypt() = default;

  TkqPDFEncryptionLevel Level() const { return Revision == 2 ? el40bit : el128bit; }
  // el40bit: revision 2 with a 5-byte key; el128bit: revision 3, 16 bytes.
  void SetLevel(TkqPDFEncryptionLevel level);

  int Revision = 3;
  int KeyLength = 16;  // bytes

  std::vector<std::uint8_t> FileID;    // first /ID string; empty when the file has none
  TkqKey32 OwnerKey{};                 // /O
  TkqKey32 UserKey{};                  // /U
  std::array<std::uint8_t, 16> Key{};  // the writing side's file key
  TkqUserPermissions Permissions = kqAllPermissions();
  std::array<std::uint8_t, 4> PermissionValue{};  // /P, least significant byte first
  bool OwnerAccess = false;
  std::array<std::uint8_t, 16> FileKey{};  // the reading side's file key; bytes past KeyLength are 0

  // /P as the signed 32-bit number it stands for.
  std::int32_t P() const;
  // KeyLength kept to 5..16, so that no value of it reads past a digest.
  std::size_t KeyBytes() const;

  // The padded password: its first 32 bytes completed with the standard
  // padding string.
  static TkqKey32 PadPassword(std::string_view password);
  // The file key for a padded user password (algorithm 2), KeyLength bytes.
  std::vector<std::uint8_t> ComputeFileKey(const TkqKey32& paddedPassword) const;
  // The RC4 key of one object's strings and streams (algorithm 1).
  std::vector<std::uint8_t> ObjectKey(const std::uint8_t* fileKey, std::int64_t objectNumber,
                                      std::int64_t generation) const;

 protected:
  // The RC4 key that encrypts /O, from the padded owner password (algorithm 3).
  std::vector<std::uint8_t> OwnerPasswordKey(const TkqKey32& paddedOwnerPassword) const;
  // Revision 3 runs RC4 20 times with the key XOR the pass number; `down`
  // counts 19 to 0 (decryption), else 0 to 19.
  void RC4Passes(const std::vector<std::uint8_t>& key, std::uint8_t* data, std::size_t length, bool down) const;
};

// The reading side: set FileID, OwnerKey, UserKey, PermissionValue and the
// revision and key length from the file, then OpenWithPassword.
class TkqPDFDecrypt : public TkqBasePDFCrypt {
 public:
  // The bytes of the first /ID string: 16 of them, else the general
  // exception SkqInvalidFileID.
  void SetFileID(std::string_view bytes);
  // /O and /U as the file writes them, delimiters included: "<...>" is read
  // as hex digits, "(...)" byte for byte when its content has at most 32
  // characters and through the escape rules when it is longer. An empty value
  // raises SkqInvalidOwnerKey / SkqInvalidUserKey.
  void SetOwnerKey(std::string_view text);
  void SetUserKey(std::string_view text);
  // The same from the bytes themselves: the first 32 are kept, a shorter
  // value is completed with zero bytes.
  void SetOwnerKeyBytes(std::string_view bytes);
  void SetUserKeyBytes(std::string_view bytes);
  // The low 32 bits of /P, stored as they are.
  void SetPermissionValue(std::int64_t p);

  // Tries Password as the owner password, then as the user password. On
  // success fills Settings (owner: full rights and the user password read
  // from /O; user: the rights of /P, a generated owner password, and the
  // settings locked) and answers true; a wrong password changes nothing.
  bool OpenWithPassword(TkqPDFEncryptionSettings& settings, std::string_view password);

  // Algorithms 4 to 7 on their own: true when the password fits; the user
  // check sets FileKey, the owner check also gives the user password.
  bool CheckUserPassword(std::string_view password);
  bool CheckOwnerPassword(std::string_view password, std::string& userPassword);

  // RC4 with the object's key, in place.
  void DecryptString(void* buffer, std::int64_t length, std::int64_t objectNumber, std::int64_t generation) const;
  void DecryptStream(qf::TMemoryStream& data, std::int64_t objectNumber, std::int64_t generation) const;

  // Takes out of Permissions every permission whose bit of /P is 0 (bits 3
  // to 6; from revision 3 also bits 9 to 12). Nothing is ever added.
  void ReducePermissions();
};

// The writing side: /O, /P, the file key and /U for new output.
class TkqPDFEncryption : public TkqBasePDFCrypt {
 public:
  // FileID := MD5 of Seed1's bytes followed by Seed2's.
  TkqPDFEncryption(const TkqPDFEncryptionSettings& settings, std::string_view seed1, std::string_view seed2);

  void EncryptString(const void* source, void* dest, std::int64_t length, std::int64_t objectNumber,
                     std::int64_t generation) const;

  std::string OwnerPassword;
  std::string UserPassword;
  TkqKey32 PaddedOwnerPassword{};
  TkqKey32 PaddedUserPassword{};
};

// --- Which encryption dictionaries this handler serves

// The entries of an /Encrypt dictionary that decide whether it can be read.
struct TkqEncryptDictInfo {
  std::string Filter;  // "/Standard"
  int V = 0;           // 0 when absent
  int R = 0;
  int Length = 0;   // bits; 0 when absent
  std::string CFM;  // /CFM of the crypt filter that /StmF names, "" when none
};

// "" when the dictionary is /Standard with /V 1 or 2, /R 2 or 3 and a key
// length this handler can use; otherwise what the refusal names in
// "Unsupported filter (%s)": the /Filter, the crypt filter's /CFM (such as
// /AESV2), or the entry at fault. Decrypting anything else with RC4 would only
// give garbage.
std::string kqUnsupportedEncryption(const TkqEncryptDictInfo& info);
// Revision and key length of a served dictionary: revision 2 has 5-byte keys,
// revision 3 /Length / 8 bytes (5 without /Length).
void kqSetupDecrypt(TkqPDFDecrypt& decrypt, const TkqEncryptDictInfo& info);

// --- The /Encrypt dictionary of a file

class TkqPDFObject;
class TkqPDFObjectStore;

// The deciding entries of an encryption dictionary (`encrypt`, resolved; a
// reference is followed through `store` when one is given), /CFM taken from
// the /CF entry that /StmF names. A value that is not a dictionary raises
// EUnexpectedObjectError.
TkqEncryptDictInfo kqReadEncryptDictInfo(TkqPDFObject* encrypt, const TkqPDFObjectStore* store = nullptr);
// Raises EUnsupportedFilterError "Unsupported filter (%s)" when this handler
// cannot serve the dictionary (kqUnsupportedEncryption), before any password
// is tried.
void kqCheckEncryptDict(TkqPDFObject* encrypt, const TkqPDFObjectStore* store = nullptr);
// Sets up `decrypt` from the encryption dictionary and the trailer's /ID
// (nil when the file has none), ready for OpenWithPassword: refuses what
// kqCheckEncryptDict refuses; the bytes of /ID's first string (hex strings
// decoded) become FileID (16 of them, else "Invalid FileId."); the bytes of
// /O and /U the owner and user keys ("Invalid Owner Key." / "Invalid User
// Key." when one is missing); /P, an integer or 64-bit integer (else
// EInvalidPermission), the permission value; /R and /Length the revision and
// key length. Returns the entries read; KeyLength for the permissions is
// their Length, 40 when 0.
TkqEncryptDictInfo kqSetupDecrypt(TkqPDFDecrypt& decrypt, TkqPDFObject* encrypt, TkqPDFObject* id,
                                  const TkqPDFObjectStore* store = nullptr);
