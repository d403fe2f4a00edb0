#include "platform/fonts/FontService.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/fonts/FontLimits.h"
#include "platform/fonts/FontSubstitutes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace qf {
namespace {

// Family names compare without regard to case, over the length a face name
// can have.
std::u16string FamilyKey(std::u16string_view name) {
  // A name without a zero gives npos, so the cut is at LF_FACESIZE - 1: a 40-character name keys
  // on its first 31. Upper-casing makes "arial" and "ARIAL" one key.
  const std::size_t end = std::min<std::size_t>(name.find(u'\0'), LF_FACESIZE - 1);
  return WideUpperCase(name.substr(0, end));
}

// Widens byte by byte with no code page, so it is only meant for plain ASCII names such as those
// of the substitution table and DefaultFamilyFor.
std::u16string AsciiToWide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// Same ranks that LoadInstalled derives from fontconfig's format names, so private and installed
// faces score alike.
int FormatRank(FaceFormat format) {
  switch (format) {
    case FaceFormat::TrueType: return 0;
    case FaceFormat::OpenTypeCff: return 1;
    default: return 2;
  }
}

// Lower is better. Slanting an upright face is the lesser evil than showing an
// italic one upright; a narrower or wider face is worse than a wrong weight;
// the outline format only breaks ties (TrueType first: its data can be
// handed out).
int MatchScore(int weight, bool italic, int widthPercent, int formatRank, int wantWeight, bool wantItalic) {
  // Example: wanting 700 upright, a 400 upright normal-width TrueType face scores 300*4+0 = 1200;
  // a 700 italic CFF face scores 2000*4+1 = 8001; a 700 upright face at 75% width scores 500*4 =
  // 2000.
  int score = 0;
  if (italic != wantItalic) score += wantItalic ? 1000 : 2000;
  score += std::abs(widthPercent - 100) * 20;
  score += std::abs(weight - wantWeight);
  // Multiplying by 4 keeps formatRank (0..2) below one step of the rest, so the format only
  // decides between otherwise equal scores.
  return score * 4 + formatRank;
}

// An installed face as fontconfig lists it, not loaded yet.
struct InstalledFace {
  std::string path;
  long index = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  int widthPercent = 100;
  int formatRank = 2;
};

// A face added by the process, with its family key computed once so BestPrivate compares keys
// without recomputing them.
struct PrivateFace {
  std::shared_ptr<FontFace> face;
  std::u16string key;
};

// One AddFontResourceA file or AddFontMemResourceEx block.
struct PrivateFont {
  // Also the handle value AddMemory returns; ids start at 1 and only grow, so a handle is never
  // null.
  std::uint64_t id = 0;
  // For file fonts, the canonical path from PathKey, so different spellings of one file meet here.
  std::string path;  // "" for memory fonts
  // Counts AddFile calls for the same path; RemoveFile drops the font only when this reaches zero.
  int references = 1;
  std::vector<PrivateFace> faces;
};

// A request as a cache key: the face name is cut at its first zero so that
// requests that differ only in bytes after it are one request.
struct RequestKey {
  LOGFONTW font;
  // Byte comparison of the whole struct is only correct because MakeKey zeroes everything after
  // the face name's first zero.
  friend bool operator==(const RequestKey& a, const RequestKey& b) {
    return std::memcmp(&a.font, &b.font, sizeof(LOGFONTW)) == 0;
  }
  friend bool operator<(const RequestKey& a, const RequestKey& b) {
    return std::memcmp(&a.font, &b.font, sizeof(LOGFONTW)) < 0;
  }
};
// 5 four-byte fields, 8 single bytes and 32 two-byte WCHARs make 92 bytes with no gaps, so memcmp
// and the hash see nothing but field bytes.
static_assert(sizeof(LOGFONTW) == 5 * 4 + 8 + 2 * LF_FACESIZE, "LOGFONTW must have no padding to be hashed");

struct RequestKeyHash {
  // A word at a time: every text drawn asks for its font, so the hash is on
  // the path of every character run.
  std::size_t operator()(const RequestKey& key) const {
    // (92 + 7) / 8 = 12 words, 96 bytes; zero-initialising makes the 4 bytes past the struct zero,
    // so equal keys always hash alike.
    std::uint64_t words[(sizeof(LOGFONTW) + 7) / 8] = {};
    std::memcpy(words, &key.font, sizeof(LOGFONTW));
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t word : words) {
      // Each word is mixed in, multiplied and folded with a shift so every word affects all bits
      // of the result.
      hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
      hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
  }
};

// Example: "Arial\0xyz" becomes "Arial" followed only by zeros; the first zero itself is kept
// because `ended` is set after the test.
RequestKey MakeKey(const LOGFONTW& request) {
  RequestKey key{request};
  bool ended = false;
  for (WCHAR& c : key.font.lfFaceName) {
    if (ended) c = 0;
    ended = ended || c == 0;
  }
  // A name filling all 32 characters is cut to 31, the same length FamilyKey keys on.
  key.font.lfFaceName[LF_FACESIZE - 1] = 0;
  return key;
}

// Returns null for anything but a regular file, for a size error, an empty file or one over
// kMaxFontFileBytes, before any memory is set aside.
std::shared_ptr<const std::vector<std::uint8_t>> ReadFontFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return nullptr;
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  if (error || size == 0 || size > kMaxFontFileBytes) return nullptr;
  std::ifstream file(fileName, std::ios::binary);
  auto data = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
  // A short read gives null rather than a partly filled buffer.
  if (!file.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(size))) return nullptr;
  return data;
}

