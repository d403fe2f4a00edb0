// The lexer and object reader on hostile data: objects read one after another
// from every place an error leaves, the stream data of each stream object
// (by its /Length, or a length taken from the input), the trailer, header
// and startxref searches, and the filter names and parameters of each
// stream's dictionary. The first byte decides whether a decryptor is set and
// whether strings are decrypted. A read that succeeds without moving on is
// a fault: it would loop in the document.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFCrypt.h"
#include "pdf/kqPDFStreamReader.h"

namespace {

void ReadStreamOf(TkqPDFStreamReader& reader, TkqPDFIndirectObject& indirect, std::int64_t fallbackLength) {
  auto* stream = static_cast<TkqPDFStreamObject*>(indirect.Obj());
  TkqPDFObject* length = stream->Dict()->GetValueByName("/Length");
  std::int64_t n = fallbackLength;
  if (length && length->IsInteger()) n = static_cast<TkqPDFIntegerObject*>(length)->Value;
  if (length && length->IsInt64()) n = static_cast<TkqPDFInt64Object*>(length)->Value;
  stream->SetData(reader.ReadStreamData(n, indirect.ObjectNumber, indirect.Generation));
  TkqDecodeFilters filters = GetDecodeFilters(stream->Dict()->GetValueByName("/Filter"));
  GetDecodeParams(stream->Dict()->GetValueByName("/DecodeParms"), filters.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  qf::TMemoryStream source;
  source.WriteBuffer(data + 1, static_cast<std::int64_t>(size - 1));
  source.SetPosition(0);
  TkqPDFStreamReader reader(1, &source);
  TkqPDFDecrypt decrypt;
  if (mode & 1) reader.Decryptor = &decrypt;
  reader.DecryptStrings = (mode & 2) != 0;
  if (mode & 4) {
    reader.CurrentObjectNumber = -1;
    reader.CurrentGeneration = -1;
  }

  const std::int64_t end = source.Size();
  for (int reads = 0; reads < 4096 && source.Position() < end; ++reads) {
    const std::int64_t before = source.Position();
    try {
      std::unique_ptr<TkqPDFObject> obj = reader.ReadObject();
      if (!obj) {
        source.SetPosition(before + 1);
        continue;
      }
      if (source.Position() <= before) __builtin_trap();
      if (obj->IsIndirectObject()) {
        auto& indirect = static_cast<TkqPDFIndirectObject&>(*obj);
        if (indirect.Obj()->IsStream()) ReadStreamOf(reader, indirect, mode >> 3);
      }
    } catch (const qf::Exception&) {
      // Go on after the place the error was found, at least one byte on.
      if (source.Position() <= before) source.SetPosition(before + 1);
    }
  }

  for (std::int64_t at : {std::int64_t{0}, end / 3, end / 2}) {
    source.SetPosition(at);
    try {
      reader.ReadTrailer();
    } catch (const qf::Exception&) {
    }
    source.SetPosition(at);
    try {
      reader.ReadStreamData(static_cast<std::int64_t>(mode) << 24, 1, 0);
    } catch (const qf::Exception&) {
    }
  }
  try {
    reader.ReadHeader();
  } catch (const qf::Exception&) {
  }
  try {
    reader.FindStartXRef();
  } catch (const qf::Exception&) {
  }
  return 0;
}
