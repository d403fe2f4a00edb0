/*
 * Runs the string and whole-stream filter forms, and the chains named by PDF objects, on the
 * streaming stages of kqFilterStreams.h. Most decoders check their end-of-data marker and pass the
 * bytes to DecodeWhole, which wraps them in a bytes stream, opens one filter stage over it and
 * reads everything back through ReadDecoded. The encoders build their output directly, and Flate
 * compresses through a compression stream. Chains read their filter names and parameters from
 * /Filter and /DecodeParms, following references through the store, then run a TkqDecodedStream to
 * the end. Predictors are undone the same way: a predictor stage runs over a bytes stream.
 */
#include "pdf/kqFilters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "pdf/kqFilterStreams.h"
#include "pdf/kqPDFTypes.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/Format.h"

namespace {

// Returns a copy of `s` rewound to position 0, so a reader starts at the first byte; an empty
// string gives an empty stream without calling WriteBuffer.
std::unique_ptr<qf::TMemoryStream> StringToStream(std::string_view s) {
  auto stream = std::make_unique<qf::TMemoryStream>();
  if (!s.empty()) stream->WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
  stream->SetPosition(0);
  return stream;
}

// Reads the whole stream from position 0, whatever its current position, and leaves the position
// at the end; a negative Size is read as 0 and gives an empty string.
std::string StreamToString(qf::TStream& source) {
  source.SetPosition(0);
  std::string s(static_cast<std::size_t>(std::max<std::int64_t>(0, source.Size())), '\0');
  if (!s.empty()) source.ReadBuffer(s.data(), static_cast<std::int64_t>(s.size()));
  return s;
}

[[noreturn]] void Fail(const char* message) { throw qf::Exception(message); }

// ASCIIHex, ASCII85 and RunLength data must end with their end-of-data
// marker, so line ends after it are cut; every other filter's data is binary
// and keeps each byte.
bool CutsLineEnds(TkqDecodeFilter filter) {
  return filter == ftASCIIHexDecode || filter == ftASCII85Decode || filter == ftRunLengthDecode;
}

// Cuts what CutsLineEnds says and gives ASCIIHex data its ">".
void PrepareEncodedText(TkqDecodeFilter filter, std::string& data) {
  // Example for ASCIIHex: "4142\r\n" becomes "4142>", and "4142>\n" becomes "4142>"; the data of
  // binary filters is left as it is.
  if (!CutsLineEnds(filter)) return;
  while (!data.empty() && (data.back() == '\r' || data.back() == '\n')) data.pop_back();
  if (filter == ftASCIIHexDecode && (data.empty() || data.back() != '>')) data += '>';
}

}  // namespace

// --- TkqFilter

std::unique_ptr<qf::TMemoryStream> TkqFilter::EncodeStream(qf::TStream&, qf::TCompressionLevel) { return nullptr; }
// The base encoders give nil or an empty string; a filter that encodes overrides the form it
// supports.
std::string TkqFilter::EncodeString(std::string_view, qf::TCompressionLevel) { return {}; }
std::unique_ptr<qf::TMemoryStream> TkqFilter::EncodeStream(qf::TStream&) { return nullptr; }
std::string TkqFilter::EncodeString(std::string_view) { return {}; }

// Goes through the subclass's string form, so that form's marker check also applies to
// whole-stream decoding.
std::unique_ptr<qf::TMemoryStream> TkqFilter::DecodeStream(qf::TStream& source) {
  return StringToStream(DecodeString(StreamToString(source)));
}

// The bytes stream is limited to exactly the input size and the filter stage to MaxDecodedSize.
// lineEndsCut is false because the string forms have already checked the marker. The encoded size
// is the hint for ReadDecoded, and earlyChange reaches the stage only through params.
std::string TkqFilter::DecodeWhole(TkqDecodeFilter filter, std::string_view s, int earlyChange) const {
  std::unique_ptr<TkqDecodingStream> bytes = OpenBytesStream(s, static_cast<std::int64_t>(s.size()));
  TkqDecodeParams params;
  params.EarlyChange = earlyChange;
  std::unique_ptr<TkqDecodingStream> decoder = OpenFilterStream(filter, *bytes, params, MaxDecodedSize, false);
  std::unique_ptr<qf::TMemoryStream> decoded = ReadDecoded(*decoder, static_cast<std::int64_t>(s.size()));
  return std::string(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size()));
}

// --- TkqAsciiHexFilter