// Makes "fonts/../a.ttf" and "a.ttf" one key, so AddFile and RemoveFile match them; on error the
// name is used as given.
std::string PathKey(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::weakly_canonical(fileName, error);
  return error ? fileName : path.string();
}

class FontService {
 public:
  static FontService& Get() {
    static FontService service;
    return service;
  }
  FontService() = default;
  FontService(const FontService&) = delete;
  FontService& operator=(const FontService&) = delete;
  ~FontService();

  FontInstancePtr Create(const LOGFONTW& request);
  std::vector<BYTE> Charsets(std::u16string_view family);
  bool Installed(std::u16string_view family);
  std::vector<std::u16string> Families();
  int AddFile(const std::string& fileName);
  BOOL RemoveFile(const std::string& fileName);
  HANDLE AddMemory(const void* data, DWORD size, DWORD* fontsAdded);
  BOOL RemoveMemory(HANDLE fonts);
  FontInstancePtr StandIn(const FontInstance& font, char32_t ch);

 private:
  // Listed and Substitute are both found through the substitution table; Charsets and Installed
  // count Substitute answers as not installed.
  enum class Source { None, Private, Installed, Listed, Substitute };
  struct Match {
    std::shared_ptr<const FontFace> face;
    Source source = Source::None;
    // Set only from the substitution table; FontInstance then gives the font SYMBOL_CHARSET alone.
    bool symbol = false;  // a symbol family of the substitution table
  };

  void LoadInstalled();
  std::shared_ptr<const FontFace> InstalledFaceFile(const InstalledFace& candidate);
  std::shared_ptr<const FontFace> BestPrivate(const std::u16string& key, int weight, bool italic) const;
  std::shared_ptr<const FontFace> BestInstalled(const std::u16string& key, int weight, bool italic);
  Match FindFamily(std::u16string_view name, int weight, bool italic);
  Match FindFamilyUncached(const std::u16string& key, int weight, bool italic);
  Match Resolve(const LOGFONTW& request);
  // The fonts installed for the process changed: what was found may differ.
  void ForgetMatches() {
    instances_.clear();
    families_.clear();
  }
  int AddPrivate(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string path);
  // The installed fonts in fontconfig's order of fallback for a face's
  // family and style, each that adds characters to those before it.
  const FcFontSet* FallbackOrder(const std::u16string& family, int weight, bool italic);

