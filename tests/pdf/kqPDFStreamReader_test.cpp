/*
 * Tests TkqPDFStreamReader, which reads PDF syntax (tokens, objects, stream bodies, header,
 * trailer and startxref) from a qf::TStream at that stream's own position. Most cases build a
 * fresh memory stream and reader per input. They compare one string, which is either the parsed
 * object rendered by ObjectText or the exception's class and message as rendered by Outcome. Later
 * tests cover positions after each read, nesting limits, recovery of stream data when /Length is
 * wrong, and the object context that decryption needs. FileWalk then drives one reader over whole
 * files: header, startxref, cross-reference table or stream, every indirect object, and finally
 * object streams.
 */
#include "pdf/kqPDFStreamReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFCrypt.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "tests/pdf/CryptFixture.h"
#include "tests/pdf/ObjectText.h"
#include "tests/support/MemoryStream.h"
#include "tests/support/Outcome.h"
#include "tests/support/TempFolder.h"

using namespace std::string_literals;

namespace {

using qf::testutil::Outcome;
using qf::testutil::ResultOrOutcome;
using testpdf::ObjectText;

// Document number handed to every reader here; it appears as the "7:" prefix on references and
// indirect objects in ObjectText.
constexpr int kDoc = 7;

using qf::testutil::StreamOf;

// What `read` makes of `text` through a reader of its own, or the exception.
std::string ReadText(const std::string& text, const std::function<std::string(TkqPDFStreamReader&)>& read) {
  // The reader is given this local stream's address, so the stream is declared first and outlives
  // the read below.
  qf::TMemoryStream data = StreamOf(text);
  TkqPDFStreamReader reader(kDoc, &data);
  // ResultOrOutcome returns either the lambda's text or the text of whatever it threw, so one
  // comparison covers both.
  return ResultOrOutcome([&] { return read(reader); });
}

// The object ReadObject makes of `text`, as compact text, or the exception.
std::string Parse(const std::string& text) {
  // A null result renders as "nil", which is what stray closing characters produce in the cases
  // below.
  return ReadText(text, [](TkqPDFStreamReader& reader) { return ObjectText(reader.ReadObject().get()); });
}

// Every object ReadObject finds in `text`, until one fails; the failure ends
// the list.
std::vector<std::string> ParseAll(const std::string& text) {
  qf::TMemoryStream data = StreamOf(text);
  TkqPDFStreamReader reader(kDoc, &data);
  std::vector<std::string> objects;
  // Twenty reads is a cap: a reader that returned objects without advancing would end here instead
  // of hanging.
  for (int i = 0; i < 20; ++i) {
    std::unique_ptr<TkqPDFObject> obj;
    // Outcome yields an empty string when the call did not throw, otherwise the exception's class
    // and message.
    std::string error = Outcome([&] { obj = reader.ReadObject(); });
    if (!error.empty()) {
      objects.push_back(error);
      break;
    }
    objects.push_back(ObjectText(obj.get()));
    // A null object comes from a closing delimiter with nothing open; it is listed as "nil" and
    // ends the walk.
    if (!obj) break;
  }
  return objects;
}

// Each pair is input and expected ObjectText. Integers beyond 32 bits gain an L: 2147483647 stays
// plain, 2147483648 becomes 2147483648L, while -2147483648 still fits.
TEST(StreamReader, ObjectsOfEveryKind) {
  const std::pair<std::string, std::string> cases[] = {
      {"12 0 R", "7:12 0 R"},
      {"  12\r\n0\tR/Next", "7:12 0 R"},
      {"[1 2 3]", "[1 2 3]"},
      {"[]", "[]"},
      {"[ ]", "[]"},
      {"[/a(b)<6364>]", "[/a (b) <6364>h]"},
      {"[[1][2 [3]]]", "[[1] [2 [3]]]"},
      {"[1 0 R 2 0 R]", "[7:1 0 R 7:2 0 R]"},
      {"(a(b)c)", "(a(b)c)"},
      {"(a\\)b)", "(a)b)"},
      {"(a\\(b)", "(a(b)"},
      {"(tab\\there\\101)", "(tab\there" + "A"s + ")"},
      {"(two\\\nlines)", "(twolines)"},
      {"(two\\\rlines)", "(twolines)"},
      {"(two\\\r\nlines)", "(twolines)"},  // CR LF ends the line as one
      {"(two\r\nlines)", "(two\r\nlines)"},
      {"()", "()"},
      {"<41 42>", "<41 42>h"},
      {"<>", "<>h"},
      {"/A#20B", "/A#20B"},
      {"/", "/"},
      {"/Name", "/Name"},  // the end of the data ends a name
      {"/Na\0me /x"s, "/Na\0me"s},
      {"/Na%me", "/Na%me"},
      {"2147483647", "2147483647"},
      {"2147483648", "2147483648L"},
      {"-2147483649", "-2147483649L"},
      {"-17", "-17"},
      {"+4", "4"},
      {"-0", "0"},
      {"000123", "123"},
      {"-2147483648", "-2147483648"},
      {"1.5", "1.5"},
      {"-.25", "-0.25"},
      {"5.", "5"},
      {"1.2.3", "1.2.3"},  // a string object holding the token
      {"true", "true"},
      {"false ", "false"},
      {"null", "null"},
      {"<< /A 1 /A 2 >>", "<</A 1 /A 2 >>"},
      {"<</Type/Page/Kids[3 0 R]/Rotate 90>>", "<</Type /Page /Kids [7:3 0 R] /Rotate 90 >>"},
      {"<< >>", "<<>>"},
      {"<< /A >>", "<</A null >>"},
      {"<< /A /B >>", "<</A /B >>"},
      {"% comment\r\n  %another\n5", "5"},
      {")", "nil"},
      {"]", "nil"},
      {"> >", "nil"},
      {"}", "nil"},
      {"3 0 obj << /A 1 >> endobj", "7:3 0 obj <</A 1 >> endobj#0"},
      {"3 1 OBJ 5 endobj", "7:3 1 obj 5 endobj#0"},
      {"3 0 obj ) endobj", "7:3 0 obj null endobj#0"},
      {"4 0 obj << /Length 3 >>\nstream\nabc\nendstream", "7:4 0 obj <</Length 3 >> stream{} endobj#0"},
  };
  // The input is streamed into the failure message so a mismatch names its case.
  for (const auto& [text, expected] : cases) EXPECT_EQ(Parse(text), expected) << text;
}

// Malformed input must raise the parser's own exception types. An unclosed container fails with
// whichever read hit the end, e.g. "[1 2" ends trying to convert an empty token to an integer.
TEST(StreamReader, ObjectsThatFailWithTheParsersErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"trux", "EBooleanError: Expected boolean (true) object"},
      {"fals", "EBooleanError: Expected boolean (false) object"},
      {"trailer", "EBooleanError: Expected boolean (true) object"},
      {"nul", "ENullObjectError: Expected PDF null object"},
      {"endobj", "EConvertError: 'endobj' is not a valid integer value"},
      {"1e5", "EConvertError: '1e5' is not a valid integer value"},
      {"+", "EConvertError: '+' is not a valid integer value"},
      {"--5", "EConvertError: '--5' is not a valid integer value"},
      {"99999999999999999999", "EConvertError: '99999999999999999999' is not a valid integer value"},
      {"\f5", "EConvertError: '\f5' is not a valid integer value"},  // a form feed is no white space
      {"{1}", "EConvertError: '{1}' is not a valid integer value"},
      {"", "EConvertError: '' is not a valid integer value"},
      {"  % only a comment", "EConvertError: '' is not a valid integer value"},
      {"a 0 R", "EConvertError: 'a' is not a valid integer value"},
      {"1.5 0 R", "EConvertError: '1.5' is not a valid integer value"},
      {"1 x obj", "EConvertError: 'x' is not a valid integer value"},
      {"3 0 obj 5 stream", "EStreamReadError: Error reading PDF stream"},
      // The end of the data inside an object ends in an error, never a loop.
      {"(abc", "EStringReadError: Error reading PDF string (unterminated)"},
      {"(a(b)", "EStringReadError: Error reading PDF string (unterminated)"},
      {"(abc\\", "EStringReadError: Error reading PDF string (unterminated)"},
      {"<4142", "EStringReadError: Error reading PDF string (unterminated)"},
      {"[1 2", "EConvertError: '' is not a valid integer value"},
      {"[(a", "EStringReadError: Error reading PDF string (unterminated)"},
      {"<< /A 1", "ENameReadError: Error reading PDF name string (end of data)"},
      {"<< /A 1 >", "ENameReadError: Error reading PDF name string (>)"},
      {"<< 1 2 >>", "ENameReadError: Error reading PDF name string (1)"},
      {"<< /A ] >>", "ENameReadError: Error reading PDF name string (])"},
      {"3 0 obj", "EConvertError: '' is not a valid integer value"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Parse(text), expected) << text;
}