std::string TkqAsciiHexFilter::EncodeString(std::string_view s) {
  // Sixteen digits are used, indexed by nibble. Each byte gives two uppercase digits, high nibble
  // first (0x4A gives "4A"), and the reserve of 2n+1 also covers the ">" marker.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(s.size() * 2 + 1);
  for (unsigned char c : s) {
    result += kDigits[c >> 4];
    result += kDigits[c & 15];
  }
  result += '>';
  return result;
}

std::string TkqAsciiHexFilter::DecodeString(std::string_view s) {
  // With lineEndsCut false the stage needs the ">", so a missing marker is refused here with
  // SkqEndOfDataMarkerWrong before any decoding.
  if (s.empty() || s.back() != '>') Fail(SkqEndOfDataMarkerWrong);
  return DecodeWhole(ftASCIIHexDecode, s);
}

// --- TkqAscii85Filter

std::unique_ptr<qf::TMemoryStream> TkqAscii85Filter::EncodeStream(qf::TStream& source) {
  std::string data = StreamToString(source);
  std::string text;
  // Room for five digits per whole group, plus at most four for a last partial group and two for
  // "~>".
  text.reserve(data.size() / 4 * 5 + 7);
  // Packs `n` bytes (1 to 4) big-endian, filling missing bytes with zeros, and writes five base-85
  // digits starting at '!', keeping the first n+1. Only a full group of zero bytes becomes 'z': a
  // final single zero byte has value 0, gives "!!!!!" and keeps "!!".
  auto group = [&](std::size_t at, std::size_t n) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | (i < n ? static_cast<std::uint8_t>(data[at + i]) : 0u);
    }
    if (n == 4 && value == 0) {
      text += 'z';
      return;
    }
    char digits[5];
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    text.append(digits, n + 1);
  };
  // The largest multiple of 4 in the size. For 10 bytes, groups start at 0 and 4, then group(8, 2)
  // writes three digits.
  std::size_t whole = data.size() / 4 * 4;
  for (std::size_t at = 0; at < whole; at += 4) group(at, 4);
  if (whole < data.size()) group(whole, data.size() - whole);
  text += "~>";
  return StringToStream(text);
}

std::string TkqAscii85Filter::DecodeString(std::string_view s) {
  if (s.size() < 2 || s.substr(s.size() - 2) != "~>") Fail(SkqEndOfDataMarkerWrong);
  return DecodeWhole(ftASCII85Decode, s);
}

// --- TkqFlateFilter

std::unique_ptr<qf::TMemoryStream> TkqFlateFilter::EncodeStream(qf::TStream& source, qf::TCompressionLevel level) {
  auto result = std::make_unique<qf::TMemoryStream>();
  {
    // The compression stream lives only inside this block, and Finish is called before the block
    // ends, so everything it writes to `result` comes before the rewind below. The source is read
    // from position 0.
    qf::TCompressionStream deflater(level, *result);
    source.SetPosition(0);
    std::int64_t size = source.Size();
    if (size > 0) deflater.CopyFrom(source, size);
    deflater.Finish();
  }
  result->SetPosition(0);
  return result;
}

std::string TkqFlateFilter::EncodeString(std::string_view s, qf::TCompressionLevel level) {
  auto source = StringToStream(s);
  // Round trip through two memory streams: the string is copied in and the compressed bytes are
  // copied out.
  return StreamToString(*EncodeStream(*source, level));
}

std::unique_ptr<qf::TMemoryStream> TkqFlateFilter::DecodeStream(qf::TStream& source) {
  // A one-stage chain. The empty params vector makes the stage use the default parameters, and the
  // encoded size is the read hint.
  TkqDecodedStream decoded(source, {ftFlateDecode}, {}, MaxDecodedSize);
  return ReadDecoded(decoded, source.Size());
}

// Flate data has no end-of-data marker, so nothing is checked before decoding.
std::string TkqFlateFilter::DecodeString(std::string_view s) { return DecodeWhole(ftFlateDecode, s); }

// --- TkqRLEFilter

std::string TkqRLEFilter::EncodeString(std::string_view s) {
  std::string result;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t run = 1;
    while (i + run < s.size() && run < 128 && s[i + run] == s[i]) ++run;
    if (run >= 2) {
      result += static_cast<char>(257 - run);
      result += s[i];
      i += run;
      continue;
    }
    // A literal block runs up to the next pair of equal bytes.
    std::size_t start = i;
    while (i < s.size() && i - start < 128 && !(i + 1 < s.size() && s[i + 1] == s[i])) ++i;
    // The literal length byte is count - 1, from 0 to 127, because the loop stops at 128 bytes.
    result += static_cast<char>(i - start - 1);
    result.append(s.substr(start, i - start));
  }
  result += static_cast<char>(128);
  return result;
}

