// Reading the built-in encodings of embedded Type 1 and CFF programs. Every
// offset and count comes from the program and is checked against its size
// before use; what does not fit ends the reading with no encoding.
#include "render/kqFontProgramEncoding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// --- Type 1

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// The characters that end a PostScript token. '%' also starts a comment, and '/' ends a name, so
// "/A/B" reads as two names; TkqPSWords::Next treats a leading '/' as the start of a name rather
// than a word of its own.
bool IsDelimiter(char c) {
  return c == '/' || c == '[' || c == ']' || c == '{' || c == '}' || c == '(' || c == ')' || c == '<' || c == '>' ||
         c == '%';
}

// PostScript tokens as plain words: names keep their slash, delimiters are
// words of their own, comments are skipped.
class TkqPSWords {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit TkqPSWords(std::string_view text) : text_(text) {}

  // Skips white space and '%' comments up to the line's end, then returns one word: a single
  // delimiter such as "[" or "{", or a run of other characters, where a run that starts with '/'
  // keeps the slash. For "/A 65 {dup}" the calls give "/A", "65", "{", "dup", "}", and then an
  // empty view.
  std::string_view Next() {
    while (at_ < text_.size()) {
      if (IsSpace(text_[at_])) {
        ++at_;
      } else if (text_[at_] == '%') {
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      } else {
        break;
      }
    }
    // Only the end of the text gives an empty word, because every word has at least one character;
    // callers stop on it.
    if (at_ >= text_.size()) return {};
    const std::size_t start = at_++;
    // A name's slash falls through to the run below, so "/space" comes back whole.
    if (text_[start] != '/' && IsDelimiter(text_[start])) return text_.substr(start, 1);
    while (at_ < text_.size() && !IsSpace(text_[at_]) && !IsDelimiter(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  // The offset of the next character to read; it only grows.
  std::size_t at_ = 0;
};

// Takes one to three decimal digits as a code below 256: "065" gives 65, while "999", "1a" and ""
// fail. `code` may be changed even when the result is false.
bool CodeOf(std::string_view word, int& code) {
  if (word.empty() || word.size() > 3) return false;
  code = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    code = code * 10 + (c - '0');
  }
  return code < 256;
}

// --- CFF

struct TkqCFFIndex {
  // The number of items; an empty INDEX has no other fields set and ends two bytes after its
  // start.
  std::size_t Count = 0;
  std::size_t OffSize = 0;
  std::size_t OffsetsAt = 0;  // the first offset
  std::size_t DataAt = 0;     // the byte before the first item (offsets count from 1)
  std::size_t End = 0;        // the first byte after the index
};

// Reads big-endian values from a CFF program. Each read checks the program's size and fails
// instead of reading past its end.
class TkqCFFReader {
 public:
  // Keeps only a view, so the program must outlive the reader.
  explicit TkqCFFReader(std::string_view data) : data_(data) {}

  bool Byte(std::size_t at, unsigned& value) const {
    if (at >= data_.size()) return false;
    value = static_cast<unsigned char>(data_[at]);
    return true;
  }
  bool Card16(std::size_t at, unsigned& value) const {
    unsigned hi, lo;
    if (!Byte(at, hi) || !Byte(at + 1, lo)) return false;
    // Bytes 0x01 0x2C give 300.
    value = hi << 8 | lo;
    return true;
  }
  // Reads `size` bytes as one big-endian number: 3 bytes 00 01 00 give 256. With a size of 0 the
  // result is 0.
  bool Offset(std::size_t at, std::size_t size, std::size_t& value) const {
    value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      unsigned b;
      if (!Byte(at + i, b)) return false;
      value = value << 8 | b;
    }
    return true;
  }

  // Reads an INDEX header at `at`: a Card16 count, then an offset size of 1 to 4 bytes, then count
  // + 1 offsets. Success means the whole INDEX lies inside the program, so the following INDEX can
  // start at End.
  bool Index(std::size_t at, TkqCFFIndex& index) const {
    unsigned count;
    if (!Card16(at, count)) return false;
    index = {};
    index.Count = count;
    if (count == 0) {
      index.End = at + 2;
      return true;
    }
    unsigned offSize;
    // Offset sizes outside 1 to 4 fail, which also keeps Offset within a size_t.
    if (!Byte(at + 2, offSize) || offSize < 1 || offSize > 4) return false;
    index.OffSize = offSize;
    index.OffsetsAt = at + 3;
    // Offsets count from 1, so DataAt sits one byte before the data. With a count of 2, an offset
    // size of 1 and the INDEX at 4, the offsets are at 7, 8 and 9 and DataAt is 9. An item offset
    // of 1 then names byte 10, the first byte after the offsets.
    index.DataAt = index.OffsetsAt + (std::size_t{count} + 1) * offSize - 1;
    std::size_t last;
    // The last offset is one past the data, so the data's length is last - 1, and it must be at
    // least 1.
    if (!Offset(index.OffsetsAt + std::size_t{count} * offSize, offSize, last) || last < 1) return false;
    if (index.DataAt + last > data_.size()) return false;
    index.End = index.DataAt + last;
    return true;
  }

  // Gives item i as the bytes from offset i up to offset i + 1: offsets 1 and 4 give the three
  // bytes after DataAt. Offsets that fall backwards, below 1 or past End make the call fail.
  bool Item(const TkqCFFIndex& index, std::size_t i, std::string_view& item) const {
    if (i >= index.Count) return false;
    std::size_t from, to;
    if (!Offset(index.OffsetsAt + i * index.OffSize, index.OffSize, from) ||
        !Offset(index.OffsetsAt + (i + 1) * index.OffSize, index.OffSize, to) || from < 1 || to < from ||
        index.DataAt + to > index.End)
      return false;
    item = data_.substr(index.DataAt + from, to - from);
    return true;
  }

 private:
  std::string_view data_;
};

// The Top DICT entries the encoding needs.
struct TkqTopDict {
  // The values used when the DICT omits an operator: charset 0 and encoding 0 are the predefined
  // ones. A CharStrings value of -1 marks the entry as missing, and the caller rejects it.
  long Charset = 0, Encoding = 0, CharStrings = -1;
  bool CIDKeyed = false;
};

// Walks the operand and operator bytes of one Top DICT. Each operator takes the last operand and
// clears the operand stack. A truncated number, a reserved byte or more than 48 operands makes it
// fail.
bool ReadTopDict(std::string_view dict, TkqTopDict& top) {
  std::vector<long> operands;
  std::size_t at = 0;
  auto byte = [&](unsigned& b) {
    if (at >= dict.size()) return false;
    b = static_cast<unsigned char>(dict[at++]);
    return true;
  };
  while (at < dict.size()) {
    unsigned b0;
    // The loop's condition holds, so this byte is always there.
    byte(b0);
    if (b0 <= 21) {
      unsigned op = b0;
      // Byte 12 escapes a two-byte operator, stored as 1200 plus the second byte; 12 30 (ROS)
      // appears only in CID-keyed fonts.
      if (b0 == 12) {
        unsigned b1;
        if (!byte(b1)) return false;
        op = 1200 + b1;
      }
      // An operator with no operands reads as 0.
      const long value = operands.empty() ? 0 : operands.back();
      if (op == 15) top.Charset = value;
      if (op == 16) top.Encoding = value;
      if (op == 17) top.CharStrings = value;
      if (op == 1230) top.CIDKeyed = true;
      operands.clear();
      continue;
    }
    unsigned b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    long value = 0;
    if (b0 >= 32 && b0 <= 246) {
      // One byte: 139 gives 0, 32 gives -107 and 246 gives 107.
      value = static_cast<long>(b0) - 139;
    } else if (b0 >= 247 && b0 <= 250) {
      if (!byte(b1)) return false;
      // Two bytes: 247 0 gives 108, and 250 255 gives 3 * 256 + 255 + 108 = 1131.
      value = (static_cast<long>(b0) - 247) * 256 + b1 + 108;
    } else if (b0 >= 251 && b0 <= 254) {
      if (!byte(b1)) return false;
      // Two bytes, negative: 251 0 gives -108.
      value = -(static_cast<long>(b0) - 251) * 256 - b1 - 108;
    } else if (b0 == 28) {
      if (!byte(b1) || !byte(b2)) return false;
      // The cast keeps the sign: 0xFF 0xFE gives -2.
      value = static_cast<std::int16_t>(b1 << 8 | b2);
    } else if (b0 == 29) {
      if (!byte(b1) || !byte(b2) || !byte(b3) || !byte(b4)) return false;
      value = static_cast<std::int32_t>(b1 << 24 | b2 << 16 | b3 << 8 | b4);
    } else if (b0 == 30) {
      // A real: nibbles up to an end nibble; the encoding needs none.
      unsigned b;
      // The end nibble may sit in either half of a byte. The real is pushed as 0, since no entry
      // the encoding reads takes a real.
      do {
        if (!byte(b)) return false;
      } while ((b & 0x0F) != 0x0F && (b >> 4) != 0x0F);
    } else {
      return false;  // reserved
    }
    // No Top DICT operator takes more operands than this.
    if (operands.size() >= 48) return false;
    operands.push_back(value);
  }
  return true;
}

// The CFF standard strings: the names of SIDs below 391.
constexpr const char* kqStandardStrings[] = {
    ".notdef",
    "space",
    "exclam",
    "quotedbl",
    "numbersign",
    "dollar",
    "percent",
    "ampersand",
    "quoteright",
    "parenleft",
    "parenright",
    "asterisk",
    "plus",
    "comma",
    "hyphen",
    "period",
    "slash",
    "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "colon",
    "semicolon",
    "less",
    "equal",
    "greater",
    "question",
    "at",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "bracketleft",
    "backslash",
    "bracketright",
    "asciicircum",
    "underscore",
    "quoteleft",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "braceleft",
    "bar",
    "braceright",
    "asciitilde",
    "exclamdown",
    "cent",
    "sterling",
    "fraction",
    "yen",
    "florin",
    "section",
    "currency",
    "quotesingle",
    "quotedblleft",
    "guillemotleft",
    "guilsinglleft",
    "guilsinglright",
    "fi",
    "fl",
    "endash",
    "dagger",
    "daggerdbl",
    "periodcentered",
    "paragraph",
    "bullet",
    "quotesinglbase",
    "quotedblbase",
    "quotedblright",
    "guillemotright",
    "ellipsis",
    "perthousand",
    "questiondown",
    "grave",
    "acute",
    "circumflex",
    "tilde",
    "macron",
    "breve",
    "dotaccent",
    "dieresis",
    "ring",
    "cedilla",
    "hungarumlaut",
    "ogonek",
    "caron",
    "emdash",
    "AE",
    "ordfeminine",
    "Lslash",
    "Oslash",
    "OE",
    "ordmasculine",
    "ae",
    "dotlessi",
    "lslash",
    "oslash",
    "oe",
    "germandbls",
    "onesuperior",
    "logicalnot",
    "mu",
    "trademark",
    "Eth",
    "onehalf",
    "plusminus",
    "Thorn",
    "onequarter",
    "divide",
    "brokenbar",
    "degree",
    "thorn",
    "threequarters",
    "twosuperior",
    "registered",
    "minus",
    "eth",
    "multiply",
    "threesuperior",
    "copyright",
    "Aacute",
    "Acircumflex",
    "Adieresis",
    "Agrave",
    "Aring",
    "Atilde",
    "Ccedilla",
    "Eacute",
    "Ecircumflex",
    "Edieresis",
    "Egrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Igrave",
    "Ntilde",
    "Oacute",
    "Ocircumflex",
    "Odieresis",
    "Ograve",
    "Otilde",
    "Scaron",
    "Uacute",
    "Ucircumflex",
    "Udieresis",
    "Ugrave",
    "Yacute",
    "Ydieresis",
    "Zcaron",
    "aacute",
    "acircumflex",
    "adieresis",
    "agrave",
    "aring",
    "atilde",
    "ccedilla",
    "eacute",
    "ecircumflex",
    "edieresis",
    "egrave",
    "iacute",
    "icircumflex",
    "idieresis",
    "igrave",
    "ntilde",
    "oacute",
    "ocircumflex",
    "odieresis",
    "ograve",
    "otilde",
    "scaron",
    "uacute",
    "ucircumflex",
    "udieresis",
    "ugrave",
    "yacute",
    "ydieresis",
    "zcaron",
    "exclamsmall",
    "Hungarumlautsmall",
    "dollaroldstyle",
    "dollarsuperior",
    "ampersandsmall",
    "Acutesmall",
    "parenleftsuperior",
    "parenrightsuperior",
    "twodotenleader",
    "onedotenleader",
    "zerooldstyle",
    "oneoldstyle",
    "twooldstyle",
    "threeoldstyle",
    "fouroldstyle",
    "fiveoldstyle",
    "sixoldstyle",
    "sevenoldstyle",
    "eightoldstyle",
    "nineoldstyle",
    "commasuperior",
    "threequartersemdash",
    "periodsuperior",
    "questionsmall",
    "asuperior",
    "bsuperior",
    "centsuperior",
    "dsuperior",
    "esuperior",
    "isuperior",
    "lsuperior",
    "msuperior",
    "nsuperior",
    "osuperior",
    "rsuperior",
    "ssuperior",
    "tsuperior",
    "ff",
    "ffi",
    "ffl",
    "parenleftinferior",
    "parenrightinferior",
    "Circumflexsmall",
    "hyphensuperior",
    "Gravesmall",
    "Asmall",
    "Bsmall",
    "Csmall",
    "Dsmall",
    "Esmall",
    "Fsmall",
    "Gsmall",
    "Hsmall",
    "Ismall",
    "Jsmall",
    "Ksmall",
    "Lsmall",
    "Msmall",
    "Nsmall",
    "Osmall",
    "Psmall",
    "Qsmall",
    "Rsmall",
    "Ssmall",
    "Tsmall",
    "Usmall",
    "Vsmall",
    "Wsmall",
    "Xsmall",
    "Ysmall",
    "Zsmall",
    "colonmonetary",
    "onefitted",
    "rupiah",
    "Tildesmall",
    "exclamdownsmall",
    "centoldstyle",
    "Lslashsmall",
    "Scaronsmall",
    "Zcaronsmall",
    "Dieresissmall",
    "Brevesmall",
    "Caronsmall",
    "Dotaccentsmall",
    "Macronsmall",
    "figuredash",
    "hypheninferior",
    "Ogoneksmall",
    "Ringsmall",
    "Cedillasmall",
    "questiondownsmall",
    "oneeighth",
    "threeeighths",
    "fiveeighths",
    "seveneighths",
    "onethird",
    "twothirds",
    "zerosuperior",
    "foursuperior",
    "fivesuperior",
    "sixsuperior",
    "sevensuperior",
    "eightsuperior",
    "ninesuperior",
    "zeroinferior",
    "oneinferior",
    "twoinferior",
    "threeinferior",
    "fourinferior",
    "fiveinferior",
    "sixinferior",
    "seveninferior",
    "eightinferior",
    "nineinferior",
    "centinferior",
    "dollarinferior",
    "periodinferior",
    "commainferior",
    "Agravesmall",
    "Aacutesmall",
    "Acircumflexsmall",
    "Atildesmall",
    "Adieresissmall",
    "Aringsmall",
    "AEsmall",
    "Ccedillasmall",
    "Egravesmall",
    "Eacutesmall",
    "Ecircumflexsmall",
    "Edieresissmall",
    "Igravesmall",
    "Iacutesmall",
    "Icircumflexsmall",
    "Idieresissmall",
    "Ethsmall",
    "Ntildesmall",
    "Ogravesmall",
    "Oacutesmall",
    "Ocircumflexsmall",
    "Otildesmall",
    "Odieresissmall",
    "OEsmall",
    "Oslashsmall",
    "Ugravesmall",
    "Uacutesmall",
    "Ucircumflexsmall",
    "Udieresissmall",
    "Yacutesmall",
    "Thornsmall",
    "Ydieresissmall",
    "001.000",
    "001.001",
    "001.002",
    "001.003",
    "Black",
    "Bold",
    "Book",
    "Light",
    "Medium",
    "Regular",
    "Roman",
    "Semibold",
};
constexpr std::size_t kqStandardStringCount = sizeof kqStandardStrings / sizeof kqStandardStrings[0];

}  // namespace

