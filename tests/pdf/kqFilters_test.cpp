/*
 * Tests the stream decoders (ASCIIHex, ASCII85, Flate, RunLength, LZW) and the PNG and TIFF
 * predictor undo functions by comparing decoded bytes with fixture files and with small hand-built
 * inputs, and by checking exact error messages and size limits. Later groups drive the chain
 * functions: DecodeStream over a list of filter kinds, with per-position parameters and a size
 * limit, and the object forms that read /Filter and /DecodeParms from names, arrays, dictionaries
 * and references resolved through a TkqPDFObjectStore. The list in vectors.txt feeds both the
 * round-trip test and the truncation test, so a line added there is covered by both. Local helpers
 * turn memory streams into strings and capture thrown messages, so each case compares plain
 * strings.
 */
#include "pdf/kqFilters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include <sstream>
#include <string>
#include <vector>

#include "pdf/kqPDFTypes.h"
#include "pdf/kqPDFUtils.h"
#include "tests/pdf/FilterFixtures.h"
#include "tests/pdf/ObjectText.h"
#include "tests/support/Deflate.h"
#include "tests/support/MemoryStream.h"
#include "tests/support/Outcome.h"
#include "tests/support/TempFolder.h"

using namespace std::string_literals;

namespace {

using filtertest::Bytes;
using filtertest::ReadFixture;

// Copies exactly Size() bytes from the start of the buffer, so embedded zero bytes survive and the
// stream's read position plays no part.
std::string ToString(qf::TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

using qf::testutil::StreamOf;

// A message the decoder must raise, or "" when it must succeed.
std::string DecodeError(TkqFilter& filter, const std::string& data) {
  // The decoded output is discarded; only whether the call raises, and with which message, is
  // returned.
  return qf::testutil::ErrorMessageOf([&] { filter.DecodeString(data); });
}

// One line of vectors.txt: the fixture base name (read as name.enc and name.dec), the tag that
// picks the decoder, and the rest of the line as key=value parameters.
struct Vector {
  std::string name, filter, params;
};

// Lines that are empty or start with '#' are skipped. The first two whitespace-separated words
// become name and filter, and everything after them becomes params, including its leading space.
std::vector<Vector> Vectors() {
  std::istringstream list(ReadFixture("vectors.txt"));
  std::vector<Vector> vectors;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Vector v;
    fields >> v.name >> v.filter;
    // getline after the two >> reads keeps the separating blank at the start of params; Param
    // searches with find, so the blank does no harm.
    std::getline(fields, v.params);
    vectors.push_back(v);
  }
  return vectors;
}

// Gives the integer after "key=", or -1 when the key is absent. Example: params " columns=5 bpp=3"
// with key "bpp" finds "bpp=", and stoi reads "3", giving 3. stoi stops at the first non-digit, so
// the following blank ends the value.
int Param(const std::string& params, const std::string& key) {
  std::size_t at = params.find(key + "=");
  return at == std::string::npos ? -1 : std::stoi(params.substr(at + key.size() + 1));
}

// Vectors made by independent encoders (tools/make_filter_vectors.py): each
// decodes, through the string and the stream form, to the original bytes.
TEST(Filters, DecodeVectorsOfIndependentEncoders) {
  std::vector<Vector> vectors = Vectors();
  // More than 30 entries must load, so an empty or cut-short list fails instead of passing with
  // nothing checked.
  ASSERT_GT(vectors.size(), 30u);
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.name);
    std::string encoded = ReadFixture(v.name + ".enc");
    std::string expected = ReadFixture(v.name + ".dec");
    // PNG and TIFF lines call the free predictor functions directly and skip the filter-object and
    // stream checks below.
    if (v.filter == "PNG") {
      EXPECT_EQ(UndoPNGPredictors(encoded, Param(v.params, "columns"), Param(v.params, "bpp")), expected);
      continue;
    }
    if (v.filter == "TIFF") {
      EXPECT_EQ(
          UndoTIFFPredictor(encoded, Param(v.params, "columns"), Param(v.params, "colors"), Param(v.params, "bpc")),
          expected);
      continue;
    }
    // Each tag maps to the factory. LZW is built directly so that EarlyChange can come from
    // "early" (Param gives -1 when the line lacks it). An unknown tag leaves filter null, and the
    // ASSERT ends the test.
    std::unique_ptr<TkqFilter> filter;
    if (v.filter == "ASCIIHex") filter = CreateDecodeFilter(ftASCIIHexDecode);
    if (v.filter == "ASCII85") filter = CreateDecodeFilter(ftASCII85Decode);
    if (v.filter == "Flate") filter = CreateDecodeFilter(ftFlateDecode);
    if (v.filter == "RunLength") filter = CreateDecodeFilter(ftRunLengthDecode);
    if (v.filter == "LZW") {
      auto lzw = std::make_unique<TkqLZWFilter>();
      lzw->EarlyChange = Param(v.params, "early");
      filter = std::move(lzw);
    }
    ASSERT_NE(filter, nullptr) << v.filter;
    EXPECT_EQ(filter->DecodeString(encoded), expected);
    qf::TMemoryStream source = StreamOf(encoded);
    // Decoding takes the whole stream, wherever it stands.
    source.SetPosition(source.Size());
    // The stream form must return its result rewound to position 0, ready to read.
    auto decoded = filter->DecodeStream(source);
    EXPECT_EQ(decoded->Position(), 0);
    EXPECT_EQ(ToString(*decoded), expected);
  }
}