TEST(StreamReader, ObjectsOneAfterAnother) {
  // A lower-case r is no reference: 12, then 0, then the r fails.
  EXPECT_EQ(ParseAll("12 0 r"),
            (std::vector<std::string>{"12", "0", "EConvertError: 'r' is not a valid integer value"}));
  // An array ends at whichever closing character comes first, and takes it.
  EXPECT_EQ(ParseAll("[1 2) 3 ]"), (std::vector<std::string>{"[1 2]", "3", "nil"}));
  // Keywords need no separator: true is taken whole out of truefalse, false follows, and the empty
  // token at the end fails.
  EXPECT_EQ(ParseAll("truefalse"),
            (std::vector<std::string>{"true", "false", "EConvertError: '' is not a valid integer value"}));
  // Names stop at a delimiter such as / or (, so four objects come out before the data runs out.
  EXPECT_EQ(ParseAll("/A/B(c)/D"),
            (std::vector<std::string>{"/A", "/B", "(c)", "/D", "EConvertError: '' is not a valid integer value"}));
}

// Offsets below count characters of this text: /A spans 2..3 and its trailing blank brings the
// position to 5; /B spans 5..6 and stops at 7, in front of the parenthesis.
TEST(StreamReader, PositionsAfterEachRead) {
  qf::TMemoryStream data = StreamOf("  /A /B(x) 1 0 obj 5 endobj % note\r\n  next\n");
  TkqPDFStreamReader reader(kDoc, &data);
  EXPECT_EQ(ObjectText(reader.ReadName().get()), "/A");
  EXPECT_EQ(reader.Position(), 5);  // the blank after a name goes with it
  EXPECT_EQ(ObjectText(reader.ReadName().get()), "/B");
  EXPECT_EQ(reader.Position(), 7);  // a delimiter does not
  EXPECT_EQ(ObjectText(reader.ReadString().get()), "(x)");
  // ReadObject returns the indirect object but stops in front of endobj, leaving that keyword for
  // the caller, and records the header's number.
  EXPECT_EQ(ObjectText(reader.ReadObject().get()), "7:1 0 obj 5 endobj#0");
  EXPECT_EQ(reader.CurrentObjectNumber, 1);
  EXPECT_EQ(reader.PeekToken(), "endobj");
  EXPECT_EQ(reader.ReadToken(), "endobj");  // and the comment behind it
  // Reading endobj also passed the blank, the comment through CR LF and the two-blank indent,
  // landing on "next" at 38.
  EXPECT_EQ(reader.Position(), 38);
  // The reader keeps no position of its own apart from the source's.
  EXPECT_EQ(data.Position(), 38);
  EXPECT_FALSE(reader.AtEndOfLine());
  EXPECT_EQ(reader.ReadToken(), "next");
  // At the end of the data a token is empty rather than an error.
  EXPECT_EQ(reader.ReadToken(), "");
  EXPECT_EQ(reader.Position(), data.Size());

  // The reader works at the source's position, wherever it was moved.
  data.SetPosition(2);
  // Moving the source directly is honoured: from offset 2 the next token is /A.
  EXPECT_EQ(reader.ReadToken(), "/A");
  // Offset 8 is the x inside (x); PeekToken reads it up to the closing parenthesis and leaves the
  // position at 8.
  reader.Seek(8, qf::soBeginning);
  EXPECT_EQ(reader.PeekToken(), "x");
  EXPECT_EQ(reader.Position(), 8);
  // Offset 6 is the B of /B; after ReadChar the position is 7, so ReadObject reads the string (x).
  reader.SetPosition(6);
  EXPECT_EQ(reader.ReadChar(), 'B');
  EXPECT_EQ(ObjectText(reader.ReadObject().get()), "(x)");
  // A token takes its first character whatever it is.
  data.SetPosition(7);
  EXPECT_EQ(reader.ReadToken(), "(x");
  // Offset 34 is the CR ending the comment; SkipWhiteSpace passes CR LF and two blanks and stops
  // on "next" at 38.
  data.SetPosition(34);
  reader.SkipWhiteSpace();
  EXPECT_EQ(reader.Position(), 38);
  // Offset 35 is the LF, which counts as end of line, unlike the letter at 38.
  data.SetPosition(35);
  EXPECT_TRUE(reader.AtEndOfLine());

  // A failed read leaves the source where the reader stopped.
  qf::TMemoryStream broken = StreamOf("[1 2 (open");
  TkqPDFStreamReader brokenReader(kDoc, &broken);
  EXPECT_THROW(brokenReader.ReadObject(), EStringReadError);
  EXPECT_EQ(broken.Position(), broken.Size());
  // Positions outside the data read as its end.
  broken.SetPosition(-5);
  EXPECT_EQ(brokenReader.ReadToken(), "");
  broken.SetPosition(1000);
  // Past the end, ReadObject fails as on empty data, converting an empty token.
  EXPECT_EQ(Outcome([&] { brokenReader.ReadObject(); }), "EConvertError: '' is not a valid integer value");
}

