#pragma once
// The conversion road of the main form: what Start and the page loop do to
// the PDF document and the RTF engine, without the form's controls. The
// wizard's handlers call these steps between their own work on the window
// (progress, pause, the copy to the chosen name); the conversion benchmark
// and the end-to-end tests run the same road through ConvertDocument.
#include <string>

#include "export/kqRTFEng.h"
#include "render/kqPDFDoc.h"

// The options of step 4 of the wizard.
struct TqfdConversionOptions {
  // 1 "Accurate positioning of all elements", 2 "Easy document editing in
  // Word", 3 "All PDF pages as separate images".
  int Mode = 1;
  // One of the wizard's paper names (A3, A4, A5, B4, B5, ISO-B4, Letter);
  // another text leaves the engine's paper as it is.
  std::string PaperSize = "A4";
  // 1..100.
  int JPEGQuality = 100;
};

// What one conversion did. Pages whose drawing raised still count as
// converted with whatever was drawn; FailedPages says how many they were.
struct TqfdConversionResult {
  int Pages = 0;
  int FailedPages = 0;
  // What the pages could not use and went on without: the renderer's
  // operators, images and fonts and the engine's metafile records. Each one
  // was told through the document's OnWarning or the engine's
  // OnErrorMessage when assigned.
  TkqFailureCount Failures;
};

// The engine's stored settings as the main form holds them.
void SetUpConversionEngine(TkqRTFEngine& engine);

// The screen's resolution and the options of step 4, applied at Start.
void ApplyConversionOptions(TkqRTFEngine& engine, const TqfdConversionOptions& options);

// Loads the PDF file and trims the working set. False when the file could
// not be read or holds no page: both are "Impossible to read selected PDF
// file." to the user. An exception from the document is caught here; its
// message goes to the document's OnWarning.
bool LoadConversionDocument(TkqPDFDocument& document, const std::string& fileName);

// The orientation of the engine's next page from the first remaining PDF
// page: landscape when its box, turned by its /Rotate, is wider than high.
void SetConversionOrientation(TkqRTFEngine& engine, TkqPDFDocument& document);

// Opens the engine's document under `outputName` (its extension is the
// engine's FileExtension) with page 1's orientation.
void BeginConversion(TkqRTFEngine& engine, TkqPDFDocument& document, const std::string& outputName);

// Draws the first remaining PDF page onto the engine's page `pageIndex`
// (from 0) and deletes it from the document, so that the next page becomes
// page 1. False when drawing raised: the page keeps what was drawn, and the
// exception's message goes to the document's OnWarning.
bool ConvertNextPage(TkqRTFEngine& engine, TkqPDFDocument& document, int pageIndex);

// The whole road after loading: every page of the document into
// `outputName`, then EndDoc. When the engine or the document fails outside
// the drawing of a page, the engine's document is ended with AbortPending
// set (its output removed) and the error passed on.
TqfdConversionResult ConvertDocument(TkqRTFEngine& engine, TkqPDFDocument& document, const std::string& outputName);
