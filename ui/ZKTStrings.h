#pragma once
// Text routines of the control library: blank tests, path delimiters, and
// the two reversible codes the settings store keeps its strings in (a 16-bit
// keyed scrambler and a printable 6-bit text form).
#include <cstdint>
#include <string>

// Empty, or spaces (#32) only; tabs and other controls are not blank.
bool ZKTIsBlank(const std::string& s);
// Without leading and trailing characters of code 32 or below.
std::string ZKTTrim(const std::string& s);
// The path delimiter appended unless S is not blank and already ends with
// it (a blank S gets it too). Linux paths are delimited by "/".
std::string ZKTAddBackslash(const std::string& s);
// The last character dropped when S is not blank and ends with the delimiter.
std::string ZKTRemoveBackslash(const std::string& s);

// Each character XORed with the high byte of a running 16-bit key that the
// scrambled characters advance, so the same key restores the text.
std::string ZKTEncryptString(const std::string& s, std::uint16_t key);
std::string ZKTDecryptString(const std::string& s, std::uint16_t key);

// "<length>:" then each 3 bytes (padded with spaces) as four characters
// "0" to "o". Decoding text that is not of that form raises EConvertError.
std::string ZKTEncodeText6(const std::string& s);
std::string ZKTDecodeText6(const std::string& s);
