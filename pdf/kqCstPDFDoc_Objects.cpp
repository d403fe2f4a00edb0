// Object loading: where an object is in the file, reading one indirect
// object with its stream data, the walk that reads everything reachable into
// the store, the typed lookups, and the unpacking of object streams.
#include <algorithm>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqFilterStreams.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFStreamReader.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

[[noreturn]] void UnexpectedObject() { throw kqCstPDFDoc::EUnexpectedObjectError(SkqUnexpectedObject); }

bool HasType(const TkqPDFDictObject* dict, std::string_view type) {
  const auto* name = dict ? dynamic_cast<const TkqPDFNameObject*>(dict->GetValueByName("/Type")) : nullptr;
  return name != nullptr && name->Value == type;
}

std::int64_t IntegerOf(const TkqPDFObject* obj, std::int64_t fallback) {
  if (obj == nullptr) return fallback;
  if (obj->IsInteger()) return static_cast<const TkqPDFIntegerObject*>(obj)->Value;
  if (obj->IsInt64()) return static_cast<const TkqPDFInt64Object*>(obj)->Value;
  return fallback;
}

// The references the document's walk (WalkObject) meets in `obj`, in its
// order, within the same nesting limit: those of the arrays and
// dictionaries inside it. A named /Dest or /D holds none.
void ReferencesWalked(const TkqPDFObject* obj, int depth, std::vector<std::pair<std::int32_t, std::uint16_t>>& out) {
  if (obj == nullptr || depth > kqMaxObjectNesting) return;
  switch (obj->ObjectType()) {
    case otIndirectReference: {
      const auto* ref = static_cast<const TkqPDFIndirectReference*>(obj);
      out.emplace_back(ref->ObjectNumber, ref->Generation);
      break;
    }
    case otArray: {
      const auto* array = static_cast<const TkqPDFArrayObject*>(obj);
      for (int i = 0; i < array->GetCount(); ++i) ReferencesWalked(array->GetItem(i), depth + 1, out);
      break;
    }
    case otDict: {
      const auto* dict = static_cast<const TkqPDFDictObject*>(obj);
      for (int i = 0; i < dict->GetCount(); ++i) ReferencesWalked(dict->GetValue(i), depth + 1, out);
      break;
    }
    default: break;
  }
}

// The content of a string without its delimiters, or a name without its
// slash: the key of a named destination.
bool DestinationName(const TkqPDFObject* obj, std::string& name) {
  if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(obj)) {
    name = s->GetContent();
    return true;
  }
  if (const auto* n = dynamic_cast<const TkqPDFNameObject*>(obj)) {
    name = std::string(n->GetBareName());
    return true;
  }
  return false;
}

}  // namespace

// --- Where objects are

std::int64_t TkqCustomPDFDocument::GetObjectOffset(std::int32_t objectNumber) const {
  if (auto it = XRefList.find(objectNumber); it != XRefList.end() && it->second.Offset != 0) {
    return it->second.Offset;
  }
  if (auto it = XRefStmList.find(objectNumber); it != XRefStmList.end() && it->second.EntryType == 1) {
    return it->second.Field2;
  }
  return 0;
}

