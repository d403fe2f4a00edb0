/*
 * Tests the MD5 and RC4 primitives against known vectors, then a TkqPDFDecrypt set up from fixture
 * values (file ID, /O, /U, /P). The decryptor is checked for password checks, file and object
 * keys, string and stream decryption, how /P bits reduce permissions, and settings that a
 * user-password open locks. The writing side, TkqPDFEncryption, is compared with fixture /O and /P
 * values and read back through a decryptor. The last group builds the /Encrypt dictionary and the
 * /ID array as PDF objects, directly or behind references in a store, and checks kqSetupDecrypt,
 * kqCheckEncryptDict and the exact refusal messages.
 */
#include "pdf/kqPDFCrypt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFTypes.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "tests/pdf/CryptFixture.h"
#include "tests/pdf/ObjectText.h"
#include "tests/support/Hex.h"
#include "tests/support/Outcome.h"

using namespace std::string_literals;

namespace {

using qf::testutil::ToHex;
using testpdf::CryptFixture;
using testpdf::LoadCryptFixture;

// Fixtures with RC4 encryption that every handler test loops over; each one supplies passwords,
// keys and encrypted samples.
const char* const kRC4Fixtures[] = {"rc4_40_user", "rc4_40_empty", "rc4_128_user", "rc4_128_empty"};

// A decryptor set up from a fixture's /Encrypt entries and /ID, as the
// document does it.
TkqEncryptDictInfo InfoOf(const CryptFixture& f) {
  TkqEncryptDictInfo info;
  info.Filter = f["filter"];
  info.V = f.Int("v");
  info.R = f.Int("r");
  info.Length = f.Int("length");
  // /CFM is copied only when the fixture has one; otherwise the field keeps its default.
  if (f.values.count("cfm")) info.CFM = f["cfm"];
  return info;
}

TkqPDFDecrypt DecryptorFor(const CryptFixture& f) {
  TkqPDFDecrypt d;
  // The fixture must count as supported before setup; kqUnsupportedEncryption gives "" for
  // supported data.
  EXPECT_EQ(kqUnsupportedEncryption(InfoOf(f)), "");
  kqSetupDecrypt(d, InfoOf(f));
  d.SetFileID(f.Bytes("id0"));
  // /O as a literal string with escapes, /U as a hex string.
  d.SetOwnerKey("(" + kqEscapePDFString(f.Bytes("o"), false) + ")");
  d.SetUserKey("<" + f["u"] + ">");
  // stoll because /P is usually negative.
  d.SetPermissionValue(std::stoll(f["p"]));
  return d;
}

TEST(MD5, RFC1321TestSuite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) {
    EXPECT_EQ(ToHex(kqMD5(text), 16), digest) << text;
    // Fed in uneven pieces, the digest is the same.
    TkqMD5 md5;
    // Pieces of 7 bytes end at varied offsets inside the 64-byte blocks; the 80-character text
    // arrives as eleven pieces of 7 and one of 3.
    for (std::size_t i = 0; i < text.size(); i += 7) md5.Update(std::string_view(text).substr(i, 7));
    EXPECT_EQ(ToHex(md5.Final(), 16), digest) << text;
  }
}

TEST(RC4, KnownVectorsAndKeyLengths) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
  };
  for (const auto& [key, plain, cipher] : cases) {
    std::string data = plain;
    // Crypt works in place, so the one call serves to both encrypt and decrypt.
    TkqRC4(reinterpret_cast<const std::uint8_t*>(key.data()), key.size())
        .Crypt(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    EXPECT_EQ(ToHex(data, data.size()), cipher);
  }
  // A 256-byte key is accepted; lengths 0 and 257 raise "RC4: Invalid key length".
  std::uint8_t key[257] = {};
  EXPECT_NO_THROW(TkqRC4(key, 256));
  for (std::size_t length : {std::size_t{0}, std::size_t{257}}) {
    try {
      TkqRC4(key, length);
      ADD_FAILURE() << length;
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.Message(), "RC4: Invalid key length");
    }
  }
}

