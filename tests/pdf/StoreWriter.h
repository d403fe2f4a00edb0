#pragma once
// Test helper: a document's object store written out as a PDF file, so that
// independent tools can read what stamping changed. Every stored object is
// written under its own number with a classic cross-reference table, under a
// catalog and a page tree of its own over the document's pages (the
// document keeps the values of its catalog and tree nodes, not the objects;
// each page holds what it inherited). With encryption, strings and stream data
// are encrypted for their object with the document's output encryptor, and
// its /O, /U, /P and identifier go into the trailer.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/NumberText.h"

namespace testpdf {

class StoreWriter {
 public:
  explicit StoreWriter(TkqCustomPDFDocument& doc, bool encrypt = false) : doc_(doc), encrypt_(encrypt) {
    if (encrypt_) doc_.MakeOutputEncryptor();
  }

  std::string Write() {
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // Where each object starts and its generation, for its cross-reference
    // entry.
    std::map<std::int32_t, std::pair<std::int64_t, std::uint16_t>> offsets;
    std::int32_t highest = 0;
    for (int i = 0; i < doc_.ObjectStore->Count(); ++i)
      highest = std::max(highest, doc_.ObjectStore->GetObject(i)->ObjectNumber);
    const std::int32_t catalog = highest + 1, tree = highest + 2;
    parent_ = std::to_string(tree) + " 0 R";
    std::string kids;
    for (const TkqPDFIndirectObject* page : doc_.Pages) kids += std::to_string(page->ObjectNumber) + " 0 R ";
    for (int i = 0; i < doc_.ObjectStore->Count(); ++i) {
      const TkqPDFIndirectObject* obj = doc_.ObjectStore->GetObject(i);
      if (obj->DocNumber != doc_.DocNumber || offsets.count(obj->ObjectNumber) || Skipped(obj->Obj())) continue;
      number_ = obj->ObjectNumber;
      generation_ = obj->Generation;
      offsets[obj->ObjectNumber] = {static_cast<std::int64_t>(out.size()), obj->Generation};
      out += std::to_string(obj->ObjectNumber) + " " + std::to_string(obj->Generation) + " obj\n";
      out += Value(obj->Obj()) + "\nendobj\n";
    }
    offsets[catalog] = {static_cast<std::int64_t>(out.size()), 0};
    out += std::to_string(catalog) + " 0 obj\n<< /Type /Catalog /Pages " + parent_ + " >>\nendobj\n";
    offsets[tree] = {static_cast<std::int64_t>(out.size()), 0};
    out += std::to_string(tree) + " 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " +
           std::to_string(doc_.PageCount()) + " >>\nendobj\n";
    highest = tree;
    const std::int64_t xref = static_cast<std::int64_t>(out.size());
    out += "xref\n0 " + std::to_string(highest + 1) + "\n0000000000 65535 f\r\n";
    for (std::int32_t n = 1; n <= highest; ++n) {
      char line[32];
      const auto at = offsets.find(n);
      if (at == offsets.end())
        std::snprintf(line, sizeof line, "%010d %05d f\r\n", 0, 0);
      else
        std::snprintf(line, sizeof line, "%010lld %05d n\r\n", static_cast<long long>(at->second.first),
                      at->second.second);
      out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(highest + 1) + " /Root " + std::to_string(catalog) + " 0 R";
    if (encrypt_) {
      const TkqPDFEncryption& e = *doc_.OutputEncryptor;
      const std::string id = "<" + kqStrToHex(Bytes(e.FileID.data(), e.FileID.size())) + ">";
      out += " /ID [" + id + id + "] /Encrypt << /Filter /Standard /V " + std::to_string(e.Revision == 2 ? 1 : 2) +
             " /R " + std::to_string(e.Revision) + " /Length " + std::to_string(e.KeyLength * 8) + " /O <" +
             kqStrToHex(Bytes(e.OwnerKey.data(), 32)) + "> /U <" + kqStrToHex(Bytes(e.UserKey.data(), 32)) + "> /P " +
             std::to_string(e.P()) + " >>";
    }
    out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
  }

 private:
  static std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
  }

