/*
 * Implements the RC4 encryption of the PDF standard security handler for revisions 2 and 3, along
 * with the MD5 hash and RC4 cipher it uses. For reading, kqSetupDecrypt fills a TkqPDFDecrypt from
 * the /Encrypt dictionary and the /ID array. OpenWithPassword then tries the password as owner
 * password and then as user password, and once one matches, DecryptString and DecryptStream
 * decrypt each object with a key derived from the file key and the object's number. For writing,
 * the TkqPDFEncryption constructor derives /O, /P, the file key and /U from the settings and two
 * seeds, and EncryptString encrypts each object the same way. Both sides share TkqBasePDFCrypt's
 * Revision, KeyLength, OwnerKey, PermissionValue and FileID, which ComputeFileKey reads, so these
 * must be set before any key is computed.
 */
#include "pdf/kqPDFCrypt.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <span>

#include "pdf/kqPDFObjects.h"
#include "pdf/kqPDFTypes.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The padding string of the standard security handler.
constexpr TkqKey32 kPadding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                               0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                               0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// The rotation counts used here are 4 to 23, so neither shift reaches 32.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return x << n | x >> (32 - n); }

// A fresh cipher is built on every call, so each call starts at the beginning of the keystream.
// RC4Passes and the /O and /U computations rely on this.
void RC4(const std::vector<std::uint8_t>& key, std::uint8_t* data, std::size_t length) {
  TkqRC4(key.data(), key.size()).Crypt(data, length);
}

}  // namespace

// --- MD5

TkqMD5::TkqMD5() : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476} {}

