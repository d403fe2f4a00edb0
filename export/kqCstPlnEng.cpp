#include "export/kqCstPlnEng.h"

#include "platform/rtl/ScopeGuard.h"

// --- Preferences

void TkqPlainSheetPreferences::Assign(const qf::TPersistent* source) {
  TkqPreferences::Assign(source);
  if (auto* other = dynamic_cast<const TkqPlainSheetPreferences*>(source)) ActiveHyperLinks = other->ActiveHyperLinks;
}

TkqPlainSheetPreferences& TkqCustomPlainsheetEngine::Preferences() const {
  return dynamic_cast<TkqPlainSheetPreferences&>(TkqCustomDocumentEngine::Preferences());
}

TkqPreferencesClass TkqCustomPlainsheetEngine::GetPreferencesClass() const {
  return &kqMakePreferences<TkqPlainSheetPreferences>;
}

// --- Document and table of contents

void TkqCustomPlainsheetEngine::BeginDoc() {
  // Only the call that opens the document makes the list: a second BeginDoc,
  // or one refused inside an event, leaves the open document's list alone.
  const bool makesList = !DocumentOpen() && !toc_;
  if (makesList) toc_ = std::make_unique<std::vector<std::unique_ptr<TkqTOCItem>>>();
  // Cancelled in the setup dialog, or failed: no document, no list.
  qf::ScopeExit dropList([this, makesList] {
    if (makesList && !DocumentOpen()) toc_.reset();
  });
  TkqCustomDocumentEngine::BeginDoc();
}

void TkqCustomPlainsheetEngine::EndDoc() {
  // The writer may still read the list while the document ends.
  qf::ScopeExit dropList([this] {
    if (!DocumentOpen()) toc_.reset();
  });
  TkqCustomDocumentEngine::EndDoc();
}

bool TkqCustomPlainsheetEngine::MayAddTOCItem(int ParentIndex) const {
  return DocumentOpen() && toc_ && ParentIndex >= -1 && ParentIndex < static_cast<int>(toc_->size());
}

int TkqCustomPlainsheetEngine::AddTOCItem(const std::u16string& Title, int ParentIndex, double Top, int PageNo) {
  if (!MayAddTOCItem(ParentIndex) || PageNo < 1 || PageNo > PageCount()) return -1;
  auto item = std::make_unique<TkqTOCItem>();
  item->Title = Title;
  item->ParentIndex = ParentIndex;
  item->Top = Top;
  item->PageNo = PageNo;
  toc_->push_back(std::move(item));
  return static_cast<int>(toc_->size()) - 1;
}

int TkqCustomPlainsheetEngine::AddTOCLinkItem(const std::u16string& Title, int ParentIndex, const std::string& Link) {
  if (!MayAddTOCItem(ParentIndex)) return -1;
  auto item = std::make_unique<TkqTOCItem>();
  item->Title = Title;
  item->ParentIndex = ParentIndex;
  item->Link = Link;
  toc_->push_back(std::move(item));
  return static_cast<int>(toc_->size()) - 1;
}

// --- Link scanner

namespace {

constexpr std::size_t npos = std::string_view::npos;

template <class Char>
bool IsLetter(Char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <class Char>
bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

// What a mail address's name is made of.
template <class Char>
bool IsNameChar(Char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_';
}

// What an address runs over.
template <class Char>
bool IsLinkChar(Char c) {
  if (IsLetter(c) || IsDigit(c)) return true;
  switch (c) {
    case '%':
    case '&':
    case '+':
    case '-':
    case '.':
    case '/':
    case ':':
    case '=':
    case '?':
    case '@':
    case '_': return true;
    default: return false;
  }
}

// Where a path stops: characters no file name holds.
template <class Char>
bool EndsPath(Char c) {
  return c <= ' ' || c == '"' || c == '*' || c == '?' || c == '|';
}

template <class Char>
Char Lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Whether `token` stands at `at`, in any case.
template <class Char>
bool TokenAt(std::basic_string_view<Char> text, std::size_t at, std::string_view token) {
  if (text.size() - at < token.size()) return false;
  for (std::size_t k = 0; k < token.size(); ++k) {
    if (Lower(text[at + k]) != static_cast<Char>(token[k])) return false;
  }
  return true;
}

template <class Char>
std::size_t LinkRunEnd(std::basic_string_view<Char> text, std::size_t from) {
  while (from < text.size() && IsLinkChar(text[from])) ++from;
  return from;
}

// The last "." of text[from, end) that has a character after it in that
// stretch; npos when there is none.
template <class Char>
std::size_t LastInnerDot(std::basic_string_view<Char> text, std::size_t from, std::size_t end) {
  for (std::size_t d = end; d-- > from;) {
    if (d + 1 < end && text[d] == '.') return d;
  }
  return npos;
}

// One pass from pos: the first place where a web address begins, an "@"
// of a mail address stands or the ":\" of a path follows its drive letter
// gives the link. Each run of link characters after an "@" is read once,
// whatever number of "@"s it holds, so the pass stays linear.
template <class Char>
bool FindLink(std::basic_string_view<Char> text, std::size_t& pos, std::basic_string<Char>& link) {
  link.clear();
  const std::size_t n = text.size();
  std::size_t domainEnd = 0, lastDot = npos;  // of the last "@" whose domain was read
  for (std::size_t i = pos; i < n; ++i) {
    const Char c = text[i];
    std::size_t start = npos, end = npos;
    if (TokenAt(text, i, "http://") || TokenAt(text, i, "ftp://") || TokenAt(text, i, "www.")) {
      start = i;
    } else if (c == '@' && i > pos && IsNameChar(text[i - 1])) {
      // A mail address needs a name before the "@" and a "." between other
      // characters of its domain.
      if (i >= domainEnd) {
        domainEnd = LinkRunEnd(text, i + 1);
        lastDot = LastInnerDot(text, i + 1, domainEnd);
      }
      if (lastDot != npos && lastDot > i + 1) {
        start = i;
        while (start > pos && IsNameChar(text[start - 1])) --start;
      }
    } else if (c == ':' && i + 1 < n && text[i + 1] == '\\' && i > pos && IsLetter(text[i - 1]) &&
               (i < 2 || !(IsLetter(text[i - 2]) || IsDigit(text[i - 2])))) {
      // A drive letter at the start of a word; the path runs to the first
      // character no file name holds.
      start = i - 1;
      end = i + 1;
      while (end < n && !EndsPath(text[end])) ++end;
    }
    if (start == npos) continue;
    if (end == npos) end = LinkRunEnd(text, start);
    pos = start;
    link.assign(text.substr(start, end - start));
    return true;
  }
  return false;
}

}  // namespace

bool TkqCustomPlainsheetEngine::FindNextLink(std::string_view Text, std::size_t& Pos, std::string& Link) {
  return FindLink(Text, Pos, Link);
}

bool TkqCustomPlainsheetEngine::FindNextLink(std::u16string_view Text, std::size_t& Pos, std::u16string& Link) {
  return FindLink(Text, Pos, Link);
}