TEST(Filters, LZWEarlyChangeMustMatchTheEncoder) {
  // Codes widen at different table sizes; the wrong setting misreads them.
  std::string expected = ReadFixture("lzw_wide_e1.dec");
  TkqLZWFilter lzw;
  lzw.EarlyChange = 0;
  // The same input decoded with EarlyChange 0 must differ from the expected bytes, which shows the
  // field reaches the decoder.
  EXPECT_NE(lzw.DecodeString(ReadFixture("lzw_wide_e1.enc")), expected);
}

TEST(Filters, EncodersMatchIndependentEncodersOrTheirDecoders) {
  // For these ASCII85 fixtures the encoder must reproduce the external encoder's output byte for
  // byte; a round trip alone would not be enough.
  for (const char* name : {"a85_len0", "a85_len1", "a85_len3", "a85_len8", "a85_carry", "a85_zeros"}) {
    SCOPED_TRACE(name);
    qf::TMemoryStream source = StreamOf(ReadFixture(std::string(name) + ".dec"));
    auto encoded = TkqAscii85Filter().EncodeStream(source);
    EXPECT_EQ(ToString(*encoded), ReadFixture(std::string(name) + ".enc"));
  }
  EXPECT_EQ(TkqAsciiHexFilter().EncodeString(ReadFixture("hex_upper.dec")), ReadFixture("hex_upper.enc"));

  // RunLength is checked only by round trip, on the concatenation of two fixture texts, so both
  // its literal and its repeat runs get exercised.
  std::string text = ReadFixture("rle_mixed.dec") + ReadFixture("flate_binary.dec");
  TkqRLEFilter rle;
  EXPECT_EQ(rle.DecodeString(rle.EncodeString(text)), text);
  // Empty input encodes to the lone end-of-data byte 128.
  EXPECT_EQ(rle.EncodeString(""), Bytes({128}));

  TkqFlateFilter flate;
  for (auto level : {qf::TCompressionLevel::clNone, qf::TCompressionLevel::clFastest, qf::TCompressionLevel::clDefault,
                     qf::TCompressionLevel::clMax}) {
    // Each level must yield standard zlib data. uncompress into a buffer of exactly the original
    // size must return Z_OK; output longer than the buffer would give Z_BUF_ERROR instead.
    std::string z = flate.EncodeString(text, level);
    std::string out(text.size(), '\0');
    uLongf length = out.size();
    ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(z.data()),
                               z.size()));
    EXPECT_EQ(out, text);
  }
  // Filters without an encoder give nothing.
  qf::TMemoryStream source = StreamOf(text);
  EXPECT_EQ(TkqLZWFilter().EncodeStream(source), nullptr);
  EXPECT_EQ(TkqLZWFilter().EncodeString(text), "");
  // The overload that takes a compression level gives "" for ASCIIHex, although the plain overload
  // above encodes.
  EXPECT_EQ(TkqAsciiHexFilter().EncodeString(text, qf::TCompressionLevel::clMax), "");
}

// One row of SmallCasesAndErrors: a non-empty error means decoding must raise exactly that
// message, and output is then not checked.
struct DecodeCase {
  TkqDecodeFilter filter;
  std::string input;
  std::string output;  // when error is empty
  std::string error;
};