// Each typed reader skips leading white space and then demands its own opening character; the
// error names the character found, or "end of data".
TEST(StreamReader, ReadersOfOneKind) {
  const std::tuple<std::string, std::function<std::unique_ptr<TkqPDFObject>(TkqPDFStreamReader&)>, std::string>
      cases[] = {
          {"x", [](TkqPDFStreamReader& r) { return r.ReadString(); }, "EStringReadError: Error reading PDF string (x)"},
          {"", [](TkqPDFStreamReader& r) { return r.ReadString(); },
           "EStringReadError: Error reading PDF string (end of data)"},
          {"x", [](TkqPDFStreamReader& r) { return r.ReadName(); },
           "ENameReadError: Error reading PDF name string (x)"},
          {"(x)", [](TkqPDFStreamReader& r) { return r.ReadArray(); }, "EArrayReadError: Error reading PDF array (()"},
          {"<x", [](TkqPDFStreamReader& r) { return r.ReadDictionary(); },
           "EDictionaryReadError: Error reading PDF dictionary (x)"},
          {"[x", [](TkqPDFStreamReader& r) { return r.ReadDictionary(); },
           "EDictionaryReadError: Error reading PDF dictionary ([)"},
          {" <<>>", [](TkqPDFStreamReader& r) { return r.ReadDictionary(); }, "<<>>"},
          {" [1]", [](TkqPDFStreamReader& r) { return r.ReadArray(); }, "[1]"},
          {"\n/N", [](TkqPDFStreamReader& r) { return r.ReadName(); }, "/N"},
          {" <0A>", [](TkqPDFStreamReader& r) { return r.ReadString(); }, "<0A>h"},
      };
  for (const auto& [text, read, expected] : cases) {
    // read is rebound through an init-capture because a structured binding cannot be captured by
    // name in C++17.
    auto asText = [&read = read](TkqPDFStreamReader& reader) { return ObjectText(read(reader).get()); };
    EXPECT_EQ(ReadText(text, asText), expected) << text;
  }
}

// kqMaxObjectNesting levels still parse; one level more raises the container's own error.
TEST(StreamReader, NestingIsLimited) {
  auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // Only the opening characters are compared, since the full text holds kqMaxObjectNesting pairs.
  EXPECT_EQ(Parse(nested(kqMaxObjectNesting, "[", "]")).substr(0, 4), "[[[[");
  EXPECT_EQ(Parse(nested(kqMaxObjectNesting + 1, "[", "]")),
            "EArrayReadError: Error reading PDF array (nested too deeply)");
  EXPECT_EQ(Parse(nested(kqMaxObjectNesting, "<</A ", ">>")).substr(0, 6), "<</A <");
  EXPECT_EQ(Parse(nested(kqMaxObjectNesting + 1, "<</A ", ">>")),
            "EDictionaryReadError: Error reading PDF dictionary (nested too deeply)");
  // Mixed, and never closed: the limit comes first.
  EXPECT_EQ(Parse(nested(100000, "[<</K ", "")), "EArrayReadError: Error reading PDF array (nested too deeply)");
  // An obj header met while reading an indirect object's value is rejected with
  // EUnexpectedObjectError.
  EXPECT_EQ(Parse(nested(100000, "1 0 obj ", "")), "EUnexpectedObjectError: Unexpected PDF object encountered");
}

