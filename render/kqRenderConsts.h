#pragma once
// Limits of the page renderer on data from content streams, in one place.
// The toolkit's own limits (nesting, decoded sizes, images) are in
// pdf/kqPDFConsts.h.
#include <cstddef>

// Operands kept on the operand stack. No operator takes more than a few
// dozen, so when a stream piles up more (operands an operator never took),
// the oldest half is dropped: only the top of the stack is ever read.
inline constexpr std::size_t kqMaxOperandCount = 1024;

// Graphics states saved by q and not yet restored. A q beyond this depth
// saves nothing, and its matching Q restores nothing, so that a stream of
// q operators cannot exhaust memory; real files stay far below it.
inline constexpr int kqMaxGraphicsStateDepth = 256;

// Bytes of a page's content once its streams are decoded and joined; more
// raises the filters' "Decoded stream data exceeds %d MiB".
inline constexpr std::size_t kqMaxPageContentSize = std::size_t{512} * 1024 * 1024;
