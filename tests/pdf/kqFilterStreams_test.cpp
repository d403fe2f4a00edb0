// Decoding while reading: a chain of filters gives the same bytes a piece at
// a time as decoded whole, stops as soon as a stage passes its limit (never
// decoding more than its reader asks for), keeps the rules of a stream's end
// markers and line ends, and a stream object remembers a refusal so that it
// is not decoded again.
#include "pdf/kqFilterStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/kqPDFObjects.h"
#include "tests/pdf/FilterFixtures.h"
#include "tests/pdf/ObjectText.h"
#include "tests/support/Deflate.h"
#include "tests/support/MemoryStream.h"
#include "tests/support/Outcome.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::Deflate;
using qf::testutil::StreamOf;
using qf::testutil::ZerosDeflatedTwice;

using filtertest::Bytes;
using filtertest::ReadFixture;

// All of `stream` read `piece` bytes at a time.
std::string ReadInPieces(qf::TStream& stream, std::size_t piece) {
  std::string out, buffer(piece, '\0');
  for (;;) {
    const std::int64_t got = stream.Read(buffer.data(), static_cast<std::int64_t>(piece));
    out.append(buffer.data(), static_cast<std::size_t>(got));
    if (got < static_cast<std::int64_t>(piece)) return out;
  }
}

std::string ErrorOf(const std::function<void()>& work) { return qf::testutil::ErrorMessageOf(work); }

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Every vector of the independent encoders, through its filter (and the
// predictors after Flate), read in pieces of one byte, of seven and of more
// than it holds: the same bytes as the whole decode.
TEST(FilterStreams, PiecesAddUpToTheWholeData) {
  std::istringstream list(ReadFixture("vectors.txt"));
  std::string line;
  int checked = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, filter, params;
    fields >> name >> filter;
    std::getline(fields, params);
    SCOPED_TRACE(name);
    auto param = [&](const std::string& key) {
      const std::size_t at = params.find(key + "=");
      return at == std::string::npos ? -1 : std::stoi(params.substr(at + key.size() + 1));
    };
    TkqDecodeFilters filters;
    TkqDecodeParams stage;
    std::string encoded = ReadFixture(name + ".enc");
    if (filter == "ASCIIHex") filters = {ftASCIIHexDecode};
    if (filter == "ASCII85") filters = {ftASCII85Decode};
    if (filter == "Flate") filters = {ftFlateDecode};
    if (filter == "RunLength") filters = {ftRunLengthDecode};
    if (filter == "LZW") filters = {ftLZWDecode}, stage.EarlyChange = param("early");
    if (filter == "PNG" || filter == "TIFF") {
      // Predictors count after a Flate stage.
      filters = {ftFlateDecode};
      encoded = Deflate(encoded, 9);
      stage.Predictor = filter == "PNG" ? 12 : 2;
      stage.Columns = filter == "PNG" ? param("columns") / param("bpp") : param("columns");
      stage.Colors = filter == "PNG" ? param("bpp") : param("colors");
      stage.BitsPerComponent = filter == "PNG" ? 8 : param("bpc");
    }
    ASSERT_FALSE(filters.empty()) << filter;
    const std::string expected = ReadFixture(name + ".dec");
    qf::TMemoryStream data = StreamOf(encoded);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, expected.size() + 1}) {
      std::unique_ptr<TkqDecodedStream> decoded = OpenDecodedStream(data, filters, {stage}, kMiB);
      EXPECT_EQ(ReadInPieces(*decoded, piece), expected) << piece;
    }
    EXPECT_EQ(data.Position(), 0);  // read in place: the source never moves
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// Two Flate stages of a few kilobytes that would inflate to 16 MiB: a reader
// that wants a little gets it and no error; one that reads on is stopped as
// soon as a stage passes the limit, with the limit's message.
TEST(FilterStreams, ABombIsDecodedNoFurtherThanItsReaderAsksOrItsLimit) {
  const std::string bomb = ZerosDeflatedTwice(std::size_t{16} << 20);
  EXPECT_LT(bomb.size(), 1000u);
  qf::TMemoryStream data = StreamOf(bomb);
  std::unique_ptr<TkqDecodedStream> decoded = OpenDecodedStream(data, {ftFlateDecode, ftFlateDecode}, {}, 4 * kMiB);
  std::string start(4096, 'x');
  EXPECT_EQ(decoded->Read(start.data(), 4096), 4096);
  EXPECT_EQ(start, std::string(4096, '\0'));
  EXPECT_EQ(decoded->Position(), 4096);
  try {
    ReadInPieces(*decoded, 1 << 16);
    ADD_FAILURE() << "the bomb was read whole";
  } catch (const EDecodedStreamTooLarge& e) {
    EXPECT_EQ(e.Message(), "Decoded stream data exceeds 4 MiB");
  }
  // Exactly at the limit is still within it.
  qf::TMemoryStream exact = StreamOf(ZerosDeflatedTwice(std::size_t{4} << 20));
  decoded = OpenDecodedStream(exact, {ftFlateDecode, ftFlateDecode}, {}, 4 * kMiB);
  EXPECT_EQ(ReadDecoded(*decoded, exact.Size())->Size(), 4 * kMiB);
  // Data that no stage decodes is held to the limit too.
  qf::TMemoryStream raw = StreamOf(std::string(5000, 'r'));
  decoded = OpenDecodedStream(raw, {ftDCTDecode}, {}, 4096);
  EXPECT_THROW(ReadDecoded(*decoded, 5000), EDecodedStreamTooLarge);
  // The stream is read forward only.
  EXPECT_THROW(decoded->Seek(0, qf::soEnd), qf::EReadError);
  EXPECT_THROW(decoded->Write("x", 1), qf::EReadError);
}

