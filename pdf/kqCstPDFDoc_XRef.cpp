// Reading a file's structure: the header, the last "startxref", and the
// chain of cross-reference sections (classic tables, cross-reference streams
// and hybrid files) into the document's entry lists and trailer.
#include <algorithm>
#include <cctype>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqFilterStreams.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFStreamReader.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

namespace {

[[noreturn]] void FileCorrupted() { throw EPDFFileCorruptedError(SkqFileCorrupted); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Producers write section offsets that land on the line end (or a comment)
// just before "xref" or "N G obj"; every common reader looks past it, so the
// tests of what stands at an offset start at the first byte that is not PDF
// white space or a comment. An offset outside the data is left as it is.
std::int64_t PastWhiteSpace(qf::TMemoryStream& file, std::int64_t offset) {
  if (offset < 0 || offset >= file.Size()) return offset;
  const auto* data = reinterpret_cast<const char*>(file.Memory());
  const std::int64_t size = file.Size();
  std::int64_t at = offset;
  while (at < size) {
    const char c = data[at];
    if (c == '%') {
      while (at < size && data[at] != '\r' && data[at] != '\n') ++at;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0') {
      ++at;
    } else {
      break;
    }
  }
  return at < size ? at : offset;
}

// An integer value of a dictionary entry (32 or 64 bits), or `fallback`.
std::int64_t IntegerValue(const TkqPDFObject* obj, std::int64_t fallback) {
  if (obj == nullptr) return fallback;
  if (obj->IsInteger()) return static_cast<const TkqPDFIntegerObject*>(obj)->Value;
  if (obj->IsInt64()) return static_cast<const TkqPDFInt64Object*>(obj)->Value;
  return fallback;
}

// A classic entry's number field ("0000012345", " 00000"): the runtime's
// integer reading, whose conversion error passes on.
std::int64_t EntryNumber(std::string_view text) { return qf::StrToInt64(text); }

// One unsigned big-endian field of `width` bytes.
std::int64_t ReadField(const std::uint8_t* data, int width) {
  std::int64_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 8 | data[i];
  return value;
}

}  // namespace

void TkqCustomPDFDocument::ReadHeaderAndXref(qf::TStream& stream) {
  // The reader works on the whole file in memory: one read of the file, and
  // the lexer's scans run over plain bytes.
  if (&stream != fileData_.get()) {
    fileData_ = std::make_unique<qf::TMemoryStream>();
    fileData_->LoadFromStream(stream);
  }
  heldID_.reset();
  visitedSections_.clear();
  highestObjectNumber_ = -1;
  sizeFromTrailer_ = 0;
  // A file that fails here leaves no reader behind.
  qf::ScopeFail dropReader([this] { Reader.reset(); });
  Reader = std::make_unique<TkqPDFStreamReader>(DocNumber, fileData_.get());
  PDFVersion = Reader->ReadHeader();
  const std::int64_t startxref = PastWhiteSpace(*fileData_, Reader->FindStartXRef());
  if (StartsWithXRef(startxref)) {
    ReadXRefTables(startxref);
  } else if (startxref >= 0 && startxref < fileData_->Size() &&
             IsDigit(static_cast<char>(fileData_->Memory()[startxref]))) {
    ReadXRefStreams(startxref);
  } else {
    FileCorrupted();
  }
  // Without /Root in any trailer there is no document to read.
  if (Trailer->RootObjectNumber < 0) FileCorrupted();

  if (Trailer->Encrypt && !Trailer->Encrypt->IsNull()) Trailer->Encrypt = ResolveEncryptDict(*Trailer->Encrypt);
  // An /Encrypt reference to an object that is not there is a null: the
  // file is not encrypted.
  isEncrypted_ = Trailer->Encrypt && !Trailer->Encrypt->IsNull();
  if (isEncrypted_) CheckEncryptionSupported();
  isLoaded_ = true;
}

bool TkqCustomPDFDocument::StartsWithXRef(std::int64_t offset) {
  if (offset < 0 || offset >= fileData_->Size()) return false;
  const auto* data = reinterpret_cast<const char*>(fileData_->Memory()) + offset;
  const std::int64_t available = std::min<std::int64_t>(5, fileData_->Size() - offset);
  std::string_view head(data, static_cast<std::size_t>(available));
  if (head.substr(0, 4) == "xref") return true;
  return qf::Trim(head) == "xref";
}

void TkqCustomPDFDocument::ReadXRefTables(std::int64_t offset) {
  ReadXRefSection(offset);
  FinishXRefChain();
}

void TkqCustomPDFDocument::ReadXRefStreams(std::int64_t offset) {
  StatusMessage(SkqReadingXRefStreamTable);
  ReadXRefStream(offset);
  FinishXRefChain();
}

void TkqCustomPDFDocument::FinishXRefChain() {
  // The object streams are unpacked once the security handler is ready
  // (ReadDocument), so that encrypted files with object streams open.
  if (heldID_) {
    if (heldID_->IsArray()) {
      Trailer->ID = std::move(heldID_);
    } else if (auto id = ResolveArray(heldID_.get(), false)) {
      Trailer->ID = id->Clone();
    }
    heldID_.reset();
  }
  // New objects get numbers above every number either list or /Size knows.
  std::int32_t last = std::max(highestObjectNumber_, sizeFromTrailer_ - 1);
  ObjectStore->LastObjectNumber = std::max<std::int32_t>(last, 0);
}

void TkqCustomPDFDocument::TakeTrailerValues(const TkqPDFDictObject& trailer) {
  if (Trailer->RootObjectNumber < 0) {
    if (const auto* root = dynamic_cast<const TkqPDFIndirectReference*>(trailer.GetValueByName("/Root"))) {
      Trailer->RootObjectNumber = root->ObjectNumber;
      Trailer->RootGeneration = root->Generation;
    }
  }
  if (!heldID_) {
    if (const TkqPDFObject* id = trailer.GetValueByName("/ID")) heldID_ = id->Clone();
  }
  if (!Trailer->Encrypt) {
    if (const TkqPDFObject* encrypt = trailer.GetValueByName("/Encrypt")) Trailer->Encrypt = encrypt->Clone();
  }
  if (!Trailer->Info) {
    if (const TkqPDFObject* info = trailer.GetValueByName("/Info")) Trailer->Info = info->Clone();
  }
  std::int64_t size = IntegerValue(trailer.GetValueByName("/Size"), 0);
  sizeFromTrailer_ = std::max<std::int32_t>(
      sizeFromTrailer_, static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, kqMaxObjectNumber + 1)));
}