// The file key equals qpdf's, and the title string and content stream
// decrypt to what qpdf decodes.
TEST(SecurityHandler, QpdfFixturesDecrypt) {
  for (const char* name : kRC4Fixtures) {
    SCOPED_TRACE(name);
    CryptFixture f = LoadCryptFixture(name);
    TkqPDFDecrypt d = DecryptorFor(f);
    // A failed check comes first, so the passing check after it shows that a wrong password leaves
    // the decryptor usable.
    EXPECT_FALSE(d.CheckUserPassword("wrong"));
    ASSERT_TRUE(d.CheckUserPassword(f.Bytes("user_password")));
    // Only the first KeyBytes() bytes of FileKey are compared.
    EXPECT_EQ(ToHex(d.FileKey, d.KeyBytes()), f["file_key"]);
    // The object key is 10 bytes for revision 2 (a 5-byte key plus 5) and 16 bytes otherwise here.
    EXPECT_EQ(d.ObjectKey(d.FileKey.data(), 7, 0).size(), d.Revision == 2 ? 10u : 16u);

    std::string title = f.Bytes("string_encrypted");
    // Decrypts in place with the object number of the fixture's string and generation 0.
    d.DecryptString(title.data(), static_cast<std::int64_t>(title.size()), f.Int("string_object"), 0);
    EXPECT_EQ(title, f.Bytes("string_plain"));

    std::string data = f.Bytes("stream_encrypted");
    qf::TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    // The stream is decrypted in place and rewound, so it can be inflated directly.
    d.DecryptStream(stream, f.Int("stream_object"), 0);
    EXPECT_EQ(stream.Position(), 0);
    auto decoded = TkqFlateFilter().DecodeStream(stream);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size())),
              f.Bytes("stream_decoded"));

    // The owner password gives the same key and the user password it hides.
    TkqPDFDecrypt owner = DecryptorFor(f);
    std::string recovered;
    // A passing owner check also yields the user password recovered from /O.
    ASSERT_TRUE(owner.CheckOwnerPassword(f.Bytes("owner_password"), recovered));
    EXPECT_EQ(recovered, f.Bytes("recovered_user_password"));
    EXPECT_EQ(owner.FileKey, d.FileKey);
    // A wrong owner password must fail.
    EXPECT_FALSE(owner.CheckOwnerPassword(f.Bytes("user_password") + "x", recovered));
  }
}

TEST(SecurityHandler, OwnerPasswordOpensWithAllRights) {
  CryptFixture f = LoadCryptFixture("rc4_128_user");
  TkqPDFDecrypt d = DecryptorFor(f);
  TkqPDFEncryptionSettings settings;
  // A failed open leaves the settings disabled.
  EXPECT_FALSE(d.OpenWithPassword(settings, "nope"));
  EXPECT_FALSE(settings.Enabled());
  // The owner password gives every permission, and settings that can be changed.
  ASSERT_TRUE(d.OpenWithPassword(settings, "ownerpw"));
  EXPECT_TRUE(d.OwnerAccess);
  EXPECT_TRUE(settings.Enabled());
  EXPECT_TRUE(settings.CanChange);
  EXPECT_EQ(settings.OwnerPassword(), "ownerpw");
  EXPECT_EQ(settings.UserPassword(), "userpw");
  EXPECT_EQ(settings.Level(), el128bit);
  EXPECT_TRUE(settings.UserPermissions() == kqAllPermissions());
}

