/*
 * Texts of the export engine family, as the user reads them: the messages of the engine's
 * failures, the RTF engine's refusals and name, the prefixes of web and FTP addresses, and the
 * display names of paper sizes and orientations.
 */
#pragma once
// Texts of the export engine family, as the user reads them.
#include <array>
#include <string_view>

#include "export/kqDocConsts.h"

inline constexpr const char* SkqInvalidPageNumber = "Invalid Page Number";
// The two CR LF pairs put a blank line between the failure and its possible cause.
inline constexpr const char* SkqFileCreateError =
    "File could not be created!\r\n\r\nPossible cause: It could be in use by some other application";
inline constexpr const char* SkqUnsupportedGraphics = "Unknown Graphics format";
inline constexpr const char* SkqInvalidEngineState = "Not a valid Engine State identifier";

// The RTF engine's refusals: a Tile display type, and a format it does not write.
inline constexpr const char* SkqRTFTileNotSupported = "The RTF Engine does not support Tile display type";
inline constexpr const char* SkqRTFFormatNotSupported = "The RTF Engine does not support this format";
inline constexpr const char* SkqRTFDescription = "Rich Text Format";

// Prefixes in the form a user writes them, lower case, each with its separator.
inline constexpr const char* SkqHttpPrefix = "http://";
inline constexpr const char* SkqFtpPrefix = "ftp://";
inline constexpr const char* SkqWwwPrefix = "www.";

// Display names of the paper sizes, indexed by TkqPaperSize.
inline constexpr std::array<std::string_view, kqPaperSizeCount> kqPaperSizeNames = {
    "Letter",       "Letter Small", "Tabloid",
    "Ledger",       "Legal",        "Statement",
    "Executive",    "A3",           "A4",
    "A4 Small",     "A5",           "B4",
    "B5",           "Folio",        "Quarto",
    "10 X 14",      "11 X 17",      "Note",
    "Env 10",       "Env 11",       "Env 12",
    "Env 14",       "C Sheet",      "D Sheet",
    "E Sheet",      "Env DL",       "Env C5",
    "Env C3",       "Env C4",       "Env C6",
    "Env C65",      "Env B4",       "Env B5",
    "Env B6",       "Env Italy",    "Env Monarch",
    "Env Personal", "Fanfold US",   "Fanfold Std German",
    "ISO B4",       "Custom"};

// Display names of the page orientations, indexed by TPrinterOrientation.
inline constexpr std::array<std::string_view, 2> kqOrientationNames = {"Portrait", "LandScape"};