  // One FreeType library for every face this service loads, shared with those faces.
  std::shared_ptr<FontLibrary> library_ = std::make_shared<FontLibrary>();
  // The configuration the installed fonts were listed from, kept for the
  // fallback orders.
  FcConfig* config_ = nullptr;
  // Keyed by family key, weight and style; a null set is stored too so a failed sort is not
  // retried. ForgetMatches leaves this map alone; the destructor frees the sets.
  std::map<std::tuple<std::u16string, int, bool>, FcFontSet*> fallbackOrders_;
  // The face pointer is part of the key because two files can carry the same family name and
  // style.
  std::map<std::pair<const FontFace*, RequestKey>, FontInstancePtr> standIns_;
  bool installedLoaded_ = false;
  std::unordered_map<std::u16string, std::vector<InstalledFace>> installed_;  // by family key
  std::vector<std::u16string> installedNames_;
  // By file and face index; null entries record faces FreeType refused.
  std::map<std::pair<std::string, long>, std::shared_ptr<FontFace>> loadedFaces_;
  std::vector<PrivateFont> private_;  // in the order installed
  std::uint64_t nextPrivateId_ = 1;
  std::unordered_map<RequestKey, FontInstancePtr, RequestKeyHash> instances_;
  // FindFamily's answers by family key, weight and style: every font a page
  // selects asks, and the answer stays until the fonts change.
  std::unordered_map<std::u16string, Match> families_;
};

// The installed fonts, listed once per process. Only the list is kept:
// fontconfig's own substitution rules take no part in matching, so a request
// resolves the same way wherever the same fonts are installed.
void FontService::LoadInstalled() {
  if (installedLoaded_) return;
  // Set before listing, so a configuration that fails to load is not tried again; config_ then
  // stays null and only private fonts can match.
  installedLoaded_ = true;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return;
  // An empty pattern lists every font; the object set limits which properties come back.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FONTFORMAT, FC_OUTLINE, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    FcBool outline = FcFalse;
    // Bitmap-only faces and entries without a file are skipped.
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) {
      continue;
    }
    InstalledFace face;
    face.path = reinterpret_cast<const char*>(file);
    int index = 0, slant = FC_SLANT_ROMAN;
    double weight = FC_WEIGHT_REGULAR, width = FC_WIDTH_NORMAL;
    // Results are ignored: an absent property leaves the default set just above.
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetDouble(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetDouble(font, FC_WIDTH, 0, &width);
    face.index = index;
    // Converts fontconfig's weight scale to the OpenType one, where regular is 400 (FW_NORMAL),
    // clamped to lfWeight's range.
    face.weight = std::clamp(static_cast<int>(std::lround(FcWeightToOpenTypeDouble(weight))), 1, 1000);
    face.italic = slant != FC_SLANT_ROMAN;
    face.widthPercent = static_cast<int>(std::lround(std::clamp(width, 1.0, 1000.0)));
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
      const std::string_view name = reinterpret_cast<const char*>(format);
      face.formatRank = name == "TrueType" ? 0 : name == "CFF" ? 1 : 2;
    }
    FcChar8* family = nullptr;
    // A face is filed under each family name it lists, so a request by any of them finds it;
    // installedNames_ keeps the first spelling met per key.
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      const std::u16string name = Utf8ToWide(reinterpret_cast<const char*>(family));
      std::vector<InstalledFace>& faces = installed_[FamilyKey(name)];
      if (faces.empty()) installedNames_.push_back(name);
      faces.push_back(face);
    }
  }
  // fontconfig's listing order is its cache's: fix one.
  for (auto& [key, faces] : installed_) {
    // Sorting by path then index gives stable_sort in BestInstalled the same tie order on every
    // machine with the same files.
    std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
      return a.path != b.path ? a.path < b.path : a.index < b.index;
    });
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // Kept only for FallbackOrder, and destroyed with the service.
  config_ = config;
}

FontService::~FontService() {
  // Faces need no freeing here; they are shared_ptr and may outlive the service's maps.
  for (auto& [key, fonts] : fallbackOrders_)
    if (fonts != nullptr) FcFontSetDestroy(fonts);
  if (config_ != nullptr) FcConfigDestroy(config_);
}

