#pragma once
// Types, tables and limits shared by the export engine and its writers.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/rtl/Set.h"

// Measurement unit of an engine's drawing calls and settings. Scoped, so
// that its names do not collide with the PDF document's own unit type.
enum class TkqUnitType : std::uint8_t { muPixels, muInches, muMM, muPoints, muTwips };

// Paper sizes in the order of the paper table below. Scoped: names such as
// A4 or Letter are too plain for the global namespace.
enum class TkqPaperSize : std::uint8_t {
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  ps10X14,
  ps11X17,
  Note,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  EnvDL,
  EnvC5,
  EnvC3,
  EnvC4,
  EnvC6,
  EnvC65,
  EnvB4,
  EnvB5,
  EnvB6,
  EnvItaly,
  EnvMonarch,
  EnvPersonal,
  FanfoldUS,
  FanfoldStdGerman,
  ISOB4,
  Custom
};
inline constexpr int kqPaperSizeCount = static_cast<int>(TkqPaperSize::Custom) + 1;

enum TkqOutputImageFormat { ifBMP, ifJPEG, ifGIF, ifPNG, ifMetafile, ifCCITT3, ifCCITT4 };
enum TkqHAlignment : std::uint8_t { haLeft, haRight, haCenter, haJustify };
enum TkqVAlignment : std::uint8_t { vaTop, vaCenter, vaBottom };
enum TkqReferencePoint { rpPage, rpMargin, rpBand };
enum TkqItemsToRenderKind { irText, irImage, irShape };
using TkqItemsToRender = qf::TSet<TkqItemsToRenderKind, 8>;
enum TkqBackgroundDisplayType {
  dtTile,
  dtTopLeft,
  dtTopCenter,
  dtTopRight,
  dtCenterLeft,
  dtCenter,
  dtCenterRight,
  dtBottomLeft,
  dtBottomCenter,
  dtBottomRight
};
enum TkqTextRenderMode { trmFill, trmStroke, trmFillStroke };
enum TkqTextRise { trNormal, trSuperscript, trSubscript };

// Kinds of the band an engine is drawing into or rendering.
enum TkqBandKind : std::uint8_t { bkPage, bkHeader, bkFooter, bkUnderlay, bkOverlay };

// Document state byte of an engine.
enum TkqDocumentState : std::uint8_t {
  dsCreated = 0,
  dsBegun = 1,
  dsEnded = 2,
  dsCancelled = 3,       // the setup dialog was cancelled
  dsFileCreateError = 4  // the output file could not be created
};

// Bits of an engine's capability word.
enum : std::uint16_t {
  kqCapTextItems = 0x0001,
  kqCapImageItems = 0x0002,
  kqCapShapeItems = 0x0004,
  kqCapHeaderFirstPageOnly = 0x0008,
  kqCapFooterFirstPageOnly = 0x0010,
  kqCapUnderlayFirstPageOnly = 0x0020,
  kqCapOverlayFirstPageOnly = 0x0040,
  kqCapImageFitNatural = 0x0080,
  kqCapImageFitCut = 0x0100,
  kqCapNoResolutionReplay = 0x0200,
};

// Shape kinds of a shape item.
enum : std::uint8_t {
  kqShapeLine,
  kqShapeRectangle,
  kqShapeRoundRect,
  kqShapeEllipse,
  kqShapePolygon,
  kqShapePolyline,
  kqShapeArc,
  kqShapeChord,
  kqShapePie,
  kqShapePolyBezier
};

// Portrait width and height in inches, indexed by TkqPaperSize (Custom has none).
inline constexpr std::array<std::pair<double, double>, kqPaperSizeCount - 1> kqPaperInches = {{
    {8.5, 11},        {8.5, 11},          {11, 17},          {17, 11},           {8.5, 14},         {5.5, 8.5},
    {7.25, 10.5},     {11.6929, 16.5354}, {8.2677, 11.6929}, {8.2677, 11.6929},  {5.8267, 8.2677},  {9.8425, 13.8976},
    {6.9291, 9.8425}, {8.5, 13},          {8.4645, 10.8267}, {10, 14},           {10, 17},          {8.5, 11},
    {4.125, 9.5},     {4.5, 10.375},      {4.75, 11},        {5, 11.5},          {17, 22},          {22, 34},
    {34, 44},         {4.3307, 8.6614},   {6.3779, 9.0157},  {12.7559, 18.0314}, {9.1057, 12.7559}, {4.4881, 6.3779},
    {4.4881, 9.0157}, {9.8425, 13.8976},  {6.9291, 9.8425},  {6.9291, 4.9212},   {4.3307, 9.0551},  {3.875, 7.5},
    {3.625, 6.5},     {14.875, 11},       {8.5, 12},         {9.8425, 13.8976},
}};

// RTF-style border names by TPenStyle ordinal.
inline constexpr std::array<std::string_view, 7> kqBorderStyleNames = {"solid",  "dashed", "dotted", "dashed",
                                                                       "dashed", "dashed", "dashed"};

// Character-set names with their Windows code pages.
struct TkqCharsetName {
  std::string_view Name;
  int CodePage;
};
inline constexpr std::array<TkqCharsetName, 14> kqCharsetNames = {{
    {"ISO-8859-11", 874},
    {"Windows-932", 932},
    {"gb2312-80", 936},
    {"Windows-949", 949},
    {"csbig5", 950},
    {"ISO-10646", 1200},
    {"ISO-8859-2", 1250},
    {"ISO-8859-5", 1251},
    {"ISO-8859-1", 1252},
    {"ISO-8859-7", 1253},
    {"ISO-8859-9", 1254},
    {"ISO-8859-8", 1255},
    {"ISO-8859-6", 1256},
    {"ISO-8859-13", 1257},
}};

// Limits of the metafile processor. Object handles: a metafile counts them
// in 16 bits. Saved states: SAVEDC levels deeper than this are counted, so
// that their RESTOREDC records still pair up, but not kept.
inline constexpr std::uint32_t kqMaxMetafileObjects = 65'535;
inline constexpr int kqMaxMetafileSavedStates = 1'024;
// The largest character height (pixels) a metafile's font is taken at, as
// large as the font service realises fonts.
inline constexpr int kqMaxMetafileFontPixels = 16'384;
