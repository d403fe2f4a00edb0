#pragma once
// Limits of the page renderer on data from content streams, in one place.
// The toolkit's own limits (nesting, decoded sizes, images) are in
// pdf/kqPDFConsts.h.
#include <cstddef>
#include <cstdint>

// Operands kept on the operand stack. No operator takes more than a few
// dozen, so when a stream piles up more (operands an operator never took),
// the oldest half is dropped: only the top of the stack is ever read.
inline constexpr std::size_t kqMaxOperandCount = 1024;

// Graphics states saved by q and not yet restored. A q beyond this depth
// saves nothing, and its matching Q restores nothing, so that a stream of
// q operators cannot exhaust memory; real files stay far below it.
inline constexpr int kqMaxGraphicsStateDepth = 256;

// Bytes of a page's content once its streams are decoded and joined; more
// raises the filters' "Decoded stream data exceeds %d MiB". At about sixteen
// bytes an operator this holds a few times the operators the page's budget
// lets it draw (kqMaxPageOperators), room for long operands, and it keeps
// the memory of a page that a few kilobytes of Flate inflate to hundreds of
// megabytes within bounds.
inline constexpr std::size_t kqMaxPageContentSize = std::size_t{64} * 1024 * 1024;

// Widths a /Type0 font's /W may assign, and mappings a /ToUnicode CMap may
// make, all ranges together: sixteen times the code space, far beyond real
// fonts, so that repeated huge ranges cannot take unbounded time.
inline constexpr std::size_t kqMaxCIDWidthAssignments = std::size_t{16} * 65536;
inline constexpr std::size_t kqMaxToUnicodeAssignments = std::size_t{16} * 65536;
// UTF-16 units one /ToUnicode destination keeps (ligatures need a few).
inline constexpr std::size_t kqMaxToUnicodeDestination = 64;
// Bytes of an embedded font program that is installed for the page, or read
// for its encoding; a program that decodes to more is refused.
inline constexpr std::size_t kqMaxEmbeddedFontBytes = std::size_t{64} * 1024 * 1024;
// Bytes of the encoded data of one JPEG or fax picture once the stream
// filters before it have run: the largest picture drawn (kqMaxImagePixels)
// compresses to a fraction of it. Data stored without such filters counts
// at its own size, whatever it is.
inline constexpr std::int64_t kqMaxEncodedPictureSize = std::int64_t{64} * 1024 * 1024;
// A TJ number below this (thousandths of the font size, moving the text
// right by more than one em) is a jump to another place on the line (a
// column, a tab-like gap): the strings after it are drawn as a new run.
// Shifts up to it are word spaces, however widely justified: TeX's widest
// (a stretched space after a full stop, about 0.95 em) stay in the run, so
// that a line of text is one run and not one per word.
inline constexpr double kqTJRunBreak = -1000;

// Codes one text operator shows. A line of text holds a few hundred and a
// whole page set in one string a few thousand; a string far longer (a few
// kilobytes of Flate can hold megabytes of it) would cost a record per code
// on every step of the road, so what lies past the limit is not shown.
inline constexpr std::size_t kqMaxShownCodes = 65'536;

// Text one page draws: its runs, and their characters. A densely set page
// shows a few thousand runs and tens of thousands of characters, a map a
// few tens of thousands of labels. Every run costs some hundreds of bytes on
// its way to the document and every character some dozens, so that a small
// file showing strings over and over (a million operators, each string up
// to kqMaxShownCodes long) would fill memory; past either limit no more text
// is drawn on the page, with a warning.
inline constexpr std::uint64_t kqMaxPageTextRuns = 250'000;
inline constexpr std::uint64_t kqMaxPageTextCodes = 1'000'000;

// Resolution an image keeps of the size it is drawn at. Samples beyond it
// show nothing more on paper, and a small file can hold an image of a
// hundred million pixels; such an image is averaged down to this many
// pixels per inch of the page before it becomes a bitmap.
inline constexpr double kqMaxImageDpi = 300;

// Bytes of pictures one page's metafile may hold. An image is averaged down
// to kqMaxImageDpi of its size on the page, so a page of pictures side by
// side holds about one page at that resolution (26 MB for A4 in 24 bits),
// and a few layers of them stay within this; a small file that draws a large
// image over and over would fill memory. Past it no more pictures are drawn
// on the page, with a warning.
inline constexpr std::uint64_t kqMaxPagePictureBytes = std::uint64_t{96} << 20;

// The work one page may cost, nested forms and widget appearances included.
// Hand-built pages can multiply their work (one small stream named thousands
// of times in /Contents, forms that each draw the next several times) far
// beyond what they hold; past either limit the page ends where it is, with a
// warning, and the conversion goes on. Real pages stay below both: a dense
// map draws a few hundred thousand operators and a few thousand forms. Every
// shape drawn costs a few hundred bytes on its way to the document, so the
// operators are kept to what a page of a few hundred megabytes can carry.
inline constexpr std::uint64_t kqMaxPageOperators = 1'000'000;
inline constexpr int kqMaxPageFormDraws = 20'000;

// Pictures drawn whole, upright and opaque reach the page's metafile as they
// are: 1- and 8-bit samples with their colour table, JPEG data as the file
// holds it (BI_JPEG), never expanded to 24 bits on the way: a large scan
// then costs its own size, not four times it, and a photograph is never
// decoded unless a drawing needs its pixels. Each document starts with this
// (TkqExProPDFDocument::KeepPictures); off, every picture is 24-bit.
inline constexpr bool kqKeepPictures = true;