TEST(Filters, SmallCasesAndErrors) {
  // Messages are compared verbatim, spelling included, so any change to a decoder's message text
  // breaks these rows.
  const std::string kMarker = "EndOfData marker is wrong";
  const std::string kIllegal = "Illeagal character within stream";
  // RunLength rows trace the length byte n: below 128 it copies n+1 bytes (2 gives "abc"); above
  // 128 it repeats the next byte 257-n times (254 gives 3, 129 gives 128); 128 ends the data.
  // ASCIIHex skips whitespace and needs ">"; ASCII85 needs "~>" and refuses "z" inside a group;
  // LZW ends without error at an out-of-table code or at the end of input.
  const DecodeCase cases[] = {
      {ftASCIIHexDecode, "48 65 6C\n6c\t6F>", "Hello", ""},
      {ftASCIIHexDecode, "7>", "\x70", ""},
      {ftASCIIHexDecode, "414>", "A@", ""},  // odd count: a final 0 is supplied
      {ftASCIIHexDecode, ">", "", ""},
      {ftASCIIHexDecode, "4142", "", kMarker},
      {ftASCIIHexDecode, "", "", kMarker},
      {ftASCIIHexDecode, "41G2>", "", kIllegal},

      {ftASCII85Decode, "z~>", std::string(4, '\0'), ""},
      {ftASCII85Decode, "~>", "", ""},
      {ftASCII85Decode, "5l~>", "A", ""},      // final group of two characters
      {ftASCII85Decode, "5l^~>", "A\0"s, ""},  // the carry of the short group
      {ftASCII85Decode, "87cU\nRDZ~>", "Hello", ""},
      {ftASCII85Decode, "87czR~>", "", "\"z\" found at inappropriate position"},
      {ftASCII85Decode, "87cURD]i,\"Ebo80~", "", kMarker},
      {ftASCII85Decode, ">", "", kMarker},
      {ftASCII85Decode, "<~87cURD~>", "", kIllegal},  // no start marker
      {ftASCII85Decode, "87cUv~>", "", kIllegal},
      {ftASCII85Decode, "87cURD~>", "", "Single Final Character"},

      {ftRunLengthDecode, Bytes({2, 'a', 'b', 'c', 128}), "abc", ""},
      {ftRunLengthDecode, Bytes({254, 'x', 128}), "xxx", ""},
      {ftRunLengthDecode, Bytes({129, 'y', 0, 'z', 128}), std::string(128, 'y') + "z", ""},
      {ftRunLengthDecode, Bytes({128}), "", ""},
      {ftRunLengthDecode, Bytes({2, 'a', 'b', 'c'}), "", "EndOfData Marker is wrong"},
      {ftRunLengthDecode, Bytes({2, 'a', 'b', 128}), "", "Unexpected EndOfFile found"},
      {ftRunLengthDecode, Bytes({254, 128}), "", "Unexpected EndOfFile found"},
      {ftRunLengthDecode, Bytes({0, 'a', 128, 0, 'b', 128}), "", "Premature EndOfData Marker found"},

      // The example of the PDF reference: 256 45 258 258 65 259 66 257.
      {ftLZWDecode, Bytes({0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01}), "-----A---B", ""},
      // The same without the end-of-data code: decoding ends with the input.
      {ftLZWDecode, Bytes({0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85}), "-----A---B", ""},
      // A code beyond the table (300 as the first code) ends decoding.
      {ftLZWDecode, Bytes({0x80, 0x10, 0x65, 0x80}), "A", ""},
      // 258 right after a clear: no table has it yet.
      {ftLZWDecode, Bytes({0x80, 0x40, 0x80}), "", ""},
      {ftLZWDecode, "", "", ""},
  };
  // Each row gets a new filter from the factory, so no state carries over between inputs.
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.input);
    auto filter = CreateDecodeFilter(c.filter);
    if (c.error.empty()) {
      EXPECT_EQ(filter->DecodeString(c.input), c.output);
    } else {
      EXPECT_EQ(DecodeError(*filter, c.input), c.error);
    }
  }
}

TEST(Filters, CorruptOrTruncatedInputNeverReadsPastItsData) {
  // Every prefix of every vector either decodes or raises: with the
  // sanitizers on, a read past a buffer ends the test.
  for (const Vector& v : Vectors()) {
    if (v.filter == "PNG") continue;
    std::string encoded = ReadFixture(v.name + ".enc");
    // The step is 1 + size/64, so at most about 64 prefixes per fixture: a 200-byte input is cut
    // at 0, 4, 8, …, 196. The full input is not among them, since cut stays below size.
    for (std::size_t cut = 0; cut < encoded.size(); cut += 1 + encoded.size() / 64) {
      // Every prefix goes to every decoder, not only the one that made it, so each decoder also
      // meets foreign bytes. Only PNG lines are skipped.
      for (TkqDecodeFilter kind : {ftASCIIHexDecode, ftASCII85Decode, ftFlateDecode, ftRunLengthDecode, ftLZWDecode}) {
        // The result is ignored: decoding or raising both pass; only a crash or a sanitizer report
        // fails the test.
        DecodeError(*CreateDecodeFilter(kind), encoded.substr(0, cut));
      }
    }
  }
}

TEST(Filters, FlateCutShortGivesTheBytesDecodedSoFar) {
  std::string data = ReadFixture("flate_binary.dec");
  std::string z = ReadFixture("flate_binary.enc");
  TkqFlateFilter flate;
  // A /Length that cut the checksum loses nothing.
  EXPECT_EQ(flate.DecodeString(z.substr(0, z.size() - 4)), data);
  // Half the compressed data must still give a non-empty result that equals the start of the
  // original.
  std::string prefix = flate.DecodeString(z.substr(0, z.size() / 2));
  EXPECT_FALSE(prefix.empty());
  EXPECT_EQ(prefix, data.substr(0, prefix.size()));
  // Damaged data is zlib's error.
  std::string damaged = z;
  damaged[1] = 0;  // header check fails
  // zlib's failure comes out as qf::EDecompressionError rather than as a partial result.
  EXPECT_THROW(flate.DecodeString(damaged), qf::EDecompressionError);
}