std::unique_ptr<TkqPDFIndirectObject> TkqCustomPDFDocument::ReadIndirectObject() {
  if (Reader->Position() == 0) return nullptr;
  std::unique_ptr<TkqPDFObject> parsed = Reader->ReadObject();
  if (!parsed || !parsed->IsIndirectObject()) return nullptr;
  std::unique_ptr<TkqPDFIndirectObject> object(static_cast<TkqPDFIndirectObject*>(parsed.release()));

  auto* stream = dynamic_cast<TkqPDFStreamObject*>(object->Obj());
  if (stream == nullptr) return object;

  // The data follows the dictionary; its length may be an object of its own,
  // which is loaded first (reading it moves the reader).
  const std::int64_t dataPosition = Reader->Position();
  std::int64_t length = 0;
  TkqPDFObject* lengthValue = stream->Dict()->GetValueByName("/Length");
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(lengthValue)) {
    // A length that is itself a stream would start a chain of such reads:
    // inside one, a further indirect length is not followed.
    if (!readingLength_ && !ObjectStore->Find(ref)) {
      readingLength_ = true;
      qf::ScopeExit done([this] { readingLength_ = false; });
      TkqPDFIndirectObject* loaded = LoadObject(ref->ObjectNumber, ref->Generation, true, nullptr);
      if (loaded != nullptr) loaded->IncRefCount();
    }
    length = IntegerOf(ObjectStore->Dereference(lengthValue), 0);
  } else {
    length = IntegerOf(lengthValue, 0);
  }

  Reader->SetPosition(dataPosition);
  try {
    stream->SetData(Reader->ReadStreamData(length, object->ObjectNumber, object->Generation));
  } catch (const qf::Exception&) {
    // A wrong /Length: try /Length1 when the dictionary has it, else keep the
    // stream without data.
    const TkqPDFObject* length1 = stream->Dict()->GetValueByName("/Length1");
    if (length1 == nullptr || !length1->IsInteger()) return object;
    Reader->SetPosition(dataPosition);
    stream->SetData(Reader->ReadStreamData(IntegerOf(length1, 0), object->ObjectNumber, object->Generation));
  }
  return object;
}

TkqPDFIndirectObject* TkqCustomPDFDocument::LoadObject(std::int32_t objectNumber, std::uint16_t generation,
                                                       bool addToStore,
                                                       std::unique_ptr<TkqPDFIndirectObject>* unstored) {
  if (objectNumber <= 0 || objectNumber > kqMaxObjectNumber) return nullptr;
  if (int index = ObjectStore->IndexOf(DocNumber, objectNumber, generation); index >= 0) {
    return ObjectStore->GetObject(index);
  }
  // After loading the file is closed: what is not stored is missing.
  if (!Reader) return nullptr;
  const std::int64_t offset = GetObjectOffset(objectNumber);
  if (offset <= 0 || offset >= fileData_->Size()) return nullptr;

  const std::int64_t saved = Reader->Position();
  Reader->SetPosition(offset);
  std::unique_ptr<TkqPDFIndirectObject> object;
  try {
    object = ReadIndirectObject();
  } catch (qf::Exception& e) {
    AddErrorPlace(e, "object " + std::to_string(objectNumber), offset);
    throw;
  }
  Reader->SetPosition(saved);
  // An offset that leads to another object counts as missing.
  if (!object || object->ObjectNumber != objectNumber || object->Generation != generation) return nullptr;

  if (!addToStore) {
    *unstored = std::move(object);
    return unstored->get();
  }
  return ObjectStore->Add(std::move(object));
}

std::string TkqCustomPDFDocument::ObjectNumberText(const TkqPDFObject* object) const {
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(object)) {
    return " object " + std::to_string(ref->ObjectNumber);
  }
  // Only a failure asks, so a walk of the store is cheap enough; a packed
  // object cannot be the value in hand.
  for (int i = 0; object != nullptr && ObjectStore && i < ObjectStore->Count(); ++i) {
    const TkqPDFIndirectObject* stored = ObjectStore->GetObject(i);
    if (!stored->IsPacked() && stored->Obj() == object) return " object " + std::to_string(stored->ObjectNumber);
  }
  return "";
}

void TkqCustomPDFDocument::AddErrorPlace(qf::Exception& error, const std::string& what, std::int64_t offset) {
  // The innermost place tells: an object read inside another names itself.
  if (error.Message().find(" at offset ") != std::string::npos) return;
  error.SetMessage(error.Message() + " (" + what + " at offset " + std::to_string(offset) + ")");
}

// --- The reference walk

void TkqCustomPDFDocument::LoadReference(const TkqPDFIndirectReference& ref) {
  if (ref.ObjectNumber <= 0) {
    Warning(qf::Format(SkqInvalidObjectNumberInPDF, {ref.ObjectNumber}));
    return;
  }
  if (TkqPDFIndirectObject* stored = ObjectStore->Find(&ref)) {
    stored->IncRefCount();
    return;
  }
  // A reference to an object that cannot be found is a null: nothing to load.
  // The object is stored before its references are walked, so that a
  // reference back to it finds it instead of reading it again.
  if (TkqPDFIndirectObject* loaded = LoadObject(ref.ObjectNumber, ref.Generation, true, nullptr)) {
    loaded->IncRefCount();
    walkQueue_.push_back(loaded->Obj());
  }
}