std::string TkqRLEFilter::DecodeString(std::string_view s) {
  // The last byte must be 128, the marker written by EncodeString above.
  if (s.empty() || static_cast<std::uint8_t>(s.back()) != 128) Fail(SkqRLEEndOfDataMarkerWrong);
  return DecodeWhole(ftRunLengthDecode, s);
}

// --- TkqLZWFilter

std::string TkqLZWFilter::DecodeString(std::string_view s) { return DecodeWhole(ftLZWDecode, s, EarlyChange); }

// --- Filters by kind

std::unique_ptr<TkqFilter> CreateDecodeFilter(TkqDecodeFilter filter) {
  // DCT and CCITT have no string-form filter here. DecodeStreamWithFilter leaves such data
  // encoded, and DecodeString raises for CCITT.
  switch (filter) {
    case ftASCIIHexDecode: return std::make_unique<TkqAsciiHexFilter>();
    case ftASCII85Decode: return std::make_unique<TkqAscii85Filter>();
    case ftFlateDecode: return std::make_unique<TkqFlateFilter>();
    case ftRunLengthDecode: return std::make_unique<TkqRLEFilter>();
    case ftLZWDecode: return std::make_unique<TkqLZWFilter>();
    case ftCCITTFaxDecode:
    case ftDCTDecode: return nullptr;
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

// --- Chains

std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& stream, const TkqDecodeFilters& filters,
                                                const std::vector<TkqDecodeParams>& params,
                                                std::int64_t maxDecodedSize) {
  // The encoded size of the stream is the read hint, and the limit is the one the caller passes.
  TkqDecodedStream decoded(stream, filters, params, maxDecodedSize);
  return ReadDecoded(decoded, stream.Size());
}

// --- PNG predictors

std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft) {
  // Computed in int so the sum cannot wrap; ties prefer left, then above. Example: left 10, above
  // 20, aboveLeft 15 give p 15, pa 5, pb 5 and pc 0, so aboveLeft is returned.
  int p = left + above - aboveLeft;
  int pa = std::abs(p - left);
  int pb = std::abs(p - above);
  int pc = std::abs(p - aboveLeft);
  if (pa <= pb && pa <= pc) return left;
  if (pb <= pc) return above;
  return aboveLeft;
}

namespace {

// `data` through a predictor stage.
std::string ReadPredicted(std::string_view data,
                          const std::function<std::unique_ptr<TkqDecodingStream>(qf::TStream&)>& open) {
  // The bytes stream is limited to the input size; the predictor stage sets its own output limit
  // through `open`.
  std::unique_ptr<TkqDecodingStream> bytes = OpenBytesStream(data, static_cast<std::int64_t>(data.size()));
  std::unique_ptr<TkqDecodingStream> predicted = open(*bytes);
  std::unique_ptr<qf::TMemoryStream> decoded = ReadDecoded(*predicted, static_cast<std::int64_t>(data.size()) / 4);
  return std::string(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size()));
}

}  // namespace

std::string UndoPNGPredictors(std::string_view data, std::int64_t columns, int bytesPerPixel) {
  return ReadPredicted(data, [&](qf::TStream& source) {
    // These stages are limited to kqMaxDecodedStreamSize, not the MaxDecodedSize of the filter
    // string forms.
    return OpenPNGPredictorStream(source, columns, bytesPerPixel, kqMaxDecodedStreamSize);
  });
}

std::unique_ptr<qf::TMemoryStream> UndoPNGPredictors(qf::TStream& data, std::int64_t columns, int bytesPerPixel) {
  // Reads `data` from position 0 into a string, undoes the predictors there, then copies the
  // result into a new stream.
  return StringToStream(UndoPNGPredictors(StreamToString(data), columns, bytesPerPixel));
}

std::string UndoTIFFPredictor(std::string_view data, std::int64_t columns, int colors, int bitsPerComponent) {
  return ReadPredicted(data, [&](qf::TStream& source) {
    return OpenTIFFPredictorStream(source, columns, colors, bitsPerComponent, kqMaxDecodedStreamSize);
  });
}

// --- Chains named by PDF objects