TEST(Filters, DecodedSizeIsBounded) {
  // 1 MiB of zero bytes.
  std::string zeros(1 << 20, '\0');
  TkqFlateFilter flate;
  std::string bomb = flate.EncodeString(zeros, qf::TCompressionLevel::clMax);
  // Under 2000 bytes of compressed data inflate to 1 MiB, a ratio above 500.
  EXPECT_LT(bomb.size(), 2000u);
  // The default limit is 512 MiB (512 << 20 bytes).
  EXPECT_EQ(flate.MaxDecodedSize, std::int64_t{512} << 20);

  const std::string kTooLarge = "Decoded stream data exceeds 0 MiB";  // a limit below 1 MiB reads as 0
  flate.MaxDecodedSize = zeros.size();
  // Output exactly equal to the limit is accepted; only output beyond it raises.
  EXPECT_EQ(flate.DecodeString(bomb).size(), zeros.size());  // exactly at the limit
  flate.MaxDecodedSize = zeros.size() - 1;
  // A limit of 1048575 bytes is shown in whole MiB, here 0.
  EXPECT_EQ(DecodeError(flate, bomb), "Decoded stream data exceeds 0 MiB");
  qf::TMemoryStream source = StreamOf(bomb);
  // The stream form enforces the same limit.
  EXPECT_THROW(flate.DecodeStream(source), qf::Exception);

  TkqRLEFilter rle;
  rle.MaxDecodedSize = 1000;
  std::string runs;
  // Each {129, 0} pair expands to 128 zero bytes, so eight pairs give 1024 bytes, over the limit
  // of 1000.
  for (int i = 0; i < 8; ++i) runs += Bytes({129, 0});
  runs += Bytes({128});
  EXPECT_EQ(DecodeError(rle, runs), kTooLarge);

  TkqAscii85Filter a85;
  a85.MaxDecodedSize = 1000;
  // Each "z" decodes to four zero bytes: 300 of them give 1200 bytes, over 1000.
  EXPECT_EQ(DecodeError(a85, std::string(300, 'z') + "~>"), kTooLarge);

  TkqLZWFilter lzw;
  lzw.MaxDecodedSize = 1000;
  // The limit applies to LZW too, here with its default EarlyChange.
  EXPECT_EQ(DecodeError(lzw, ReadFixture("lzw_small_e1.enc")), kTooLarge);
}

TEST(Filters, PNGPredictors) {
  // Rows tagged 2 (Up) add the byte above; the first row's "above" is zero.
  EXPECT_EQ(UndoPNGPredictors(Bytes({2, 1, 2, 3, 2, 1, 1, 1, 2, 250, 10, 0}), 3),
            Bytes({1, 2, 3, 2, 3, 4, 252, 13, 4}));
  // Sub with three bytes per pixel adds the byte of the pixel before.
  EXPECT_EQ(UndoPNGPredictors(Bytes({1, 10, 20, 30, 1, 2, 3}), 6, 3), Bytes({10, 20, 30, 11, 22, 33}));
  // A tag that is only the start of a row decodes nothing.
  EXPECT_EQ(UndoPNGPredictors(Bytes({0, 7, 8, 0}), 2), Bytes({7, 8}));
  // Empty input gives empty output.
  EXPECT_EQ(UndoPNGPredictors("", 5), "");

  // Paeth takes left, above and above-left and forms p = left + above - aboveLeft. Here 10+20-15 =
  // 15, whose distances are 5, 5 and 0.
  EXPECT_EQ(PaethPredictor(10, 20, 15), 15);  // p = 15: nearest is AboveLeft
  // p = 10+20-10 = 20; distances 10, 0 and 10, so above wins.
  EXPECT_EQ(PaethPredictor(10, 20, 10), 20);
  // p = 10+20-20 = 10; distances 0, 10 and 10, so left wins, being first among the ties.
  EXPECT_EQ(PaethPredictor(10, 20, 20), 10);

  try {
    // PNG defines row filter types 0 to 4; a row tagged 5 raises EImproperPNGAlgorithm.
    UndoPNGPredictors(Bytes({0, 1, 2, 5, 1, 2}), 2);
    ADD_FAILURE() << "tag 5 accepted";
  } catch (const EImproperPNGAlgorithm& e) {
    EXPECT_EQ(e.Message(), "Improper PNG algorithm tag in stream");
  }
  // columns must be at least 1 and at most kqMaxPredictorColumns; 0, a negative value and one
  // above the cap raise.
  for (std::int64_t columns : {std::int64_t{0}, std::int64_t{-3}, kqMaxPredictorColumns + 1}) {
    EXPECT_THROW(UndoPNGPredictors(Bytes({0, 1}), columns), qf::Exception) << columns;
  }
  // Zero bytes per pixel raises as well.
  EXPECT_THROW(UndoPNGPredictors(Bytes({0, 1}), 4, 0), qf::Exception);

  qf::TMemoryStream source = StreamOf(ReadFixture("png_bpp3.enc"));
  // The stream overload returns a new stream that holds the undone rows.
  auto decoded = UndoPNGPredictors(source, 24, 3);
  EXPECT_EQ(ToString(*decoded), ReadFixture("png_bpp3.dec"));
}

}  // namespace