TEST(SecurityHandler, UserPasswordOpensWithThePermissionsOfPAndLocksTheSettings) {
  // Each case pairs a fixture and its user password with the expected level and permission set.
  struct Case {
    const char* fixture;
    const char* password;
    TkqPDFEncryptionLevel level;
    TkqUserPermissions permissions;
  };
  // As qpdf was told: 40-bit without print and modify; 40-bit without
  // extraction; 128-bit with low-resolution print and no modification but
  // annotations and forms; 128-bit without extraction and assembly.
  const Case cases[] = {
      {"rc4_40_user", "user40", el40bit, kqAllPermissions() - TkqUserPermissions{AllowPrint, AllowModify}},
      {"rc4_40_empty", "", el40bit, kqAllPermissions() - TkqUserPermissions{AllowCopy}},
      {"rc4_128_user", "userpw", el128bit, kqAllPermissions() - TkqUserPermissions{AllowModify, AllowHighResPrint}},
      {"rc4_128_empty", "", el128bit, kqAllPermissions() - TkqUserPermissions{AllowCopy, AllowDocAssembly}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TkqPDFDecrypt d = DecryptorFor(LoadCryptFixture(c.fixture));
    TkqPDFEncryptionSettings settings;
    ASSERT_TRUE(d.OpenWithPassword(settings, c.password));
    EXPECT_FALSE(d.OwnerAccess);
    EXPECT_EQ(d.Level(), c.level);
    EXPECT_EQ(settings.Level(), c.level);
    EXPECT_TRUE(settings.UserPermissions() == c.permissions);
    EXPECT_EQ(settings.UserPassword(), c.password);
    EXPECT_FALSE(settings.CanChange);
    // A user-password open exposes no owner password.
    EXPECT_EQ(settings.OwnerPassword(), "");  // generated, and hidden
    try {
      settings.SetLevel(el40bit);
      ADD_FAILURE() << "locked settings changed";
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.Message(), "User cannot change encryption settings");
    }
    // Every setter of locked settings raises, not only SetLevel.
    EXPECT_THROW(settings.SetUserPermissions({}), qf::Exception);
    EXPECT_THROW(settings.SetOwnerPassword("x"), qf::Exception);
  }
}