void TkqCustomPDFDocument::LoadObjectReferences(TkqPDFObject* obj) {
  // An explicit work list instead of recursion through references: a long
  // chain of objects (outline siblings, page parents) cannot exhaust the
  // stack. Loading an object queues its value; the loop ends when this
  // call's part of the queue is done.
  const std::size_t base = walkQueue_.size();
  walkQueue_.push_back(obj);
  while (walkQueue_.size() > base) {
    TkqPDFObject* next = walkQueue_.back();
    walkQueue_.pop_back();
    WalkObject(next, 0);
  }
}

void TkqCustomPDFDocument::WalkObject(TkqPDFObject* obj, int depth) {
  if (obj == nullptr || depth > kqMaxObjectNesting) return;
  switch (obj->ObjectType()) {
    case otArray: {
      auto* array = static_cast<TkqPDFArrayObject*>(obj);
      for (int i = 0; i < array->GetCount(); ++i) {
        TkqPDFObject* item = array->GetItem(i);
        if (item->IsStream()) {
          Warning(SkqStreamInsideArray);
        } else if (item->IsArray() || item->IsDict() || item->IsIndirectReference()) {
          WalkObject(item, depth + 1);
        }
      }
      break;
    }
    case otDict: {
      auto* dict = static_cast<TkqPDFDictObject*>(obj);
      for (int i = 0; i < dict->GetCount(); ++i) {
        const std::string& key = dict->GetKey(i)->Value;
        TkqPDFObject* value = dict->GetValue(i);
        std::string name;
        if ((key == "/Dest" || key == "/D") && DestinationName(value, name)) {
          // A named destination is replaced by the destination itself.
          if (auto destination = FindDestination(name)) dict->SetValueAt(i, std::move(destination));
        } else if (value->IsArray() || value->IsDict() || value->IsIndirectReference()) {
          WalkObject(value, depth + 1);
        }
      }
      break;
    }
    case otStream: {
      auto* stream = static_cast<TkqPDFStreamObject*>(obj);
      if (!HasType(stream->Dict(), "/XRef")) WalkObject(stream->Dict(), depth + 1);
      break;
    }
    case otIndirectReference: LoadReference(*static_cast<TkqPDFIndirectReference*>(obj)); break;
    case otIndirectObject: WalkObject(static_cast<TkqPDFIndirectObject*>(obj)->Obj(), depth + 1); break;
    default: break;
  }
}

// --- Typed lookups

namespace {

// The result of a typed lookup: borrowed when it lives in the store (or was
// given), owned when it was read just for the caller.
template <class T>
TkqMaybeOwned<T> Hand(TkqPDFObject* value, std::unique_ptr<TkqPDFIndirectObject>& holder) {
  if (!holder) return TkqMaybeOwned<T>::Borrowed(static_cast<T*>(value));
  std::unique_ptr<TkqPDFObject> taken = holder->SetObj(nullptr);
  return TkqMaybeOwned<T>::Owned(std::unique_ptr<T>(static_cast<T*>(taken.release())));
}

}  // namespace

TkqPDFObject* TkqCustomPDFDocument::FollowForLookup(TkqPDFObject* obj, bool addToStore,
                                                    std::unique_ptr<TkqPDFIndirectObject>& holder, bool leavePacked) {
  for (int hops = 0; obj != nullptr && obj->IsIndirectReference(); ++hops) {
    if (hops >= kqMaxReferenceHops) return nullptr;
    const auto* ref = static_cast<const TkqPDFIndirectReference*>(obj);
    if (TkqPDFIndirectObject* stored = ObjectStore->Find(ref)) {
      if (leavePacked && stored->IsPacked()) {
        // A copy shares the packed text; reading it leaves the stored one
        // as it is.
        holder = stored->Clone();
        obj = holder->Obj();
      } else {
        obj = stored->Obj();
        holder.reset();  // what it kept led here and is done with
      }
      continue;
    }
    // The reference may live in the object the holder keeps: take its numbers
    // before the holder takes the next one.
    const std::int32_t number = ref->ObjectNumber;
    const std::uint16_t generation = ref->Generation;
    std::unique_ptr<TkqPDFIndirectObject> next;
    TkqPDFIndirectObject* loaded = LoadObject(number, generation, addToStore, &next);
    if (loaded == nullptr) return nullptr;
    loaded->IncRefCount();
    holder = std::move(next);
    obj = loaded->Obj();
  }
  return obj;
}

