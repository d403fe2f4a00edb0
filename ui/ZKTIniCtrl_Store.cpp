// Writing and reading the published properties of settings objects to the
// store's file. One key per property ("Gradient.ColorCount" for the
// properties of an owned object), in plain text: integers in decimal,
// Booleans as True or False, enumerations by name, sets as [a,b], floats in
// their shortest exact form, strings as they are (scrambled when Encoded).
// A value that does not read as its property's kind is left out: the
// property keeps what it has.
#include <charconv>
#include <string_view>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/StrUtils.h"
#include "ui/ZKTIniCtrl.h"

using qf::TPersistent;
using qf::TPropInfo;
using qf::TPropKind;

namespace {

// Owned objects within owned objects; deeper ones are not stored.
constexpr int kMaxObjectDepth = 16;

std::string SetText(const TPropInfo& prop, std::int64_t mask) {
  const qf::TEnumInfo& info = qf::detail::EnumInfoOrRaise(prop.EnumType);
  std::string text = "[";
  for (std::size_t i = 0; i < info.Names.size() && i < 64; ++i) {
    if (!((static_cast<std::uint64_t>(mask) >> i) & 1)) continue;
    if (text.size() > 1) text += ",";
    text += info.Names[i];
  }
  return text + "]";
}

// Checks the brackets first, then reads the comma-separated names between them, each trimmed.
// Empty names are skipped, so "[]" reads as an empty set and "[a,,b]" still parses. One unknown
// name, or one whose value is 64 or more, fails the whole text. `mask` may then be partly built,
// but callers use it only on success.
bool ParseSet(const TPropInfo& prop, std::string_view text, std::int64_t& mask) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  const qf::TEnumInfo& info = qf::detail::EnumInfoOrRaise(prop.EnumType);
  mask = 0;
  text = text.substr(1, text.size() - 2);
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string name = qf::Trim(std::string(text.substr(0, comma)));
    // After the last name there is no comma left, so `text` becomes empty and the loop ends.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (name.empty()) continue;
    const int value = qf::GetEnumValue(info, name);
    if (value < 0 || value >= 64) return false;
    mask |= std::int64_t{1} << value;
  }
  return true;
}