// One MD5 compression of a 64-byte block into state_. Update and Final feed it whole blocks only.
void TkqMD5::Transform(const std::uint8_t block[64]) {
  static constexpr std::uint32_t kSine[64] = {
      0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
      0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
      0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
      0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
      0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
      0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
      0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
      0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};
  // The rotation amount for each step, chosen by round (i / 16) and by step within the round (i %
  // 4).
  static constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // The block is read as sixteen little-endian 32-bit words.
    m[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
           static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    // Each of the four 16-step rounds has its own mixing function and its own order of message
    // words g.
    switch (i / 16) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
        break;
    }
    // The four working words rotate one place per step, so after 64 steps each has taken every
    // role.
    std::uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i / 16][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

// length_ counts every byte ever given, so length_ % 64 is the number of bytes waiting in buffer_.
void TkqMD5::Update(const void* data, std::size_t length) {
  if (length == 0) return;  // data may be null then (an empty /ID)
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  length_ += length;
  if (used > 0) {
    std::size_t take = std::min(length, 64 - used);
    std::memcpy(buffer_.data() + used, bytes, take);
    bytes += take;
    length -= take;
    // The buffer is still not full, so nothing is hashed yet.
    if (used + take < 64) return;
    Transform(buffer_.data());
  }
  // Whole blocks are hashed straight from the caller's data, and the tail is kept for the next
  // call or for Final.
  for (; length >= 64; bytes += 64, length -= 64) Transform(bytes);
  if (length > 0) std::memcpy(buffer_.data(), bytes, length);
}

// Pads the data, appends the bit count, reads the digest out little-endian and resets the object.
// The reset lets a caller go on with Update on the same object for a new hash, as the key loops
// below do.
TkqMD5Digest TkqMD5::Final() {
  std::uint64_t bits = length_ * 8;
  static constexpr std::uint8_t kPad[64] = {0x80};
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  // Pads up to 56 bytes mod 64: for example 60 waiting bytes get 120 - 60 = 60 padding bytes,
  // giving 120 bytes, which is 56 mod 64, so that the 8-byte length completes a block.
  Update(kPad, used < 56 ? 56 - used : 120 - used);
  std::uint8_t size[8];
  // The message length in bits, least significant byte first.
  for (int i = 0; i < 8; ++i) size[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Update(size, 8);
  TkqMD5Digest digest;
  for (int i = 0; i < 16; ++i)
    digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(state_[i / 4] >> (8 * (i % 4)));
  *this = TkqMD5();
  return digest;
}

TkqMD5Digest kqMD5(std::string_view data) {
  TkqMD5 md5;
  md5.Update(data);
  return md5.Final();
}

// --- RC4

TkqRC4::TkqRC4(const std::uint8_t* key, std::size_t length) {
  // Key lengths of 1 to 256 bytes are accepted; the key is repeated cyclically over the 256 state
  // entries.
  if (length < 1 || length > 256) throw qf::Exception(SkqRC4InvalidKeyLength);
  for (int i = 0; i < 256; ++i) s_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    j = static_cast<std::uint8_t>(j + s_[i] + key[i % length]);
    std::swap(s_[i], s_[j]);
  }
}

// i_ and j_ persist between calls, so successive Crypt calls on one object continue a single
// keystream.
void TkqRC4::Crypt(const std::uint8_t* source, std::uint8_t* dest, std::size_t length) {
  for (std::size_t n = 0; n < length; ++n) {
    i_ = static_cast<std::uint8_t>(i_ + 1);
    j_ = static_cast<std::uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    dest[n] = source[n] ^ s_[static_cast<std::uint8_t>(s_[i_] + s_[j_])];
  }
}

// --- Settings

TkqUserPermissions kqAllPermissions() {
  // All eight permissions that TkqUserPermissionsType names here.
  return {AllowCopy,     AllowModify,        AllowPrint,       AllowAnnotation,
          AllowFormFill, AllowAccessibility, AllowDocAssembly, AllowHighResPrint};
}

// Each setter below checks first, so locked settings reject every change through them.
// OpenWithPassword writes the fields directly instead.
void TkqPDFEncryptionSettings::CheckCanChange() const {
  if (!CanChange) throw qf::Exception(SkqCannotChangeEncryption);
}

void TkqPDFEncryptionSettings::SetEnabled(bool value) {
  CheckCanChange();
  enabled_ = value;
}

void TkqPDFEncryptionSettings::SetLevel(TkqPDFEncryptionLevel value) {
  CheckCanChange();
  level_ = value;
}

void TkqPDFEncryptionSettings::SetOwnerPassword(const std::string& value) {
  CheckCanChange();
  ownerPassword_ = value;
}

void TkqPDFEncryptionSettings::SetUserPassword(const std::string& value) {
  CheckCanChange();
  userPassword_ = value;
}

void TkqPDFEncryptionSettings::SetUserPermissions(TkqUserPermissions value) {
  CheckCanChange();
  userPermissions_ = value;
}

// --- TkqBasePDFCrypt

void TkqBasePDFCrypt::SetLevel(TkqPDFEncryptionLevel level) {
  // el40bit selects revision 2 with a 5-byte key; any other level selects revision 3 with a
  // 16-byte key.
  Revision = level == el40bit ? 2 : 3;
  KeyLength = level == el40bit ? 5 : 16;
}

// Rebuilds /P from the four PermissionValue bytes, least significant first, as a signed 32-bit
// value.
std::int32_t TkqBasePDFCrypt::P() const {
  std::uint32_t p = 0;
  for (int i = 3; i >= 0; --i) p = p << 8 | PermissionValue[static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(p);
}

// Whatever KeyLength holds, key material is 5 to 16 bytes: /Length 40 gives 5, 128 gives 16.
std::size_t TkqBasePDFCrypt::KeyBytes() const { return static_cast<std::size_t>(std::clamp(KeyLength, 5, 16)); }

// A password of n bytes keeps its first 32 bytes and is filled up with the first 32 - n padding
// bytes. For example, a 5-byte password is followed by 27 padding bytes.
TkqKey32 TkqBasePDFCrypt::PadPassword(std::string_view password) {
  TkqKey32 padded;
  std::size_t n = std::min<std::size_t>(password.size(), 32);
  if (n > 0) std::memcpy(padded.data(), password.data(), n);
  std::memcpy(padded.data() + n, kPadding.data(), 32 - n);
  return padded;
}

// The file key is MD5 over the padded password, /O, the four /P bytes and the file ID, truncated
// to KeyBytes(). OwnerKey, PermissionValue and FileID must already hold their final values.
std::vector<std::uint8_t> TkqBasePDFCrypt::ComputeFileKey(const TkqKey32& paddedPassword) const {
  TkqMD5 md5;
  md5.Update(paddedPassword.data(), 32);
  md5.Update(OwnerKey.data(), 32);
  md5.Update(PermissionValue.data(), 4);
  md5.Update(FileID.data(), FileID.size());
  TkqMD5Digest digest = md5.Final();
  const std::size_t n = KeyBytes();
  // Revision 3 rehashes the first n digest bytes 50 times. This works on the same object because
  // Final resets it.
  if (Revision >= 3) {
    for (int i = 0; i < 50; ++i) {
      md5.Update(digest.data(), n);
      digest = md5.Final();
    }
  }
  return std::vector<std::uint8_t>(digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(n));
}

// The RC4 key that encrypts /O comes from the padded owner password alone. Revision 3 rehashes all
// 16 bytes 50 times before truncating.
std::vector<std::uint8_t> TkqBasePDFCrypt::OwnerPasswordKey(const TkqKey32& paddedOwnerPassword) const {
  TkqMD5 md5;
  md5.Update(paddedOwnerPassword.data(), 32);
  TkqMD5Digest digest = md5.Final();
  if (Revision >= 3) {
    for (int i = 0; i < 50; ++i) {
      md5.Update(digest.data(), 16);
      digest = md5.Final();
    }
  }
  return std::vector<std::uint8_t>(digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(KeyBytes()));
}

void TkqBasePDFCrypt::RC4Passes(const std::vector<std::uint8_t>& key, std::uint8_t* data, std::size_t length,
                                bool down) const {
  std::vector<std::uint8_t> passKey(key.size());
  for (int pass = 0; pass < 20; ++pass) {
    // Pass i uses the key XORed with i. Encrypting runs the passes 0 to 19 and decrypting runs 19
    // down to 0, so each undoes the other.
    std::uint8_t x = static_cast<std::uint8_t>(down ? 19 - pass : pass);
    for (std::size_t i = 0; i < key.size(); ++i) passKey[i] = key[i] ^ x;
    RC4(passKey, data, length);
  }
}

// Per-object key: MD5 of the file key, three low bytes of the object number and two low bytes of
// the generation. A 5-byte file key gives a 10-byte object key, and a 16-byte file key is capped
// at 16.
std::vector<std::uint8_t> TkqBasePDFCrypt::ObjectKey(const std::uint8_t* fileKey, std::int64_t objectNumber,
                                                     std::int64_t generation) const {
  const std::size_t n = KeyBytes();
  TkqMD5 md5;
  md5.Update(fileKey, n);
  std::uint8_t numbers[5] = {static_cast<std::uint8_t>(objectNumber), static_cast<std::uint8_t>(objectNumber >> 8),
                             static_cast<std::uint8_t>(objectNumber >> 16), static_cast<std::uint8_t>(generation),
                             static_cast<std::uint8_t>(generation >> 8)};
  md5.Update(numbers, 5);
  TkqMD5Digest digest = md5.Final();
  return std::vector<std::uint8_t>(digest.begin(),
                                   digest.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n + 5, 16)));
}