TkqMaybeOwned<TkqPDFArrayObject> TkqCustomPDFDocument::ResolveArray(TkqPDFObject* obj, bool addToStore) {
  std::unique_ptr<TkqPDFIndirectObject> holder;
  TkqPDFObject* value = FollowForLookup(obj, addToStore, holder);
  // A null, given or reached, is an absent value.
  if (value == nullptr || value->IsNull()) return {};
  if (!value->IsArray()) UnexpectedObject();
  return Hand<TkqPDFArrayObject>(value, holder);
}

TkqMaybeOwned<TkqPDFDictObject> TkqCustomPDFDocument::ResolveDict(TkqPDFObject* obj, bool addToStore) {
  std::unique_ptr<TkqPDFIndirectObject> holder;
  TkqPDFObject* value = FollowForLookup(obj, addToStore, holder);
  // A null, given or reached, is an absent value.
  if (value == nullptr || value->IsNull()) return {};
  if (!value->IsDict()) UnexpectedObject();
  return Hand<TkqPDFDictObject>(value, holder);
}

std::unique_ptr<TkqPDFObject> TkqCustomPDFDocument::LoadReferencedObject(const TkqPDFIndirectReference& ref) {
  std::unique_ptr<TkqPDFIndirectReference> hop;  // the next reference, copied out of the object it was in
  const TkqPDFIndirectReference* current = &ref;
  for (int hops = 0; hops < kqMaxReferenceHops; ++hops) {
    std::unique_ptr<TkqPDFIndirectObject> holder;
    TkqPDFIndirectObject* target = ObjectStore->Find(current);
    if (target == nullptr) target = LoadObject(current->ObjectNumber, current->Generation, false, &holder);
    if (target == nullptr) return nullptr;
    target->IncRefCount();
    const TkqPDFObject* value = target->Obj();
    if (!value->IsIndirectReference()) return value->Clone();
    hop = static_cast<const TkqPDFIndirectReference*>(value)->Clone();
    current = hop.get();
  }
  return nullptr;
}

TkqMaybeOwned<TkqPDFStringObject> TkqCustomPDFDocument::ResolveString(TkqPDFObject* obj) {
  if (obj == nullptr) return {};
  if (obj->IsString()) return TkqMaybeOwned<TkqPDFStringObject>::Borrowed(static_cast<TkqPDFStringObject*>(obj));
  if (!obj->IsIndirectReference()) UnexpectedObject();
  std::unique_ptr<TkqPDFObject> value = LoadReferencedObject(*static_cast<TkqPDFIndirectReference*>(obj));
  if (!value || value->IsNull()) return {};
  if (!value->IsString()) UnexpectedObject();
  return TkqMaybeOwned<TkqPDFStringObject>::Owned(
      std::unique_ptr<TkqPDFStringObject>(static_cast<TkqPDFStringObject*>(value.release())));
}

TkqMaybeOwned<TkqPDFNameObject> TkqCustomPDFDocument::ResolveName(TkqPDFObject* obj) {
  if (obj == nullptr) return {};
  if (obj->IsName()) return TkqMaybeOwned<TkqPDFNameObject>::Borrowed(static_cast<TkqPDFNameObject*>(obj));
  if (!obj->IsIndirectReference()) UnexpectedObject();
  std::unique_ptr<TkqPDFObject> value = LoadReferencedObject(*static_cast<TkqPDFIndirectReference*>(obj));
  if (!value || value->IsNull()) return {};
  if (!value->IsName()) UnexpectedObject();
  return TkqMaybeOwned<TkqPDFNameObject>::Owned(
      std::unique_ptr<TkqPDFNameObject>(static_cast<TkqPDFNameObject*>(value.release())));
}