TEST(SecurityHandler, PermissionReductionFollowsTheBitsOfP) {
  struct Case {
    std::int32_t p;
    TkqPDFEncryptionLevel level;
    TkqUserPermissions removed;
  };
  // -3904 has low 12 bits 000011000000: bits 7 and 8 set, bits 1 to 6 and 9 to 12 clear. -64
  // (…11000000) clears bits 3 to 6, and -4 (…11111100) clears none of the permission bits.
  const Case cases[] = {
      {-44, el128bit, {AllowModify, AllowAnnotation}},  // ...11010100: bits 1, 2, 4 and 6 clear
      {-16, el128bit, {AllowPrint, AllowModify}},       // bits 3 and 4 clear
      {-64, el128bit, {AllowPrint, AllowModify, AllowCopy, AllowAnnotation}},
      {-3904,
       el128bit,
       {AllowPrint, AllowModify, AllowCopy, AllowAnnotation, AllowFormFill, AllowAccessibility, AllowDocAssembly,
        AllowHighResPrint}},
      {-3904, el40bit, {AllowPrint, AllowModify, AllowCopy, AllowAnnotation}},  // bits 9 to 12 only from revision 3
      {-4, el128bit, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    TkqPDFDecrypt d;
    d.SetLevel(c.level);
    d.SetPermissionValue(c.p);
    d.ReducePermissions();
    EXPECT_TRUE(d.Permissions == kqAllPermissions() - c.removed);
  }
}

TEST(SecurityHandler, FileValuesAreCheckedAndKeptAsStored) {
  TkqPDFDecrypt d;
  // Only a 16-byte file identifier is accepted.
  EXPECT_NO_THROW(d.SetFileID(std::string(16, '\x01')));
  for (std::size_t length : {std::size_t{0}, std::size_t{15}, std::size_t{17}, std::size_t{32}}) {
    try {
      d.SetFileID(std::string(length, 'a'));
      ADD_FAILURE() << length;
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid FileId.");
    }
  }
  // An empty string, an empty literal and an empty hex string all count as an empty key.
  for (const char* empty : {"", "()", "<>"}) {
    try {
      d.SetOwnerKey(empty);
      ADD_FAILURE() << empty;
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid Owner Key.");
    }
    try {
      d.SetUserKey(empty);
      ADD_FAILURE() << empty;
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid User Key.");
    }
  }
  // Hex with blanks; a short literal byte for byte (its backslash stays); a
  // long one through the escapes; beyond 32 bytes nothing is written.
  d.SetOwnerKey("<41 42\n43>");
  // The three bytes "ABC" are stored and the rest stays zero.
  EXPECT_EQ(std::string(d.OwnerKey.begin(), d.OwnerKey.begin() + 4), "ABC"s + '\0');
  d.SetUserKey("(a\\(b)");
  EXPECT_EQ(std::string(d.UserKey.begin(), d.UserKey.begin() + 5), "a\\(b"s + '\0');
  d.SetUserKey("(" + std::string(31, 'x') + "\\(\\101" + std::string(10, 'y') + ")");
  // After 31 'x' the escape \( gives the 32nd byte; everything after it is dropped, so all 32
  // bytes compare equal.
  EXPECT_EQ(std::string(d.UserKey.begin(), d.UserKey.end()), std::string(31, 'x') + "(");
  d.SetOwnerKeyBytes(std::string(40, 'o'));
  // SetOwnerKeyBytes keeps the first 32 of the 40 bytes.
  EXPECT_EQ(d.OwnerKey[31], 'o');
  d.SetUserKeyBytes("uu");
  EXPECT_EQ(d.UserKey[1], 'u');
  // Short input is padded with zeros.
  EXPECT_EQ(d.UserKey[2], 0);
  // /P is hashed as the file stores it: no byte of it is replaced.
  for (std::int64_t p : {std::int64_t{-4}, std::int64_t{0x12345678}, std::int64_t{4294967292}, std::int64_t{70000}}) {
    d.SetPermissionValue(p);
    // Only the low 32 bits are kept: 4294967292 reads as -4, and 0x12345678 is unchanged.
    EXPECT_EQ(d.P(), static_cast<std::int32_t>(static_cast<std::uint32_t>(p))) << p;
  }
  // A key length outside 5..16 cannot read past a digest.
  d.KeyLength = 99;
  // With KeyLength 99 the file key is capped at 16 bytes.
  EXPECT_EQ(d.ComputeFileKey(TkqBasePDFCrypt::PadPassword("")).size(), 16u);
  d.KeyLength = -1;
  // KeyLength -1 gives a 10-byte object key, as a 5-byte key would.
  EXPECT_EQ(d.ObjectKey(d.FileKey.data(), 1, 0).size(), 10u);
}

TEST(SecurityHandler, WritingSideMatchesQpdfAndReadsBack) {
  struct Case {
    const char* fixture;
    TkqPDFEncryptionLevel level;
    TkqUserPermissions permissions;
  };
  const Case cases[] = {
      {"rc4_40_user", el40bit, kqAllPermissions() - TkqUserPermissions{AllowPrint, AllowModify}},
      {"rc4_128_user", el128bit, kqAllPermissions() - TkqUserPermissions{AllowModify, AllowHighResPrint}},
      {"rc4_128_empty", el128bit, kqAllPermissions() - TkqUserPermissions{AllowCopy, AllowDocAssembly}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    CryptFixture f = LoadCryptFixture(c.fixture);
    TkqPDFEncryptionSettings settings;
    settings.SetLevel(c.level);
    settings.SetOwnerPassword(f.Bytes("owner_password"));
    settings.SetUserPassword(f.Bytes("user_password"));
    settings.SetUserPermissions(c.permissions);
    // The file identifier is the MD5 digest of the two strings joined, as the check below shows.
    TkqPDFEncryption e(settings, "Quirefold", "D:20240101120000");
    // /O depends only on the passwords, /P on the permissions: both as qpdf wrote them.
    EXPECT_EQ(ToHex(e.OwnerKey, 32), f["o"]);
    EXPECT_EQ(e.P(), std::stoi(f["p"]));
    EXPECT_EQ(ToHex(e.FileID, 16), ToHex(kqMD5("QuirefoldD:20240101120000"), 16));

    // A reader given what was written opens with both passwords and finds
    // the writer's key; strings go through and back.
    TkqPDFDecrypt d;
    // The reader gets the writer's values directly, with no PDF objects in between.
    d.SetLevel(c.level);
    d.SetFileID(std::string(e.FileID.begin(), e.FileID.end()));
    d.OwnerKey = e.OwnerKey;
    d.UserKey = e.UserKey;
    d.PermissionValue = e.PermissionValue;
    ASSERT_TRUE(d.CheckUserPassword(f.Bytes("user_password")));
    EXPECT_EQ(d.FileKey, e.Key);
    std::string recovered;
    ASSERT_TRUE(d.CheckOwnerPassword(f.Bytes("owner_password"), recovered));
    EXPECT_EQ(recovered, f.Bytes("user_password"));
    std::string text = "(Some text) 123", cipher(text.size(), '\0');
    // Encrypts from text into cipher for object 12, generation 3; decrypting with the same numbers
    // must restore the text.
    e.EncryptString(text.data(), cipher.data(), static_cast<std::int64_t>(text.size()), 12, 3);
    EXPECT_NE(cipher, text);
    d.DecryptString(cipher.data(), static_cast<std::int64_t>(cipher.size()), 12, 3);
    EXPECT_EQ(cipher, text);
  }
  // Without an owner password the user password makes /O.
  TkqPDFEncryptionSettings settings;
  settings.SetUserPassword("only");
  // An owner password equal to the user password gives the same /O as none at all.
  TkqPDFEncryption a(settings, "x", "y");
  settings.SetOwnerPassword("only");
  TkqPDFEncryption b(settings, "x", "y");
  EXPECT_EQ(a.OwnerKey, b.OwnerKey);
}

// What cannot be served is refused before any password is tried.
TEST(SecurityHandler, UnsupportedEncryptionIsRefused) {
  EXPECT_EQ(kqUnsupportedEncryption(InfoOf(LoadCryptFixture("aes_128"))), "/AESV2");
  EXPECT_EQ(kqUnsupportedEncryption(InfoOf(LoadCryptFixture("aes_256"))), "/AESV3");
  EXPECT_EQ(kqUnsupportedEncryption(InfoOf(LoadCryptFixture("rc4_128_v4"))), "/V2");  // crypt filters: not served
  // Fields are Filter, V, R, Length and CFM. The result names the first refused entry and is ""
  // when the data can be served: /Length 56 passes, while 44 and 256 are refused.
  const std::pair<TkqEncryptDictInfo, std::string> cases[] = {
      {{"/Adobe.PubSec", 2, 3, 128, ""}, "/Adobe.PubSec"},
      {{"", 2, 3, 128, ""}, "/Filter"},
      {{"/Standard", 0, 2, 0, ""}, "/Standard /V 0"},
      {{"/Standard", 4, 4, 128, ""}, "/Standard /V 4"},
      {{"/Standard", 2, 4, 128, ""}, "/Standard /R 4"},
      {{"/Standard", 2, 5, 128, ""}, "/Standard /R 5"},
      {{"/Standard", 2, 3, 44, ""}, "/Standard /Length 44"},
      {{"/Standard", 2, 3, 256, ""}, "/Standard /Length 256"},
      {{"/Standard", 1, 2, 0, ""}, ""},
      {{"/Standard", 2, 3, 56, ""}, ""},
  };
  for (const auto& [info, refused] : cases) EXPECT_EQ(kqUnsupportedEncryption(info), refused) << refused;

  // The revision decides the algorithm and /Length the key, whatever the
  // two say about each other.
  TkqPDFDecrypt d;
  // R 3 gives revision 3 and the 128-bit level, while /Length 40 gives a 5-byte key.
  kqSetupDecrypt(d, {"/Standard", 2, 3, 40, ""});
  EXPECT_EQ(d.Revision, 3);
  EXPECT_EQ(d.KeyLength, 5);
  EXPECT_EQ(d.Level(), el128bit);
  // /Length 0 falls back to 5 bytes.
  kqSetupDecrypt(d, {"/Standard", 2, 3, 0, ""});
  EXPECT_EQ(d.KeyLength, 5);
  // V 1 with /Length 128 still gets a 5-byte key and the 40-bit level.
  kqSetupDecrypt(d, {"/Standard", 1, 2, 128, ""});
  EXPECT_EQ(d.KeyLength, 5);
  EXPECT_EQ(d.Level(), el40bit);
}

// --- The /Encrypt dictionary as the reader gives it

using qf::testutil::Outcome;
using testpdf::Int;
using testpdf::Name;
using testpdf::Ref;
using testpdf::Str;

// A fixture's /Encrypt dictionary as objects: /O a literal string (the reader
// keeps its content unescaped), /U a hex string with blanks, /CF naming the
// crypt filter's /CFM when the fixture has one.
std::unique_ptr<TkqPDFDictObject> EncryptDictOf(const CryptFixture& f) {
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddName("/Filter", f["filter"]);
  dict->AddInteger("/V", f.Int("v"));
  dict->AddInteger("/R", f.Int("r"));
  dict->AddInteger("/Length", f.Int("length"));
  dict->AddInteger("/P", f.Int("p"));
  // /O holds the raw bytes inside parentheses, with no escaping.
  dict->AddObject("/O", Str("(" + f.Bytes("o") + ")"));
  std::string u = f["u"];
  // A blank goes after every 8 hex digits; each insert shifts the text by one, hence the step of
  // 9: "AABBCCDDEEFF0011…" becomes "AABBCCDD EEFF0011 …".
  for (std::size_t at = 8; at < u.size(); at += 9) u.insert(at, " ");
  dict->AddObject("/U", Str("<" + u + ">", true));
  // /CF, /StdCF and /StmF are added only for fixtures that name a /CFM.
  if (f.values.count("cfm")) {
    auto filter = std::make_unique<TkqPDFDictObject>();
    filter->AddName("/CFM", f["cfm"]);
    auto filters = std::make_unique<TkqPDFDictObject>();
    filters->AddObject("/StdCF", std::move(filter));
    dict->AddObject("/CF", std::move(filters));
    dict->AddName("/StmF", "/StdCF");
  }
  return dict;
}

std::unique_ptr<TkqPDFArrayObject> IDOf(const CryptFixture& f) {
  auto id = std::make_unique<TkqPDFArrayObject>();
  // Both /ID entries hold id0.
  id->Add(Str("<" + f["id0"] + ">", true));
  id->Add(Str("<" + f["id0"] + ">", true));
  return id;
}

TEST(EncryptDictionary, SetsUpTheDecryptorAsQpdfReadsTheFile) {
  for (const char* name : kRC4Fixtures) {
    SCOPED_TRACE(name);
    CryptFixture f = LoadCryptFixture(name);
    auto encrypt = EncryptDictOf(f);
    auto id = IDOf(f);
    TkqPDFDecrypt d;
    // The object form returns the entries it read, so /Length can be checked directly.
    TkqEncryptDictInfo info = kqSetupDecrypt(d, encrypt.get(), id.get());
    EXPECT_EQ(info.Length, f.Int("length"));
    EXPECT_EQ(d.P(), f.Int("p"));
    TkqPDFEncryptionSettings settings;
    ASSERT_TRUE(d.OpenWithPassword(settings, f.Bytes("user_password")));
    EXPECT_EQ(ToHex(d.FileKey, d.KeyBytes()), f["file_key"]);
    std::string text = f.Bytes("string_encrypted");
    d.DecryptString(text.data(), static_cast<std::int64_t>(text.size()), f.Int("string_object"), 0);
    EXPECT_EQ(text, f.Bytes("string_plain"));
  }
}

TEST(EncryptDictionary, ReferencesAreFollowedThroughTheStore) {
  CryptFixture f = LoadCryptFixture("rc4_128_user");
  TkqPDFObjectStore store;
  auto put = [&](int number, std::unique_ptr<TkqPDFObject> value) {
    store.Add(std::make_unique<TkqPDFIndirectObject>(7, std::move(value), number, 0));
  };
  auto encrypt = EncryptDictOf(f);
  // /Length and /P become references, to objects 20 and 21.
  encrypt->SetValue("/Length", Ref(7, 20));
  encrypt->SetValue("/P", Ref(7, 21));
  put(20, Int(128));
  put(21, Int(f.Int("p")));
  put(22, std::move(encrypt));
  put(23, IDOf(f));
  auto encryptRef = Ref(7, 22);
  auto idRef = Ref(7, 23);
  TkqPDFDecrypt d;
  // All four references, /Length and /P as well as /Encrypt and /ID, resolve through the store.
  EXPECT_EQ(kqSetupDecrypt(d, encryptRef.get(), idRef.get(), &store).Length, 128);
  TkqPDFEncryptionSettings settings;
  EXPECT_TRUE(d.OpenWithPassword(settings, f.Bytes("owner_password")));
  EXPECT_TRUE(d.OwnerAccess);
}

TEST(EncryptDictionary, RefusalsAndBadEntries) {
  // What the handler cannot serve is refused before any password is asked.
  const std::pair<const char*, std::string> refused[] = {
      {"aes_128", "EUnsupportedFilterError: Unsupported filter (/AESV2)"},
      {"aes_256", "EUnsupportedFilterError: Unsupported filter (/AESV3)"},
      {"rc4_128_v4", "EUnsupportedFilterError: Unsupported filter (/V2)"},
  };
  for (const auto& [name, message] : refused) {
    CryptFixture f = LoadCryptFixture(name);
    auto encrypt = EncryptDictOf(f);
    // kqCheckEncryptDict refuses without a decryptor; kqSetupDecrypt refuses with the same
    // message.
    EXPECT_EQ(Outcome([&] { kqCheckEncryptDict(encrypt.get()); }), message) << name;
    TkqPDFDecrypt d;
    auto id = IDOf(f);
    EXPECT_EQ(Outcome([&] { kqSetupDecrypt(d, encrypt.get(), id.get()); }), message) << name;
    // A refused setup leaves FileID empty, so /ID is not stored before the check.
    EXPECT_TRUE(d.FileID.empty()) << name;
  }

  CryptFixture f = LoadCryptFixture("rc4_40_empty");
  const std::pair<std::function<void(TkqPDFDictObject&)>, std::string> cases[] = {
      {[](TkqPDFDictObject&) {}, ""},
      // /P as a 64-bit integer keeps its low 32 bits.
      {[](TkqPDFDictObject& d) { d.SetValue("/P", std::make_unique<TkqPDFInt64Object>(4294967276)); }, ""},
      {[](TkqPDFDictObject& d) { d.SetValue("/P", std::make_unique<TkqPDFRealObject>(-20)); },
       "EInvalidPermission: Invalid permission in encryption dictionary"},
      {[](TkqPDFDictObject& d) { d.DeleteKey("/P"); },
       "EInvalidPermission: Invalid permission in encryption dictionary"},
      {[](TkqPDFDictObject& d) { d.DeleteKey("/O"); }, "Exception: Invalid Owner Key."},
      {[](TkqPDFDictObject& d) { d.SetValue("/U", Int(5)); }, "Exception: Invalid User Key."},
      {[](TkqPDFDictObject& d) { d.SetName("/Filter", "/Adobe.PubSec"); },
       "EUnsupportedFilterError: Unsupported filter (/Adobe.PubSec)"},
  };
  for (const auto& [change, message] : cases) {
    auto encrypt = EncryptDictOf(f);
    change(*encrypt);
    auto id = IDOf(f);
    TkqPDFDecrypt d;
    std::string error = Outcome([&] { kqSetupDecrypt(d, encrypt.get(), id.get()); });
    EXPECT_EQ(error, message);
    TkqPDFEncryptionSettings settings;
    // Setups that pass must open with the fixture's empty user password.
    if (message.empty()) {
      EXPECT_TRUE(d.OpenWithPassword(settings, ""));
    }
  }

  // A file identifier of 15 bytes; no /ID at all leaves FileID empty.
  auto encrypt = EncryptDictOf(f);
  auto shortID = std::make_unique<TkqPDFArrayObject>();
  // Dropping the first byte of id0 leaves 15 bytes.
  shortID->Add(Str("(" + f.Bytes("id0").substr(1) + ")"));
  TkqPDFDecrypt d;
  EXPECT_EQ(Outcome([&] { kqSetupDecrypt(d, encrypt.get(), shortID.get()); }), "Exception: Invalid FileId.");
  TkqPDFDecrypt withoutID;
  // A missing /ID is accepted and leaves FileID empty.
  kqSetupDecrypt(withoutID, encrypt.get(), nullptr);
  EXPECT_TRUE(withoutID.FileID.empty());

  // Something other than a dictionary under /Encrypt.
  auto name = Name("/Standard");
  // Anything but a dictionary under /Encrypt raises EUnexpectedObjectError.
  EXPECT_EQ(Outcome([&] { kqCheckEncryptDict(name.get()); }),
            "EUnexpectedObjectError: Unexpected PDF object encountered");
}

}  // namespace
