// Page ranges and page deletion, with the update of the page count that the
// XMP metadata carries.
#include <algorithm>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"

// --- Page ranges

TkqPageNumbers TkqCustomPDFDocument::ParsePageRange(const std::string& range, int pageCount) {
  std::string text = range;
  if (text.empty()) text.append("1-").append(qf::IntToStr(pageCount));
  auto invalidRange = [](const std::string& what) { throw EInvalidPageError(qf::Format(SkqInvalidPageRange, {what})); };

  qf::TStringList items;
  items.SetCommaText(text);
  TkqPageNumbers pages;
  for (int i = 0; i < items.Count(); ++i) {
    const std::string item = items.Strings(i);
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      int page = 0;
      if (!qf::TryStrToInt(item, page)) invalidRange(text);
      if (page < 1 || page > pageCount) throw EInvalidPageError(qf::Format(SkqInvalidPageNumber, {page}));
      pages.push_back(page);
      continue;
    }
    std::string fromText = qf::Trim(std::string_view(item).substr(0, dash));
    std::string toText = qf::Trim(std::string_view(item).substr(dash + 1));
    if (fromText.empty()) fromText.push_back('1');
    if (toText.empty()) toText = qf::IntToStr(pageCount);
    int from = 0, to = 0;
    if (!qf::TryStrToInt(fromText, from) || !qf::TryStrToInt(toText, to)) invalidRange(text);
    if (from < 1 || from > to || to > pageCount) invalidRange(item);
    for (int page = from; page <= to; ++page) pages.push_back(page);
  }
  return pages;
}

// --- Deletion

void TkqCustomPDFDocument::DeletePages(const std::string& pageRange) {
  // Numbers refer to the pages as numbered before the call; a page listed
  // twice is deleted once.
  const TkqPageNumbers numbers = ParsePageRange(pageRange, PageCount());
  int deleted = 0;
  for (int number : numbers) {
    TkqPDFIndirectObject* page = Pages[number - 1];
    if (page == nullptr) continue;
    page->RefCount = 1;
    ReleaseReferences(page);
    Pages.Put(number - 1, nullptr);
    ++deleted;
  }
  Pages.Pack();
  UpdateXMPPageCount();
  StatusMessage(qf::Format(SkqPagesDeleted, {deleted}));
}

void TkqCustomPDFDocument::ReleaseReferences(TkqPDFObject* obj) {
  // A reference takes one count off the object it names and goes no
  // further; an indirect object whose count reaches 0 gives up what it
  // references in turn, once.
  std::vector<TkqPDFObject*> pending{obj};
  std::set<const TkqPDFIndirectObject*> released;
  while (!pending.empty()) {
    TkqPDFObject* next = pending.back();
    pending.pop_back();
    if (next == nullptr) continue;
    switch (next->ObjectType()) {
      case otArray: {
        auto* array = static_cast<TkqPDFArrayObject*>(next);
        for (int i = 0; i < array->GetCount(); ++i) pending.push_back(array->GetItem(i));
        break;
      }
      case otDict: {
        auto* dict = static_cast<TkqPDFDictObject*>(next);
        for (int i = 0; i < dict->GetCount(); ++i) pending.push_back(dict->GetValue(i));
        break;
      }
      case otStream: pending.push_back(static_cast<TkqPDFStreamObject*>(next)->Dict()); break;
      case otIndirectReference:
        if (TkqPDFIndirectObject* stored = ObjectStore->Find(next)) stored->DecRefCount();
        break;
      case otIndirectObject: {
        auto* object = static_cast<TkqPDFIndirectObject*>(next);
        if (object->RefCount < 1) break;
        object->DecRefCount();
        if (object->RefCount == 0 && released.insert(object).second) pending.push_back(object->Obj());
        break;
      }
      default: break;
    }
  }
}

// --- XMP metadata