const FcFontSet* FontService::FallbackOrder(const std::u16string& family, int weight, bool italic) {
  LoadInstalled();
  const auto key = std::make_tuple(FamilyKey(family), weight, italic);
  if (auto it = fallbackOrders_.find(key); it != fallbackOrders_.end()) return it->second;
  FcFontSet* fonts = nullptr;
  if (config_ != nullptr) {
    FcPattern* pattern = FcPatternCreate();
    const std::string name = WideToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Unlike LoadInstalled, fontconfig's substitution and default rules apply here, since the
    // order is fontconfig's own fallback list.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimming (FcTrue) drops fonts that add no characters to those sorted before them.
    fonts = FcFontSort(config_, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
  }
  fallbackOrders_.emplace(key, fonts);
  return fonts;
}

// Returns null when no font in the order has the character; the caller's font then draws it
// itself.
FontInstancePtr FontService::StandIn(const FontInstance& font, char32_t ch) {
  const FontFace& own = font.Face();
  const FaceDesignMetrics& design = own.Design();
  const FcFontSet* fonts = FallbackOrder(own.FamilyName(), design.weight, design.italic);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcPattern* candidate = fonts->fonts[i];
    FcCharSet* characters = nullptr;
    FcChar8* file = nullptr;
    FcBool outline = FcFalse;
    if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &characters) != FcResultMatch ||
        !FcCharSetHasChar(characters, ch) || FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetBool(candidate, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) {
      continue;
    }
    InstalledFace installed;
    installed.path = reinterpret_cast<const char*>(file);
    int index = 0;
    FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
    installed.index = index;
    std::shared_ptr<const FontFace> face = InstalledFaceFile(installed);
    if (!face || face.get() == &own || face->GlyphIndex(ch) == 0) continue;
    // The same size in pixels per em and the same style, in the stand-in's face.
    LOGFONTW request = font.LogFont();
    request.lfHeight = -font.PixelsPerEm();
    // Zero-filling then copying at most 31 characters leaves the name terminated and already in
    // MakeKey's form.
    std::fill(std::begin(request.lfFaceName), std::end(request.lfFaceName), u'\0');
    const std::u16string& family = face->FamilyName();
    std::copy_n(family.begin(), std::min<std::size_t>(family.size(), LF_FACESIZE - 1), request.lfFaceName);
    const auto key = std::make_pair(face.get(), MakeKey(request));
    if (auto it = standIns_.find(key); it != standIns_.end()) return it->second;
    if (standIns_.size() >= kMaxCachedFontInstances) standIns_.clear();
    auto standIn = std::make_shared<const FontInstance>(request, face, false, true);
    standIns_.emplace(key, standIn);
    return standIn;
  }
  return nullptr;
}

std::shared_ptr<const FontFace> FontService::InstalledFaceFile(const InstalledFace& candidate) {
  const auto key = std::make_pair(candidate.path, candidate.index);
  auto it = loadedFaces_.find(key);
  if (it == loadedFaces_.end()) {
    // A file FreeType refuses is remembered as null and not tried again.
    it = loadedFaces_.emplace(key, FontFace::LoadFile(library_, candidate.path, candidate.index)).first;
  }
  return it->second;
}

// Scans every private face of the family and keeps the lowest score; a family with no private face
// gives null.
std::shared_ptr<const FontFace> FontService::BestPrivate(const std::u16string& key, int weight, bool italic) const {
  std::shared_ptr<const FontFace> best;
  int bestScore = 0;
  for (const PrivateFont& font : private_) {
    for (const PrivateFace& face : font.faces) {
      if (face.key != key) continue;
      const FaceDesignMetrics& d = face.face->Design();
      const int score = MatchScore(d.weight, d.italic, d.widthPercent, FormatRank(face.face->Format()), weight, italic);
      // "<=": among equals the font installed last serves.
      if (!best || score <= bestScore) {
        best = face.face;
        bestScore = score;
      }
    }
  }
  return best;
}

