/*
 * Converts between UTF-16 and code-page bytes along one of four paths chosen per code page:
 * hand-written UTF-8, the symbol page's fixed offset, per-byte tables for single-byte pages, and
 * iconv for double-byte pages. Pseudo code pages are resolved through ResolveCodePage before any
 * path is chosen. Single-byte tables are built once per process, 1252 from a fixed array and the
 * others by asking iconv about each byte, while double-byte conversion keeps per-thread iconv
 * descriptors that are reset before each use. In both directions, input the target cannot
 * represent is replaced and skipped, and the conversion continues.
 */
#include "platform/rtl/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace qf {

// Fixed values whatever the locale; CP_ACP, CP_THREAD_ACP and CP_OEMCP all resolve through these.
unsigned GetACP() { return 1252; }
unsigned GetOEMCP() { return 437; }

namespace {

struct CharsetPage {
  std::uint8_t charset;
  unsigned codePage;
};

// Searched front to back in both directions; every charset and every code page appears in exactly
// one row, so CodePageToCharset is an exact reverse of CharsetToCodePage.
constexpr CharsetPage kCharsetPages[] = {
    {ANSI_CHARSET, 1252},        {SHIFTJIS_CHARSET, 932},    {HANGEUL_CHARSET, 949},  {JOHAB_CHARSET, 1361},
    {GB2312_CHARSET, 936},       {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254},
    {VIETNAMESE_CHARSET, 1258},  {HEBREW_CHARSET, 1255},     {ARABIC_CHARSET, 1256},  {BALTIC_CHARSET, 1257},
    {THAI_CHARSET, 874},         {EASTEUROPE_CHARSET, 1250}, {RUSSIAN_CHARSET, 1251}, {MAC_CHARSET, 10000},
    {SYMBOL_CHARSET, CP_SYMBOL}, {OEM_CHARSET, 437},
};

// Maps the pseudo code pages to real ones; any other value, CP_UTF8 and unknown numbers included,
// passes through unchanged.
unsigned ResolveCodePage(unsigned codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return GetACP();
    case CP_OEMCP: return GetOEMCP();
    case CP_MACCP: return 10000;
    default: return codePage;
  }
}

// The code pages that come from iconv, with the names glibc knows them by
// (the first that opens is used).
struct IconvPage {
  unsigned codePage;
  bool doubleByte;
  std::array<const char*, 3> names;
};

// 1252 has no row because it has its own table; doubleByte routes a page to IconvCache, while the
// other rows become SingleByteTables.
constexpr IconvPage kIconvPages[] = {
    {1250, false, {"CP1250", "WINDOWS-1250", nullptr}},
    {1251, false, {"CP1251", "WINDOWS-1251", nullptr}},
    {1253, false, {"CP1253", "WINDOWS-1253", nullptr}},
    {1254, false, {"CP1254", "WINDOWS-1254", nullptr}},
    {1255, false, {"CP1255", "WINDOWS-1255", nullptr}},
    {1256, false, {"CP1256", "WINDOWS-1256", nullptr}},
    {1257, false, {"CP1257", "WINDOWS-1257", nullptr}},
    {1258, false, {"CP1258", "WINDOWS-1258", nullptr}},
    {874, false, {"CP874", "IBM874", "TIS-620"}},
    {10000, false, {"MACINTOSH", "MAC", nullptr}},
    {437, false, {"CP437", "IBM437", nullptr}},
    {932, true, {"CP932", "WINDOWS-31J", "SHIFT_JIS"}},
    {936, true, {"CP936", "GBK", nullptr}},
    {949, true, {"CP949", "UHC", nullptr}},
    {950, true, {"CP950", "BIG5", nullptr}},
    {1361, true, {"JOHAB", nullptr, nullptr}},
};

const IconvPage* FindIconvPage(unsigned codePage) {
  for (const IconvPage& page : kIconvPages) {
    if (page.codePage == codePage) return &page;
  }
  return nullptr;
}

