#pragma once
// The lexer and object reader: turns the bytes of a PDF file, or of a decoded
// object stream, into the objects of kqPDFObjects.h, one object at a time at
// the current position. It reads stream data by its declared length (with a
// repair search for "endstream"), decrypts strings and stream data as they
// are read once the document has set a decryptor, and finds the file header
// and the last "startxref". It knows nothing of cross-reference tables: the
// document positions it and asks for one object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/kqClasses.h"
#include "pdf/kqPDFObjects.h"
#include "pdf/kqPDFTypes.h"

class TkqPDFDecrypt;

// Character classes, as the PDF toolkit reads them:
// - white space: NUL, TAB, LF, CR and blank (a form feed is not);
// - a comment runs from "%" to the next CR or LF;
// - tokens end at white space and at ( ) / < > [ ] ("{", "}" and "%" do not
//   end one);
// - names end at TAB, LF, CR, blank and ( ) / < > [ ] (NUL does not end
//   one), and at the end of the data.
//
// Every operation works at the source stream's position and leaves the
// source there when it returns, exceptions included, so the document can
// move the reader with Seek and mix these operations with the character
// reads of TkqRandomAccessFilter. A memory-stream source is read in place;
// any other source is read whole, once, when the reader is made. At the end
// of the data a token or a name ends, white-space skipping stops, and a
// string, an array or a dictionary that is still open ends in the parser's
// exception, never in a loop.
class TkqPDFStreamReader : public TkqRandomAccessFilter {
 public:
  // A reader over `source` (borrowed; EInvalidStream when nil).
  TkqPDFStreamReader(std::int32_t docNumber, qf::TStream* source);

  // Stamped on every reference and indirect object the reader makes.
  std::int32_t DocNumber;
  // Not owned. Once set, strings and stream data are decrypted as they are
  // read.
  TkqPDFDecrypt* Decryptor = nullptr;
  // Strings inside an object stream were decrypted with the stream's data;
  // the reader over such data turns this off.
  bool DecryptStrings = true;
  // The numbers of the last "n g obj" header read; strings are decrypted with
  // them. -1 in both marks an unknown object context, in which reading a
  // string with a decryptor set raises EInvalidObjectNo.
  std::int32_t CurrentObjectNumber = 0;
  std::int32_t CurrentGeneration = 0;

  // Consumes white space and comments.
  void SkipWhiteSpace();
  // The next character is LF or CR (not consumed).
  bool AtEndOfLine();
  // The next character whatever it is, the characters up to the next token
  // delimiter, then the white space and comments behind them are consumed.
  // Empty at the end of the data.
  std::string ReadToken();
  // After white space, the characters up to the next token delimiter; only
  // the white space is consumed.
  std::string PeekToken();

  // One object at the position, after white space:
  // - "[", "/", "(", "<<" and "<": an array, a name, a literal string, a
  //   dictionary, a hex string;
  // - "true", "false", "null" (a word that starts like one and is not raises
  //   EBooleanError or ENullObjectError);
  // - nil, consuming nothing, before ")", ">", "]" and "}": the end of the
  //   array (or the broken object) around it;
  // - "n g R" a reference; "n g obj" an indirect object holding the object
  //   that follows, a stream object with empty data when "stream" follows its
  //   dictionary (the caller reads the data with ReadStreamData); the keyword
  //   after it is not consumed;
  // - otherwise a number: a real when the token holds "." (a token that is
  //   no number then becomes a string object holding the token), an integer,
  //   a 64-bit integer, else qf::EConvertError "'%s' is not a valid integer
  //   value" naming the token (what a stray keyword gives).
  // Arrays and dictionaries nest at most kqMaxObjectNesting deep
  // (EArrayReadError / EDictionaryReadError beyond); a missing dictionary
  // value is stored as a null object.
  std::unique_ptr<TkqPDFObject> ReadObject();
  // One object of the kind, after white space; another first character
  // raises EStringReadError, EArrayReadError, ENameReadError or
  // EDictionaryReadError naming it. A string that the data ends inside
  // raises EStringReadError. A literal string's Value holds its content
  // unescaped; a hex string keeps its digits as written (decrypted hex
  // strings become literal ones).
  std::unique_ptr<TkqPDFStringObject> ReadString();
  std::unique_ptr<TkqPDFArrayObject> ReadArray();
  std::unique_ptr<TkqPDFNameObject> ReadName();
  std::unique_ptr<TkqPDFDictObject> ReadDictionary();