  // Object and cross-reference streams of the file read are unpacked into
  // the store; written again they would describe objects written elsewhere.
  static bool Skipped(const TkqPDFObject* value) {
    const auto* stream = dynamic_cast<const TkqPDFStreamObject*>(value);
    if (stream == nullptr) return false;
    const auto* type = dynamic_cast<const TkqPDFNameObject*>(stream->Dict()->GetValueByName("/Type"));
    return type && (type->Value == "/ObjStm" || type->Value == "/XRef");
  }

  std::string Crypt(std::string bytes) const {
    if (encrypt_ && !bytes.empty())
      doc_.OutputEncryptor->EncryptString(bytes.data(), bytes.data(), static_cast<std::int64_t>(bytes.size()), number_,
                                          generation_);
    return bytes;
  }

  static std::string Name(const std::string& name) {
    std::string out = "/";
    for (std::size_t i = 1; i < name.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (c <= 32 || c >= 127 || std::string_view("#()<>[]{}/%").find(static_cast<char>(c)) != std::string::npos) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "#%02X", c);
        out += hex;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out;
  }

  std::string Value(const TkqPDFObject* obj) const {
    switch (obj->ObjectType()) {
      case otBoolean: return static_cast<const TkqPDFBooleanObject*>(obj)->Value ? "true" : "false";
      case otInteger: return std::to_string(static_cast<const TkqPDFIntegerObject*>(obj)->Value);
      case otInt64: return std::to_string(static_cast<const TkqPDFInt64Object*>(obj)->Value);
      case otReal: return kqFloatToStrF(static_cast<const TkqPDFRealObject*>(obj)->Value, qf::ffFixed, 15, 6);
      case otString: {
        const auto* s = static_cast<const TkqPDFStringObject*>(obj);
        const std::string bytes = s->IsHex ? kqHexToStr(s->GetContent()) : s->GetContent();
        return "<" + kqStrToHex(Crypt(bytes)) + ">";
      }
      case otName: return Name(static_cast<const TkqPDFNameObject*>(obj)->Value);
      case otArray: {
        const auto* a = static_cast<const TkqPDFArrayObject*>(obj);
        std::string out = "[";
        for (int i = 0; i < a->GetCount(); ++i) out += (i ? " " : "") + Value(a->GetItem(i));
        return out + "]";
      }
      case otDict: return Dict(*static_cast<const TkqPDFDictObject*>(obj), -1);
      case otStream: {
        const auto* s = static_cast<const TkqPDFStreamObject*>(obj);
        const std::string data = Crypt(std::string(reinterpret_cast<const char*>(s->Data()->Memory()),
                                                   static_cast<std::size_t>(s->Data()->Size())));
        return Dict(*s->Dict(), static_cast<std::int64_t>(data.size())) + "\nstream\n" + data + "\nendstream";
      }
      case otIndirectReference: {
        const auto* r = static_cast<const TkqPDFIndirectReference*>(obj);
        return std::to_string(r->ObjectNumber) + " " + std::to_string(r->Generation) + " R";
      }
      default: return "null";
    }
  }

  // A stream's dictionary gets the length of the data written.
  std::string Dict(const TkqPDFDictObject& d, std::int64_t length) const {
    std::string out = "<<";
    for (int i = 0; i < d.GetCount(); ++i) {
      const std::string& key = d.GetKey(i)->Value;
      if (length >= 0 && key == "/Length") continue;
      out += " " + Name(key) + " " + (key == "/Parent" ? parent_ : Value(d.GetValue(i)));
    }
    if (length >= 0) out += " /Length " + std::to_string(length);
    return out + " >>";
  }

  TkqCustomPDFDocument& doc_;
  bool encrypt_;
  std::string parent_;  // the page tree's reference
  std::int32_t number_ = 0;
  std::uint16_t generation_ = 0;
};

}  // namespace testpdf