// Data cut anywhere ends every read with an object or an error: each
// prefix sits in a buffer of its own size, where the sanitizer sees any read
// past it, and a read that does not advance would show as too many objects.
TEST(StreamReader, DataCutAnywhereEndsCleanly) {
  // One small file holding every kind of object, a stream body, a trailer, startxref and a
  // binary-free header.
  const std::string text =
      "%PDF-1.4\n1 0 obj << /A [1 -2.5 (s\\)t(x)) <41 4> /N#20 true false null 3 0 R] /D << /E -1 >> >>\r\n"
      "stream\r\nxyz\r\nendstream endobj\ntrailer << /Size 2 >>\nstartxref\n9\n%%EOF\n";
  // Every prefix length from empty to the whole text is tried.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    qf::TMemoryStream data = StreamOf(text.substr(0, cut));
    TkqPDFStreamReader reader(kDoc, &data);
    // The header may fail on short prefixes; only that it ends, not its result, matters here.
    Outcome([&] { reader.ReadHeader(); });
    int reads = 0;
    for (; reads < 100; ++reads) {
      std::unique_ptr<TkqPDFObject> obj;
      // A failure or a null object ends the loop; a hundred reads is far more than the text holds,
      // so reaching it means some read stopped advancing.
      if (!Outcome([&] { obj = reader.ReadObject(); }).empty() || !obj) break;
      if (obj->IsIndirectObject() && static_cast<TkqPDFIndirectObject*>(obj.get())->Obj()->IsStream()) {
        // Length 3 matches xyz, so the body is read as a document would read it right after the
        // stream object.
        Outcome([&] { reader.ReadStreamData(3, 1, 0); });
      }
    }
    EXPECT_LT(reads, 100) << cut;
    // Unary + turns each captureless lambda into a function pointer so the braced list has one
    // element type.
    for (auto read :
         {+[](TkqPDFStreamReader& r) { r.ReadTrailer(); }, +[](TkqPDFStreamReader& r) { r.FindStartXRef(); },
          +[](TkqPDFStreamReader& r) { r.ReadStreamData(1 << 30, 1, 0); }}) {
      // Each whole-data read starts halfway into the prefix, and none may leave the source beyond
      // its end, even with a declared length of 1 << 30.
      data.SetPosition(static_cast<std::int64_t>(cut / 2));
      Outcome([&] { read(reader); });
      EXPECT_LE(data.Position(), data.Size()) << cut;
    }
  }
}

TEST(StreamReader, StreamData) {
  // Used with several lengths; every successful read of it must leave the reader in front of
  // endobj.
  const std::string body = "stream\r\nhello\r\nendstream endobj";
  // (text, /Length, data or error)
  const std::tuple<std::string, std::int64_t, std::string> cases[] = {
      {body, 5, "hello"},
      {"stream\nhello\nendstream", 5, "hello"},
      {"stream \t\r\nhello\nendstream", 5, "hello"},
      {"stream\rhello\nendstream", 5, "hello"},
      {"stream\nhello\n% comment\nendstream", 5, "hello"},
      {"  stream\nhello endstream", 5, "hello"},
      // Too long: the nearest "endstream" before the declared end, line end included.
      {body, 15, "hello\r\n"},
      {body, 5 + 2 + 9, "hello\r\n"},
      // Too short: the first "endstream" after it.
      {body, 3, "hello\r\n"},
      {"stream\nab\nendstream\nendstream", 1, "ab\n"},
      // Lengths outside the data: from its end backward, as the probes would.
      {body, std::int64_t{1} << 40, "hello\r\n"},
      {body, INT64_MAX, "hello\r\n"},
      {"stream\nA\nendstream\nB\nendstream\n", std::int64_t{1} << 40, "A\nendstream\nB\n"},
      {body, -5, "hello\r\n"},
      {body, INT64_MIN, "hello\r\n"},
      {"stream\nendstream", -1, ""},
      // Length 0 reads nothing: the data must be empty.
      {"stream\nendstream", 0, ""},
      {"stream\r\n\r\nendstream", 0, ""},
      {body, 0, "EEndStreamError: Expected PDF endstream"},
      // Binary data with line ends and "endstrea" inside.
      {"stream\n\0\r\nendstrea\xFF\nendstream"s, 12, "\0\r\nendstrea\xFF"s},
      {"stream\nhello", 5, "EEndStreamError: Expected PDF endstream"},
      {"stream\nhello", 500, "EEndStreamError: Expected PDF endstream"},
      {"stream\n", 5, "EEndStreamError: Expected PDF endstream"},
      {"stream", 5, "EEndStreamError: Expected PDF endstream"},
      {"stream\nhello\nendstrea", 5, "EEndStreamError: Expected PDF endstream"},
      {"strea", 5, "EStreamReadError: Error reading PDF stream"},
      {"endstream", 5, "EStreamReadError: Error reading PDF stream"},
  };
  for (const auto& [text, length, expected] : cases) {
    qf::TMemoryStream data = StreamOf(text);
    TkqPDFStreamReader reader(kDoc, &data);
    std::string result;
    // length is captured by value under its own name because a structured binding cannot be
    // captured directly in C++17.
    std::string error = Outcome([&, length = length] {
      auto stream = reader.ReadStreamData(length, 1, 0);
      // The returned stream is rewound so its consumer reads from the start.
      EXPECT_EQ(stream->Position(), 0);
      // Raw bytes are copied with their size, so NUL and 0xFF survive the comparison.
      result = std::string(reinterpret_cast<const char*>(stream->Memory()), static_cast<std::size_t>(stream->Size()));
    });
    EXPECT_EQ(error.empty() ? result : error, expected) << text << " /Length " << length;
    // Whether /Length was right or repaired, the reader ends past endstream and in front of
    // endobj.
    if (error.empty() && text == body) {
      EXPECT_EQ(reader.PeekToken(), "endobj") << length;
    }
  }
}

