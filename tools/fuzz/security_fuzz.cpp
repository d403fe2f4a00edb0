// The security handler's password checks on hostile /O, /U, /P and /ID
// values: the first bytes pick the revision, the key length and whether /O
// and /U are given as bytes or in their string form; then come /ID, /O, /U,
// /P and the password.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/kqPDFCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 + 16 + 32 + 32 + 4) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  TkqPDFDecrypt d;
  d.Revision = 2 + (data[0] & 1);
  d.KeyLength = data[1] % 20;  // also lengths outside 5..16
  std::size_t at = 2;
  try {
    d.SetFileID(in.substr(at, 16 + (data[0] >> 7)));  // sometimes 17 bytes: refused
  } catch (const qf::Exception&) {
  }
  at += 16;
  try {
    if (data[0] & 2) {
      d.SetOwnerKey(in.substr(at, 32));  // "(...)", "<...>" or anything
      d.SetUserKey(in.substr(at + 32, 32));
    } else {
      d.SetOwnerKeyBytes(in.substr(at, 32));
      d.SetUserKeyBytes(in.substr(at + 32, 32));
    }
  } catch (const qf::Exception&) {
  }
  at += 64;
  std::int32_t p = 0;
  for (int i = 0; i < 4; ++i)
    p = static_cast<std::int32_t>(static_cast<std::uint32_t>(p) << 8 | data[at + static_cast<std::size_t>(i)]);
  d.SetPermissionValue(p);
  at += 4;
  TkqPDFEncryptionSettings settings;
  if (d.OpenWithPassword(settings, in.substr(at))) {
    std::string s(in.substr(at));
    d.DecryptString(s.data(), static_cast<std::int64_t>(s.size()), p & 0xFFFFFF, 0);
  }
  return 0;
}
