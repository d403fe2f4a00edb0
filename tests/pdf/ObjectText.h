/*
 * Renders a PDF object tree as one line of text by switching on ObjectType and recursing into
 * arrays, dictionaries, stream dictionaries and indirect objects' values. Markers keep
 * alike-looking values apart: "L" after 64-bit integers, "h" after hex strings, "doc:number
 * generation R" for references, and "#" with the reference count after an indirect object. The
 * small builders return owned objects for tests that assemble structures by hand.
 */
#pragma once
// Test helpers: PDF objects written as compact text, so that whole structures
// can be compared in one expectation, and a few short builders.
#include <memory>
#include <string>

#include "pdf/kqPDFObjects.h"
#include "platform/rtl/NumberText.h"

namespace testpdf {

inline std::string ObjectText(const TkqPDFObject* obj) {
  // A missing object prints "nil", so it is not confused with a PDF null, which prints "null".
  if (!obj) return "nil";
  switch (obj->ObjectType()) {
    case otBoolean: return static_cast<const TkqPDFBooleanObject*>(obj)->Value ? "true" : "false";
    case otInteger: return qf::IntToStr(static_cast<const TkqPDFIntegerObject*>(obj)->Value);
    case otInt64: return qf::IntToStr(static_cast<const TkqPDFInt64Object*>(obj)->Value) + "L";
    case otReal: return qf::FloatToStr(static_cast<const TkqPDFRealObject*>(obj)->Value);
    case otString: {
      auto* s = static_cast<const TkqPDFStringObject*>(obj);
      return s->Value + (s->IsHex ? "h" : "");
    }
    case otName: return static_cast<const TkqPDFNameObject*>(obj)->Value;
    case otArray: {
      auto* a = static_cast<const TkqPDFArrayObject*>(obj);
      std::string text = "[";
      // Items are separated by one space with none at the ends: "[1 2]".
      for (int i = 0; i < a->GetCount(); ++i) text += (i ? " " : "") + ObjectText(a->GetItem(i));
      return text + "]";
    }
    case otDict: {
      auto* d = static_cast<const TkqPDFDictObject*>(obj);
      std::string text = "<<";
      // Every entry ends with a space, so a dictionary holding /A 1 prints "<</A 1 >>".
      for (int i = 0; i < d->GetCount(); ++i) text += d->GetKey(i)->Value + " " + ObjectText(d->GetValue(i)) + " ";
      return text + ">>";
    }
    case otStream: {
      auto* s = static_cast<const TkqPDFStreamObject*>(obj);
      // The stream's stored bytes appear raw between the braces, without decoding.
      std::string data(reinterpret_cast<const char*>(s->Data()->Memory()), static_cast<std::size_t>(s->Data()->Size()));
      return ObjectText(s->Dict()) + " stream{" + data + "}";
    }
    case otNull: return "null";
    case otIndirectReference: {
      auto* r = static_cast<const TkqPDFIndirectReference*>(obj);
      return qf::IntToStr(r->DocNumber) + ":" + qf::IntToStr(r->ObjectNumber) + " " + qf::IntToStr(r->Generation) +
             " R";
    }
    case otIndirectObject: {
      auto* o = static_cast<const TkqPDFIndirectObject*>(obj);
      return qf::IntToStr(o->DocNumber) + ":" + qf::IntToStr(o->ObjectNumber) + " " + qf::IntToStr(o->Generation) +
             " obj " + ObjectText(o->Obj()) + " endobj#" + qf::IntToStr(o->RefCount);
    }
  }
  // Reached only for a type value outside the enumerators handled above.
  return "?";
}

inline std::unique_ptr<TkqPDFIntegerObject> Int(int value) { return std::make_unique<TkqPDFIntegerObject>(value); }
inline std::unique_ptr<TkqPDFNameObject> Name(std::string value) {
  return std::make_unique<TkqPDFNameObject>(std::move(value));
}
inline std::unique_ptr<TkqPDFStringObject> Str(std::string value, bool isHex = false) {
  auto s = std::make_unique<TkqPDFStringObject>(std::move(value));
  s->IsHex = isHex;
  return s;
}
inline std::unique_ptr<TkqPDFIndirectReference> Ref(int doc, int object, int generation = 0) {
  // The generation is narrowed to 16 bits.
  return std::make_unique<TkqPDFIndirectReference>(doc, object, static_cast<std::uint16_t>(generation));
}

}  // namespace testpdf