namespace {

// The value behind references (and indirect objects), nil when a reference
// leads nowhere. Without a store only indirect objects are unwrapped.
TkqPDFObject* Resolve(TkqPDFObject* obj, const TkqPDFObjectStore* store) {
  // With a store, Dereference decides the result; without one, a chain of indirect objects is
  // unwrapped, and a reference object is returned as it is.
  if (store) return store->Dereference(obj);
  while (obj && obj->IsIndirectObject()) obj = static_cast<TkqPDFIndirectObject*>(obj)->Obj();
  return obj;
}

std::int64_t IntegerParam(const TkqPDFDictObject& dict, std::string_view key, std::int64_t fallback,
                          const TkqPDFObjectStore* store) {
  // Accepts 32-bit and 64-bit integer objects; a missing key, a real, a name or a dangling
  // reference gives the fallback.
  TkqPDFObject* value = Resolve(dict.GetValueByName(key), store);
  if (value && value->IsInteger()) return static_cast<TkqPDFIntegerObject*>(value)->Value;
  if (value && value->IsInt64()) return static_cast<TkqPDFInt64Object*>(value)->Value;
  return fallback;
}

int SmallIntegerParam(const TkqPDFDictObject& dict, std::string_view key, int fallback,
                      const TkqPDFObjectStore* store) {
  std::int64_t value = IntegerParam(dict, key, fallback, store);
  // Clamped before narrowing, so a value of 2^40 becomes INT32_MAX instead of wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

TkqDecodeParams ReadDecodeParams(const TkqPDFDictObject& dict, const TkqPDFObjectStore* store) {
  TkqDecodeParams params;
  // Each fallback is the default of a fresh TkqDecodeParams, so a missing key keeps the default
  // and Columns keeps its full 64-bit value.
  params.EarlyChange = SmallIntegerParam(dict, "/EarlyChange", params.EarlyChange, store);
  params.Predictor = SmallIntegerParam(dict, "/Predictor", params.Predictor, store);
  params.Columns = IntegerParam(dict, "/Columns", params.Columns, store);
  params.Colors = SmallIntegerParam(dict, "/Colors", params.Colors, store);
  params.BitsPerComponent = SmallIntegerParam(dict, "/BitsPerComponent", params.BitsPerComponent, store);
  return params;
}

}  // namespace

TkqDecodeFilter StrToDecodeFilter(std::string_view name) {
  static constexpr std::pair<std::string_view, TkqDecodeFilter> kNames[] = {{"/ASCIIHexDecode", ftASCIIHexDecode},
                                                                            {"/ASCII85Decode", ftASCII85Decode},
                                                                            {"/A85", ftASCII85Decode},
                                                                            {"/LZWDecode", ftLZWDecode},
                                                                            {"/FlateDecode", ftFlateDecode},
                                                                            {"/RunLengthDecode", ftRunLengthDecode},
                                                                            {"/DCTDecode", ftDCTDecode},
                                                                            {"/CCITTFaxDecode", ftCCITTFaxDecode}};
  // An exact match including the slash; "/A85" is the only short name listed, and any other name
  // raises EUnsupportedFilterError.
  for (const auto& [text, filter] : kNames) {
    if (text == name) return filter;
  }
  throw EUnsupportedFilterError(name);
}

TkqDecodeFilters GetDecodeFilters(TkqPDFObject* filter, const TkqPDFObjectStore* store) {
  TkqDecodeFilters filters;
  filter = Resolve(filter, store);
  // A missing or null /Filter gives an empty list, and the data is then passed through undecoded.
  if (!filter || filter->IsNull()) return filters;
  if (filter->IsName()) {
    filters.push_back(StrToDecodeFilter(static_cast<TkqPDFNameObject*>(filter)->Value));
    return filters;
  }
  // Any object other than a name or an array, an integer for example, is refused with its type
  // name.
  if (!filter->IsArray()) throw EUnexpectedFilterObject(filter->GetTypeName());
  auto* items = static_cast<TkqPDFArrayObject*>(filter);
  for (int i = 0; i < items->GetCount(); ++i) {
    TkqPDFObject* item = Resolve(items->GetItem(i), store);
    // An array item that resolves to nothing is reported with the name of the null type.
    if (!item || !item->IsName()) throw EUnexpectedFilterObject(item ? item->GetTypeName() : kqObjectTypeNames[otNull]);
    filters.push_back(StrToDecodeFilter(static_cast<TkqPDFNameObject*>(item)->Value));
  }
  return filters;
}

std::vector<TkqDecodeParams> GetDecodeParams(TkqPDFObject* decodeParms, std::size_t filterCount,
                                             const TkqPDFObjectStore* store) {
  // One entry per filter, each starting at the defaults.
  std::vector<TkqDecodeParams> params(filterCount);
  decodeParms = Resolve(decodeParms, store);
  if (!decodeParms) return params;
  if (decodeParms->IsDict()) {
    // A single dictionary is copied to every filter's entry.
    std::fill(params.begin(), params.end(), ReadDecodeParams(*static_cast<TkqPDFDictObject*>(decodeParms), store));
  } else if (decodeParms->IsArray()) {
    auto* items = static_cast<TkqPDFArrayObject*>(decodeParms);
    // A shorter array leaves the remaining filters at their defaults, extra entries are ignored,
    // and non-dictionary items such as null keep the defaults.
    for (std::size_t i = 0; i < filterCount && i < static_cast<std::size_t>(items->GetCount()); ++i) {
      TkqPDFObject* item = Resolve(items->GetItem(static_cast<int>(i)), store);
      if (item && item->IsDict()) params[i] = ReadDecodeParams(*static_cast<TkqPDFDictObject*>(item), store);
    }
  }
  return params;
}

std::string DecodeString(TkqDecodeFilter filter, std::string_view data) {
  // DCT data is returned unchanged; CCITT has no filter and raises below.
  if (filter == ftDCTDecode) return std::string(data);
  std::unique_ptr<TkqFilter> decoder = CreateDecodeFilter(filter);
  if (!decoder) throw EUnsupportedFilterError();
  std::string text(data);
  // Line ends are trimmed and the ASCIIHex ">" is added before the string form checks its marker,
  // so text read from a file passes that check.
  PrepareEncodedText(filter, text);
  return decoder->DecodeString(text);
}

TkqMaybeOwned<qf::TMemoryStream> DecodeStreamWithFilter(TkqDecodeFilter filter, qf::TMemoryStream& stream) {
  std::unique_ptr<TkqFilter> decoder = CreateDecodeFilter(filter);
  // DCT and CCITT data are handed back as the caller's own stream, still encoded.
  if (!decoder) return TkqMaybeOwned<qf::TMemoryStream>::Borrowed(&stream);
  // This changes the caller's stream in place: trailing line ends are cut off and a ">" may be
  // appended.
  if (CutsLineEnds(filter)) {
    std::int64_t size = stream.Size();
    while (size > 0 && (stream.Memory()[size - 1] == '\r' || stream.Memory()[size - 1] == '\n')) --size;
    stream.SetSize(size);
    if (filter == ftASCIIHexDecode && (size == 0 || stream.Memory()[size - 1] != '>')) {
      stream.Seek(0, qf::soEnd);
      stream.WriteBuffer(">", 1);
    }
  }
  // Flate decodes through its stage; the other filters go through the base string path, which
  // reads the stream from position 0.
  return TkqMaybeOwned<qf::TMemoryStream>::Owned(decoder->DecodeStream(stream));
}

std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& stream, TkqPDFObject* filter, TkqPDFObject* decodeParms,
                                                const TkqPDFObjectStore* store) {
  TkqDecodeFilters filters = GetDecodeFilters(filter, store);
  // The filters are read first because the parameter list is sized to their count.
  return DecodeStream(stream, filters, GetDecodeParams(decodeParms, filters.size(), store));
}

std::unique_ptr<qf::TMemoryStream> DecodeStream(const TkqPDFDictObject* dict, qf::TStream& data,
                                                const TkqPDFObjectStore* store) {
  // With no dictionary the filter object is nil, so the chain is empty and the data comes back
  // undecoded.
  if (!dict) return DecodeStream(data, static_cast<TkqPDFObject*>(nullptr));
  return DecodeStream(data, dict->GetValueByName("/Filter"), dict->GetValueByName("/DecodeParms"), store);
}

std::unique_ptr<qf::TMemoryStream> DecodeStream(const TkqPDFStreamObject& stream, const TkqPDFObjectStore* store,
                                                std::int64_t limit) {
  // The streaming open keeps any failure with the stream object, and the encoded size of its data
  // is the read hint.
  std::unique_ptr<TkqDecodedStream> decoded = OpenDecodedStream(stream, store, limit);
  return ReadDecoded(*decoded, stream.Data()->Size());
}