// --- Object streams

// The decoded data of the object streams whose members were read last, the
// newest first. The members of a few streams are mostly asked for together
// (a page and its resources, the nodes of a name tree and their
// destinations), so a few decoded streams serve them; the bytes kept are
// bounded, the newest stream being kept whatever its size.
struct TkqLastDecodedObjectStream {
  static constexpr std::size_t kMaxStreams = 256;
  static constexpr std::int64_t kMaxBytes = 4 << 20;

  struct Entry {
    const TkqPDFObjectSource* Stream;
    std::unique_ptr<qf::TMemoryStream> Data;
  };
  std::vector<Entry> Entries;

  // The data decoded for `stream`, nil when it is not kept.
  qf::TMemoryStream* Find(const TkqPDFObjectSource* stream) {
    auto it = std::find_if(Entries.begin(), Entries.end(), [stream](const Entry& e) { return e.Stream == stream; });
    if (it == Entries.end()) return nullptr;
    std::rotate(Entries.begin(), it, it + 1);
    return Entries.front().Data.get();
  }
  qf::TMemoryStream* Keep(const TkqPDFObjectSource* stream, std::unique_ptr<qf::TMemoryStream> data) {
    Entries.insert(Entries.begin(), Entry{stream, std::move(data)});
    std::int64_t bytes = Entries.front().Data->Size();
    std::size_t kept = 1;
    while (kept < Entries.size() && kept < kMaxStreams && bytes + Entries[kept].Data->Size() <= kMaxBytes) {
      bytes += Entries[kept].Data->Size();
      ++kept;
    }
    Entries.resize(kept);
    return Entries.front().Data.get();
  }
  void Forget(const TkqPDFObjectSource* stream) {
    std::erase_if(Entries, [stream](const Entry& e) { return e.Stream == stream; });
  }
};

namespace {

// An object stream whose members are packed: its data as read (decrypted,
// still compressed), decoded again when a member is unpacked. The last
// member to be unpacked frees it. A member reads back through a reader made
// as the one that first read it: over the decoded data in place, decrypting
// nothing (the data was decrypted as a whole).
//
// A stream decoded again and again (a file whose trees jump between many
// streams) keeps its decoded data from then on, so that no file costs more
// than a few decodes of each stream.
class PackedObjectStream final : public TkqPDFObjectSource {
 public:
  PackedObjectStream(std::int32_t docNumber, std::unique_ptr<qf::TMemoryStream> encoded, TkqDecodeFilters filters,
                     std::shared_ptr<TkqLastDecodedObjectStream> last)
      : docNumber_(docNumber), encoded_(std::move(encoded)), filters_(std::move(filters)), last_(std::move(last)) {}
  ~PackedObjectStream() override { last_->Forget(this); }
  PackedObjectStream(const PackedObjectStream&) = delete;
  PackedObjectStream& operator=(const PackedObjectStream&) = delete;

  // The decoded data, which stays valid until another stream is decoded.
  qf::TMemoryStream* Decoded() {
    if (kept_) return kept_.get();
    if (qf::TMemoryStream* recent = last_->Find(this)) return recent;
    std::unique_ptr<qf::TMemoryStream> decoded = DecodeStream(*encoded_, filters_, {}, kqMaxObjectStreamSize);
    // The decoder's room to spare is not kept.
    auto exact = std::make_unique<qf::TMemoryStream>();
    exact->LoadFromStream(*decoded);
    if (++decodes_ > kMaxDecodes) {
      kept_ = std::move(exact);
      return kept_.get();
    }
    return last_->Keep(this, std::move(exact));
  }

  std::unique_ptr<TkqPDFObject> ReadObjectAt(std::int64_t offset) override {
    TkqPDFStreamReader reader(docNumber_, Decoded());
    reader.SetPosition(offset);
    return reader.ReadObject();
  }

 private:
  static constexpr int kMaxDecodes = 16;