// The UTF-16 side of every descriptor uses the machine's byte order, so char16_t buffers are read
// and written directly without swapping.
constexpr const char* kWideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
// iconv_open signals failure with (iconv_t)-1.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// Tries the names in order and stops at the first nullptr; toWide decides whether UTF-16 is the
// target or the source.
iconv_t OpenIconv(const IconvPage& page, bool toWide) {
  for (const char* name : page.names) {
    if (name == nullptr) break;
    iconv_t cd = toWide ? iconv_open(kWideName, name) : iconv_open(name, kWideName);
    if (cd != kNoDescriptor) return cd;
  }
  return kNoDescriptor;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code units of `text` from `i` that form one character: 2 for a surrogate
// pair, else 1.
std::size_t CharacterUnits(std::u16string_view text, std::size_t i) {
  // A high surrogate at the end of the text, or followed by anything other than a low surrogate,
  // counts as one unit on its own.
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

// A lone low surrogate is caught by the second test, because the low half of a valid pair is
// stepped over with the pair.
bool HasUnpairedSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); i += CharacterUnits(text, i)) {
    if (IsHighSurrogate(text[i]) && CharacterUnits(text, i) == 1) return true;
    if (IsLowSurrogate(text[i])) return true;
  }
  return false;
}

// --- Single-byte code pages: a table each way, so that every byte converts
// on its own. (glibc composes the combining marks of 1255 and 1258, which
// the platform's conversion does not.)

struct SingleByteTable {
  // Set by BuildReverse; stays false when iconv could not open the page, which SingleByteTableOf
  // reports as nullptr.
  bool valid = false;
  std::array<char16_t, 256> toWide{};
  std::vector<std::pair<char16_t, std::uint8_t>> fromWide;  // sorted by character

  void BuildReverse() {
    // Bytes mapped to U+FFFD, which the page does not define, are left out so that no character
    // converts back to them.
    for (int b = 255; b >= 0; --b) {
      if (toWide[b] != u'\uFFFD') fromWide.emplace_back(toWide[b], static_cast<std::uint8_t>(b));
    }
    // Stable, so that of two bytes with the same character the lower wins.
    std::stable_sort(fromWide.begin(), fromWide.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // After sorting, unique drops the later duplicates of each character so that lower_bound in
    // Find meets one entry per character.
    fromWide.erase(
        std::unique(fromWide.begin(), fromWide.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        fromWide.end());
    valid = true;
  }

  bool Find(char16_t c, std::uint8_t& byte) const {
    // ASCII that the table maps to itself skips the search; everything else is a binary search
    // over fromWide.
    if (c < 0x80 && toWide[c] == c) {
      byte = static_cast<std::uint8_t>(c);
      return true;
    }
    auto it = std::lower_bound(fromWide.begin(), fromWide.end(), c,
                               [](const auto& entry, char16_t value) { return entry.first < value; });
    if (it == fromWide.end() || it->first != c) return false;
    byte = it->second;
    return true;
  }
};

// Code page 1252 as the platform defines it: the five bytes that have no
// character of their own map to the C1 controls of the same value.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

SingleByteTable Build1252() {
  SingleByteTable table;
  // Starts as the identity, Latin-1 values, then overwrites 0x80..0x9F from k1252High; for example
  // byte 0x80 becomes U+20AC.
  for (int b = 0; b < 256; ++b) table.toWide[b] = static_cast<char16_t>(b);
  for (int b = 0x80; b < 0xA0; ++b) table.toWide[b] = k1252High[b - 0x80];
  table.BuildReverse();
  return table;
}

SingleByteTable BuildFromIconv(const IconvPage& page) {
  SingleByteTable table;
  iconv_t cd = OpenIconv(page, true);
  if (cd == kNoDescriptor) return table;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char* inPtr = &in;
    std::size_t inLeft = 1;
    char16_t out[4];
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    // Resetting before each probe keeps the shift state of one byte from leaking into the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The second call flushes any output iconv held back; a byte gets a character only if both
    // calls succeed and yield exactly one code unit, otherwise U+FFFD.
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    std::size_t units = (sizeof out - outLeft) / sizeof(char16_t);
    table.toWide[b] = ok && units == 1 ? out[0] : u'\uFFFD';
  }
  iconv_close(cd);
  table.BuildReverse();
  return table;
}

// The table of a single-byte code page, built on first use; nullptr when
// the code page is not a single-byte one this platform knows.
const SingleByteTable* SingleByteTableOf(unsigned codePage) {
  if (codePage == 1252) {
    static const SingleByteTable table1252 = Build1252();
    return &table1252;
  }
  struct Slot {
    std::once_flag once;
    SingleByteTable table;
  };
  // One slot per row of kIconvPages, indexed like it; call_once builds each page's table at most
  // once, even when several threads ask first.
  static Slot slots[std::size(kIconvPages)];
  for (std::size_t i = 0; i < std::size(kIconvPages); ++i) {
    const IconvPage& page = kIconvPages[i];
    if (page.codePage != codePage || page.doubleByte) continue;
    std::call_once(slots[i].once, [&] { slots[i].table = BuildFromIconv(page); });
    // A page whose names iconv rejects keeps an invalid table and answers nullptr on every later
    // call too, without trying again.
    return slots[i].table.valid ? &slots[i].table : nullptr;
  }
  return nullptr;
}

std::u16string SingleByteToWide(const SingleByteTable& table, std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  // Each byte maps on its own, so the output has exactly as many units as the input has bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = table.toWide[static_cast<std::uint8_t>(bytes[i])];
  return out;
}

std::string WideToSingleByte(const SingleByteTable& table, std::u16string_view text, char defaultChar,
                             bool& usedDefault) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = CharacterUnits(text, i);
    std::uint8_t byte;
    // A surrogate pair, a lone surrogate or a character missing from the table each give one
    // defaultChar; a pair consumes two units.
    if (units == 1 && !IsHighSurrogate(text[i]) && !IsLowSurrogate(text[i]) && table.Find(text[i], byte)) {
      out += static_cast<char>(byte);
    } else {
      out += defaultChar;
      usedDefault = true;
    }
    i += units;
  }
  return out;
}

