#include "pdf/kqPDFStreamReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFCrypt.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlConsts.h"

namespace {

// Character classes in one table, so that each scan step is one load.
enum : std::uint8_t {
  kWhite = 1,          // NUL TAB LF CR blank
  kTokenEnd = 2,       // white space and ( ) / < > [ ]
  kNameEnd = 4,        // TAB LF CR blank and ( ) / < > [ ]
  kStringSpecial = 8,  // what a string scan must look at: \ ( ) < >
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned char c : {0, 9, 10, 13, 32}) classes[c] |= kWhite | kTokenEnd;
  for (unsigned char c : {9, 10, 13, 32}) classes[c] |= kNameEnd;
  for (unsigned char c : {'(', ')', '/', '<', '>', '[', ']'}) classes[c] |= kTokenEnd | kNameEnd;
  for (unsigned char c : {'\\', '(', ')', '<', '>'}) classes[c] |= kStringSpecial;
  return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

bool Is(char c, std::uint8_t what) { return (kClasses[static_cast<unsigned char>(c)] & what) != 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsObjKeyword(std::string_view token) {
  return token.size() == 3 && (token[0] | 0x20) == 'o' && (token[1] | 0x20) == 'b' && (token[2] | 0x20) == 'j';
}

constexpr std::string_view kEndStream = "endstream";

// What stood where another character was expected, for the messages.
std::string Found(int c) { return c < 0 ? std::string(SkqFoundEndOfData) : std::string(1, static_cast<char>(c)); }

// A token that is no reference and no indirect object: a number, or a string
// object for a token with "." that is no number.
std::unique_ptr<TkqPDFObject> NumberObject(std::string_view token) {
  // Most tokens are short decimal integers; they are read here the way the
  // runtime's conversion reads them.
  std::size_t i = !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
  if (token.size() > i && token.size() - i <= 9) {
    std::int32_t value = 0;
    std::size_t j = i;
    while (j < token.size() && IsDigit(token[j])) value = value * 10 + (token[j++] - '0');
    if (j == token.size()) return std::make_unique<TkqPDFIntegerObject>(token[0] == '-' ? -value : value);
  }
  if (token.find('.') != std::string_view::npos) {
    double value;
    if (qf::TryStrToFloat(token, value, qf::InvariantFormatSettings())) {
      return std::make_unique<TkqPDFRealObject>(value);
    }
    return std::make_unique<TkqPDFStringObject>(std::string(token));
  }
  int value;
  if (qf::TryStrToInt(token, value)) return std::make_unique<TkqPDFIntegerObject>(value);
  std::int64_t wide;
  if (qf::TryStrToInt64(token, wide)) return std::make_unique<TkqPDFInt64Object>(wide);
  throw qf::EConvertError(qf::Format(qf::SInvalidInteger, {token}));
}

// Cuts a list of pending items back to `base` when the container that owns
// them is done, whether it was made or its reading failed.
template <class List>
class PendingTail {
 public:
  PendingTail(List& list, std::size_t base) : list_(list), base_(base) {}
  PendingTail(const PendingTail&) = delete;
  PendingTail& operator=(const PendingTail&) = delete;
  ~PendingTail() { list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(base_), list_.end()); }

 private:
  List& list_;
  std::size_t base_;
};

}  // namespace