  std::int32_t docNumber_;
  std::unique_ptr<qf::TMemoryStream> encoded_;
  TkqDecodeFilters filters_;
  std::shared_ptr<TkqLastDecodedObjectStream> last_;
  int decodes_ = 0;
  std::unique_ptr<qf::TMemoryStream> kept_;  // once decoded too often
};

}  // namespace

void TkqCustomPDFDocument::ReadObjectStreams() {
  // First every member of every object stream is stored, then the members'
  // references are walked: a member that refers to a member of a stream not
  // unpacked yet then finds it stored.
  //
  // Members are stored packed, and packed again once walked: only the page
  // tree, the name trees and what a page draws are needed after loading, and
  // those are parsed again when asked for. The walk changes what it walks
  // only where it replaces a named destination, and none is known yet; so a
  // member reads back as it was.
  const bool keepPacked = Destinations.empty();
  auto lastDecoded = std::make_shared<TkqLastDecodedObjectStream>();
  std::set<std::int32_t> unpacked;
  std::vector<ObjectStreamMember> members;
  for (const auto& [number, item] : XRefStmList) {
    if (item.EntryType != 2) continue;
    const std::int32_t streamNumber = item.Field2;
    if (!unpacked.insert(streamNumber).second) continue;
    const std::size_t before = members.size();
    UnpackObjectStream(streamNumber, lastDecoded, members);
    if (keepPacked) {
      for (std::size_t i = before; i < members.size(); ++i) {
        members[i].Object->Pack(members[i].Source, members[i].Offset);
      }
    }
  }
  for (const ObjectStreamMember& member : members) {
    // Page-tree nodes are walked by the page-tree reader, with their
    // inherited attributes. A packed member is walked through the references
    // taken when it was parsed, the same the walk of its value would meet,
    // so that it is not parsed again.
    if (keepPacked) {
      if (member.PageTreeNode) continue;
      const std::size_t base = walkQueue_.size();
      for (const auto& [number, generation] : member.References) {
        LoadReference(TkqPDFIndirectReference(DocNumber, number, generation));
      }
      while (walkQueue_.size() > base) {
        TkqPDFObject* next = walkQueue_.back();
        walkQueue_.pop_back();
        WalkObject(next, 0);
      }
      member.Object->IncRefCount();
      continue;
    }
    if (!HasType(dynamic_cast<TkqPDFDictObject*>(member.Object->Obj()), "/Pages")) {
      LoadObjectReferences(member.Object->Obj());
      member.Object->IncRefCount();
    }
  }
}

void TkqCustomPDFDocument::UnpackObjectStream(std::int32_t streamNumber,
                                              const std::shared_ptr<TkqLastDecodedObjectStream>& lastDecoded,
                                              std::vector<ObjectStreamMember>& members) {
  std::int64_t offset = 0;
  if (auto it = XRefStmList.find(streamNumber); it != XRefStmList.end() && it->second.EntryType == 1) {
    offset = it->second.Field2;
  } else {
    offset = GetObjectOffset(streamNumber);
  }
  if (offset <= 0 || offset >= fileData_->Size()) return;
  try {
    UnpackObjectStreamAt(streamNumber, offset, lastDecoded, members);
  } catch (qf::Exception& e) {
    AddErrorPlace(e, "object stream " + std::to_string(streamNumber), offset);
    throw;
  }
}

