#pragma once
// The built-in encoding of an embedded font program: which glyph each
// one-byte code draws, as the program itself says. Simple fonts without an
// /Encoding of their own (TeX's fonts, say) keep their codes there.
//
// Only what the encoding needs is read, within the program's bounds; a
// program that cannot be read gives no encoding.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct TkqProgramEncoding {
  // The program names Adobe's standard encoding rather than listing codes.
  bool Standard = false;
  // Glyph names by code (without a slash); empty where the program names none.
  std::array<std::string, 256> Names;
};

// The clear-text part of a Type 1 program: everything before "eexec". A
// program without it is read up to this bound.
inline constexpr std::size_t kqMaxType1ClearText = std::size_t{1} << 20;

// A Type 1 program (/FontFile): the "/Encoding" of its clear-text part,
// either "StandardEncoding" or the "dup <code> /<name> put" entries up to its
// "def". `program` is the decoded stream, or its start up to "eexec" at
// least (or kqMaxType1ClearText bytes); reading stops at "eexec".
std::optional<TkqProgramEncoding> kqType1ProgramEncoding(std::string_view program);

// A bare CFF program (/FontFile3 /Subtype /Type1C): the encoding and charset
// of its first font. CID-keyed programs have none.
std::optional<TkqProgramEncoding> kqCFFProgramEncoding(std::string_view program);
