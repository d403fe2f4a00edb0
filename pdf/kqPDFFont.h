#pragma once
// Fonts the toolkit writes into documents it produces. The converter never
// writes PDF, so only the base that the renderer's page-font records derive
// from is declared here; the output metrics, subsetting and font-file
// rebuilding are not part of this build.

class TkqPDFFont {
 public:
  TkqPDFFont() = default;
  virtual ~TkqPDFFont() = default;
  TkqPDFFont(const TkqPDFFont&) = delete;
  TkqPDFFont& operator=(const TkqPDFFont&) = delete;
};
