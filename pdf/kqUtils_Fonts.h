#pragma once
// The font routines of the toolkit's shared utilities (unit kqUtils) that
// stand on the platform's font service alone.
#include <cstdint>
#include <string>

#include "platform/rtl/List.h"

// Fills List with the distinct charsets the platform offers for the face
// FontName (a name in the ANSI code page), in the order it reports them,
// keeping only the charsets the toolkit knows; empty for a face that is not
// installed.
void kqGetFontCharsets(const std::string& FontName, qf::TList<std::uint8_t>& List);
