// Reading the content into tokens. Every token takes at least one byte, so
// that the interpreter always moves on, whatever the content holds.
#include "pdf/kqUtils.h"
#include "render/kqExProPDFDoc.h"

namespace {

// Characters before which a word ends.
bool EndsWord(char c) { return kqIsPDFWhiteSpace(c) || c == '(' || c == '[' || c == '/' || c == '<'; }

}  // namespace

bool TkqPDFContentStreamParser::NextToken(std::string& token) {
  const std::size_t size = content_.size();
  token.clear();
  while (pos_ < size && kqIsPDFWhiteSpace(content_[pos_])) ++pos_;
  if (pos_ >= size) return false;
  const char first = content_[pos_];
  if (first == '(' && InTextObject) {
    ReadStringToken(token);
  } else if (first == '[' && InTextObject) {
    ReadTextArrayToken(token);
  } else if (first == '[') {
    ReadDashToken(token);
  } else if (first == '<') {
    ReadThrough('>', token);
  } else {
    // A word takes its first character whatever it is.
    token += content_[pos_++];
    ReadWord(token);
  }
  return true;
}

bool TkqPDFContentStreamParser::ReadStringByte(std::string& token) {
  const char c = content_[pos_];
  if (c == '\\') {
    // Escapes stay as written for the decoder; only a line continuation
    // goes.
    if (pos_ + 1 >= content_.size()) {
      token += c;
      ++pos_;
    } else {
      pos_ = kqAppendLiteralEscape(content_, pos_ + 1, token);
    }
    return false;
  }
  if (c == '\r' || c == '\n') {
    // A raw line end is one LF byte, as the PDF reads it; dropping it would
    // shift the two-byte codes that contain 0x0A or 0x0D.
    if (c == '\r' && pos_ + 1 < content_.size() && content_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    token += '\n';
    return false;
  }
  token += c;
  ++pos_;
  return true;
}

void TkqPDFContentStreamParser::ReadStringToken(std::string& token) {
  int depth = 0;
  while (pos_ < content_.size()) {
    const char c = content_[pos_];
    if (!ReadStringByte(token)) continue;
    if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return;
    }
  }
}

void TkqPDFContentStreamParser::ReadTextArrayToken(std::string& token) {
  // An array of strings and numbers as one token, up to its matching "]".
  int brackets = 0, strings = 0;
  while (pos_ < content_.size()) {
    const char c = content_[pos_];
    if (strings > 0) {
      if (!ReadStringByte(token)) continue;
      if (c == '(')
        ++strings;
      else if (c == ')')
        --strings;
      continue;
    }
    ++pos_;
    if (c == '\r' || c == '\n') {
      // Between elements a line end separates like a blank.
      token += ' ';
      continue;
    }
    token += c;
    if (c == '(') {
      ++strings;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']' && --brackets == 0) {
      return;
    }
  }
}

void TkqPDFContentStreamParser::ReadDashToken(std::string& token) {
  // A dash array and the phase after it become one token ("[3 2]0").
  ReadThrough(']', token);
  while (pos_ < content_.size() && kqIsPDFWhiteSpace(content_[pos_])) ++pos_;
  if (pos_ < content_.size()) {
    token += content_[pos_++];
    ReadWord(token);
  }
}

void TkqPDFContentStreamParser::ReadThrough(char last, std::string& token) {
  while (pos_ < content_.size()) {
    const char c = content_[pos_++];
    token += c;
    if (c == last) return;
  }
}

void TkqPDFContentStreamParser::ReadWord(std::string& token) {
  // A word ends at white space or before the start of a string, array,
  // name or hex string.
  while (pos_ < content_.size() && !EndsWord(content_[pos_])) token += content_[pos_++];
}

void TkqPDFContentStreamParser::SkipInlineImage() {
  ClearOperands();
  // The image data ends at an "EI" between white space (or at the end of
  // the content): binary data may hold the bytes "EI" anywhere else.
  const std::size_t size = content_.size();
  const char* data = content_.data();
  std::size_t at = pos_;
  while (at + 1 < size) {
    if (data[at] == 'E' && data[at + 1] == 'I' && at > 0 && kqIsPDFWhiteSpace(data[at - 1]) &&
        (at + 2 >= size || kqIsPDFWhiteSpace(data[at + 2]))) {
      pos_ = at + 2;
      ClearOperands();
      return;
    }
    ++at;
  }
  pos_ = size;
  ClearOperands();
}