// Gives no encoding when the clear text has no "/Encoding", or when the array holds no entries it
// can read.
std::optional<TkqProgramEncoding> kqType1ProgramEncoding(std::string_view program) {
  std::string_view clear = program.substr(0, std::min(program.size(), kqMaxType1ClearText));
  // The encoding is in the clear text, so reading stops at the first "eexec", even when it appears
  // inside a comment.
  if (const std::size_t eexec = clear.find("eexec"); eexec != std::string_view::npos) clear = clear.substr(0, eexec);
  // Only the first "/Encoding" counts; adding 9 skips the key's nine characters.
  const std::size_t at = clear.find("/Encoding");
  if (at == std::string_view::npos) return std::nullopt;
  TkqPSWords words(clear.substr(at + 9));
  TkqProgramEncoding encoding;
  std::string_view word = words.Next();
  if (word == "StandardEncoding") {
    encoding.Standard = true;
    return encoding;
  }
  // "dup <code> /<name> put" entries up to the array's "def"; the loop that
  // fills it with .notdef first sits in braces.
  bool any = false;
  // The last three words before the current one: at "put" they must be "dup", a code and a name.
  std::string_view previous[3];
  int depth = 0;
  // The first word, often the array's size, enters the loop like any other.
  for (; !word.empty(); word = words.Next()) {
    if (word == "{") ++depth;
    if (word == "}") depth = std::max(0, depth - 1);
    // A "def" inside braces belongs to a procedure, so only one at the outer level ends the array.
    if (word == "def" && depth == 0) break;
    int code;
    if (word == "put" && previous[0] == "dup" && CodeOf(previous[1], code) && previous[2].size() > 1 &&
        previous[2][0] == '/') {
      // The slash is dropped, and a later entry for the same code replaces an earlier one: "dup 65
      // /A put" sets Names[65] to "A".
      encoding.Names[static_cast<std::size_t>(code)] = std::string(previous[2].substr(1));
      any = true;
    }
    previous[0] = previous[1];
    previous[1] = previous[2];
    previous[2] = word;
  }
  // An encoding with no entries says nothing, so the caller is told there is none.
  if (!any) return std::nullopt;
  return encoding;
}