// Ranks every listed face of the family, then loads in rank order: if the best file fails to load,
// the next best serves.
std::shared_ptr<const FontFace> FontService::BestInstalled(const std::u16string& key, int weight, bool italic) {
  auto it = installed_.find(key);
  if (it == installed_.end()) return nullptr;
  std::vector<std::pair<int, const InstalledFace*>> ranked;
  for (const InstalledFace& face : it->second) {
    ranked.emplace_back(MatchScore(face.weight, face.italic, face.widthPercent, face.formatRank, weight, italic),
                        &face);
  }
  // stable_sort keeps the path order of LoadInstalled among equal scores.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [score, face] : ranked) {
    if (auto loaded = InstalledFaceFile(*face)) return loaded;
  }
  return nullptr;
}

FontService::Match FontService::FindFamily(std::u16string_view name, int weight, bool italic) {
  LoadInstalled();
  const std::u16string key = FamilyKey(name);
  // An empty name matches nothing and is not cached.
  if (key.empty()) return {};
  std::u16string cacheKey = key;
  // Weight is at most 1000 here, so it fits one char16_t; example key: "ARIAL", char 700, 'i'.
  cacheKey += static_cast<char16_t>(weight);
  cacheKey += italic ? u'i' : u'r';
  if (auto found = families_.find(cacheKey); found != families_.end()) return found->second;
  Match match = FindFamilyUncached(key, weight, italic);
  // Cleared whole at the limit rather than trimmed.
  if (families_.size() >= kMaxCachedFontInstances) families_.clear();
  families_.emplace(std::move(cacheKey), match);
  return match;
}

FontService::Match FontService::FindFamilyUncached(const std::u16string& key, int weight, bool italic) {
  if (auto face = BestPrivate(key, weight, italic)) return {face, Source::Private};
  // The table comes before the installed families: a document measures the
  // same on every machine with the same stand-ins, whatever else is installed.
  if (const FontSubstitute* substitute = FindFontSubstitute(key)) {
    for (const char* target : substitute->targets) {
      // A null entry ends the target list.
      if (target == nullptr) break;
      if (auto face = BestInstalled(FamilyKey(AsciiToWide(target)), weight, italic)) {
        return {face, substitute->listed ? Source::Listed : Source::Substitute, substitute->symbol};
      }
    }
  }
  if (auto face = BestInstalled(key, weight, italic)) return {face, Source::Installed};
  return {};
}

FontService::Match FontService::Resolve(const LOGFONTW& request) {
  // lfWeight 0 or less means FW_NORMAL (400); above 1000 is clamped, so 1200 asks for 1000.
  const int weight = request.lfWeight <= 0 ? FW_NORMAL : std::min<int>(request.lfWeight, 1000);
  const bool italic = request.lfItalic != 0;
  const std::u16string_view name(
      request.lfFaceName, std::find(request.lfFaceName, request.lfFaceName + LF_FACESIZE, u'\0') - request.lfFaceName);
  if (Match match = FindFamily(name, weight, italic); match.face) return match;
  const char* fallback = DefaultFamilyFor(request.lfCharSet, request.lfPitchAndFamily);
  if (Match match = FindFamily(AsciiToWide(fallback), weight, italic); match.face) return match;
  // None of the usual families is installed: any installed face will do,
  // the same one every time.
  std::vector<const std::u16string*> keys;
  for (const auto& [key, faces] : installed_) keys.push_back(&key);
  // installed_ is unordered, so the keys are sorted to pick the same face on every run.
  std::sort(keys.begin(), keys.end(), [](const auto* a, const auto* b) { return *a < *b; });
  for (const std::u16string* key : keys) {
    if (auto face = BestInstalled(*key, weight, italic)) return {face, Source::Installed};
  }
  // AddPrivate always stores face 0 first, so faces is never empty here.
  if (!private_.empty()) return {private_.back().faces.front().face, Source::Private};
  throw Exception("No usable font is installed");
}

FontInstancePtr FontService::Create(const LOGFONTW& request) {
  const RequestKey key = MakeKey(request);
  if (auto it = instances_.find(key); it != instances_.end()) return it->second;
  // Resolving the normalised request stores the zeroed name tail in the instance too.
  const Match match = Resolve(key.font);
  auto instance = std::make_shared<const FontInstance>(key.font, match.face, match.symbol);
  if (instances_.size() >= kMaxCachedFontInstances) instances_.clear();
  instances_.emplace(key, instance);
  return instance;
}