// The search for "endstream" scans the data; it must find what the probes
// one position at a time would find, for every length in and near the data.
TEST(StreamReader, StreamRepairFindsWhatProbesFind) {
  // Model of the repair rule: keep the declared length if endstream follows after blanks and line
  // ends; otherwise step back byte by byte toward the data start, then forward. E.g.
  // "stream\nab\nendstream" with length 1: start 7, offset 8 is b, no step back fits, forward step
  // 2 reaches endstream at 10, giving length 3.
  auto probes = [](const std::string& s, std::int64_t start, std::int64_t length) -> std::int64_t {
    auto at = [&](std::int64_t p) {
      return p >= 0 && p + 9 <= static_cast<std::int64_t>(s.size()) && s.compare(p, 9, "endstream") == 0;
    };
    std::int64_t check = start + length;
    while (check < static_cast<std::int64_t>(s.size()) && (s[check] == ' ' || s[check] == '\n' || s[check] == '\r'))
      ++check;
    // The declared length counts only if it stays inside the data and endstream follows it.
    if (length <= static_cast<std::int64_t>(s.size()) - start && at(check)) return length;
    // Backward probes stop before the data start, so a length found this way is at least 1.
    for (std::int64_t i = 1; start + length - i > start; ++i) {
      if (at(start + length - i)) return length - i;
    }
    // Forward probes run only while the probe position lies inside the data; for lengths past the
    // end none run.
    for (std::int64_t i = 1; start + length + i < static_cast<std::int64_t>(s.size()); ++i) {
      if (at(start + length + i)) return length + i;
    }
    return -1;
  };
  // A fixed seed makes the 200 texts identical on every run.
  unsigned seed = 1;
  // Linear congruential step returning 15 bits per call.
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 200; ++round) {
    std::string text = "stream\n";
    const std::size_t start = text.size();
    while (text.size() < 80) {
      unsigned r = next() % 10;
      // Values 0 to 2 add endstream, a line end or a blank; 3 to 9 add the letters d to j, so each
      // text holds several decoy endstreams.
      text += r == 0 ? "endstream" : r == 1 ? "\n" : r == 2 ? " " : std::string(1, static_cast<char>('a' + r));
    }
    // A closing endstream gives declared ends near or past the data an endstream to find.
    text += "\nendstream";
    const auto room = static_cast<std::int64_t>(text.size() - start);
    // Lengths go 20 beyond the data to cover declared ends past it.
    for (std::int64_t length = 1; length <= room + 20; ++length) {
      qf::TMemoryStream data = StreamOf(text);
      TkqPDFStreamReader reader(kDoc, &data);
      std::int64_t expected = probes(text, static_cast<std::int64_t>(start), length);
      std::int64_t got = -1;
      try {
        // The size of the data read is the length the probes return; EEndStreamError leaves -1,
        // matching a probe that found nothing.
        got = reader.ReadStreamData(length, 1, 0)->Size();
      } catch (const EEndStreamError&) {
      }
      // ASSERT stops the test at the first mismatch, keeping the report to one case.
      ASSERT_EQ(got, expected) << text << " /Length " << length;
    }
  }
}

TEST(StreamReader, TrailerHeaderAndStartXRef) {
  auto trailer = [](const std::string& text) {
    return ReadText(text, [](TkqPDFStreamReader& reader) { return ObjectText(reader.ReadTrailer().get()); });
  };
  EXPECT_EQ(trailer("trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref"), "<</Size 5 /Root 7:1 0 R >>");
  // Tokens ahead of the keyword, such as a cross-reference entry, are passed over; the next case
  // shows startxref ahead of it is not.
  EXPECT_EQ(trailer("  \n0000000000 65535 f \ntrailer<</Size 1>>"), "<</Size 1 >>");
  EXPECT_EQ(trailer("trailer [1 2]"), "ETrailerError: Error reading PDF trailer");
  EXPECT_EQ(trailer("trailer )"), "ETrailerError: Error reading PDF trailer");
  EXPECT_EQ(trailer("startxref 5 trailer <<>>"), "ETrailerError: Error reading PDF trailer");
  EXPECT_EQ(trailer("no such word"), "ETrailerError: Error reading PDF trailer");
  EXPECT_EQ(trailer("trail"), "ETrailerError: Error reading PDF trailer");
  EXPECT_EQ(trailer(""), "ETrailerError: Error reading PDF trailer");

  // The source starts at 3, yet the header is read from the beginning; the result also gives where
  // reading stopped.
  auto header = [](const std::string& text) {
    qf::TMemoryStream data = StreamOf(text);
    data.SetPosition(3);
    TkqPDFStreamReader reader(kDoc, &data);
    return ResultOrOutcome([&] {
      TkqPDFVersion version = reader.ReadHeader();
      return std::to_string(version) + "@" + std::to_string(data.Position());
    });
  };
  // 15 is the 9 characters of the header line plus the 6 of the binary comment line that follows
  // it.
  EXPECT_EQ(header("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj"), std::to_string(pvPDF14) + "@15");
  EXPECT_EQ(header("%PDF-1.0\r"), std::to_string(pvPDF10) + "@9");
  EXPECT_EQ(header("%PDF-1.6"), std::to_string(pvPDF16) + "@8");
  // Versions from 1.7 up are refused, quoting the header; other headers are invalid and quoted by
  // their first seven characters.
  EXPECT_EQ(header("%PDF-1.7\n"), "EUnsupportedVersion: Unsupported PDF Version (%PDF-1.7)");
  EXPECT_EQ(header("%PDF-1.9 junk"), "EUnsupportedVersion: Unsupported PDF Version (%PDF-1.9)");
  EXPECT_EQ(header("%PDF-2.0\n"), "EInvalidHeader: Invalid PDF Header (%PDF-2.)");
  EXPECT_EQ(header("%!PS-Adobe-3.0\n"), "EInvalidHeader: Invalid PDF Header (%!PS-Ad)");
  EXPECT_EQ(header(" %PDF-1.4\n"), "EInvalidHeader: Invalid PDF Header ( %PDF-1)");
  EXPECT_EQ(header(""), "EInvalidHeader: Invalid PDF Header ()");
  // The minor digit is converted as an integer, so a letter or nothing there fails conversion.
  EXPECT_EQ(header("%PDF-1.x"), "EConvertError: 'x' is not a valid integer value");
  EXPECT_EQ(header("%PDF-1."), "EConvertError: '' is not a valid integer value");

  auto startxref = [](const std::string& text) {
    return ReadText(text, [](TkqPDFStreamReader& reader) { return std::to_string(reader.FindStartXRef()); });
  };
  EXPECT_EQ(startxref("xref\ntrailer<<>>\nstartxref\n1234\n%%EOF\n"), "1234");
  // The last startxref in the data wins.
  EXPECT_EQ(startxref("startxref\n10\n%%EOF\n...\nstartxref\r\n20\r\n%%EOF\r\n"), "20");
  // The keyword is matched without regard to case.
  EXPECT_EQ(startxref("StartXRef 77"), "77");
  // The sign is dropped: -5 reads as 5.
  EXPECT_EQ(startxref("startxref\n-5\n"), "5");
  EXPECT_EQ(startxref("startxref 12 startxrefs 99"), "12");  // whole words only
  // Without the keyword the data is invalid; a keyword followed by no number, or one of eleven
  // digits, raises EOffsetError.
  EXPECT_EQ(startxref("%%EOF"), "Exception: Invalid PDF File");
  EXPECT_EQ(startxref(""), "Exception: Invalid PDF File");
  EXPECT_EQ(startxref("startxref\n%%EOF\n"), "EOffsetError: Error reading document. Unable to read offset");
  EXPECT_EQ(startxref("startxref 99999999999"), "EOffsetError: Error reading document. Unable to read offset");
}