void TkqCustomPDFDocument::UnpackObjectStreamAt(std::int32_t streamNumber, std::int64_t offset,
                                                const std::shared_ptr<TkqLastDecodedObjectStream>& lastDecoded,
                                                std::vector<ObjectStreamMember>& members) {
  Reader->SetPosition(offset);
  std::unique_ptr<TkqPDFIndirectObject> object = ReadIndirectObject();
  if (!object || object->ObjectNumber != streamNumber) return;
  auto* stream = dynamic_cast<TkqPDFStreamObject*>(object->Obj());
  if (stream == nullptr) return;
  const TkqPDFDictObject* dict = stream->Dict();

  // Streams without filters, or with LZW or DCT, are not unpacked: their
  // members stay unloaded.
  TkqPDFObject* filterObject = ObjectStore->Dereference(dict->GetValueByName("/Filter"));
  if (filterObject == nullptr) return;
  TkqDecodeFilters filters = GetDecodeFilters(filterObject, ObjectStore.get());
  if (std::find(filters.begin(), filters.end(), ftLZWDecode) != filters.end() ||
      std::find(filters.begin(), filters.end(), ftDCTDecode) != filters.end()) {
    return;
  }
  if (!HasType(dict, "/ObjStm")) {
    // Not an object stream; its filters are still tried, as a failure to
    // decode it ends the load. Nothing of it is kept.
    std::unique_ptr<TkqDecodedStream> decoded = OpenDecodedStream(*stream->Data(), filters, {}, kqMaxObjectStreamSize);
    std::vector<std::uint8_t> scratch(64 * 1024);
    while (decoded->Read(scratch.data(), static_cast<std::int64_t>(scratch.size())) > 0) {
    }
    return;
  }
  auto source = std::make_shared<PackedObjectStream>(DocNumber, stream->SetData(nullptr), filters, lastDecoded);
  qf::TMemoryStream* data = source->Decoded();

  // The members' strings were decrypted with the stream as a whole: this
  // reader decrypts nothing.
  ObjectStreamReader = std::make_unique<TkqPDFStreamReader>(DocNumber, data);
  const std::int64_t count = IntegerOf(ObjectStore->Dereference(dict->GetValueByName("/N")), 0);
  const std::int64_t first = IntegerOf(ObjectStore->Dereference(dict->GetValueByName("/First")), -1);
  const std::int64_t size = data->Size();
  const std::int32_t infoNumber = Trailer->Info && Trailer->Info->IsIndirectReference()
                                      ? static_cast<const TkqPDFIndirectReference*>(Trailer->Info.get())->ObjectNumber
                                      : -1;
  if (first < 0 || first > size) {
    ObjectStreamReader.reset();
    return;
  }
  // Each member takes at least two header tokens: a count beyond what the
  // data can hold is cut to it.
  const std::int64_t memberLimit = std::min<std::int64_t>(count, size / 2 + 1);
  for (std::int64_t i = 0; i < memberLimit; ++i) {
    std::int64_t memberNumber = 0, relative = 0;
    if (!qf::TryStrToInt64(ObjectStreamReader->ReadToken(), memberNumber) ||
        !qf::TryStrToInt64(ObjectStreamReader->ReadToken(), relative)) {
      break;
    }
    if (memberNumber <= 0 || memberNumber > kqMaxObjectNumber || relative < 0 || first + relative >= size) continue;
    const auto number = static_cast<std::int32_t>(memberNumber);
    // Only a member that the newest cross-reference data still places in
    // this stream is taken: an older copy would shadow the current object.
    auto entry = XRefStmList.find(number);
    if (entry == XRefStmList.end() || entry->second.EntryType != 2 || entry->second.Field2 != streamNumber) continue;
    if (auto classic = XRefList.find(number); classic != XRefList.end()) continue;
    if (ObjectStore->IndexOf(DocNumber, number, 0) >= 0) continue;

    const std::int64_t headerPosition = ObjectStreamReader->Position();
    ObjectStreamReader->SetPosition(first + relative);
    std::unique_ptr<TkqPDFObject> member = ObjectStreamReader->ReadObject();
    ObjectStreamReader->SetPosition(headerPosition);
    if (!member) continue;
    if (number == infoNumber) {
      if (auto* info = dynamic_cast<TkqPDFDictObject*>(member.get())) Info->SetDict(info->Clone());
      continue;
    }
    ObjectStreamMember stored{nullptr, source, first + relative, false, {}};
    stored.PageTreeNode = HasType(dynamic_cast<TkqPDFDictObject*>(member.get()), "/Pages");
    if (!stored.PageTreeNode) ReferencesWalked(member.get(), 0, stored.References);
    stored.Object = ObjectStore->Add(std::make_unique<TkqPDFIndirectObject>(DocNumber, std::move(member), number, 0));
    members.push_back(std::move(stored));
  }
  ObjectStreamReader.reset();
}