// --- TkqPDFDecrypt

void TkqPDFDecrypt::SetFileID(std::string_view bytes) {
  // Only a 16-byte ID is accepted; anything else raises SkqInvalidFileID.
  if (bytes.size() != 16) throw qf::Exception(SkqInvalidFileID);
  FileID.assign(bytes.begin(), bytes.end());
}

namespace {

// The key is zero-filled and then takes up to 32 bytes; an empty value is rejected.
void SetKeyBytes(TkqKey32& key, std::string_view bytes, const char* error) {
  if (bytes.empty()) throw qf::Exception(error);
  key.fill(0);
  std::memcpy(key.data(), bytes.data(), std::min<std::size_t>(bytes.size(), 32));
}

// text still carries its delimiters, so anything of two characters or less, such as "()" or "<>",
// is rejected.
void SetKeyText(TkqKey32& key, std::string_view text, const char* error) {
  if (text.size() <= 2) throw qf::Exception(error);
  std::string_view content = text.substr(1, text.size() - 2);
  // A leading "<" means hex digits. Literal content of 32 bytes or fewer is copied as it stands;
  // longer literal content is unescaped into the 32 key bytes.
  if (text.front() == '<') {
    SetKeyBytes(key, kqHexToStr(content), error);
  } else if (content.size() <= 32) {
    SetKeyBytes(key, content, error);
  } else {
    key.fill(0);
    kqUnescapePDFStringToBytes(content, std::span<std::uint8_t>(key));
  }
}

}  // namespace