// A stream class the search does not know.
class OtherStream : public qf::TStream {
 public:
  explicit OtherStream(std::string text) : text_(std::move(text)) {}
  // Copies at most what remains after the position; at or past the end n is 0 and nothing is
  // copied.
  std::int64_t Read(void* buffer, std::int64_t count) override {
    std::int64_t n =
        std::max<std::int64_t>(0, std::min<std::int64_t>(count, static_cast<std::int64_t>(text_.size()) - position_));
    if (n > 0) std::memcpy(buffer, text_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  // Writes are refused by reporting zero bytes written.
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  // The new position is not clamped; a position at or past the end makes Read return 0.
  std::int64_t Seek(std::int64_t offset, qf::TSeekOrigin origin) override {
    position_ = (origin == qf::soBeginning ? 0
                 : origin == qf::soCurrent ? position_
                                           : static_cast<std::int64_t>(text_.size())) +
                offset;
    return position_;
  }

 private:
  std::string text_;
  std::int64_t position_ = 0;
};

TEST(StreamReader, SourcesOtherThanMemoryStreams) {
  const std::string text = "%PDF-1.3\n1 0 obj [(a) /b] endobj\nstartxref\n9\n%%EOF\n";
  // mkstemp replaces the six X characters in place, so the name must be a writable array.
  char name[] = "/tmp/qf_reader_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  {
    // Opened in its own scope so the file is closed before it is removed.
    qf::TFileStream file(name, qf::fmOpenRead | qf::fmShareDenyNone);
    TkqPDFStreamReader reader(kDoc, &file);
    // Constructing a reader does not move its source.
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(reader.ReadHeader(), pvPDF13);
    EXPECT_EQ(reader.FindStartXRef(), 9);
    file.SetPosition(9);
    EXPECT_EQ(ObjectText(reader.ReadObject().get()), "7:1 0 obj [(a) /b] endobj#0");
    // 26 is the 9 characters of the header line plus the 17 of "1 0 obj [(a) /b] ", the trailing
    // blank included; ReadObject stops in front of endobj.
    EXPECT_EQ(file.Position(), 26);
    EXPECT_EQ(reader.ReadToken(), "endobj");
  }
  std::remove(name);

  OtherStream other(text);
  TkqPDFStreamReader reader(kDoc, &other);
  EXPECT_EQ(reader.ReadHeader(), pvPDF13);
  // Reading works through this class, but the startxref search refuses it with a plain Exception.
  EXPECT_EQ(Outcome([&] { reader.FindStartXRef(); }), "Exception: Unexpected Stream Type");

  // A null source is refused already at construction.
  EXPECT_THROW(TkqPDFStreamReader(kDoc, nullptr), EInvalidStream);
}

// --- Whole files from real producers

// Every object of a file, found through its newest cross-reference section
// (a table or a stream) and read with the reader: what the document does,
// kept to what these files need.
class FileWalk {
 public:
  // data_ is declared before reader_, so the stream is built before the reader receives its
  // address.
  explicit FileWalk(const std::string& path) : data_(StreamOf(qf::testutil::ReadFile(path))), reader_(kDoc, &data_) {}

  // Parsed indirect objects by number, from file offsets and from object streams.
  std::map<int, std::unique_ptr<TkqPDFIndirectObject>> Objects;
  std::unique_ptr<TkqPDFDictObject> Trailer;
  // Owns the decryptor that reader_ and object-stream readers point to.
  std::unique_ptr<TkqPDFDecrypt> Decryptor;
  // Streams counts bodies read straight from the file; ObjectStreams counts object streams
  // unpacked.
  int Streams = 0, ObjectStreams = 0;

  // Order matters: the trailer must be known before the decryptor is set up, and the decryptor
  // must be on the reader before other objects are read, since strings and stream data are
  // decrypted as they are read.
  void Load(const std::string& password = "") {
    reader_.ReadHeader();
    reader_.SetPosition(reader_.FindStartXRef());
    if (reader_.PeekToken() == "xref") {
      ReadXRefTable();
    } else {
      ReadXRefStream();
    }
    if (TkqPDFObject* encrypt = Trailer->GetValueByName("/Encrypt")) {
      // The encryption dictionary itself is never encrypted.
      auto dict = ReadAt(static_cast<TkqPDFIndirectReference*>(encrypt)->ObjectNumber);
      Decryptor = std::make_unique<TkqPDFDecrypt>();
      kqSetupDecrypt(*Decryptor, dict->Obj(), Trailer->GetValueByName("/ID"));
      TkqPDFEncryptionSettings settings;
      // A failed ASSERT returns from Load at once, leaving the objects unread.
      ASSERT_TRUE(Decryptor->OpenWithPassword(settings, password));
      reader_.Decryptor = Decryptor.get();
    }
    // Directly placed objects first; object streams are among them, so their members can only be
    // unpacked afterwards.
    for (const auto& [number, offset] : offsets_) Objects[number] = ReadAt(number);
    for (const auto& [stream, members] : members_) ReadObjectStream(stream, members);
  }

  // The value of object `number`, following references.
  TkqPDFObject* Value(TkqPDFObject* obj) {
    // A missing object ends the chain with nullptr; after eight hops the reference reached then is
    // returned.
    for (int hops = 0; obj && obj->IsIndirectReference() && hops < 8; ++hops) {
      auto found = Objects.find(static_cast<TkqPDFIndirectReference*>(obj)->ObjectNumber);
      obj = found == Objects.end() ? nullptr : found->second->Obj();
    }
    return obj;
  }