bool TkqCustomPDFDocument::BeginSection(std::int64_t offset) {
  // A /Prev that leads back to a section already read, or a chain longer than
  // any real file has, ends the chain.
  if (static_cast<int>(visitedSections_.size()) >= kqMaxXRefSections) return false;
  return visitedSections_.insert(offset).second;
}

void TkqCustomPDFDocument::ReadOlderSection(std::int64_t offset, bool streamOnly) {
  offset = PastWhiteSpace(*fileData_, offset);
  if (streamOnly) {
    ReadXRefStream(offset);
  } else if (StartsWithXRef(offset)) {
    ReadXRefSection(offset);
  } else if (offset >= 0 && offset < fileData_->Size() && IsDigit(static_cast<char>(fileData_->Memory()[offset]))) {
    ReadXRefStream(offset);
  }
}

void TkqCustomPDFDocument::ReadXRefSection(std::int64_t offset) {
  if (!BeginSection(offset)) return;
  StatusMessage(SkqReadingXRefTable);

  Reader->SetPosition(offset);
  {
    std::unique_ptr<TkqPDFDictObject> trailer = Reader->ReadTrailer();
    TakeTrailerValues(*trailer);
    // Older sections are stored first, so that the newest entry of a number wins.
    if (const TkqPDFObject* prev = trailer->GetValueByName("/Prev")) {
      std::int64_t prevOffset = IntegerValue(prev, -1);
      if (prevOffset >= 0) ReadOlderSection(prevOffset, false);
      std::int64_t xrefStm = IntegerValue(trailer->GetValueByName("/XRefStm"), -1);
      if (xrefStm >= 0) ReadOlderSection(xrefStm, true);
    }
  }

  // The table itself: subsections of 20-byte entries up to "trailer".
  Reader->SetPosition(offset);
  auto skipToDigit = [&] {
    while (!IsDigit(Reader->PeekChar())) {
      if (Reader->Position() >= fileData_->Size()) FileCorrupted();
      Reader->ReadChar();
    }
  };
  skipToDigit();
  while (true) {
    std::int64_t first = qf::StrToInt64(Reader->ReadToken());
    std::int64_t count = qf::StrToInt64(Reader->ReadToken());
    if (first < 0 || count < 0) FileCorrupted();
    if (count == 0) break;
    skipToDigit();
    for (std::int64_t i = 0; i < count; ++i) {
      std::string entry = Reader->TkqRandomAccessFilter::ReadString(20);
      if (entry.size() < 18) FileCorrupted();
      const std::int64_t number = first + i;
      const std::int64_t entryOffset = EntryNumber(std::string_view(entry).substr(0, 10));
      const std::int64_t generation = EntryNumber(std::string_view(entry).substr(10, 6));
      const char type = entry[17];
      // A free entry never removes an older in-use one; numbers beyond what
      // a PDF can hold are ignored.
      if (type == 'f' || number > kqMaxObjectNumber) continue;
      if (entryOffset < 0 || entryOffset > INT32_MAX || generation < 0 || generation > 65535) FileCorrupted();
      XRefList.insert_or_assign(static_cast<std::int32_t>(number),
                                TkqXRefItem(static_cast<std::int32_t>(entryOffset), static_cast<std::int32_t>(number),
                                            type, static_cast<std::int32_t>(generation)));
      highestObjectNumber_ = std::max(highestObjectNumber_, static_cast<std::int32_t>(number));
    }
    Reader->SkipWhiteSpace();
    if (Reader->PeekString(7) == "trailer") break;
  }
}