void TkqPDFDecrypt::SetOwnerKey(std::string_view text) { SetKeyText(OwnerKey, text, SkqInvalidOwnerKey); }
void TkqPDFDecrypt::SetUserKey(std::string_view text) { SetKeyText(UserKey, text, SkqInvalidUserKey); }
void TkqPDFDecrypt::SetOwnerKeyBytes(std::string_view bytes) { SetKeyBytes(OwnerKey, bytes, SkqInvalidOwnerKey); }
void TkqPDFDecrypt::SetUserKeyBytes(std::string_view bytes) { SetKeyBytes(UserKey, bytes, SkqInvalidUserKey); }

// Keeps the low 32 bits least significant byte first, so an Int64 /P of 4294967292 gives the same
// bytes as -4.
void TkqPDFDecrypt::SetPermissionValue(std::int64_t p) {
  for (int i = 0; i < 4; ++i) PermissionValue[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p >> (8 * i));
}

// Derives the file key from the candidate password and checks it against /U. FileKey is set only
// on a match, so a failed try leaves an earlier key in place.
bool TkqPDFDecrypt::CheckUserPassword(std::string_view password) {
  std::vector<std::uint8_t> key = ComputeFileKey(PadPassword(password));
  TkqKey32 check = UserKey;
  bool match;
  // Revision 2 decrypts /U, which must give the padding string back.
  if (Revision == 2) {
    RC4(key, check.data(), 32);
    match = check == kPadding;
  } else {
    // Revision 3 stores the encrypted MD5 of the padding string and the file ID, so only the first
    // 16 decrypted bytes are compared.
    TkqMD5 md5;
    md5.Update(kPadding.data(), 32);
    md5.Update(FileID.data(), FileID.size());
    TkqMD5Digest expected = md5.Final();
    RC4Passes(key, check.data(), 32, true);
    match = std::equal(expected.begin(), expected.end(), check.begin());
  }
  // The unused tail of FileKey stays zero for keys shorter than 32 bytes.
  if (match) {
    FileKey.fill(0);
    std::copy(key.begin(), key.end(), FileKey.begin());
  }
  return match;
}

// Decrypting /O with the owner-derived key recovers the padded user password. The owner password
// counts as correct only if that user password then opens the file.
bool TkqPDFDecrypt::CheckOwnerPassword(std::string_view password, std::string& userPassword) {
  std::vector<std::uint8_t> key = OwnerPasswordKey(PadPassword(password));
  TkqKey32 padded = OwnerKey;
  if (Revision == 2) {
    RC4(key, padded.data(), 32);
  } else {
    RC4Passes(key, padded.data(), 32, true);
  }
  // The user password ends where the padding string begins.
  std::size_t length = 32;
  // The first place where the first two padding bytes follow each other counts as the end; with no
  // such place all 32 bytes are taken.
  for (std::size_t i = 0; i + 1 < 32; ++i) {
    if (padded[i] == kPadding[0] && padded[i + 1] == kPadding[1]) {
      length = i;
      break;
    }
  }
  std::string candidate(reinterpret_cast<const char*>(padded.data()), length);
  // On success this call also sets FileKey.
  if (!CheckUserPassword(candidate)) return false;
  userPassword = candidate;
  return true;
}

// Clears each permission whose 1-based /P bit is 0; for example, bit 3 cleared removes AllowPrint.
void TkqPDFDecrypt::ReducePermissions() {
  const std::uint32_t p = static_cast<std::uint32_t>(P());
  auto bit = [p](int n) { return (p >> (n - 1) & 1) != 0; };
  const std::pair<int, TkqUserPermissionsType> rules[] = {
      {3, AllowPrint},    {4, AllowModify},         {5, AllowCopy},         {6, AllowAnnotation},
      {9, AllowFormFill}, {10, AllowAccessibility}, {11, AllowDocAssembly}, {12, AllowHighResPrint}};
  for (auto [n, permission] : rules) {
    // Revision 2 defines only bits 3 to 6, so the later permissions are kept there whatever bits 9
    // to 12 hold.
    if (n > 6 && Revision < 3) continue;
    if (!bit(n)) Permissions.Exclude(permission);
  }
}

namespace {
// An owner password nobody is told: the settings of a file opened with its
// user password must not be writable with the owner's rights.
std::string GeneratedOwnerPassword() {
  // A random number, the local time as fourteen digits and a fixed suffix.
  std::random_device random;
  std::uniform_int_distribution<std::int32_t> number(0, 2147483646);
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  return std::to_string(number(random)) + stamp + "Quirefold";
}
}  // namespace

