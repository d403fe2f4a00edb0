// The lexer and object reader over a large synthetic file body: thousands of
// indirect objects of the kinds real files are made of (pages, fonts with
// width arrays, annotations with strings, content streams), read one after
// another as the document reads them. Next to it, the same bytes split into
// tokens through the one-character reads of TkqRandomAccessFilter, the cost
// the reader avoids by scanning a memory source in place.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pdf/kqPDFObjects.h"
#include "pdf/kqPDFStreamReader.h"

namespace {

// About 8 MB of PDF objects.
const std::string& Body() {
  // Built once on first call and shared by both benchmarks. The fixed seed gives the same body on
  // every run.
  static const std::string body = [] {
    std::string s = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    unsigned x = 2024;
    // Advances x by a linear congruential step and, through the comma operator, returns bits 8 to
    // 23, a value in 0..65535.
    auto next = [&] { return x = x * 1103515245 + 12345, (x >> 8) & 0xFFFF; };
    int number = 1;
    // Objects are numbered from 1 in the order written, each with generation 0.
    auto object = [&](const std::string& text) { s += std::to_string(number++) + " 0 obj\n" + text + "\nendobj\n"; };
    // Stops after the first object that brings the body to 8 MiB or more.
    while (s.size() < 8 * 1024 * 1024) {
      switch (next() % 5) {
        case 0:
          // The argument is built before object() increments number, so number + 1 is the next
          // object's number, whatever kind that object turns out to be. None of the references are
          // followed here.
          object("<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                 std::to_string(next() % 900) + " 0 R /F2 " + std::to_string(next() % 900) +
                 " 0 R >> /ProcSet [/PDF /Text /ImageB] >> /Contents " + std::to_string(number + 1) + " 0 R /Annots [" +
                 std::to_string(next() % 900) + " 0 R] /Rotate 0 >>");
          break;
        case 1: {
          std::string widths;
          // 224 widths, one per code from /FirstChar 32 to /LastChar 255, with a line break after
          // every sixteenth.
          for (int i = 0; i < 224; ++i) widths += std::to_string(250 + next() % 750) + (i % 16 == 15 ? "\n" : " ");
          object(
              "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSerif-Bold /FirstChar 32 "
              "/LastChar 255 /Widths [" +
              widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(next() % 900) + " 0 R >>");
          break;
        }
        case 2:
          // The backslashes put escaped parentheses into the literal string, which the lexer must
          // read without ending the string early.
          object("<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(next() % 600) + ".25 " +
                 std::to_string(next() % 800) + ".5 " + std::to_string(next() % 600) +
                 " 720.125] /Border [0 0 0] "
                 "/A << /S /URI /URI (http://example.com/page\\(" +
                 std::to_string(next()) +
                 "\\).html) >> "
                 "/T <FEFF00410042> /F 4 >>");
          break;
        case 3: {
          std::string content;
          while (content.size() < 1500) {
            content += "BT /F1 12 Tf " + std::to_string(next() % 600) + " " + std::to_string(next() % 800) +
                       " Td (Some text on the page) Tj ET\n";
          }
          // /Length is the exact byte count of the content, which is at least 1500 bytes.
          object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
          break;
        }
        default:
          object(
              "<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSerif-Bold /Flags 32 /FontBBox [-182 -303 "
              "1084 1007] /ItalicAngle 0 /Ascent 891 /Descent -216 /CapHeight 1000 /StemV 80 /FontFile2 " +
              std::to_string(next() % 900) + " 0 R >>");
          break;
      }
    }
    return s;
  }();
  return body;
}

void BM_ReadEveryObject(benchmark::State& state) {
  qf::TMemoryStream data;
  data.WriteBuffer(Body().data(), static_cast<std::int64_t>(Body().size()));
  std::int64_t objects = 0;
  for (auto _ : state) {
    // A fresh reader is made for each pass, and ReadHeader must come before the first object.
    TkqPDFStreamReader reader(101, &data);
    reader.ReadHeader();
    objects = 0;
    while (reader.PeekToken() != "") {
      std::unique_ptr<TkqPDFObject> obj = reader.ReadObject();
      auto* indirect = static_cast<TkqPDFIndirectObject*>(obj.get());
      if (auto* stream = indirect->Obj()->IsStream() ? static_cast<TkqPDFStreamObject*>(indirect->Obj()) : nullptr) {
        // /Length is always a direct integer in this body, so it is read without resolving a
        // reference.
        auto* length = static_cast<TkqPDFIntegerObject*>(stream->Dict()->GetValueByName("/Length"));
        stream->SetData(reader.ReadStreamData(length->Value, indirect->ObjectNumber, indirect->Generation));
      }
      // Consumed after any stream data so that the next PeekToken sees the next object's number.
      reader.ReadToken();  // endobj
      ++objects;
      benchmark::DoNotOptimize(obj.get());
    }
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Body().size()));
}
BENCHMARK(BM_ReadEveryObject)->Unit(benchmark::kMillisecond);

void BM_TokensThroughReadChar(benchmark::State& state) {
  qf::TMemoryStream data;
  data.WriteBuffer(Body().data(), static_cast<std::int64_t>(Body().size()));
  for (auto _ : state) {
    TkqRandomAccessFilter filter(&data);
    filter.SetPosition(0);
    std::int64_t tokens = 0;
    std::string token;
    // ReadChar yields 0 at the end, but a 0 byte read before SourceSize does not stop the loop.
    for (char c = filter.ReadChar(); !(c == 0 && filter.Position() >= filter.SourceSize); c = filter.ReadChar()) {
      // Only space, line feed and carriage return split tokens, so delimiters such as / or [ stay
      // inside a token. The count only stands for the per-character cost.
      if (c == ' ' || c == '\n' || c == '\r') {
        if (!token.empty()) ++tokens;
        token.clear();
      } else {
        token += c;
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Body().size()));
}
BENCHMARK(BM_TokensThroughReadChar)->Unit(benchmark::kMillisecond);

}  // namespace
