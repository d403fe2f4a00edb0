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
  const char* data = content_.data();
  token.clear();
  while (pos_ < size && kqIsPDFWhiteSpace(data[pos_])) ++pos_;
  if (pos_ >= size) return false;

  // A backslash escape inside a literal string: a line end after it is a
  // continuation and is dropped; any other character is kept with it, so
  // that an escaped parenthesis does not count for the nesting.
  auto readEscape = [&]() {
    ++pos_;  // the backslash
    if (pos_ >= size) {
      token += '\\';
      return;
    }
    const char next = data[pos_];
    if (next == '\r') {
      ++pos_;
      if (pos_ < size && data[pos_] == '\n') ++pos_;
    } else if (next == '\n') {
      ++pos_;
    } else {
      token += '\\';
      token += next;
      ++pos_;
    }
  };
  // A raw line end inside a literal string is one LF byte, as the PDF reads
  // it; dropping it would shift the two-byte codes that contain 0x0A or 0x0D.
  auto readLineEnd = [&]() {
    if (data[pos_] == '\r' && pos_ + 1 < size && data[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    token += '\n';
  };

  const char first = data[pos_];
  if (first == '(' && InTextObject) {
    int depth = 0;
    while (pos_ < size) {
      const char c = data[pos_];
      if (c == '\\') {
        readEscape();
        continue;
      }
      if (c == '\r' || c == '\n') {
        readLineEnd();
        continue;
      }
      token += c;
      ++pos_;
      if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        break;
      }
    }
    return true;
  }

  if (first == '[' && InTextObject) {
    // An array of strings and numbers as one token, up to its matching "]".
    int brackets = 0, strings = 0;
    while (pos_ < size) {
      const char c = data[pos_];
      if (strings > 0) {
        if (c == '\\') {
          readEscape();
          continue;
        }
        if (c == '\r' || c == '\n') {
          readLineEnd();
          continue;
        }
        token += c;
        ++pos_;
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
        break;
      }
    }
    return true;
  }

  if (first == '[') {
    // A dash array and the phase after it become one token ("[3 2]0").
    while (pos_ < size) {
      const char c = data[pos_++];
      token += c;
      if (c == ']') break;
    }
    while (pos_ < size && kqIsPDFWhiteSpace(data[pos_])) ++pos_;
    if (pos_ < size) {
      token += data[pos_++];
      while (pos_ < size && !EndsWord(data[pos_])) token += data[pos_++];
    }
    return true;
  }

  if (first == '<') {
    while (pos_ < size) {
      const char c = data[pos_++];
      token += c;
      if (c == '>') break;
    }
    return true;
  }

  // A word takes its first character whatever it is, and ends at white
  // space or before the start of a string, array, name or hex string.
  token += first;
  ++pos_;
  while (pos_ < size && !EndsWord(data[pos_])) token += data[pos_++];
  return true;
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