// --- Double-byte code pages through iconv. Each thread keeps its own
// descriptors (an iconv descriptor is not safe to share), opened once.

class IconvCache {
 public:
  IconvCache() = default;
  IconvCache(const IconvCache&) = delete;
  IconvCache& operator=(const IconvCache&) = delete;
  ~IconvCache() {
    for (const Entry& entry : entries_) {
      if (entry.cd != kNoDescriptor) iconv_close(entry.cd);
    }
  }

  // The descriptor for the page in one direction, reset to its initial
  // state; kNoDescriptor when iconv does not know the page.
  iconv_t Get(const IconvPage& page, bool toWide) {
    for (const Entry& entry : entries_) {
      if (entry.codePage == page.codePage && entry.toWide == toWide) return Reset(entry.cd);
    }
    // A page iconv cannot open is still stored, with kNoDescriptor, so this thread does not try to
    // open it again.
    entries_.push_back({page.codePage, toWide, OpenIconv(page, toWide)});
    return Reset(entries_.back().cd);
  }

 private:
  static iconv_t Reset(iconv_t cd) {
    if (cd != kNoDescriptor) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

  struct Entry {
    unsigned codePage;
    bool toWide;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

IconvCache& ThreadIconvCache() {
  // thread_local gives each thread its own descriptors, closed by the destructor when the thread
  // ends.
  thread_local IconvCache cache;
  return cache;
}

// Whether `byte` can follow a lead byte of the code page.
bool IsTrailByte(unsigned codePage, std::uint8_t byte) {
  switch (codePage) {
    case 932: return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
    case 936: return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
    case 949: return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) || (byte >= 0x81 && byte <= 0xFE);
    case 950: return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
    case 1361: return (byte >= 0x31 && byte <= 0x7E) || (byte >= 0x81 && byte <= 0xFE);
    default: return false;
  }
}

constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

std::u16string DoubleByteToWide(iconv_t cd, unsigned codePage, std::string_view bytes) {
  // One code unit per byte is enough for these code pages; E2BIG grows it anyway.
  std::u16string out(bytes.size() + 1, u'\0');
  std::size_t written = 0;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(out.data() + written);
    std::size_t outLeft = (out.size() - written) * sizeof(char16_t);
    std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    int error = errno;
    // written is recomputed from outPtr after each call, because iconv advances it even when it
    // stops partway.
    written = static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(out.data())) / sizeof(char16_t);
    if (result != kIconvFailed) break;
    // Makes room for the U+FFFD stored below; after E2BIG the loop retries with the grown buffer
    // and the unconsumed input.
    if (written + 1 >= out.size()) out.resize(out.size() * 2 + 8);
    if (error == E2BIG) continue;
    // An undefined byte or pair, or a lead byte cut off by the end of the
    // input: one replacement character for it, and on with the rest.
    out[written++] = u'\uFFFD';
    std::size_t skip = 1;
    if (error == EINVAL) {
      // EINVAL means the input ends inside a character, so all remaining bytes become that single
      // replacement.
      skip = inLeft;
    } else if (inLeft >= 2 && IsDBCSLeadByteEx(codePage, static_cast<std::uint8_t>(in[0])) &&
               IsTrailByte(codePage, static_cast<std::uint8_t>(in[1]))) {
      // A lead byte followed by a valid trail byte is skipped as one rejected pair, so the trail
      // byte is not read as a character of its own; in 932, for example, 0x85 followed by 0x40 is
      // skipped as two bytes.
      skip = 2;
    }
    in += skip;
    inLeft -= skip;
    // Reset after skipping so that state left by the rejected sequence does not affect the rest.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Trims the spare room, including the extra unit reserved at the start.
  out.resize(written);
  return out;
}

std::string WideToDoubleByte(iconv_t cd, std::u16string_view text, char defaultChar, bool& usedDefault) {
  // Starts at two bytes per code unit plus 8; E2BIG grows it as in DoubleByteToWide.
  std::string out(text.size() * 2 + 8, '\0');
  std::size_t written = 0;
  const char* begin = reinterpret_cast<const char*>(text.data());
  char* in = const_cast<char*>(begin);
  std::size_t inLeft = text.size() * sizeof(char16_t);
  while (inLeft > 0) {
    char* outPtr = out.data() + written;
    std::size_t outLeft = out.size() - written;
    std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    int error = errno;
    written = static_cast<std::size_t>(outPtr - out.data());
    if (result != kIconvFailed) break;
    if (written + 1 >= out.size()) out.resize(out.size() * 2 + 8);
    if (error == E2BIG) continue;
    // A character the code page cannot hold, or an unpaired surrogate.
    out[written++] = defaultChar;
    usedDefault = true;
    // The rejected character's index comes from how far `in` has advanced, so a surrogate pair is
    // skipped as one character (4 bytes) and a lone surrogate as 2.
    std::size_t units = CharacterUnits(text, static_cast<std::size_t>(in - begin) / sizeof(char16_t));
    std::size_t skip = std::min(units * sizeof(char16_t), inLeft);
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(written);
  return out;
}

// --- The symbol code page: bytes live at U+F000 + byte.

std::u16string SymbolToWide(std::string_view bytes) {
  // Byte 0x41 becomes U+F041; every byte maps, so the length is unchanged.
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = static_cast<char16_t>(0xF000 + static_cast<std::uint8_t>(bytes[i]));
  }
  return out;
}

std::string WideToSymbol(std::u16string_view text, char defaultChar, bool& usedDefault) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = CharacterUnits(text, i);
    char16_t c = text[i];
    // The private-use range U+F000..U+F0FF converts back to its byte and plain ASCII to itself;
    // anything else, surrogate pairs included, is defaultChar.
    if (units == 1 && c >= 0xF000 && c <= 0xF0FF) {
      out += static_cast<char>(c - 0xF000);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += defaultChar;
      usedDefault = true;
    }
    i += units;
  }
  return out;
}

}  // namespace