// The owner password is tried first, because a password that opens as user would otherwise hide
// owner rights. The settings fields are written directly, since locked settings would refuse their
// setters.
bool TkqPDFDecrypt::OpenWithPassword(TkqPDFEncryptionSettings& settings, std::string_view password) {
  std::string userPassword;
  if (CheckOwnerPassword(password, userPassword)) {
    OwnerAccess = true;
    settings.enabled_ = true;
    settings.ownerPassword_ = std::string(password);
    settings.userPassword_ = userPassword;
    settings.userPermissions_ = Permissions;
    settings.level_ = Level();
    return true;
  }
  // A user-password open limits the permissions to /P, stores an unknown owner password and locks
  // the settings.
  if (CheckUserPassword(password)) {
    ReducePermissions();
    settings.enabled_ = true;
    settings.userPassword_ = std::string(password);
    settings.ownerPassword_ = GeneratedOwnerPassword();
    settings.userPermissions_ = Permissions;
    settings.level_ = Level();
    settings.CanChange = false;
    return true;
  }
  return false;
}

// Decrypts in place with a new RC4 keystream for each call; empty or negative lengths do nothing.
void TkqPDFDecrypt::DecryptString(void* buffer, std::int64_t length, std::int64_t objectNumber,
                                  std::int64_t generation) const {
  if (length <= 0) return;
  RC4(ObjectKey(FileKey.data(), objectNumber, generation), static_cast<std::uint8_t*>(buffer),
      static_cast<std::size_t>(length));
}

// The stream's whole memory is decrypted, whatever its position was, and the stream is then
// rewound for the reader.
void TkqPDFDecrypt::DecryptStream(qf::TMemoryStream& data, std::int64_t objectNumber, std::int64_t generation) const {
  DecryptString(data.Memory(), data.Size(), objectNumber, generation);
  data.SetPosition(0);
}

// --- TkqPDFEncryption

TkqPDFEncryption::TkqPDFEncryption(const TkqPDFEncryptionSettings& settings, std::string_view seed1,
                                   std::string_view seed2) {
  // The owner password is read before anything else: locked settings hide it.
  OwnerPassword = settings.OwnerPassword();
  UserPassword = settings.UserPassword();
  SetLevel(settings.Level());
  Permissions = settings.UserPermissions();
  TkqMD5 md5;
  md5.Update(seed1);
  md5.Update(seed2);
  TkqMD5Digest id = md5.Final();
  FileID.assign(id.begin(), id.end());

  // Without an owner password, the user password also keys /O.
  PaddedOwnerPassword = PadPassword(OwnerPassword.empty() ? UserPassword : OwnerPassword);
  PaddedUserPassword = PadPassword(UserPassword);

  // Algorithm 3: /O.
  std::vector<std::uint8_t> ownerKey = OwnerPasswordKey(PaddedOwnerPassword);
  // /O is the padded user password encrypted under the owner-derived key; revision 3 uses the
  // rising pass order that CheckOwnerPassword reverses.
  OwnerKey = PaddedUserPassword;
  if (Revision == 2) {
    RC4(ownerKey, OwnerKey.data(), 32);
  } else {
    RC4Passes(ownerKey, OwnerKey.data(), 32, false);
  }

  // /P: every bit set but those of the permissions, which are then granted.
  std::int32_t p = Revision == 2 ? -64 : -3904;
  // p starts with the permission bits cleared and every other bit set: -64 clears bits 1 to 6, and
  // -3904 (0xFFFFF0C0) also clears bits 9 to 12. Each permission the settings hold then sets its
  // bit.
  auto grant = [&](TkqUserPermissionsType permission, int bit) {
    if (Permissions.Contains(permission)) p |= 1 << (bit - 1);
  };
  grant(AllowPrint, 3);
  grant(AllowModify, 4);
  grant(AllowCopy, 5);
  grant(AllowAnnotation, 6);
  if (Revision >= 3) {
    grant(AllowFormFill, 9);
    grant(AllowAccessibility, 10);
    grant(AllowDocAssembly, 11);
    // High-resolution printing is granted only together with printing.
    if (Permissions.Contains(AllowPrint)) grant(AllowHighResPrint, 12);
  }
  // The same little-endian layout that P() reads back.
  for (int i = 0; i < 4; ++i)
    PermissionValue[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(p) >> (8 * i));

  // Algorithm 2: the file key; then algorithm 4 or 5: /U.
  std::vector<std::uint8_t> key = ComputeFileKey(PaddedUserPassword);
  // Key is zero-filled first, so bytes past the key length stay zero.
  Key.fill(0);
  std::copy(key.begin(), key.end(), Key.begin());
  // Revision 2: /U is the padding string encrypted under the file key.
  if (Revision == 2) {
    UserKey = kPadding;
    RC4(key, UserKey.data(), 32);
  } else {
    // Revision 3: /U is the MD5 of the padding string and the file ID, encrypted in passes 0 to
    // 19. Its last 16 bytes stay zero.
    TkqMD5 check;
    check.Update(kPadding.data(), 32);
    check.Update(FileID.data(), FileID.size());
    TkqMD5Digest digest = check.Final();
    UserKey.fill(0);
    std::copy(digest.begin(), digest.end(), UserKey.begin());
    RC4Passes(key, UserKey.data(), 16, false);
  }
}