namespace {

TEST(FilterChains, RunEveryDecodableFilterInOrder) {
  std::string binary = ReadFixture("flate_binary.dec");
  qf::TMemoryStream z = StreamOf(ReadFixture("flate_binary.enc"));
  // The source is the deflated fixture ASCII85-encoded, with CRLF appended after the end marker.
  auto a85 = TkqAscii85Filter().EncodeStream(z);
  a85->Seek(0, qf::soEnd);
  a85->WriteBuffer("\r\n", 2);  // line ends after "~>" are cut before decoding

  // Stages run left to right: ASCII85 first, then Flate on its output; the result comes back at
  // position 0.
  auto decoded = DecodeStream(*a85, {ftASCII85Decode, ftFlateDecode});
  EXPECT_EQ(decoded->Position(), 0);
  EXPECT_EQ(ToString(*decoded), binary);
  EXPECT_EQ(a85->Size(), static_cast<std::int64_t>(ToString(*a85).size()));  // the source is left alone

  // DCT and CCITT stages are passed over: [/FlateDecode /DCTDecode] inflates only.
  EXPECT_EQ(ToString(*DecodeStream(z, {ftFlateDecode, ftDCTDecode})), binary);
  // A chain made only of CCITT, or an empty chain, returns the input bytes unchanged.
  EXPECT_EQ(ToString(*DecodeStream(z, {ftCCITTFaxDecode})), ToString(z));
  EXPECT_EQ(ToString(*DecodeStream(z, {})), ToString(z));

  // ASCIIHex data without its ">" gets one.
  qf::TMemoryStream hex = StreamOf("48656C6C6F\n");
  EXPECT_EQ(ToString(*DecodeStream(hex, {ftASCIIHexDecode})), "Hello");

  // LZW data keeps a last byte that happens to be a line feed: here it holds
  // the code of "\n" itself.
  qf::TMemoryStream lzw = StreamOf(Bytes({0x80, 0x10, 0x48, 0x44, 0x32, 0x21, 0x14, 0x8C, 0x0A}));
  EXPECT_EQ(ToString(*DecodeStream(lzw, {ftLZWDecode})), "ABCDEF\n");

  // Each position takes its own parameters.
  qf::TMemoryStream e0 = StreamOf(ReadFixture("lzw_wide_e0.enc"));
  // The parameter list lines up with the filter list, so its single entry governs the single LZW
  // stage.
  EXPECT_EQ(ToString(*DecodeStream(e0, {ftLZWDecode}, {TkqDecodeParams{0}})), ReadFixture("lzw_wide_e0.dec"));
}

TEST(FilterChains, ADecompressionBombIsStoppedAtTheLimit) {
  // Two Flate layers: 1.5 KB that would inflate to 64 MiB.
  TkqFlateFilter flate;
  // 64 MiB of zeros compressed, then compressed again, so the outer layer is small but the inner
  // layer is large.
  std::string inner = flate.EncodeString(std::string(std::size_t{64} << 20, '\0'), qf::TCompressionLevel::clMax);
  std::string outer = flate.EncodeString(inner, qf::TCompressionLevel::clMax);
  EXPECT_LT(outer.size(), 2000u);
  qf::TMemoryStream bomb = StreamOf(outer);
  try {
    // The fourth argument, 8 MiB (8 << 20), limits decoding across the chain; the empty list gives
    // each stage default parameters.
    DecodeStream(bomb, {ftFlateDecode, ftFlateDecode}, {}, std::int64_t{8} << 20);
    ADD_FAILURE() << "bomb decoded";
  } catch (const qf::Exception& e) {
    // The message gives the limit in MiB, here 8.
    EXPECT_EQ(e.Message(), "Decoded stream data exceeds 8 MiB");
  }
}

}  // namespace

// --- Chains named by /Filter and /DecodeParms objects

