/*
 * Turns a TFormObject tree into indented form text. PrintFormText starts PrintObject at indent 0,
 * which writes the object's header line, then its properties through PrintProperties, then its
 * children recursively, then "end". PrintProperties hands each value to PrintValue, which recurses
 * for lists and calls back into PrintProperties for collection items. Strings go through
 * StringChunks, which splits long text into quoted pieces joined by " +" on further lines.
 */
#include <charconv>
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormText.h"

namespace qf {

namespace {

// Counted in UTF-16 code units, not output characters, so a chunk full of #n escapes prints much
// wider than 64 columns.
constexpr std::size_t kStringCharsPerLine = 64;
constexpr std::size_t kBinaryBytesPerLine = 32;

std::string Spaces(int indent) { return std::string(static_cast<std::size_t>(indent), ' '); }

// Printable ASCII inside quotes, everything else as #n (UTF-16 code units).
std::vector<std::string> StringChunks(const std::string& text) {
  // A character outside the basic plane becomes two units here, so it prints as two #n escapes,
  // one per surrogate.
  std::u16string units = Utf8ToWide(text);
  std::vector<std::string> chunks;
  std::string chunk;
  std::size_t chars = 0;
  bool quoted = false;
  for (char16_t u : units) {
    // A full chunk closes its open quote and the next one starts fresh: 130 printable units give
    // chunks of 64, 64 and 2 units.
    if (chars == kStringCharsPerLine) {
      if (quoted) chunk += '\'';
      chunks.push_back(std::move(chunk));
      chunk.clear();
      chars = 0;
      quoted = false;
    }
    if (u >= 32 && u < 127) {
      if (!quoted) chunk += '\'';
      quoted = true;
      chunk += static_cast<char>(u);
      // A quote inside the quoted run is doubled, so It's prints as 'It''s'.
      if (u == '\'') chunk += '\'';
    } else {
      if (quoted) chunk += '\'';
      quoted = false;
      chunk += '#';
      chunk += std::to_string(static_cast<unsigned>(u));
    }
    ++chars;
  }
  if (quoted) chunk += '\'';
  // Empty text still yields one chunk, printed as ''.
  if (chunk.empty()) chunk = "''";
  chunks.push_back(std::move(chunk));
  return chunks;
}

std::string FloatText(double value) {
  // NaN and infinities print as 0.0, so the text always holds a number.
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Keep it a float when read back.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

void PrintProperties(std::string& out, const std::vector<TFormProperty>& properties, int indent);

// The value after "Name =" (or, atLineStart, as a list item beginning its
// own line); composite values continue on further lines.
void PrintValue(std::string& out, const TFormValue& value, int indent, bool atLineStart) {
  static const char* const kHex = "0123456789ABCDEF";
  // One space follows "=", except before a multi-chunk string, whose first chunk starts on the
  // next line.
  if (!atLineStart && !(value.Kind == TFormValueKind::String && StringChunks(value.Text).size() > 1)) out += ' ';
  switch (value.Kind) {
    case TFormValueKind::Integer: out += std::to_string(value.Int); break;
    case TFormValueKind::Float: out += FloatText(value.Float); break;
    case TFormValueKind::Ident: out += value.Text; break;
    case TFormValueKind::String: {
      std::vector<std::string> chunks = StringChunks(value.Text);
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) out += " +";
        // A property's long text starts below it; a list item's where it stands.
        if (i > 0 || (!atLineStart && chunks.size() > 1)) {
          out += '\n';
          out += Spaces(atLineStart ? indent : indent + 2);
        }
        out += chunks[i];
      }
      break;
    }
    case TFormValueKind::Set:
      out += '[';
      for (std::size_t i = 0; i < value.Names.size(); ++i) {
        if (i > 0) out += ", ";
        out += value.Names[i];
      }
      out += ']';
      break;
    case TFormValueKind::List:
      out += '(';
      for (const TFormValue& item : value.Items) {
        out += '\n';
        out += Spaces(indent + 2);
        // Each item goes on its own line two columns deeper, printed with atLineStart set so it
        // gets no leading space.
        PrintValue(out, item, indent + 2, true);
      }
      out += ')';
      break;
    case TFormValueKind::Collection:
      out += '<';
      for (const auto& item : value.CollectionItems) {
        out += '\n';
        out += Spaces(indent + 2);
        out += "item";
        // Inside each item/end pair, the item's properties sit two columns deeper than the
        // item/end lines.
        PrintProperties(out, item, indent + 4);
        out += '\n';
        out += Spaces(indent + 2);
        out += "end";
      }
      out += '>';
      break;
    case TFormValueKind::Binary:
      out += '{';
      // The bytes print as two uppercase hex digits each, 32 bytes to a line; empty data prints
      // "{}".
      for (std::size_t i = 0; i < value.Text.size(); i += kBinaryBytesPerLine) {
        out += '\n';
        out += Spaces(indent + 2);
        for (std::size_t k = i; k < value.Text.size() && k < i + kBinaryBytesPerLine; ++k) {
          auto byte = static_cast<unsigned char>(value.Text[k]);
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        }
      }
      out += '}';
      break;
  }
}

// Each property begins with a newline, so the caller's header line stays open until this returns;
// PrintObject adds the final newline.
void PrintProperties(std::string& out, const std::vector<TFormProperty>& properties, int indent) {
  for (const TFormProperty& property : properties) {
    out += '\n';
    out += Spaces(indent);
    out += property.Name;
    out += " =";
    PrintValue(out, property.Value, indent, false);
  }
}

void PrintObject(std::string& out, const TFormObject& object, int indent) {
  out += Spaces(indent);
  switch (object.Kind) {
    case TFormObjectKind::Object: out += "object "; break;
    case TFormObjectKind::Inherited: out += "inherited "; break;
    case TFormObjectKind::Inline: out += "inline "; break;
  }
  // An object without a name prints only its class, as in "object TFoo" rather than "object Foo:
  // TFoo".
  if (!object.Name.empty()) {
    out += object.Name;
    out += ": ";
  }
  out += object.ClassName;
  PrintProperties(out, object.Properties, indent + 2);
  out += '\n';
  // Children come after the object's own properties, two columns deeper, each ending its "end"
  // line with a newline.
  for (const TFormObject& child : object.Children) PrintObject(out, child, indent + 2);
  out += Spaces(indent);
  out += "end\n";
}

}  // namespace

std::string PrintFormText(const TFormObject& object) {
  std::string out;
  PrintObject(out, object, 0);
  return out;
}

}  // namespace qf