// Reads the header, the Name, Top DICT and String INDEXes, then the first font's charset, which
// maps glyphs to SIDs, and its encoding, which maps codes to glyphs. Codes are named through those
// SIDs. Any read that fails, or any predefined expert form, gives no encoding.
std::optional<TkqProgramEncoding> kqCFFProgramEncoding(std::string_view program) {
  const TkqCFFReader cff(program);
  unsigned major, headerSize;
  // Byte 0 is the major version, and byte 2 is the header's size, which is where the Name INDEX
  // starts.
  if (!cff.Byte(0, major) || major != 1 || !cff.Byte(2, headerSize)) return std::nullopt;
  TkqCFFIndex names, topDicts, strings;
  // The three INDEXes follow one another, each starting at the End of the one before it.
  if (!cff.Index(headerSize, names) || !cff.Index(names.End, topDicts) || !cff.Index(topDicts.End, strings))
    return std::nullopt;
  std::string_view topData;
  TkqTopDict top;
  if (!cff.Item(topDicts, 0, topData) || !ReadTopDict(topData, top) || top.CIDKeyed) return std::nullopt;
  // Negative offsets, and a missing CharStrings entry, cannot be read.
  if (top.CharStrings < 0 || top.Charset < 0 || top.Encoding < 0) return std::nullopt;

  TkqProgramEncoding encoding;
  if (top.Encoding == 0) {
    encoding.Standard = true;
    return encoding;
  }
  if (top.Encoding == 1) return std::nullopt;  // the expert encoding: not a text font's

  TkqCFFIndex charStrings;
  if (!cff.Index(static_cast<std::size_t>(top.CharStrings), charStrings)) return std::nullopt;
  // The CharStrings INDEX holds one item per glyph, so its count bounds the glyph numbers used
  // below.
  const std::size_t glyphs = charStrings.Count;

  // The SID of each glyph (glyph 0 is .notdef).
  std::vector<unsigned> sids(glyphs, 0);
  if (top.Charset == 0) {
    // In the ISOAdobe charset glyph g has SID g; glyphs from 229 on keep SID 0, the .notdef.
    for (std::size_t g = 0; g < glyphs && g < 229; ++g) sids[g] = static_cast<unsigned>(g);
  } else if (top.Charset > 2) {
    std::size_t at = static_cast<std::size_t>(top.Charset);
    unsigned format;
    if (!cff.Byte(at++, format)) return std::nullopt;
    // Glyph 0 is always .notdef, so the charset starts at glyph 1.
    std::size_t g = 1;
    while (g < glyphs) {
      unsigned first, left;
      if (format == 0) {
        if (!cff.Card16(at, first)) return std::nullopt;
        at += 2;
        sids[g++] = first;
        continue;
      }
      if (format == 1) {
        if (!cff.Card16(at, first) || !cff.Byte(at + 2, left)) return std::nullopt;
        at += 3;
      } else if (format == 2) {
        if (!cff.Card16(at, first) || !cff.Card16(at + 2, left)) return std::nullopt;
        at += 4;
      } else {
        return std::nullopt;
      }
      // A range covers left + 1 glyphs: a first SID of 34 with left 2 gives SIDs 34, 35 and 36,
      // and glyph numbers past the count are dropped.
      for (std::size_t i = 0; i <= left && g < glyphs; ++i) sids[g++] = first + static_cast<unsigned>(i);
    }
  } else {
    // Charsets 1 and 2.
    return std::nullopt;  // the expert charsets
  }
  // SIDs below the table's length are standard names, and the rest index the String INDEX from 0.
  // An unreadable SID gives an empty name, which leaves its code unnamed.
  auto name = [&](unsigned sid) -> std::string {
    if (sid < kqStandardStringCount) return kqStandardStrings[sid];
    std::string_view item;
    return cff.Item(strings, sid - kqStandardStringCount, item) ? std::string(item) : std::string();
  };

  std::size_t at = static_cast<std::size_t>(top.Encoding);
  // The format's high bit says that supplements follow the codes.
  unsigned format;
  if (!cff.Byte(at++, format)) return std::nullopt;
  if ((format & 0x7F) == 0) {
    unsigned count;
    if (!cff.Byte(at++, count)) return std::nullopt;
    for (unsigned i = 0; i < count; ++i) {
      unsigned code;
      if (!cff.Byte(at++, code)) return std::nullopt;
      // Code i belongs to glyph i + 1, since .notdef has no code: codes 65 and 66 name glyphs 1
      // and 2. Codes past the glyph count are still read, but named nothing.
      if (i + 1 < glyphs) encoding.Names[code] = name(sids[i + 1]);
    }
  } else if ((format & 0x7F) == 1) {
    unsigned ranges;
    if (!cff.Byte(at++, ranges)) return std::nullopt;
    std::size_t g = 1;
    for (unsigned r = 0; r < ranges; ++r) {
      unsigned first, left;
      if (!cff.Byte(at, first) || !cff.Byte(at + 1, left)) return std::nullopt;
      at += 2;
      // A range covers left + 1 codes on successive glyphs, and it ends at code 255.
      for (unsigned code = first; code <= first + left && code < 256; ++code, ++g) {
        if (g < glyphs) encoding.Names[code] = name(sids[g]);
      }
    }
  } else {
    return std::nullopt;
  }
  if (format & 0x80) {
    // Supplements: further codes for glyphs named by SID.
    unsigned count;
    if (!cff.Byte(at++, count)) return std::nullopt;
    for (unsigned i = 0; i < count; ++i) {
      unsigned code, sid;
      if (!cff.Byte(at, code) || !cff.Card16(at + 1, sid)) return std::nullopt;
      at += 3;
      // A supplement replaces any name the code already has: code 200 with SID 1 names it "space".
      encoding.Names[code] = name(sid);
    }
  }
  return encoding;
}