  // The raw bytes (decrypted with the given numbers when a decryptor is set)
  // of the stream whose "stream" keyword comes next; `length` is its /Length.
  // A wrong length is repaired by the nearest "endstream" before the declared
  // end, else the first one after it; a length outside the data counts as
  // wrong. EStreamReadError without "stream", EEndStreamError without
  // "endstream" after the data.
  std::unique_ptr<qf::TMemoryStream> ReadStreamData(std::int64_t length, std::int32_t objectNumber,
                                                    std::int32_t generation);
  // The dictionary after the next "trailer"; ETrailerError when the next "t"
  // does not start that word, when none is left, or when no dictionary
  // follows.
  std::unique_ptr<TkqPDFDictObject> ReadTrailer();
  // The version in "%PDF-1.n" at offset 0: EInvalidHeader without that
  // start, EUnsupportedVersion for a digit above 6 (1.7 included),
  // qf::EConvertError for a character that is not a digit.
  TkqPDFVersion ReadHeader();
  // The offset written after the last "startxref" (a whole word, any case).
  // The general exceptions "Unexpected Stream Type" for a source that is not
  // a memory, file or handle stream and "Invalid PDF File" without the word;
  // EOffsetError when no number follows.
  std::int32_t FindStartXRef();

 private:
  class Session;

  // The internal forms work on data_/size_/pos_, which a Session loads from
  // the source and stores back.
  bool More() const { return static_cast<std::uint64_t>(pos_) < static_cast<std::uint64_t>(size_); }
  std::int64_t Left() const { return More() ? size_ - pos_ : 0; }
  // The character at pos_ + ahead as 0..255, -1 where there is none.
  int At(std::int64_t ahead = 0) const;
  void Skip();
  std::string_view TakeToken();
  std::string_view PeekTokenView();
  std::string_view TakeChars(std::int64_t count);

  std::unique_ptr<TkqPDFObject> ParseObject(int depth);
  std::unique_ptr<TkqPDFObject> ParseNumberOrObject(int depth);
  // TakeToken, or the same token kept from a read ahead at this position.
  std::string_view TakeLookaheadToken();
  std::unique_ptr<TkqPDFStringObject> ParseString();
  std::unique_ptr<TkqPDFArrayObject> ParseArray(int depth);
  std::unique_ptr<TkqPDFNameObject> ParseName();
  // The name at the position, slash included (a view of the data).
  std::string_view ParseNameText();
  std::unique_ptr<TkqPDFDictObject> ParseDictionary(int depth);
  // Where the data of a stream starting at `start` ends, for the declared
  // `length`.
  std::int64_t StreamDataLength(std::int64_t start, std::int64_t length) const;

  qf::TMemoryStream* memory_ = nullptr;  // the source, when it is a memory stream
  std::string copy_;                     // the whole source otherwise
  const char* data_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
  int sessions_ = 0;
  // Tokens read ahead, valid within one operation: where each starts, where
  // the reading goes on after it, and its text.
  struct Lookahead {
    std::int64_t Start = -1;
    std::int64_t Next = 0;
    std::string_view Text;
  };
  Lookahead lookahead_[2];
  // The items of the arrays and the entries of the dictionaries being read,
  // those of nested ones above their container's: a container is made once
  // its end is found, with room for exactly what it holds.
  std::vector<std::unique_ptr<TkqPDFObject>> pendingItems_;
  std::vector<std::pair<std::string_view, std::unique_ptr<TkqPDFObject>>> pendingEntries_;
};