// Each call builds a fresh cipher from the object key, so every string and stream starts its own
// keystream.
void TkqPDFEncryption::EncryptString(const void* source, void* dest, std::int64_t length, std::int64_t objectNumber,
                                     std::int64_t generation) const {
  if (length <= 0) return;
  std::vector<std::uint8_t> key = ObjectKey(Key.data(), objectNumber, generation);
  TkqRC4(key.data(), key.size())
      .Crypt(static_cast<const std::uint8_t*>(source), static_cast<std::uint8_t*>(dest),
             static_cast<std::size_t>(length));
}

// --- Served dictionaries

std::string kqUnsupportedEncryption(const TkqEncryptDictInfo& info) {
  // Returns "" when the handler can open the file, and otherwise the name to report. A missing
  // /Filter reads as "" and is reported as "/Filter".
  if (info.Filter != "/Standard") return info.Filter.empty() ? "/Filter" : info.Filter;
  // Only /V 1 and 2 are accepted. For other versions the stream crypt filter's /CFM, when there is
  // one, is the name reported, and otherwise "/Standard /V" with the number.
  if (info.V != 1 && info.V != 2) {
    if (!info.CFM.empty()) return info.CFM;
    return "/Standard /V " + std::to_string(info.V);
  }
  if (info.R != 2 && info.R != 3) return "/Standard /R " + std::to_string(info.R);
  // Revision 3 accepts a missing /Length (read as 0) or a multiple of 8 from 40 to 128.
  if (info.R == 3 && info.Length != 0 && (info.Length < 40 || info.Length > 128 || info.Length % 8 != 0)) {
    return "/Standard /Length " + std::to_string(info.Length);
  }
  return "";
}

void kqSetupDecrypt(TkqPDFDecrypt& decrypt, const TkqEncryptDictInfo& info) {
  decrypt.Revision = info.R;
  // Revision 2 and a missing /Length give 5 bytes; otherwise /Length is in bits, so 128 gives 16.
  decrypt.KeyLength = info.R == 2 || info.Length == 0 ? 5 : info.Length / 8;
}

// --- The /Encrypt dictionary of a file

namespace {

// With a store, the store resolves the object; without one, only indirect-object wrappers are
// unwrapped.
TkqPDFObject* Resolve(TkqPDFObject* obj, const TkqPDFObjectStore* store) {
  if (store) return store->Dereference(obj);
  while (obj && obj->IsIndirectObject()) obj = static_cast<TkqPDFIndirectObject*>(obj)->Obj();
  return obj;
}

template <class T>
T* ValueOf(const TkqPDFDictObject* dict, std::string_view key, TkqPDFObjectType type, const TkqPDFObjectStore* store) {
  // A missing dictionary, a missing key or a value of another kind all give nullptr.
  TkqPDFObject* value = dict ? Resolve(dict->GetValueByName(key), store) : nullptr;
  return value && value->ObjectType() == type ? static_cast<T*>(value) : nullptr;
}

std::string NameOf(const TkqPDFDictObject* dict, std::string_view key, const TkqPDFObjectStore* store) {
  auto* name = ValueOf<TkqPDFNameObject>(dict, key, otName, store);
  return name ? name->Value : std::string();
}

int IntegerOf(const TkqPDFDictObject* dict, std::string_view key, const TkqPDFObjectStore* store) {
  auto* value = ValueOf<TkqPDFIntegerObject>(dict, key, otInteger, store);
  return value ? value->Value : 0;
}

// The bytes a string object stands for: the reader keeps a literal string's
// content unescaped and a hex string's content as its digits.
std::string StringBytes(const TkqPDFStringObject* s) {
  // A missing string reads as no bytes, which the key setters then reject.
  if (!s) return {};
  return s->IsHex ? kqHexToStr(s->GetContent()) : s->GetContent();
}

// Anything other than a dictionary, after resolving, raises EUnexpectedObjectError.
const TkqPDFDictObject* EncryptDict(TkqPDFObject* encrypt, const TkqPDFObjectStore* store) {
  TkqPDFObject* dict = Resolve(encrypt, store);
  if (!dict || !dict->IsDict()) throw EUnexpectedObjectError();
  return static_cast<const TkqPDFDictObject*>(dict);
}

}  // namespace

