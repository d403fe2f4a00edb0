#pragma once
// The text form of form resources, as a tree, its parser and its printer.
//
//   object fmMain: TfmMain            one component: name (optional), class;
//     Left = 192                      "inherited" for a component that exists
//     Caption = 'It''s'#13#10'on'     already, "inline" for one that owns its
//     Font.Style = [fsBold]           children; its properties, then its
//     Color = clBtnFace               children, then "end"
//     Ratio = 1.5
//     Lines.Strings = (               a list of values
//       'first'
//       'second')
//     Data = {                        binary data in hexadecimal
//       0A0B0C}
//     Columns = <                     the items of a collection
//       item
//         Width = 10
//       end>
//     OnClick = btnClick
//     object Button1: TButton
//     end
//   end
//
// Integers are decimal or $hex, optionally negative; floats have a "." or an
// exponent. Strings are quoted parts ('' for a quote) and #n character codes
// (UTF-16 code units; a surrogate pair makes one character) with no space
// between, and lines of them joined by "+". Text is held as UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace qf {

// Syntax errors; the message names the resource and the line.
QF_DECLARE_EXCEPTION(EParserError, Exception);

// What one resource may hold. Beyond them the resource is refused.
inline constexpr std::size_t kMaxFormResourceBytes = 16u << 20;
// Objects within objects, and lists or collections within values.
inline constexpr int kMaxFormNesting = 64;
// Decoded bytes of one binary value: a form's pictures are well below it.
inline constexpr std::size_t kMaxFormBinaryBytes = 4u << 20;
// Bytes of one string or identifier.
inline constexpr std::size_t kMaxFormStringBytes = 1u << 20;

enum class TFormValueKind { Integer, Float, String, Ident, Set, List, Collection, Binary };

struct TFormProperty;

struct TFormValue {
  TFormValueKind Kind = TFormValueKind::Integer;
  int Line = 0;
  std::int64_t Int = 0;
  double Float = 0;
  // String (UTF-8), Ident, Binary (the bytes).
  std::string Text;
  // Set: the element names.
  std::vector<std::string> Names;
  // List: the values.
  std::vector<TFormValue> Items;
  // Collection: each item's properties.
  std::vector<std::vector<TFormProperty>> CollectionItems;

  static TFormValue MakeInteger(std::int64_t v);
  static TFormValue MakeFloat(double v);
  static TFormValue MakeString(std::string v);
  static TFormValue MakeIdent(std::string v);
  static TFormValue MakeBinary(std::string bytes);
};

struct TFormProperty {
  std::string Name;  // may be a path: Font.Name
  TFormValue Value;
  int Line = 0;
};

enum class TFormObjectKind { Object, Inherited, Inline };

struct TFormObject {
  TFormObjectKind Kind = TFormObjectKind::Object;
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// Parses one resource. `resourceName` names it in error messages.
TFormObject ParseFormText(std::string_view text, const std::string& resourceName);

// The canonical text of a tree: two blanks of indentation per level, long
// strings cut into lines of 64 characters, binary data in lines of 32 bytes.
std::string PrintFormText(const TFormObject& object);

// Used by both: "<resource>, line <n>: <message>".
std::string FormErrorText(const std::string& resourceName, int line, const std::string& message);

}  // namespace qf