unsigned CharsetToCodePage(std::uint8_t charset) {
  for (const CharsetPage& entry : kCharsetPages) {
    if (entry.charset == charset) return entry.codePage;
  }
  // DEFAULT_CHARSET and other unknown charsets have no row and fall to the ANSI code page, 1252.
  return GetACP();
}

std::uint8_t CodePageToCharset(unsigned codePage) {
  // Resolving first makes CP_ACP map to ANSI_CHARSET and CP_OEMCP to OEM_CHARSET.
  codePage = ResolveCodePage(codePage);
  for (const CharsetPage& entry : kCharsetPages) {
    if (entry.codePage == codePage) return entry.charset;
  }
  return DEFAULT_CHARSET;
}

std::u16string MultiByteToWideChar(unsigned codePage, std::string_view bytes) {
  codePage = ResolveCodePage(codePage);
  if (bytes.empty()) return {};
  if (codePage == CP_UTF8) return Utf8ToWide(bytes);
  if (codePage == CP_SYMBOL) return SymbolToWide(bytes);
  // Checked before FindIconvPage, so single-byte iconv pages take the table path and only
  // double-byte rows reach iconv here.
  if (const SingleByteTable* table = SingleByteTableOf(codePage)) return SingleByteToWide(*table, bytes);
  const IconvPage* page = FindIconvPage(codePage);
  // A code page with neither a table nor a double-byte row, CP_UTF7 among them, returns empty.
  if (page == nullptr || !page->doubleByte) return {};
  iconv_t cd = ThreadIconvCache().Get(*page, true);
  if (cd == kNoDescriptor) return {};
  return DoubleByteToWide(cd, codePage, bytes);
}