namespace {

// Replaces text[begin, end) by `value`.
void ReplaceSpan(std::string& text, std::size_t begin, std::size_t end, const std::string& value) {
  text.replace(begin, end - begin, value);
}

// The metadata text with the page count written into its first NPages
// (element <...NPages>n</...> or attribute ...NPages='n' / "n") and the
// packet's bytes='n' set to the text's length. Values without their closing
// delimiter are left as they are.
std::string WithPageCount(std::string text, int pageCount) {
  const std::size_t at = text.find("NPages");
  if (at == std::string::npos) return text;
  const std::size_t after = at + 6;
  if (after < text.size() && text[after] == '>') {
    const std::size_t close = text.find('<', after + 1);
    if (close != std::string::npos) ReplaceSpan(text, after + 1, close, qf::IntToStr(pageCount));
  } else if (after + 1 < text.size() && text[after] == '=') {
    const char quote = text[after + 1];
    if (quote == '\'' || quote == '"') {
      const std::size_t close = text.find(quote, after + 2);
      if (close != std::string::npos) ReplaceSpan(text, after + 2, close, qf::IntToStr(pageCount));
    }
  }
  const std::size_t bytes = text.find("bytes='");
  if (bytes != std::string::npos) {
    const std::size_t close = text.find('\'', bytes + 7);
    if (close != std::string::npos) {
      ReplaceSpan(text, bytes + 7, close, qf::IntToStr(static_cast<long long>(text.size())));
    }
  }
  return text;
}

bool HasImageFilter(const TkqDecodeFilters& filters) {
  return std::find(filters.begin(), filters.end(), ftDCTDecode) != filters.end() ||
         std::find(filters.begin(), filters.end(), ftCCITTFaxDecode) != filters.end();
}

}  // namespace

TkqPDFStreamObject* TkqCustomPDFDocument::MetadataStream() const {
  if (!Catalog || !Catalog->Metadata || !ObjectStore) return nullptr;
  return dynamic_cast<TkqPDFStreamObject*>(ObjectStore->Dereference(Catalog->Metadata.get()));
}

std::string TkqCustomPDFDocument::GetMetadataText() const {
  const TkqPDFStreamObject* stream = MetadataStream();
  if (stream == nullptr) return {};
  // Image filters would hand back their data still encoded: that is no text.
  if (HasImageFilter(
          GetDecodeFilters(ObjectStore->Dereference(stream->Dict()->GetValueByName("/Filter")), ObjectStore.get()))) {
    return {};
  }
  std::unique_ptr<qf::TMemoryStream> data = DecodeStream(*stream, ObjectStore.get(), kqMaxTextStreamSize);
  return std::string(reinterpret_cast<const char*>(data->Memory()), static_cast<std::size_t>(data->Size()));
}

void TkqCustomPDFDocument::UpdateXMPPageCount() {
  // The page count in the metadata is a courtesy to other readers: metadata
  // this cannot decode or update stays as it is, and the caller's work (a
  // deletion already done) stands. Data that does not decode is told the
  // first time: the refusal stays with the stream for the next deletion.
  TkqPDFStreamObject* stream = nullptr;
  bool refusedBefore = false;
  try {
    stream = MetadataStream();
    if (stream == nullptr) return;
    refusedBefore = stream->DecodeRefusal() != nullptr;
    const std::string text = GetMetadataText();
    const std::string updated = WithPageCount(text, PageCount());
    if (updated == text) return;

    auto data = std::make_unique<qf::TMemoryStream>();
    data->Write(updated.data(), static_cast<std::int64_t>(updated.size()));
    data->SetPosition(0);
    // Written as plain text: whatever filters it had no longer apply.
    TkqPDFDictObject* dict = stream->Dict();
    while (dict->IndexOf("/Filter") >= 0) dict->DeleteKey("/Filter");
    while (dict->IndexOf("/DecodeParms") >= 0) dict->DeleteKey("/DecodeParms");
    dict->SetInteger("/Length", static_cast<std::int32_t>(updated.size()));
    stream->SetData(std::move(data));
  } catch (const std::exception& e) {
    if (stream != nullptr && !refusedBefore) Warning("Metadata" + ObjectNumberText(stream) + ": " + e.what());
  }
}