 private:
  void ReadXRefTable() {
    EXPECT_EQ(reader_.ReadToken(), "xref");
    // Each subsection is a first number and a count, then count entries of offset, generation and
    // type; only in-use entries marked n are kept.
    while (reader_.PeekToken() != "trailer") {
      int first = std::stoi(reader_.ReadToken());
      int count = std::stoi(reader_.ReadToken());
      for (int i = 0; i < count; ++i) {
        std::int64_t offset = std::stoll(reader_.ReadToken());
        reader_.ReadToken();
        if (reader_.ReadToken() == "n") offsets_[first + i] = offset;
      }
    }
    Trailer = reader_.ReadTrailer();
  }

  void ReadXRefStream() {
    auto xref = ReadIndirect();
    auto* stream = static_cast<TkqPDFStreamObject*>(xref->Obj());
    auto decoded = DecodeStream(*stream);
    auto* w = static_cast<TkqPDFArrayObject*>(stream->Dict()->GetValueByName("/W"));
    int widths[3];
    for (int i = 0; i < 3; ++i) widths[i] = static_cast<TkqPDFIntegerObject*>(w->GetItem(i))->Value;
    auto* index = static_cast<TkqPDFArrayObject*>(stream->Dict()->GetValueByName("/Index"));
    const std::uint8_t* row = decoded->Memory();
    const std::uint8_t* end = row + decoded->Size();
    for (int pair = 0; pair + 1 < index->GetCount(); pair += 2) {
      int first = static_cast<TkqPDFIntegerObject*>(index->GetItem(pair))->Value;
      int count = static_cast<TkqPDFIntegerObject*>(index->GetItem(pair + 1))->Value;
      // A row is taken only while a whole row remains in the decoded data.
      for (int i = 0; i < count && row + widths[0] + widths[1] + widths[2] <= end; ++i) {
        std::int64_t fields[3] = {};
        for (int f = 0; f < 3; ++f) {
          // Fields are big-endian: widths 1 2 1 with bytes 01 00 0F 00 give type 1, offset 15,
          // generation 0.
          for (int b = 0; b < widths[f]; ++b) fields[f] = fields[f] << 8 | *row++;
        }
        // Type 1 rows hold a file offset; type 2 rows name the object stream holding the object,
        // grouped under that stream's number; other types are skipped.
        if (fields[0] == 1) offsets_[first + i] = fields[1];
        if (fields[0] == 2) members_[static_cast<int>(fields[1])].push_back(first + i);
      }
    }
    // Cloned because the stream object is freed when xref goes out of scope.
    Trailer = stream->Dict()->Clone();
  }

  std::unique_ptr<TkqPDFIndirectObject> ReadIndirect() {
    std::unique_ptr<TkqPDFObject> obj = reader_.ReadObject();
    EXPECT_TRUE(obj && obj->IsIndirectObject());
    std::unique_ptr<TkqPDFIndirectObject> indirect(static_cast<TkqPDFIndirectObject*>(obj.release()));
    if (indirect->Obj()->IsStream()) {
      auto* stream = static_cast<TkqPDFStreamObject*>(indirect->Obj());
      TkqPDFObject* length = stream->Dict()->GetValueByName("/Length");
      // An indirect /Length is fetched from its own offset, then the position is restored so the
      // body is read where this object stopped.
      if (length->IsIndirectReference()) {
        std::int64_t position = reader_.Position();
        // The integer is taken out of the fetched object and kept in lengths_, so the pointer
        // stays valid after its wrapper is destroyed.
        length = ReadAt(static_cast<TkqPDFIndirectReference*>(length)->ObjectNumber)->SetObj(nullptr).release();
        lengths_.emplace_back(length);
        reader_.SetPosition(position);
      }
      // The object's number and generation give ReadStreamData the context for decrypting the
      // body.
      stream->SetData(reader_.ReadStreamData(static_cast<TkqPDFIntegerObject*>(length)->Value, indirect->ObjectNumber,
                                             indirect->Generation));
      ++Streams;
    }
    EXPECT_EQ(reader_.PeekToken(), "endobj");
    return indirect;
  }

  // offsets_.at throws for a number the cross-reference data did not list as in use.
  std::unique_ptr<TkqPDFIndirectObject> ReadAt(int number) {
    reader_.SetPosition(offsets_.at(number));
    auto obj = ReadIndirect();
    EXPECT_EQ(obj->ObjectNumber, number);
    return obj;
  }

  void ReadObjectStream(int number, const std::vector<int>& members) {
    auto* stream = static_cast<TkqPDFStreamObject*>(Objects.at(number)->Obj());
    auto decoded = DecodeStream(*stream);
    TkqPDFStreamReader inner(kDoc, decoded.get());
    // Members share this decryptor, but their strings come out of already decrypted data, so
    // string decryption is off.
    inner.Decryptor = Decryptor.get();
    inner.DecryptStrings = false;
    int count = static_cast<TkqPDFIntegerObject*>(stream->Dict()->GetValueByName("/N"))->Value;
    int first = static_cast<TkqPDFIntegerObject*>(stream->Dict()->GetValueByName("/First"))->Value;
    std::vector<std::pair<int, int>> places;
    // The stream begins with /N pairs of member number and offset, the offsets counted from
    // /First.
    for (int i = 0; i < count; ++i) {
      int member = static_cast<TkqPDFIntegerObject*>(inner.ReadObject().get())->Value;
      int offset = static_cast<TkqPDFIntegerObject*>(inner.ReadObject().get())->Value;
      places.emplace_back(member, offset);
    }
    for (const auto& [member, offset] : places) {
      // With /First 20, a member at offset 15 is read from 35 in the decoded data.
      inner.SetPosition(first + offset);
      // Members get generation 0 and are stored beside the directly placed objects.
      Objects[member] = std::make_unique<TkqPDFIndirectObject>(kDoc, inner.ReadObject(), member, 0);
    }
    ++ObjectStreams;
    // The stream must hold exactly as many members as the cross-reference stream listed for it.
    EXPECT_EQ(places.size(), members.size());
  }