std::string WideCharToMultiByte(unsigned codePage, std::u16string_view text, char defaultChar, bool* usedDefault) {
  codePage = ResolveCodePage(codePage);
  bool used = false;
  std::string out;
  if (text.empty()) {
    // Nothing to convert.
  } else if (codePage == CP_UTF8) {
    // UTF-8 holds every character; an unpaired surrogate becomes U+FFFD.
    out = WideToUtf8(text);
    // *usedDefault then reports any unpaired surrogate, which WideToUtf8 wrote as U+FFFD.
    used = HasUnpairedSurrogate(text);
  } else if (codePage == CP_SYMBOL) {
    out = WideToSymbol(text, defaultChar, used);
  } else if (const SingleByteTable* table = SingleByteTableOf(codePage)) {
    out = WideToSingleByte(*table, text, defaultChar, used);
  } else if (const IconvPage* page = FindIconvPage(codePage); page != nullptr && page->doubleByte) {
    iconv_t cd = ThreadIconvCache().Get(*page, false);
    if (cd != kNoDescriptor) out = WideToDoubleByte(cd, text, defaultChar, used);
  }
  // Written even when nothing was converted, so the caller's flag reads false for empty text or an
  // unknown page.
  if (usedDefault != nullptr) *usedDefault = used;
  return out;
}

bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t byte) {
  switch (ResolveCodePage(codePage)) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    case 1361:
      return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xDE) || (byte >= 0xE0 && byte <= 0xF9);
    default: return false;
  }
}

// CP_ACP resolves to 1252, which none of the cases lists, so this is false for every byte.
bool IsDBCSLeadByte(std::uint8_t byte) { return IsDBCSLeadByteEx(CP_ACP, byte); }

std::u16string AnsiToWide(std::string_view s) { return MultiByteToWideChar(CP_ACP, s); }
std::string WideToAnsi(std::u16string_view s) { return WideCharToMultiByte(CP_ACP, s); }

std::u16string Utf8ToWide(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto byteAt = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  while (i < n) {
    std::uint8_t lead = byteAt(i);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // Length and the range of the second byte (which excludes overlong
    // forms, surrogates and values past U+10FFFF); later bytes are 80..BF.
    int more;
    std::uint8_t low = 0x80, high = 0xBF;
    char32_t cp;
    // C0 and C1 are not accepted as leads because they could only start overlong two-byte forms;
    // F5..FF and stray continuation bytes 80..BF fall to the else branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      cp = lead & 0x0F;
      // E0 needs a second byte of at least A0 (E0 80 80 would be an overlong U+0000), and ED at
      // most 9F, because higher values would encode surrogates.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      cp = lead & 0x07;
      // F0 needs at least 90, since lower would fall below U+10000, and F4 at most 8F, since
      // higher would pass U+10FFFF.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    // A broken sequence becomes one U+FFFD for its longest valid start.
    std::size_t j = i + 1;
    bool complete = true;
    // The increment resets low and high to 80..BF, so only the second byte has the narrower range.
    for (int k = 0; k < more; ++k, ++j, low = 0x80, high = 0xBF) {
      if (j >= n || byteAt(j) < low || byteAt(j) > high) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (byteAt(j) & 0x3F);
    }
    // On failure j stops at the offending byte, which is not consumed and is decoded afresh; for
    // example E2 41 gives U+FFFD and then 'A'.
    i = j;
    if (!complete) {
      out += u'\uFFFD';
    } else if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::u16string CodePointToWide(char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return u"\uFFFD";
  if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
  cp -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))};
}

std::string WideToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = s[i];
    if (CharacterUnits(s, i) == 2) {
      // Reverses that split: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i += 2;
    } else {
      // A lone surrogate is written as EF BF BD, the three-byte UTF-8 form of U+FFFD.
      if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) cp = 0xFFFD;
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace qf