namespace {

using qf::testutil::Deflate;
using qf::testutil::Outcome;
using testpdf::Int;
using testpdf::Name;
using testpdf::Ref;

// Moves each argument into a new array in order, through a fold expression over Add.
template <class... Items>
std::unique_ptr<TkqPDFArrayObject> Array(Items... items) {
  auto array = std::make_unique<TkqPDFArrayObject>();
  (array->Add(std::move(items)), ...);
  return array;
}

// Builds a dictionary with integer values only; keys carry their leading slash.
std::unique_ptr<TkqPDFDictObject> Dict(std::initializer_list<std::pair<std::string, int>> entries) {
  auto dict = std::make_unique<TkqPDFDictObject>();
  for (const auto& [key, value] : entries) dict->AddInteger(key, value);
  return dict;
}

TEST(ObjectFilterChains, FilterNamesAndObjects) {
  const std::pair<const char*, TkqDecodeFilter> names[] = {{"/ASCIIHexDecode", ftASCIIHexDecode},
                                                           {"/ASCII85Decode", ftASCII85Decode},
                                                           {"/A85", ftASCII85Decode},
                                                           {"/LZWDecode", ftLZWDecode},
                                                           {"/FlateDecode", ftFlateDecode},
                                                           {"/RunLengthDecode", ftRunLengthDecode},
                                                           {"/DCTDecode", ftDCTDecode},
                                                           {"/CCITTFaxDecode", ftCCITTFaxDecode}};
  // Of the abbreviations only "/A85" is accepted.
  for (const auto& [name, filter] : names) EXPECT_EQ(StrToDecodeFilter(name), filter) << name;
  // Other abbreviations, other cases and filters decoded nowhere are refused.
  for (const char* name : {"/Fl", "/AHx", "/flatedecode", "/JPXDecode", "/Crypt", "FlateDecode"}) {
    // The message carries the refused name verbatim, so a missing leading slash ("FlateDecode") is
    // also refused.
    EXPECT_EQ(Outcome([&] { StrToDecodeFilter(name); }),
              std::string("EUnsupportedFilterError: Unsupported filter (") + name + ")");
  }

  TkqPDFObjectStore store;
  // Object 8 holds the name /LZWDecode; object 9 holds an array whose second entry refers to
  // object 8.
  store.Add(std::make_unique<TkqPDFIndirectObject>(5, Name("/LZWDecode"), 8, 0));
  store.Add(std::make_unique<TkqPDFIndirectObject>(5, Array(Name("/A85"), Ref(5, 8)), 9, 0));
  auto array = Array(Name("/FlateDecode"), Name("/DCTDecode"));
  auto name = Name("/RunLengthDecode");
  auto null = std::make_unique<TkqPDFNullObject>();
  auto toArray = Ref(5, 9);
  auto missing = Ref(5, 10);
  EXPECT_EQ(GetDecodeFilters(array.get()), (TkqDecodeFilters{ftFlateDecode, ftDCTDecode}));
  EXPECT_EQ(GetDecodeFilters(name.get()), (TkqDecodeFilters{ftRunLengthDecode}));
  // A null pointer and a null object both mean no filters.
  EXPECT_EQ(GetDecodeFilters(nullptr), TkqDecodeFilters{});
  EXPECT_EQ(GetDecodeFilters(null.get()), TkqDecodeFilters{});
  // The reference to object 9 resolves to its array, and the reference inside that array resolves
  // to object 8, giving A85 and then LZW.
  EXPECT_EQ(GetDecodeFilters(toArray.get(), &store), (TkqDecodeFilters{ftASCII85Decode, ftLZWDecode}));
  EXPECT_EQ(GetDecodeFilters(missing.get(), &store), TkqDecodeFilters{});  // a missing object is null

  auto integer = Int(3);
  auto withInteger = Array(Name("/FlateDecode"), Int(3));
  auto withNull = Array(std::make_unique<TkqPDFNullObject>());
  // A null is accepted only as the whole value, not as an array entry; an integer is refused in
  // both places; and a reference without a store cannot be followed. The message names the kind of
  // the offending object.
  const std::pair<TkqPDFObject*, std::string> wrong[] = {
      {integer.get(), "Integer Object"},
      {withInteger.get(), "Integer Object"},
      {withNull.get(), "Null Object"},
      {toArray.get(), "IndirectReference Object"},  // no store to follow it through
  };
  for (const auto& [filter, kind] : wrong) {
    EXPECT_EQ(Outcome([object = filter] { GetDecodeFilters(object); }),
              "EUnexpectedFilterObject: Unexpected filter object, found (" + kind + ")");
  }
}

TEST(ObjectFilterChains, OneFilterOverAStringOrAStream) {
  // Hex data that ends in CRLF without ">" still decodes.
  EXPECT_EQ(DecodeString(ftASCIIHexDecode, "48 65 6C\r\n6C 6F\r\n"), "Hello");
  // A line feed after the end-of-data byte 128 is ignored.
  EXPECT_EQ(DecodeString(ftRunLengthDecode, Bytes({2, 'a', 'b', 'c', 128, '\n'})), "abc");
  // DCT data comes back as given, trailing line feed included.
  EXPECT_EQ(DecodeString(ftDCTDecode, "\xFF\xD8 jpeg\n"), "\xFF\xD8 jpeg\n");
  // CCITT raises in the string form, whereas the stream forms pass its data through unchanged.
  EXPECT_EQ(Outcome([] { DecodeString(ftCCITTFaxDecode, "x"); }), "EUnsupportedFilterError: Unsupported filter");
  // Flate data keeps a last byte that is a line end: here a checksum byte.
  std::string z;
  // Varies the last character, over at most 256 tries, until the compressed form ends in '\n', so
  // that the test has such a stream.
  for (int c = 0; c < 256 && (z.empty() || z.back() != '\n'); ++c) {
    z = Deflate("text " + std::string(1, static_cast<char>(c)), Z_BEST_COMPRESSION);
  }
  ASSERT_EQ(z.back(), '\n');
  // Only the first five bytes are compared, since the final character is whichever one the loop
  // ended on.
  EXPECT_EQ(DecodeString(ftFlateDecode, z).substr(0, 5), "text ");

  // ASCIIHex data is mended in the caller's stream; DCT and CCITT give the
  // caller's stream back, undecoded.
  qf::TMemoryStream hex = StreamOf("414243\r\n");
  auto decoded = DecodeStreamWithFilter(ftASCIIHexDecode, hex);
  // ASCIIHex yields a new stream, owned by the result.
  EXPECT_TRUE(decoded.IsOwned());
  EXPECT_EQ(ToString(*decoded), "ABC");
  // The caller's stream was rewritten in place: its CRLF was replaced by ">".
  EXPECT_EQ(ToString(hex), "414243>");
  qf::TMemoryStream jpeg = StreamOf("\xFF\xD8\r\n");
  for (TkqDecodeFilter filter : {ftDCTDecode, ftCCITTFaxDecode}) {
    // DCT and CCITT return a non-owning handle to the caller's own stream, with its bytes
    // untouched.
    auto same = DecodeStreamWithFilter(filter, jpeg);
    EXPECT_FALSE(same.IsOwned());
    EXPECT_EQ(same.get(), &jpeg);
    EXPECT_EQ(ToString(jpeg), "\xFF\xD8\r\n");
  }
}

TEST(ObjectFilterChains, StreamObjectsWithFiltersAndParameters) {
  // /Filter [/FlateDecode /DCTDecode]: only the Flate stage runs.
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddObject("/Filter", Array(Name("/FlateDecode"), Name("/DCTDecode")));
  TkqPDFStreamObject jpeg(std::move(dict),
                          std::make_unique<qf::TMemoryStream>(StreamOf(Deflate("\xFF\xD8 data", Z_BEST_COMPRESSION))));
  // Inflating gives the stored bytes; the DCT stage is passed over.
  EXPECT_EQ(ToString(*DecodeStream(jpeg)), "\xFF\xD8 data");
  // No /Filter: a copy.
  TkqPDFStreamObject plain(nullptr, std::make_unique<qf::TMemoryStream>(StreamOf("as is")));
  auto copy = DecodeStream(plain);
  EXPECT_EQ(ToString(*copy), "as is");
  // With no dictionary the result is a separate stream holding the same bytes, not the stream
  // object's own data.
  EXPECT_NE(copy.get(), plain.Data());

  // PNG rows of three colours of 8 bits, 8 pixels a row, behind
  // /DecodeParms as a dictionary, as an array entry at the Flate position
  // (the first filter has a null entry), and through references.
  const std::string image = ReadFixture("png_bpp3.dec");
  qf::TMemoryStream deflated = StreamOf(Deflate(ReadFixture("png_bpp3.enc"), Z_BEST_COMPRESSION));
  qf::TMemoryStream hexed =
      StreamOf(TkqAsciiHexFilter().EncodeString(Deflate(ReadFixture("png_bpp3.enc"), Z_BEST_COMPRESSION)));
  // /Predictor 15 with 8 columns, 3 colours and the default 8 bits gives rows of 8 × 3 = 24 bytes
  // with 3 bytes per pixel, the same values the direct UndoPNGPredictors call uses.
  auto parms = Dict({{"/Predictor", 15}, {"/Columns", 8}, {"/Colors", 3}});
  auto flate = Name("/FlateDecode");
  EXPECT_EQ(ToString(*DecodeStream(deflated, flate.get(), parms.get())), image);
  auto chain = Array(Name("/ASCIIHexDecode"), Name("/FlateDecode"));
  // /DecodeParms lines up with /Filter: null for ASCIIHex, the dictionary for Flate.
  auto parmsArray = Array(std::make_unique<TkqPDFNullObject>(), parms->Clone());
  EXPECT_EQ(ToString(*DecodeStream(hexed, chain.get(), parmsArray.get())), image);

  TkqPDFObjectStore store;
  // Stores value as indirect object number in the store that DecodeStream resolves references
  // through.
  auto put = [&](int number, std::unique_ptr<TkqPDFObject> value) {
    store.Add(std::make_unique<TkqPDFIndirectObject>(3, std::move(value), number, 0));
  };
  auto referenced = Dict({{"/Predictor", 12}, {"/Colors", 3}});
  // /Columns is itself a reference, to object 40.
  referenced->AddObject("/Columns", Ref(3, 40));
  put(40, Int(8));
  put(41, std::move(referenced));
  put(42, Array(std::make_unique<TkqPDFNullObject>(), Ref(3, 41)));
  auto streamDict = std::make_unique<TkqPDFDictObject>();
  streamDict->AddObject("/Filter", chain->Clone());
  streamDict->AddObject("/DecodeParms", Ref(3, 42));
  // /DecodeParms points to object 42, an array whose second entry points to object 41, whose
  // /Columns points to object 40, which holds 8.
  EXPECT_EQ(ToString(*DecodeStream(streamDict.get(), hexed, &store)), image);

  // TIFF predictor with 16-bit samples; LZW with /EarlyChange 0.
  std::string tiff = ReadFixture("tiff_c2_b16.enc");
  qf::TMemoryStream tiffData = StreamOf(Deflate(tiff, Z_BEST_COMPRESSION));
  // Rows of 5 columns × 2 colours × 16 bits, that is 20 bytes each.
  auto tiffParms = Dict({{"/Predictor", 2}, {"/Columns", 5}, {"/Colors", 2}, {"/BitsPerComponent", 16}});
  EXPECT_EQ(ToString(*DecodeStream(tiffData, flate.get(), tiffParms.get())), ReadFixture("tiff_c2_b16.dec"));
  qf::TMemoryStream lzw = StreamOf(ReadFixture("lzw_wide_e0.enc"));
  auto lzwName = Name("/LZWDecode");
  auto early0 = Dict({{"/EarlyChange", 0}});
  EXPECT_EQ(ToString(*DecodeStream(lzw, lzwName.get(), early0.get())), ReadFixture("lzw_wide_e0.dec"));
  // Predictor 1 and unknown predictors leave the data as the filter gave it.
  for (int predictor : {1, 3, 9, 16}) {
    auto none = Dict({{"/Predictor", predictor}, {"/Columns", 8}});
    EXPECT_EQ(ToString(*DecodeStream(deflated, flate.get(), none.get())), ReadFixture("png_bpp3.enc")) << predictor;
  }
}

TEST(ObjectFilterChains, BadPredictorParametersAreRefused) {
  qf::TMemoryStream deflated = StreamOf(Deflate(ReadFixture("png_bpp3.enc"), Z_BEST_COMPRESSION));
  auto flate = Name("/FlateDecode");
  // The reported row length is columns × colours × bits / 8: (1 << 30) × 1 × 8 / 8 = 1073741824
  // and (1 << 22) × 32 × 8 / 8 = 134217728. The defaults, /Colors 1 and /BitsPerComponent 8, show
  // in the messages.
  const std::pair<std::unique_ptr<TkqPDFDictObject>, std::string> cases[] = {
      {Dict({{"/Predictor", 12}, {"/Columns", 0}}), "Invalid predictor row length (0)"},
      {Dict({{"/Predictor", 12}, {"/Columns", -8}}), "Invalid predictor row length (-8)"},
      {Dict({{"/Predictor", 2}, {"/Columns", 1 << 30}}), "Invalid predictor row length (1073741824)"},
      {Dict({{"/Predictor", 12}, {"/Columns", 1 << 22}, {"/Colors", 32}}), "Invalid predictor row length (134217728)"},
      {Dict({{"/Predictor", 12}, {"/Colors", 0}}), "Invalid predictor parameters (/Colors 0, /BitsPerComponent 8)"},
      {Dict({{"/Predictor", 2}, {"/Colors", 33}}), "Invalid predictor parameters (/Colors 33, /BitsPerComponent 8)"},
      {Dict({{"/Predictor", 10}, {"/BitsPerComponent", 3}}),
       "Invalid predictor parameters (/Colors 1, /BitsPerComponent 3)"},
  };
  for (const auto& [parms, message] : cases) {
    EXPECT_EQ(Outcome([&, object = parms.get()] { DecodeStream(deflated, flate.get(), object); }),
              "Exception: " + message);
  }
  // A 64-bit /Columns is checked, not cut to 32 bits.
  auto huge = Dict({{"/Predictor", 12}});
  // (1 << 32) + 8 = 4294967304 appears in full in the message.
  huge->AddInt64("/Columns", (std::int64_t{1} << 32) + 8);
  EXPECT_EQ(Outcome([&] { DecodeStream(deflated, flate.get(), huge.get()); }),
            "Exception: Invalid predictor row length (4294967304)");
}

}  // namespace