std::vector<BYTE> FontService::Charsets(std::u16string_view family) {
  const Match match = FindFamily(family, FW_NORMAL, false);
  // A family reachable only through a substitute, or not at all, reports no charsets.
  if (!match.face || match.source == Source::Substitute) return {};
  if (match.symbol) return {SYMBOL_CHARSET};
  return match.face->Charsets();
}

bool FontService::Installed(std::u16string_view family) {
  const Match match = FindFamily(family, FW_NORMAL, false);
  return match.face != nullptr && match.source != Source::Substitute;
}

std::vector<std::u16string> FontService::Families() {
  LoadInstalled();
  std::vector<std::pair<std::u16string, std::u16string>> families;  // key, name
  std::unordered_set<std::u16string> seen;
  // The first spelling of each key wins; private fonts come first, so their spelling beats an
  // installed one.
  const auto add = [&](const std::u16string& name) {
    std::u16string key = FamilyKey(name);
    if (!key.empty() && seen.insert(key).second) families.emplace_back(std::move(key), name);
  };
  for (const PrivateFont& font : private_) {
    for (const PrivateFace& face : font.faces) add(face.face->FamilyName());
  }
  for (const std::u16string& name : installedNames_) add(name);
  for (const FontSubstitute& substitute : FontSubstitutes()) {
    const std::u16string name = AsciiToWide(substitute.name);
    // Listed table names appear only when Installed finds a face for them.
    if (substitute.listed && Installed(name)) add(name);
  }
  // Sorting on the upper-cased key gives case-insensitive order.
  std::sort(families.begin(), families.end());
  std::vector<std::u16string> names;
  for (auto& [key, name] : families) names.push_back(std::move(name));
  return names;
}

int FontService::AddPrivate(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string path) {
  auto first = FontFace::LoadMemory(library_, data, 0);
  // If face 0 fails to load nothing is added and 0 is returned.
  if (!first) return 0;
  PrivateFont font;
  font.id = nextPrivateId_++;
  font.path = std::move(path);
  // Faces beyond kMaxFacesPerFontFile are ignored; other indices that fail to load are skipped, so
  // the count returned can be smaller than the face count.
  const long count = std::min(first->FaceCount(), kMaxFacesPerFontFile);
  font.faces.push_back({first, FamilyKey(first->FamilyName())});
  for (long index = 1; index < count; ++index) {
    if (auto face = FontFace::LoadMemory(library_, data, index)) {
      font.faces.push_back({face, FamilyKey(face->FamilyName())});
    }
  }
  const int added = static_cast<int>(font.faces.size());
  private_.push_back(std::move(font));
  // New faces can change any family's answer, so cached matches and instances are dropped;
  // instances callers hold stay valid.
  ForgetMatches();
  return added;
}

int FontService::AddFile(const std::string& fileName) {
  // Memory fonts have an empty path, so they never match here.
  if (fileName.empty()) return 0;
  const std::string key = PathKey(fileName);
  for (PrivateFont& font : private_) {
    if (!font.path.empty() && font.path == key) {
      ++font.references;
      // A repeat add reads nothing and returns the same face count as the first.
      return static_cast<int>(font.faces.size());
    }
  }
  auto data = ReadFontFile(fileName);
  return data ? AddPrivate(std::move(data), key) : 0;
}

BOOL FontService::RemoveFile(const std::string& fileName) {
  if (fileName.empty()) return 0;
  const std::string key = PathKey(fileName);
  for (auto it = private_.begin(); it != private_.end(); ++it) {
    if (it->path.empty() || it->path != key) continue;
    if (--it->references == 0) {
      private_.erase(it);
      ForgetMatches();
    }
    // Returns 1 for every matched call, also when other references keep the font installed.
    return 1;
  }
  return 0;
}

