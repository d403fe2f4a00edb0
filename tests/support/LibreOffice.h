#pragma once
// LibreOffice as the reader a document is shown in: files turned into PDF in
// one run, and a page of such a PDF as poppler draws it.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Raster.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace qf::testutil {

// LibreOffice's PDF of each of `files`, written beside it under its name
// with ".pdf"; the PDF files' paths (one that LibreOffice could not write is
// missing). The run has a profile of its own in `folder`, so that runs side
// by side do not wait for each other.
inline std::vector<std::string> LibreOfficePdfs(const TempFolder& folder, const std::vector<std::string>& files) {
  std::string names;
  for (const std::string& file : files) names += " " + Quote(file);
  Run("cd " + Quote(folder.Path()) + " && timeout 300 soffice " +
      Quote("-env:UserInstallation=file://" + folder.File("profile")) + " --headless --convert-to pdf --outdir " +
      Quote(folder.Path()) + names + " >/dev/null 2>&1");
  std::vector<std::string> pdfs;
  for (const std::string& file : files)
    pdfs.push_back(folder.File(std::filesystem::path(file).filename().replace_extension(".pdf").string()));
  return pdfs;
}

// Page `page` (from 1) of a PDF file drawn by poppler at `dpi`, kept as
// `stem`.ppm; empty when there is no such page.
inline Raster RasterisedPage(const std::string& pdf, int page, int dpi, const std::string& stem) {
  const std::string n = std::to_string(page);
  Run("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " -singlefile " + Quote(pdf) + " " +
      Quote(stem) + " >/dev/null 2>&1");
  return ReadPpm(stem + ".ppm");
}

}  // namespace qf::testutil