// The rules a chain keeps for the end of a stream: line ends after the end
// of data are no part of it, anything else after it is an error, and
// ASCIIHex data needs no ">".
TEST(FilterStreams, EndMarkersAndLineEndsOfAChain) {
  const std::string kMarker = "EndOfData marker is wrong";
  struct Case {
    TkqDecodeFilter filter;
    std::string data;
    std::string decoded;  // when error is empty
    std::string error;
  };
  const Case cases[] = {
      {ftASCIIHexDecode, "48 65\r\n6C", "Hel", ""},
      {ftASCIIHexDecode, "4865>zz", "He", ""},
      {ftASCII85Decode, "87cUR~>\r\n", "Hell", ""},
      {ftASCII85Decode, "87cUR~>\n\r\n", "Hell", ""},
      {ftASCII85Decode, "87cUR~>junk", "", kMarker},
      {ftASCII85Decode, "87cUR~>\rx~>", "Hell", ""},  // the data ends with "~>" after all
      {ftASCII85Decode, "87cUR", "", kMarker},
      {ftRunLengthDecode, Bytes({2, 'a', 'b', 'c', 128, '\r', '\n'}), "abc", ""},
      {ftRunLengthDecode, Bytes({2, 'a', 'b', 'c', 128, 0, 'x'}), "", "Premature EndOfData Marker found"},
      {ftRunLengthDecode, Bytes({2, 'a', 'b', 'c'}), "", "Unexpected EndOfFile found"},
      {ftRunLengthDecode, Bytes({1, '\r', '\n', 128}), "\r\n", ""},  // line ends inside the data are data
      {ftRunLengthDecode, "", "", "EndOfData Marker is wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    qf::TMemoryStream data = StreamOf(c.data);
    std::string decoded;
    const std::string error = ErrorOf([&] {
      std::unique_ptr<TkqDecodedStream> stream = OpenDecodedStream(data, {c.filter}, {}, kMiB);
      decoded = ReadInPieces(*stream, 3);
    });
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(decoded, c.decoded);
    }
  }
}

// A stream object keeps why its decoding was refused: decoding it again for
// the same limit or a lower one is refused at once, with the same message,
// even though its data would now decode; a larger limit decodes it again,
// and new data forgets the refusal. Data that does not decode is refused for
// every limit.
TEST(FilterStreams, AStreamObjectIsRefusedOnce) {
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddObject("/Filter", testpdf::Name("/FlateDecode"));
  TkqPDFStreamObject stream(std::move(dict),
                            std::make_unique<qf::TMemoryStream>(StreamOf(Deflate(std::string(3 * kMiB, 'a'), 9))));
  const std::string kTooLarge = "Decoded stream data exceeds 2 MiB";
  EXPECT_EQ(ErrorOf([&] { DecodeStream(stream, nullptr, 2 * kMiB); }), kTooLarge);
  ASSERT_NE(stream.DecodeRefusal(), nullptr);
  EXPECT_TRUE(stream.DecodeRefusal()->TooLarge);
  EXPECT_EQ(stream.DecodeRefusal()->Limit, 2 * kMiB);

  // The data changed where it lies (not through SetData): the refusal stands.
  qf::TMemoryStream small = StreamOf(Deflate("small", 9));
  stream.Data()->Clear();
  stream.Data()->WriteBuffer(small.Memory(), small.Size());
  for (std::int64_t limit : {2 * kMiB, kMiB}) {
    EXPECT_THROW(DecodeStream(stream, nullptr, limit), EDecodedStreamTooLarge) << limit;
  }
  EXPECT_EQ(ErrorOf([&] { OpenDecodedStream(stream, nullptr, 2 * kMiB); }), kTooLarge);
  EXPECT_EQ(DecodeStream(stream, nullptr, 3 * kMiB)->Size(), 5);

  stream.SetData(std::make_unique<qf::TMemoryStream>(StreamOf("\x78\x9C garbage")));
  EXPECT_EQ(stream.DecodeRefusal(), nullptr);
  const std::string damaged = ErrorOf([&] { DecodeStream(stream, nullptr, kMiB); });
  EXPECT_FALSE(damaged.empty());
  ASSERT_NE(stream.DecodeRefusal(), nullptr);
  EXPECT_FALSE(stream.DecodeRefusal()->TooLarge);
  EXPECT_EQ(ErrorOf([&] { DecodeStream(stream, nullptr, 64 * kMiB); }), damaged);
  // A copy of the stream decodes afresh.
  EXPECT_EQ(stream.Clone()->DecodeRefusal(), nullptr);
}

}  // namespace