// Loads the source's memory and position into the reader, and hands the
// position back when the outermost public operation ends, however it ends.
class TkqPDFStreamReader::Session {
 public:
  explicit Session(TkqPDFStreamReader& reader) : reader_(reader) {
    if (reader_.sessions_ == 0) Load();
    ++reader_.sessions_;
  }
  ~Session() {
    if (--reader_.sessions_ == 0) reader_.Stream->SetPosition(reader_.pos_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  void Load() {
    if (reader_.memory_) {
      reader_.data_ = reinterpret_cast<const char*>(reader_.memory_->Memory());
      reader_.size_ = reader_.memory_->Size();
    } else {
      reader_.data_ = reader_.copy_.data();
      reader_.size_ = static_cast<std::int64_t>(reader_.copy_.size());
    }
    reader_.pos_ = reader_.Stream->Position();
    // The data may have changed since the last operation.
    for (Lookahead& token : reader_.lookahead_) token.Start = -1;
  }

  TkqPDFStreamReader& reader_;
};

TkqPDFStreamReader::TkqPDFStreamReader(std::int32_t docNumber, qf::TStream* source)
    : TkqRandomAccessFilter(source), DocNumber(docNumber) {
  memory_ = dynamic_cast<qf::TMemoryStream*>(source);
  if (memory_) return;
  // Byte-by-byte reads through a file would cost a system call each; the
  // whole source is read once instead.
  const std::int64_t position = source->Position();
  source->SetPosition(0);
  constexpr std::int64_t kBlock = 1 << 20;
  for (;;) {
    std::size_t have = copy_.size();
    copy_.resize(have + kBlock);
    std::int64_t got = std::max<std::int64_t>(0, source->Read(copy_.data() + have, kBlock));
    copy_.resize(have + static_cast<std::size_t>(got));
    if (got < kBlock) break;
  }
  source->SetPosition(position);
}

// --- Characters and tokens

int TkqPDFStreamReader::At(std::int64_t ahead) const {
  if (!More() || ahead >= size_ - pos_) return -1;
  return static_cast<unsigned char>(data_[pos_ + ahead]);
}

// The scans work on local pointers: the compiler cannot keep pos_ in a
// register across reads of the data, which might alias it.
void TkqPDFStreamReader::Skip() {
  if (!More()) return;
  const char* p = data_ + pos_;
  const char* const end = data_ + size_;
  while (p < end) {
    if (Is(*p, kWhite)) {
      ++p;
    } else if (*p == '%') {
      // The line end is white space and goes with the next round.
      while (p < end && *p != '\r' && *p != '\n') ++p;
    } else {
      break;
    }
  }
  pos_ = p - data_;
}

std::string_view TkqPDFStreamReader::TakeToken() {
  if (!More()) return {};
  const char* const start = data_ + pos_;
  const char* const end = data_ + size_;
  const char* p = start + 1;
  while (p < end && !Is(*p, kTokenEnd)) ++p;
  pos_ = p - data_;
  Skip();
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

std::string_view TkqPDFStreamReader::PeekTokenView() {
  Skip();
  std::int64_t end = pos_;
  while (static_cast<std::uint64_t>(end) < static_cast<std::uint64_t>(size_) && !Is(data_[end], kTokenEnd)) ++end;
  return More() ? std::string_view(data_ + pos_, static_cast<std::size_t>(end - pos_)) : std::string_view();
}

std::string_view TkqPDFStreamReader::TakeChars(std::int64_t count) {
  std::int64_t n = std::min(count, Left());
  std::string_view chars(More() ? data_ + pos_ : data_, static_cast<std::size_t>(n));
  pos_ += n;
  return chars;
}

void TkqPDFStreamReader::SkipWhiteSpace() {
  Session session(*this);
  Skip();
}

bool TkqPDFStreamReader::AtEndOfLine() {
  Session session(*this);
  return At() == '\n' || At() == '\r';
}

std::string TkqPDFStreamReader::ReadToken() {
  Session session(*this);
  return std::string(TakeToken());
}

std::string TkqPDFStreamReader::PeekToken() {
  Session session(*this);
  return std::string(PeekTokenView());
}

// --- Objects

std::unique_ptr<TkqPDFObject> TkqPDFStreamReader::ReadObject() {
  Session session(*this);
  return ParseObject(0);
}

std::unique_ptr<TkqPDFStringObject> TkqPDFStreamReader::ReadString() {
  Session session(*this);
  return ParseString();
}

std::unique_ptr<TkqPDFArrayObject> TkqPDFStreamReader::ReadArray() {
  Session session(*this);
  return ParseArray(0);
}

std::unique_ptr<TkqPDFNameObject> TkqPDFStreamReader::ReadName() {
  Session session(*this);
  return ParseName();
}

std::unique_ptr<TkqPDFDictObject> TkqPDFStreamReader::ReadDictionary() {
  Session session(*this);
  return ParseDictionary(0);
}

// `depth` counts the arrays, dictionaries and indirect objects around the
// object being read.
std::unique_ptr<TkqPDFObject> TkqPDFStreamReader::ParseObject(int depth) {
  Skip();
  switch (At()) {
    case '[': return ParseArray(depth);
    case '/': return ParseName();
    case '(': return ParseString();
    case '<':
      if (At(1) == '<') return ParseDictionary(depth);
      return ParseString();
    case 't':
      if (TakeChars(4) != "true") throw EBooleanError("true");
      return std::make_unique<TkqPDFBooleanObject>(true);
    case 'f':
      if (TakeChars(5) != "false") throw EBooleanError("false");
      return std::make_unique<TkqPDFBooleanObject>(false);
    case 'n':
      if (TakeChars(4) != "null") throw ENullObjectError();
      return std::make_unique<TkqPDFNullObject>();
    case ')':
    case '>':
    case ']':
    case '}': return nullptr;
    default: return ParseNumberOrObject(depth);
  }
}

std::string_view TkqPDFStreamReader::TakeLookaheadToken() {
  for (const Lookahead& token : lookahead_) {
    if (token.Start == pos_) {
      pos_ = token.Next;
      return token.Text;
    }
  }
  return TakeToken();
}

std::unique_ptr<TkqPDFObject> TkqPDFStreamReader::ParseNumberOrObject(int depth) {
  // "n g R" and "n g obj" are told from a number by the third token. The two
  // tokens read ahead are kept: in a run of numbers they are the next
  // number's first two.
  const std::string_view first = TakeLookaheadToken();
  const std::int64_t afterFirst = pos_;
  const std::string_view second = TakeLookaheadToken();
  const std::int64_t afterSecond = pos_;
  const std::string_view third = TakeLookaheadToken();
  lookahead_[0] = {afterFirst, afterSecond, second};
  lookahead_[1] = {afterSecond, pos_, third};
  if (third == "R") {
    std::int32_t number = qf::StrToInt(first);
    std::int32_t generation = qf::StrToInt(second);
    return std::make_unique<TkqPDFIndirectReference>(DocNumber, number, static_cast<std::uint16_t>(generation));
  }
  if (IsObjKeyword(third)) {
    std::int32_t number = qf::StrToInt(first);
    std::int32_t generation = qf::StrToInt(second);
    if (depth >= kqMaxObjectNesting) throw EUnexpectedObjectError();
    CurrentObjectNumber = number;
    CurrentGeneration = generation;
    std::unique_ptr<TkqPDFObject> obj = ParseObject(depth + 1);
    if (PeekTokenView() == "stream") {
      if (!obj || !obj->IsDict()) throw EStreamReadError();
      std::unique_ptr<TkqPDFDictObject> dict(static_cast<TkqPDFDictObject*>(obj.release()));
      obj = std::make_unique<TkqPDFStreamObject>(std::move(dict));
    }
    return std::make_unique<TkqPDFIndirectObject>(DocNumber, std::move(obj), number,
                                                  static_cast<std::uint16_t>(generation));
  }
  pos_ = afterFirst;
  return NumberObject(first);
}

std::unique_ptr<TkqPDFStringObject> TkqPDFStreamReader::ParseString() {
  Skip();
  const int first = At();
  if (first != '(' && first != '<') throw EStringReadError(Found(first));
  ++pos_;
  const char open = static_cast<char>(first);
  const char close = open == '(' ? ')' : '>';
  std::string value(1, open);
  bool escapes = false;
  int depth = 1;
  for (;;) {
    // Ordinary bytes are copied a run at a time.
    const char* const from = data_ + pos_;
    const char* const end = data_ + size_;
    const char* run = from;
    while (run < end && !Is(*run, kStringSpecial)) ++run;
    value.append(from, static_cast<std::size_t>(run - from));
    pos_ = run - data_;
    if (!More()) throw EStringReadError(SkqFoundUnterminated);
    const char c = data_[pos_++];
    if (c == '\\') {
      if (!More()) throw EStringReadError(SkqFoundUnterminated);
      pos_ = static_cast<std::int64_t>(kqAppendLiteralEscape(std::string_view(data_, static_cast<std::size_t>(size_)),
                                                             static_cast<std::size_t>(pos_), value));
      escapes = true;
      continue;
    }
    if (c == open) {
      ++depth;
    } else if (c == close && --depth == 0) {
      break;
    }
    value += c;
  }

  bool isHex = open == '<';
  if (!isHex && escapes) {
    std::string unescaped = kqUnescapePDFString(std::string_view(value).substr(1));
    value.resize(1);
    value += unescaped;
  }
  if (Decryptor && DecryptStrings) {
    if (CurrentObjectNumber == -1 && CurrentGeneration == -1) throw EInvalidObjectNo();
    if (value.size() > 1) {
      std::string content = isHex ? kqHexToStr(std::string_view(value).substr(1)) : value.substr(1);
      Decryptor->DecryptString(content.data(), static_cast<std::int64_t>(content.size()), CurrentObjectNumber,
                               CurrentGeneration);
      value.assign(1, '(');
      value += content;
      isHex = false;
    }
  }
  value += isHex ? '>' : ')';
  auto result = std::make_unique<TkqPDFStringObject>(std::move(value));
  result->IsHex = isHex;
  return result;
}

std::unique_ptr<TkqPDFNameObject> TkqPDFStreamReader::ParseName() {
  return std::make_unique<TkqPDFNameObject>(std::string(ParseNameText()));
}

std::string_view TkqPDFStreamReader::ParseNameText() {
  Skip();
  const int first = At();
  if (first != '/') throw ENameReadError(Found(first));
  const char* const start = data_ + pos_;
  const char* const end = data_ + size_;
  const char* p = start + 1;
  while (p < end && !Is(*p, kNameEnd)) ++p;
  // White space after a name belongs to it; a delimiter starts the next read.
  pos_ = p - data_ + (p < end && Is(*p, kWhite) ? 1 : 0);
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

std::unique_ptr<TkqPDFArrayObject> TkqPDFStreamReader::ParseArray(int depth) {
  Skip();
  const int first = At();
  if (first != '[') throw EArrayReadError(Found(first));
  if (depth >= kqMaxObjectNesting) throw EArrayReadError(SkqFoundNestedTooDeeply);
  ++pos_;
  const std::size_t base = pendingItems_.size();
  PendingTail pending(pendingItems_, base);
  for (;;) {
    std::unique_ptr<TkqPDFObject> item = ParseObject(depth + 1);
    if (!item) break;
    pendingItems_.push_back(std::move(item));
    Skip();
    if (At() == ']') break;
  }
  // The closing character, whichever ended the items.
  if (More()) ++pos_;
  auto array = std::make_unique<TkqPDFArrayObject>();
  array->Reserve(static_cast<int>(pendingItems_.size() - base));
  for (std::size_t i = base; i < pendingItems_.size(); ++i) array->Add(std::move(pendingItems_[i]));
  return array;
}

std::unique_ptr<TkqPDFDictObject> TkqPDFStreamReader::ParseDictionary(int depth) {
  Skip();
  for (std::int64_t i = 0; i < 2; ++i) {
    if (At(i) != '<') throw EDictionaryReadError(Found(At(i)));
  }
  if (depth >= kqMaxObjectNesting) throw EDictionaryReadError(SkqFoundNestedTooDeeply);
  pos_ += 2;
  const std::size_t base = pendingEntries_.size();
  PendingTail pending(pendingEntries_, base);
  for (;;) {
    Skip();
    if (At() == '>' && At(1) == '>') {
      pos_ += 2;
      break;
    }
    // The key is a view of the data, which stays in place while the
    // dictionary is read.
    const std::string_view key = ParseNameText();
    std::unique_ptr<TkqPDFObject> value = ParseObject(depth + 1);
    // A missing value reads as null, as PDF reads an absent one.
    if (!value) value = std::make_unique<TkqPDFNullObject>();
    pendingEntries_.emplace_back(key, std::move(value));
  }
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->Reserve(static_cast<int>(pendingEntries_.size() - base));
  for (std::size_t i = base; i < pendingEntries_.size(); ++i) {
    auto& [key, value] = pendingEntries_[i];
    dict->AddObject(std::string(key), std::move(value));
  }
  return dict;
}

// --- Streams

std::int64_t TkqPDFStreamReader::StreamDataLength(std::int64_t start, std::int64_t length) const {
  const std::int64_t room = size_ - start;
  auto endstreamAt = [&](std::int64_t at) {
    return at >= 0 && at + 9 <= size_ && std::memcmp(data_ + at, kEndStream.data(), 9) == 0;
  };
  if (length >= 0 && length <= room) {
    // The declared length is right when "endstream" follows it.
    std::int64_t at = start + length;
    while (at < size_ && (Is(data_[at], kWhite) || data_[at] == '%')) {
      if (data_[at] == '%') {
        while (at < size_ && data_[at] != '\r' && data_[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    if (endstreamAt(at)) return length;
  }
  // Otherwise the nearest "endstream" that starts before the declared end
  // (and after the first byte of data), else the first one after it; a
  // length beyond the data is taken as its end, and a negative one as the
  // start.
  const std::int64_t end = std::clamp<std::int64_t>(length, 0, room);
  const std::int64_t lastBefore = std::min(start + end - 1, size_ - 9);
  if (lastBefore > start) {
    std::string_view before(data_ + start + 1, static_cast<std::size_t>(lastBefore - start + 8));
    std::size_t found = before.rfind(kEndStream);
    if (found != std::string_view::npos) return static_cast<std::int64_t>(found) + 1;
  }
  const std::int64_t firstAfter = length < 0 ? start : start + end + 1;
  if (firstAfter + 9 <= size_) {
    std::string_view after(data_ + firstAfter, static_cast<std::size_t>(size_ - firstAfter));
    std::size_t found = after.find(kEndStream);
    if (found != std::string_view::npos) return firstAfter - start + static_cast<std::int64_t>(found);
  }
  throw EEndStreamError();
}

std::unique_ptr<qf::TMemoryStream> TkqPDFStreamReader::ReadStreamData(std::int64_t length, std::int32_t objectNumber,
                                                                      std::int32_t generation) {
  Session session(*this);
  Skip();
  if (TakeChars(6) != "stream") throw EStreamReadError();
  auto data = std::make_unique<qf::TMemoryStream>();
  if (length != 0) {
    while (At() == ' ' || At() == '\t') ++pos_;
    if (At() == '\r') ++pos_;
    if (At() == '\n') ++pos_;
    const std::int64_t start = pos_;
    std::int64_t found = StreamDataLength(start, length);
    const bool endstreamAtStart = start + 9 <= size_ && std::memcmp(data_ + start, kEndStream.data(), 9) == 0;
    if (found > 1 || !endstreamAtStart) {
      data->WriteBuffer(data_ + start, found);
      pos_ = start + found;
    }
  }
  if (Decryptor) {
    if (CurrentObjectNumber == -1 || CurrentGeneration == -1) throw EInvalidObjectNo();
    Decryptor->DecryptStream(*data, objectNumber, generation);
  }
  Skip();
  if (TakeChars(9) != kEndStream) throw EEndStreamError();
  data->SetPosition(0);
  return data;
}

// --- File structure

std::unique_ptr<TkqPDFDictObject> TkqPDFStreamReader::ReadTrailer() {
  Session session(*this);
  const void* t = More() ? std::memchr(data_ + pos_, 't', static_cast<std::size_t>(size_ - pos_)) : nullptr;
  if (!t) {
    pos_ = std::max(pos_, size_);
    throw ETrailerError();
  }
  pos_ = static_cast<const char*>(t) - data_;
  if (TakeChars(7) != "trailer") throw ETrailerError();
  std::unique_ptr<TkqPDFObject> trailer = ParseObject(0);
  if (!trailer || !trailer->IsDict()) throw ETrailerError();
  return std::unique_ptr<TkqPDFDictObject>(static_cast<TkqPDFDictObject*>(trailer.release()));
}

TkqPDFVersion TkqPDFStreamReader::ReadHeader() {
  Session session(*this);
  pos_ = 0;
  const std::string_view token = TakeToken();
  if (token.substr(0, 7) != "%PDF-1.") throw EInvalidHeader(token.substr(0, 7));
  const int minor = qf::StrToInt(token.substr(7, 1));
  if (minor < 0 || minor > 6) throw EUnsupportedVersion(token);
  return static_cast<TkqPDFVersion>(pvPDF10 + minor);
}

std::int32_t TkqPDFStreamReader::FindStartXRef() {
  Session session(*this);
  if (!memory_ && !dynamic_cast<qf::THandleStream*>(Stream)) throw qf::Exception(SkqUnexpectedStreamType);
  const char* match = kqSearchBuf(data_, size_, size_, 0, "startxref", TkqSearchOptions{soWholeWord});
  if (!match) throw qf::Exception(SkqInvalidPDFFile);
  const char* end = data_ + size_;
  const char* digits = match;
  while (digits < end && !IsDigit(*digits)) ++digits;
  const char* stop = digits;
  while (stop < end && IsDigit(*stop)) ++stop;
  int offset;
  if (stop == digits || !qf::TryStrToInt(std::string_view(digits, static_cast<std::size_t>(stop - digits)), offset)) {
    throw EOffsetError();
  }
  return offset;
}