HANDLE FontService::AddMemory(const void* data, DWORD size, DWORD* fontsAdded) {
  if (fontsAdded != nullptr) *fontsAdded = 0;
  // fontsAdded is zeroed first so every failure reports 0.
  if (data == nullptr || size == 0 || size > kMaxFontFileBytes) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, so the caller may free its block once this returns.
  const int added = AddPrivate(std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + size), "");
  if (added == 0) return nullptr;
  if (fontsAdded != nullptr) *fontsAdded = static_cast<DWORD>(added);
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(private_.back().id));
}

BOOL FontService::RemoveMemory(HANDLE fonts) {
  const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fonts));
  for (auto it = private_.begin(); it != private_.end(); ++it) {
    // Only memory fonts match, so a file font's id passed as a handle removes nothing; one call
    // removes the font whatever was added.
    if (it->id == id && it->path.empty()) {
      private_.erase(it);
      ForgetMatches();
      return 1;
    }
  }
  return 0;
}

}  // namespace

FontInstancePtr CreateFontInstance(const LOGFONTW& request) { return FontService::Get().Create(request); }
FontInstancePtr FindStandInFont(const FontInstance& font, char32_t ch) { return FontService::Get().StandIn(font, ch); }

// Fields are copied one by one; the face name is read up to its first zero or 32 bytes, converted
// from the ANSI code page and cut to 31 characters.
LOGFONTW LogFontAToW(const LOGFONTA& request) {
  LOGFONTW font;
  font.lfHeight = request.lfHeight;
  font.lfWidth = request.lfWidth;
  font.lfEscapement = request.lfEscapement;
  font.lfOrientation = request.lfOrientation;
  font.lfWeight = request.lfWeight;
  font.lfItalic = request.lfItalic;
  font.lfUnderline = request.lfUnderline;
  font.lfStrikeOut = request.lfStrikeOut;
  font.lfCharSet = request.lfCharSet;
  font.lfOutPrecision = request.lfOutPrecision;
  font.lfClipPrecision = request.lfClipPrecision;
  font.lfQuality = request.lfQuality;
  font.lfPitchAndFamily = request.lfPitchAndFamily;
  const std::string_view bytes(request.lfFaceName, strnlen(request.lfFaceName, LF_FACESIZE));
  const std::u16string name = AnsiToWide(bytes);
  const std::size_t length = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
  std::copy_n(name.begin(), length, font.lfFaceName);
  return font;
}

std::vector<BYTE> GetFontCharsets(std::u16string_view family) { return FontService::Get().Charsets(family); }
bool IsFontFamilyInstalled(std::u16string_view family) { return FontService::Get().Installed(family); }
std::vector<std::u16string> GetInstalledFontFamilies() { return FontService::Get().Families(); }

// Answers which family fontconfig itself would pick, with its own substitution rules, unlike the
// service's matching.
std::u16string GetFontconfigFamily(std::u16string_view family) {
  // Each name is asked once a process: loading fontconfig's configuration
  // takes milliseconds. It is destroyed after the question, since one kept
  // loaded holds memory the library never frees.
  static std::mutex mutex;
  // Empty answers are remembered as well, so a name fontconfig cannot match is not asked again;
  // the mutex guards this map.
  static std::map<std::u16string, std::u16string, std::less<>> known;
  const std::lock_guard<std::mutex> lock(mutex);
  if (auto found = known.find(family); found != known.end()) return found->second;
  std::u16string found;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    if (FcPattern* pattern = FcPatternCreate()) {
      const std::string name = WideToUtf8(family);
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
          found = Utf8ToWide(reinterpret_cast<const char*>(matched));
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
  }
  known.emplace(family, found);
  return found;
}
// The AddFontResourceA family forwards to the one service, so fonts added here change every later
// request.
int AddFontResourceA(const std::string& fileName) { return FontService::Get().AddFile(fileName); }
BOOL RemoveFontResourceA(const std::string& fileName) { return FontService::Get().RemoveFile(fileName); }
HANDLE AddFontMemResourceEx(const void* data, DWORD size, DWORD* fontsAdded) {
  return FontService::Get().AddMemory(data, size, fontsAdded);
}
BOOL RemoveFontMemResourceEx(HANDLE fonts) { return FontService::Get().RemoveMemory(fonts); }

}  // namespace qf