// Missing names read as "" and missing integers as 0.
TkqEncryptDictInfo kqReadEncryptDictInfo(TkqPDFObject* encrypt, const TkqPDFObjectStore* store) {
  const TkqPDFDictObject* dict = EncryptDict(encrypt, store);
  TkqEncryptDictInfo info;
  info.Filter = NameOf(dict, "/Filter", store);
  info.V = IntegerOf(dict, "/V", store);
  info.R = IntegerOf(dict, "/R", store);
  info.Length = IntegerOf(dict, "/Length", store);
  std::string streamFilter = NameOf(dict, "/StmF", store);
  // /CFM is looked up only when /StmF names a crypt filter; a missing /CF dictionary leaves it
  // empty.
  if (!streamFilter.empty()) {
    auto* cryptFilters = ValueOf<TkqPDFDictObject>(dict, "/CF", otDict, store);
    auto* cryptFilter = ValueOf<TkqPDFDictObject>(cryptFilters, streamFilter, otDict, store);
    info.CFM = NameOf(cryptFilter, "/CFM", store);
  }
  return info;
}

// Raises EUnsupportedFilterError naming what kqUnsupportedEncryption reported.
void kqCheckEncryptDict(TkqPDFObject* encrypt, const TkqPDFObjectStore* store) {
  std::string refused = kqUnsupportedEncryption(kqReadEncryptDictInfo(encrypt, store));
  if (!refused.empty()) throw EUnsupportedFilterError(refused);
}

// Rejects unsupported handlers first, then loads the file ID, /O, /U and /P before setting
// Revision and KeyLength; no key is computed here.
TkqEncryptDictInfo kqSetupDecrypt(TkqPDFDecrypt& decrypt, TkqPDFObject* encrypt, TkqPDFObject* id,
                                  const TkqPDFObjectStore* store) {
  TkqEncryptDictInfo info = kqReadEncryptDictInfo(encrypt, store);
  std::string refused = kqUnsupportedEncryption(info);
  if (!refused.empty()) throw EUnsupportedFilterError(refused);
  const TkqPDFDictObject* dict = EncryptDict(encrypt, store);

  // The file ID is set only when /ID is an array whose first item is a string; a string of the
  // wrong length raises SkqInvalidFileID.
  TkqPDFObject* ids = Resolve(id, store);
  if (ids && ids->IsArray()) {
    TkqPDFObject* first = Resolve(static_cast<TkqPDFArrayObject*>(ids)->GetItem(0), store);
    if (first && first->IsString()) decrypt.SetFileID(StringBytes(static_cast<TkqPDFStringObject*>(first)));
  }
  // A missing or empty /O or /U raises its invalid-key error.
  decrypt.SetOwnerKeyBytes(StringBytes(ValueOf<TkqPDFStringObject>(dict, "/O", otString, store)));
  decrypt.SetUserKeyBytes(StringBytes(ValueOf<TkqPDFStringObject>(dict, "/U", otString, store)));

  // /P may be read as an Integer or an Int64 object; anything else, including its absence, raises
  // EInvalidPermission.
  TkqPDFObject* p = Resolve(dict->GetValueByName("/P"), store);
  if (p && p->IsInteger()) {
    decrypt.SetPermissionValue(static_cast<TkqPDFIntegerObject*>(p)->Value);
  } else if (p && p->IsInt64()) {
    decrypt.SetPermissionValue(static_cast<TkqPDFInt64Object*>(p)->Value);
  } else {
    throw EInvalidPermission();
  }
  kqSetupDecrypt(decrypt, info);
  return info;
}