  qf::TMemoryStream data_;
  TkqPDFStreamReader reader_;
  std::map<int, std::int64_t> offsets_;
  std::map<int, std::vector<int>> members_;
  std::vector<std::unique_ptr<TkqPDFObject>> lengths_;
};

TEST(StreamReaderFiles, EveryObjectOfRealProducersFiles) {
  // (file, objects and streams as qpdf counts them, object streams)
  const std::tuple<std::string, std::size_t, int, int> files[] = {
      {"pdftex", 115, 31, 1},   {"ghostscript", 15, 3, 0}, {"libreoffice", 45, 16, 0},
      {"reportlab", 37, 15, 0}, {"cairo", 17, 4, 0},
  };
  for (const auto& [name, objects, streams, objectStreams] : files) {
    SCOPED_TRACE(name);
    // QF_FIXTURES_DIR is the fixture root the build provides.
    FileWalk walk(std::string(QF_FIXTURES_DIR) + "/pdf/" + name + ".pdf");
    walk.Load();
    EXPECT_EQ(walk.Objects.size(), objects);
    EXPECT_EQ(walk.ObjectStreams, objectStreams);
    // Every stream decodes through its own /Filter and /DecodeParms.
    int streamCount = 0;
    for (const auto& [number, obj] : walk.Objects) {
      if (!obj->Obj()->IsStream()) continue;
      auto* stream = static_cast<TkqPDFStreamObject*>(obj->Obj());
      ++streamCount;
      // Outcome is empty when decoding throws nothing.
      EXPECT_EQ(Outcome([&] { DecodeStream(*stream); }), "") << number;
    }
    EXPECT_EQ(streamCount, streams);
    // The catalog leads to the page tree.
    auto* root = static_cast<TkqPDFDictObject*>(walk.Value(walk.Trailer->GetValueByName("/Root")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ObjectText(root->GetValueByName("/Type")), "/Catalog");
    auto* pages = static_cast<TkqPDFDictObject*>(walk.Value(root->GetValueByName("/Pages")));
    ASSERT_NE(pages, nullptr);
    EXPECT_GE(static_cast<TkqPDFIntegerObject*>(walk.Value(pages->GetValueByName("/Count")))->Value, 1);
  }
}

// The security fixtures made by qpdf: strings and streams come out as qpdf
// decrypted them, with the user password, the owner password and an empty
// one.
TEST(StreamReaderFiles, EncryptedFilesDecryptAsTheyAreRead) {
  // Each fixture is opened with both passwords; object 2 is read as the dictionary holding /Title
  // and object 5 as a content stream.
  for (const char* name : {"rc4_40_user", "rc4_40_empty", "rc4_128_user", "rc4_128_empty"}) {
    for (const char* password : {"user_password", "owner_password"}) {
      SCOPED_TRACE(std::string(name) + " " + password);
      const testpdf::CryptFixture v = testpdf::LoadCryptFixture(name);
      FileWalk walk(std::string(QF_FIXTURES_DIR) + "/crypt/" + name + ".pdf");
      // The fixture supplies the password's bytes and the expected plain values.
      walk.Load(v.Bytes(password));
      auto* info = static_cast<TkqPDFDictObject*>(walk.Objects.at(2)->Obj());
      auto* title = static_cast<TkqPDFStringObject*>(info->GetValueByName("/Title"));
      // A decrypted string is literal even where the file stored it as hex.
      EXPECT_FALSE(title->IsHex);
      EXPECT_EQ(title->GetContent(), v.Bytes("string_plain"));
      auto* content = static_cast<TkqPDFStreamObject*>(walk.Objects.at(5)->Obj());
      auto decoded = DecodeStream(*content);
      EXPECT_EQ(
          std::string(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size())),
          v.Bytes("stream_decoded"));
    }
  }
}

TEST(StreamReaderFiles, StringsNeedAnObjectContextOnceDecrypting) {
  TkqPDFDecrypt decrypt;
  qf::TMemoryStream data = StreamOf("(abc) <616263> () 4 0 obj (abc) endobj stream\nxyz\nendstream");
  TkqPDFStreamReader reader(kDoc, &data);
  reader.Decryptor = &decrypt;
  // -1 in both numbers leaves the reader with no object context.
  reader.CurrentObjectNumber = -1;
  reader.CurrentGeneration = -1;
  // The first string needs decrypting without a context, so it throws.
  EXPECT_THROW(reader.ReadObject(), EInvalidObjectNo);
  // Strings of an object stream are not decrypted a second time.
  reader.DecryptStrings = false;
  // The failed read consumed (abc); with string decryption off, the hex string comes back as
  // stored.
  EXPECT_EQ(ObjectText(reader.ReadObject().get()), "<616263>h");
  reader.DecryptStrings = true;
  reader.CurrentObjectNumber = 3;
  // Generation is still -1 here, yet an empty string reads.
  EXPECT_EQ(ObjectText(reader.ReadObject().get()), "()");  // nothing to decrypt
  // A header sets the numbers; decryption turns hex strings into literal ones.
  auto obj = reader.ReadObject();
  EXPECT_EQ(reader.CurrentObjectNumber, 4);
  std::string expected = "abc";
  // The expected text is made with the same decryptor and the context 4 0 set by the header.
  decrypt.DecryptString(expected.data(), 3, 4, 0);
  EXPECT_EQ(ObjectText(static_cast<TkqPDFIndirectObject*>(obj.get())->Obj()), "(" + expected + ")");
  EXPECT_EQ(reader.ReadToken(), "endobj");
  // Stream data needs both numbers of the context.
  reader.CurrentGeneration = -1;
  // Though 4 and 0 are passed, a reader whose CurrentGeneration is -1 still throws.
  EXPECT_THROW(reader.ReadStreamData(3, 4, 0), EInvalidObjectNo);
}

}  // namespace