void TkqCustomPDFDocument::ReadXRefStream(std::int64_t offset) {
  if (!BeginSection(offset)) return;
  if (offset < 0 || offset >= fileData_->Size()) FileCorrupted();
  Reader->SetPosition(offset);
  std::unique_ptr<TkqPDFIndirectObject> object = ReadIndirectObject();
  auto* stream = object ? dynamic_cast<TkqPDFStreamObject*>(object->Obj()) : nullptr;
  if (stream == nullptr) FileCorrupted();
  const TkqPDFDictObject& dict = *stream->Dict();

  // The entries are decoded as they are read: the filters (references
  // followed through the store), then the PNG predictor rows of
  // /DecodeParms. No more is decoded than the entries need, however far the
  // data would inflate.
  TkqDecodeFilters filters;
  if (TkqPDFObject* filterObject = ObjectStore->Dereference(dict.GetValueByName("/Filter"))) {
    filters = GetDecodeFilters(filterObject, ObjectStore.get());
    // Data that names an image filter is read as it is.
    if (std::find(filters.begin(), filters.end(), ftDCTDecode) != filters.end()) filters.clear();
  }
  std::unique_ptr<TkqDecodedStream> decoded = OpenDecodedStream(*stream->Data(), filters, {}, kqMaxDecodedStreamSize);
  std::unique_ptr<TkqDecodingStream> predicted;
  if (!filters.empty()) {
    if (const TkqPDFDictObject* parms = DecodeParmsFor(dict, filters, ftFlateDecode)) {
      std::int64_t columns = IntegerValue(ObjectStore->Dereference(parms->GetValueByName("/Columns")), 1);
      if (columns < 1 || columns > 65536) FileCorrupted();
      predicted = OpenPNGPredictorStream(*decoded, columns, 1, kqMaxDecodedStreamSize);
    }
  }
  qf::TStream& entries = predicted ? static_cast<qf::TStream&>(*predicted) : *decoded;

  TakeTrailerValues(dict);
  std::int64_t prev = IntegerValue(dict.GetValueByName("/Prev"), -1);
  if (prev >= 0) ReadOlderSection(prev, true);

  // Field widths: 0 to 4 bytes; the second field (an offset) may have up to
  // 8 bytes, but its value must fit 32 bits.
  const auto* w = dynamic_cast<const TkqPDFArrayObject*>(dict.GetValueByName("/W"));
  if (w == nullptr || w->GetCount() < 3) FileCorrupted();
  int widths[3];
  for (int i = 0; i < 3; ++i) {
    std::int64_t width = IntegerValue(w->GetItem(i), -1);
    if (width < 0 || width > (i == 1 ? 8 : 4)) FileCorrupted();
    widths[i] = static_cast<int>(width);
  }
  const int entrySize = widths[0] + widths[1] + widths[2];
  if (entrySize == 0) FileCorrupted();

  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  if (const auto* index = dynamic_cast<const TkqPDFArrayObject*>(dict.GetValueByName("/Index"))) {
    for (int i = 0; i + 1 < index->GetCount(); i += 2) {  // a dangling item is ignored
      ranges.emplace_back(IntegerValue(index->GetItem(i), -1), IntegerValue(index->GetItem(i + 1), -1));
    }
  } else {
    ranges.emplace_back(0, IntegerValue(dict.GetValueByName("/Size"), 0));
  }

  std::uint8_t entry[16];
  for (const auto& [first, count] : ranges) {
    if (first < 0 || count < 0) FileCorrupted();
    if (count == 0) break;
    for (std::int64_t i = 0; i < count; ++i) {
      // The entries end where the data ends.
      if (entries.Read(entry, entrySize) < entrySize) return;
      // Without a type field every entry is an object at an offset (type 1).
      const std::int64_t type = widths[0] == 0 ? 1 : ReadField(entry, widths[0]);
      const std::int64_t field2 = ReadField(entry + widths[0], widths[1]);
      const std::int64_t field3 = ReadField(entry + widths[0] + widths[1], widths[2]);
      const std::int64_t number = first + i;
      if (number > kqMaxObjectNumber) continue;
      if (field2 > INT32_MAX || field3 > INT32_MAX) FileCorrupted();
      XRefStmList.insert_or_assign(static_cast<std::int32_t>(number),
                                   TkqXRefStmItem(static_cast<std::int32_t>(type), static_cast<std::int32_t>(field3),
                                                  static_cast<std::int32_t>(field2)));
      highestObjectNumber_ = std::max(highestObjectNumber_, static_cast<std::int32_t>(number));
    }
  }
}

