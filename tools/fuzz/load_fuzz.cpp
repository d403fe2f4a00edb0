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
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/kqCstPDFDoc.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string& InputPath() {
  static const qf::testutil::TempFolder folder("qf-load-fuzz");
  static const std::string path = folder.File("input.pdf");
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
    if (tries == 0)
      password = "";
    else if (tries == 1)
      password = "owner";
    else
      continueAsking = false;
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
      // Every stored value, read again from its object stream where it was
      // left packed, and every named destination.
      for (int i = 0; i < doc.ObjectStore->Count(); ++i) doc.ObjectStore->GetObject(i)->Obj();
      for (const auto& destination : doc.Destinations) doc.FindDestination(destination.Name);
    }
  } catch (const qf::Exception&) {
  }
  return 0;
}
