#pragma once
// Name tables of the PDF toolkit, read by position, and the limits that keep
// hostile files from exhausting the stack, the memory or the time.
#include <array>
#include <cstdint>
#include <string_view>

// --- Name tables

// Display names of the object kinds, indexed by TkqPDFObjectType
// (kqPDFObjects.h). The 64-bit integer kind has a name of its own so that the
// names of the later kinds do not shift.
inline constexpr std::array<std::string_view, 12> kqObjectTypeNames = {"Boolean Object",
                                                                       "Integer Object",
                                                                       "Int64 Object",
                                                                       "Real Object",
                                                                       "String Object",
                                                                       "Name Object",
                                                                       "Array Object",
                                                                       "Dictionary Object",
                                                                       "Stream Object",
                                                                       "Null Object",
                                                                       "IndirectReference Object",
                                                                       "Indirect Object"};

// Catalog /PageMode values, in the order of TkqPageMode.
inline constexpr std::array<std::string_view, 5> kqPageModeNames = {"/UseNone", "/UseOutlines", "/UseThumbs",
                                                                    "/FullScreen", "/UseAttachments"};

// Catalog /PageLayout values, in the order of TkqPageLayout.
inline constexpr std::array<std::string_view, 5> kqPageLayoutNames = {"/None", "/SinglePage", "/OneColumn",
                                                                      "/TwoColumnLeft", "/TwoColumnRight"};

// Categories of a /Resources dictionary.
inline constexpr std::array<std::string_view, 8> kqResourceCategoryNames = {
    "/Font", "/XObject", "/ExtGState", "/ColorSpace", "/Pattern", "/Shading", "/ProcSet", "/Properties"};

// Encodings of the simple fonts the toolkit writes, by encoding index.
inline constexpr std::array<std::string_view, 5> kqEncodingNames = {
    "WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding", "StandardEncoding", "PDFDocEncoding"};

// Fit types of an explicit destination.
inline constexpr std::array<std::string_view, 8> kqDestinationFitNames = {"/XYZ",  "/Fit",  "/FitH",  "/FitV",
                                                                          "/FitR", "/FitB", "/FitBH", "/FitBV"};

// --- Limits on data from files, for the whole toolkit and the renderer

// Arrays and dictionaries nested in one PDF object; deeper raises the
// reader's EArrayReadError / EDictionaryReadError.
inline constexpr int kqMaxObjectNesting = 256;
// References followed to reach one object (a reference to a reference to ...);
// an object that needs more counts as missing (null).
inline constexpr int kqMaxReferenceHops = 32;
// Depth of PDF trees (page tree, outlines, name trees, form fields) and of
// /Parent walks; deeper parts are not read.
inline constexpr int kqMaxTreeDepth = 256;
// Form XObjects and appearance streams drawn inside one another; a deeper Do
// draws nothing.
inline constexpr int kqMaxFormNesting = 32;
// Cross-reference sections in one /Prev chain; the chain ends there.
inline constexpr int kqMaxXRefSections = 1000;
// Highest object number accepted from cross-reference data; entries beyond it
// are ignored.
inline constexpr std::int32_t kqMaxObjectNumber = 8'388'607;
// Decoded bytes of one stream; more raises the filter's general exception.
inline constexpr std::int64_t kqMaxDecodedStreamSize = std::int64_t{512} * 1024 * 1024;
// Tighter limits for the streams a use reads whole, so that a small stream
// that inflates far beyond anything real (a decompression bomb) is refused
// as soon as its decoder passes them, at the cost of that much work and
// memory: an object stream's members (real ones hold kilobytes, a few
// megabytes at most) and the texts the toolkit and the renderer read whole
// (XMP metadata, a field's rich-text value, /ToUnicode CMaps: a few hundred
// kilobytes for the largest character collections).
inline constexpr std::int64_t kqMaxObjectStreamSize = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kqMaxTextStreamSize = std::int64_t{16} * 1024 * 1024;
// Pixels of one image, DIB or bitmap, and the longest side; larger ones are
// not drawn.
inline constexpr std::int64_t kqMaxImagePixels = 100'000'000;
inline constexpr std::int32_t kqMaxImageSide = 65'535;
// Highest CID and ToUnicode source code; beyond it they are ignored and
// ranges are clamped.
inline constexpr std::int32_t kqMaxCID = 65'535;
