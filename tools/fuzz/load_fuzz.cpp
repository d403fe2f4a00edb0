// LoadFromFile on hostile files: header, startxref, the cross-reference chain,
// the security handler with the password loop, object streams, the catalog
// walk and the page tree. Each input is written to one file in a folder of
// this run's own (mode 0700, removed at exit) and loaded from there; an
// encrypted input is offered the empty password, then "owner", then the
// handler gives up. Errors of the toolkit are the expected way out; anything
// else (another exception, a crash, a sanitizer report, a hang) is a finding.
//
// Seeds: the PDFs of tests/fixtures and the variants qpdf makes of them
// (tools/fuzz/make-load-corpus), with tools/fuzz/load_fuzz.dict.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pdf/kqCstPDFDoc.h"

namespace {

std::string folder;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

const std::string& InputPath() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qf_load_fuzz_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit(RemoveFolder);
    return folder + "/input.pdf";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  TkqCustomPDFDocument doc(nullptr);
  doc.OnPassword = [](qf::TObject*, std::string& password, bool& continueAsking, int tries) {
    if (tries == 0) password = "";
    else if (tries == 1) password = "owner";
    else continueAsking = false;
  };
  try {
    if (doc.LoadFromFile(path)) {
      // What the renderer and the wizard read after loading: the store only.
      for (int i = 0; i < doc.PageCount(); ++i) {
        auto* page = dynamic_cast<TkqPDFDictObject*>(doc.Pages[i]->Obj());
        if (page == nullptr) continue;
        try {
          doc.ResolveDict(page->GetValueByName("/Resources"), false);
          doc.ResolveArray(page->GetValueByName("/MediaBox"), false);
        } catch (const qf::Exception&) {
        }
      }
      doc.Info->Title();
    }
  } catch (const qf::Exception&) {
  }
  return 0;
}