// Succeeds only when every character is consumed. from_chars takes no leading '+' or whitespace,
// so " 5" and "+5" fail, and a value beyond int64 reports an error. The `empty` check rejects "".
bool ParseInteger(std::string_view text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

// to_chars without a format gives the shortest text that reads back as the same double, for
// example 0.1 becomes "0.1". The "0" fallback is used only if 64 characters are not enough.
std::string FloatText(double value) {
  char buffer[64];
  const auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

// Follows the same whole-text rule as ParseInteger. The text must be in from_chars'
// locale-independent form, which is what FloatText writes.
bool ParseFloat(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

// Write and Read build keys the same way (prefix plus name, with "Owner." before each owned
// object's keys), so Read finds exactly what Write stored. `store_` supplies Encoded and the
// scrambling, and `file_` is the in-memory copy the caller owns and saves.
class StoreWalker {
 public:
  StoreWalker(TZKTIniCtrl& store, qf::TMemIniFile& file, std::string section)
      : store_(store), file_(file), section_(std::move(section)) {}

  void Write(TPersistent& object, const std::string& prefix, int depth) {
    const qf::TClassInfo* info = qf::ClassInfoOf(object);
    // The root object is depth 0, so owned objects nested 17 levels down or deeper are skipped. A
    // class without registered information stores nothing.
    if (!info || depth > kMaxObjectDepth) return;
    for (const TPropInfo* prop : info->AllProperties()) {
      const std::string key = prefix + prop->Name;
      if (prop->Kind == TPropKind::Object) {
        // An owned object that is currently null writes no keys, and its siblings carry on.
        if (TPersistent* inner = prop->GetObject(object)) Write(*inner, key + ".", depth + 1);
      } else if (std::string text; ValueText(object, *prop, text)) {
        file_.WriteString(section_, key, text);
      }
    }
  }

  void Read(TPersistent& object, const std::string& prefix, int depth) {
    const qf::TClassInfo* info = qf::ClassInfoOf(object);
    // Only keys present in the section are applied. A property with no key keeps its value.
    if (!info || depth > kMaxObjectDepth) return;
    for (const TPropInfo* prop : info->AllProperties()) {
      const std::string key = prefix + prop->Name;
      if (prop->Kind == TPropKind::Object) {
        if (TPersistent* inner = prop->GetObject(object)) Read(*inner, key + ".", depth + 1);
      } else if (file_.ValueExists(section_, key)) {
        SetFromText(object, *prop, file_.ReadString(section_, key, ""));
      }
    }
  }

 private:
  bool ValueText(TPersistent& object, const TPropInfo& prop, std::string& text) {
    switch (prop.Kind) {
      case TPropKind::Integer: text = std::to_string(prop.GetOrd(object)); return true;
      case TPropKind::Boolean: text = prop.GetOrd(object) ? "True" : "False"; return true;
      case TPropKind::Enum:
        text = qf::GetEnumName(qf::detail::EnumInfoOrRaise(prop.EnumType), prop.GetOrd(object));
        return true;
      case TPropKind::Set: text = SetText(prop, prop.GetOrd(object)); return true;
      case TPropKind::Float: text = FloatText(prop.GetFloat(object)); return true;
      case TPropKind::String:
        text = prop.GetString(object);
        // A copy is passed as the input because `text` is also the output, and the two would
        // otherwise alias.
        if (store_.Encoded()) store_.EncodeString(std::string(text), text);
        return true;
      default: return false;  // references and events are not settings
    }
  }

  void SetFromText(TPersistent& object, const TPropInfo& prop, const std::string& text) {
    switch (prop.Kind) {
      case TPropKind::Integer:
        // Out-of-range numbers are dropped. For example, with Max 26, "30" leaves the property as
        // it is.
        if (std::int64_t v; ParseInteger(text, v) && v >= prop.Min && v <= prop.Max) prop.SetOrd(object, v);
        break;
      case TPropKind::Boolean:
        // Case is ignored, so "true" and "TRUE" both read. Any other text changes nothing.
        if (qf::SameText(text, "True")) prop.SetOrd(object, 1);
        if (qf::SameText(text, "False")) prop.SetOrd(object, 0);
        break;
      case TPropKind::Enum:
        // GetEnumValue gives a negative value for a name the enumeration does not have.
        if (const int v = qf::GetEnumValue(qf::detail::EnumInfoOrRaise(prop.EnumType), text); v >= 0)
          prop.SetOrd(object, v);
        break;
      case TPropKind::Set:
        if (std::int64_t mask; ParseSet(prop, text, mask)) prop.SetOrd(object, mask);
        break;
      case TPropKind::Float:
        if (double v; ParseFloat(text, v)) prop.SetFloat(object, v);
        break;
      case TPropKind::String:
        if (store_.Encoded()) {
          std::string decoded;
          // Only EConvertError is caught; any other exception from DecodeString propagates out of
          // ReadObject.
          try {
            store_.DecodeString(text, decoded);
          } catch (const qf::EConvertError&) {
            break;  // damaged in the file: the property keeps its value
          }
          prop.SetString(object, decoded);
        } else {
          prop.SetString(object, text);
        }
        break;
      default: break;
    }
  }

  TZKTIniCtrl& store_;
  qf::TMemIniFile& file_;
  std::string section_;
};

}  // namespace

// The section is erased before the walk, so keys of properties the object no longer has do not
// survive. UpdateFile then writes the whole file back in one go.
void TZKTIniCtrl::WriteObject(const std::string& section, TPersistent& object) {
  qf::TMemIniFile file(StoreFileName());
  file.EraseSection(section);
  StoreWalker(*this, file, section).Write(object, "", 0);
  file.UpdateFile();
}

// Only reads: the file is never written back.
void TZKTIniCtrl::ReadObject(const std::string& section, TPersistent& object) {
  qf::TMemIniFile file(StoreFileName());
  StoreWalker(*this, file, section).Read(object, "", 0);
}
