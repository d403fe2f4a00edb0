#pragma once
// The pieces every part of the RTF writer composes its text from: numbers,
// control words with their numbers, groups and shape properties, and text
// escaped for RTF. Each is written one way, here, so that a number, a
// negative height or an escape reads the same in every part of the file.
//
// Control words without a number stay literal runs where they are used
// ("\pard\plain"): a literal reads like the RTF it makes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kqRTF {

// --- Numbers
// Rounded half to even; NaN as 0, clamped to 32 bits: RTF readers hold a
// number in 32 bits, and products of extreme transforms must still give one.
int Round(double Value);
// An integer number of twips for a length in engine pixels (15 on the
// 96-dpi screen), rounded as Round does.
int ToTwips(double Pixels);

// --- Control words
// "\Name" and its number: "\fs24", "\li-120".
std::string Word(std::string_view Name, long long Value);
// "\Name" and a length in engine pixels as twips.
std::string Twips(std::string_view Name, double Pixels);
// "\Name-" and the size of a height in twips: the minus sign tells the
// reader to keep the height (of a line, a frame) exactly instead of at least.
std::string Exact(std::string_view Name, long long Height);

// --- Groups
// "{" + Content + "}".
std::string Group(std::string_view Content);
// A property of a shape: "{\sp{\sn Name}{\sv Value}}".
std::string Property(std::string_view Name, long long Value);

// --- Text
// "\", "{" and "}" escaped with a backslash.
std::string Escape(std::string_view Text);
// Every UTF-16 unit above 127 as \uN (N a signed 16-bit number) followed by
// its byte in the ANSI code page, "?" when it has none; a tab as \tab;
// everything else as Escape does.
std::string EscapeUnicode(std::u16string_view Text);
// Bytes as upper-case hexadecimal digits, two a byte: a picture's data.
void AppendHex(std::string& Out, const std::uint8_t* Bytes, std::size_t Count);

}  // namespace kqRTF