const TkqPDFDictObject* TkqCustomPDFDocument::DecodeParmsFor(const TkqPDFDictObject& dict,
                                                             const TkqDecodeFilters& filters,
                                                             TkqDecodeFilter filter) const {
  TkqPDFObject* parms = ObjectStore->Dereference(dict.GetValueByName("/DecodeParms"));
  if (parms == nullptr) return nullptr;
  if (parms->IsDict()) return static_cast<TkqPDFDictObject*>(parms);
  // With a list of filters the parameters are a list too, one per filter.
  if (const auto* list = dynamic_cast<const TkqPDFArrayObject*>(parms)) {
    auto at = std::find(filters.begin(), filters.end(), filter);
    if (at == filters.end()) return nullptr;
    return dynamic_cast<const TkqPDFDictObject*>(
        ObjectStore->Dereference(list->GetItem(static_cast<int>(at - filters.begin()))));
  }
  return nullptr;
}

std::unique_ptr<TkqPDFObject> TkqCustomPDFDocument::ResolveEncryptDict(const TkqPDFObject& encrypt) {
  // A copy in which every reference is replaced by what it names, with the
  // nesting and hop limits that keep a damaged file from looping.
  std::function<std::unique_ptr<TkqPDFObject>(const TkqPDFObject*, int)> resolve =
      [&](const TkqPDFObject* obj, int depth) -> std::unique_ptr<TkqPDFObject> {
    if (depth > kqMaxObjectNesting) FileCorrupted();
    for (int hops = 0; obj != nullptr && obj->IsIndirectReference(); ++hops) {
      if (hops >= kqMaxReferenceHops) return std::make_unique<TkqPDFNullObject>();
      const auto* ref = static_cast<const TkqPDFIndirectReference*>(obj);
      std::unique_ptr<TkqPDFIndirectObject> unstored;
      TkqPDFIndirectObject* target = LoadObject(ref->ObjectNumber, ref->Generation, false, &unstored);
      if (target == nullptr) return std::make_unique<TkqPDFNullObject>();
      if (unstored) {
        // Keep the read object alive while its value is copied.
        auto copy = resolve(unstored->Obj(), depth + 1);
        return copy;
      }
      obj = target->Obj();
    }
    if (obj == nullptr) return std::make_unique<TkqPDFNullObject>();
    if (const auto* array = dynamic_cast<const TkqPDFArrayObject*>(obj)) {
      auto copy = std::make_unique<TkqPDFArrayObject>();
      for (int i = 0; i < array->GetCount(); ++i) copy->Add(resolve(array->GetItem(i), depth + 1));
      return copy;
    }
    if (const auto* dict = dynamic_cast<const TkqPDFDictObject*>(obj)) {
      auto copy = std::make_unique<TkqPDFDictObject>();
      for (int i = 0; i < dict->GetCount(); ++i)
        copy->AddObject(dict->GetKey(i)->Value, resolve(dict->GetValue(i), depth + 1));
      return copy;
    }
    return obj->Clone();
  };
  return resolve(&encrypt, 0);
}
