/*
 * Keeps the process-wide registry behind streaming: enumeration names, class tables keyed by C++
 * type, and the roots of loaded resources. The registrar macros fill it through RegisterClassInfo,
 * and lookups walk each table's Parent chain at call time, so ancestors may register in any order
 * as long as all have registered before the first lookup. Names are matched with SameText
 * throughout, and name maps are searched linearly, the first match winning.
 */
#include "platform/rtl/PropertyTable.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

namespace qf {

namespace {

// Lookups by C++ type go through the two maps; roots keeps registration order and holds pointers
// it does not own.
struct TRegistry {
  std::map<std::type_index, TEnumInfo> enums;
  // Node-stable: tables are handed out by reference and replaced in place.
  std::map<std::type_index, std::unique_ptr<TClassInfo>> classes;
  std::vector<TComponent*> roots;
};

// Never destroyed: components that outlive static destruction still leave it.
TRegistry& Registry() {
  // Created on first call, so registrars running in other files' static initialisers find it ready
  // whatever the initialisation order.
  static TRegistry* registry = new TRegistry;
  return *registry;
}

}  // namespace

namespace detail {

void RegisterEnumInfo(std::type_index type, TEnumInfo info) { Registry().enums[type] = std::move(info); }

const TEnumInfo* FindEnumInfo(std::type_index type) {
  auto& enums = Registry().enums;
  auto it = enums.find(type);
  return it == enums.end() ? nullptr : &it->second;
}

const TEnumInfo& EnumInfoOrRaise(std::type_index type) {
  const TEnumInfo* info = FindEnumInfo(type);
  if (info == nullptr) throw EClassNotFound(Format("Enumeration %s not registered", {ClassNameOf(type)}));
  return *info;
}

TClassInfo& RegisterClassInfo(TClassInfo info) {
  // operator[] makes an empty slot for a new type; a type seen before keeps its node, so
  // references already handed out, such as a TPropertyTable's, now see the new table.
  auto& slot = Registry().classes[info.Type];
  if (slot) {
    *slot = std::move(info);
  } else {
    slot = std::make_unique<TClassInfo>(std::move(info));
  }
  return *slot;
}

}  // namespace detail

std::string GetEnumName(const TEnumInfo& info, std::int64_t value) {
  // Example: with three names, values 3 and -1 both give an empty string.
  if (value < 0 || value >= static_cast<std::int64_t>(info.Names.size())) return {};
  return info.Names[static_cast<std::size_t>(value)];
}

int GetEnumValue(const TEnumInfo& info, const std::string& name) {
  for (std::size_t i = 0; i < info.Names.size(); ++i) {
    // The first matching name wins, and its index is the ordinal.
    if (SameText(info.Names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

bool IdentToInt(const TIdentMap& map, const std::string& ident, std::int64_t& value) {
  // Linear scan in table order, so with duplicate names the earlier entry wins; value is left
  // untouched on failure.
  for (const TIdentMapEntry& entry : map) {
    if (SameText(entry.Name, ident)) {
      value = entry.Value;
      return true;
    }
  }
  return false;
}

bool IntToIdent(const TIdentMap& map, std::int64_t value, std::string& ident) {
  // Several names for one value would all write back as the first of them.
  for (const TIdentMapEntry& entry : map) {
    if (entry.Value == value) {
      ident = entry.Name;
      return true;
    }
  }
  return false;
}

const TIdentMap& ColorIdents() {
  // $00BBGGRR for the RGB colours, $FF0000nn for system colour nn.
  static const TIdentMap map = {
      {0x000000, "clBlack"},
      {0x000080, "clMaroon"},
      {0x008000, "clGreen"},
      {0x008080, "clOlive"},
      {0x800000, "clNavy"},
      {0x800080, "clPurple"},
      {0x808000, "clTeal"},
      {0x808080, "clGray"},
      {0xC0C0C0, "clSilver"},
      {0x0000FF, "clRed"},
      {0x00FF00, "clLime"},
      {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"},
      {0xFF00FF, "clFuchsia"},
      {0xFFFF00, "clAqua"},
      {0xFFFFFF, "clWhite"},
      {0xA4A0A0, "clMedGray"},
      {-0x01000000 + 0, "clScrollBar"},
      {-0x01000000 + 1, "clBackground"},
      {-0x01000000 + 2, "clActiveCaption"},
      {-0x01000000 + 3, "clInactiveCaption"},
      {-0x01000000 + 4, "clMenu"},
      {-0x01000000 + 5, "clWindow"},
      {-0x01000000 + 6, "clWindowFrame"},
      {-0x01000000 + 7, "clMenuText"},
      {-0x01000000 + 8, "clWindowText"},
      {-0x01000000 + 9, "clCaptionText"},
      {-0x01000000 + 10, "clActiveBorder"},
      {-0x01000000 + 11, "clInactiveBorder"},
      {-0x01000000 + 12, "clAppWorkSpace"},
      {-0x01000000 + 13, "clHighlight"},
      {-0x01000000 + 14, "clHighlightText"},
      {-0x01000000 + 15, "clBtnFace"},
      {-0x01000000 + 16, "clBtnShadow"},
      {-0x01000000 + 17, "clGrayText"},
      {-0x01000000 + 18, "clBtnText"},
      {-0x01000000 + 19, "clInactiveCaptionText"},
      {-0x01000000 + 20, "clBtnHighlight"},
      {-0x01000000 + 21, "cl3DDkShadow"},
      {-0x01000000 + 22, "cl3DLight"},
      {-0x01000000 + 23, "clInfoText"},
      {-0x01000000 + 24, "clInfoBk"},
      {0x1FFFFFFF, "clNone"},
      {0x20000000, "clDefault"},
  };
  return map;
}

const TClassInfo* TClassInfo::Parent() const {
  // A void ParentType marks the top; an ancestor that is not registered also gives nullptr, which
  // cuts short every chain walk below.
  if (ParentType == typeid(void)) return nullptr;
  auto& classes = Registry().classes;
  auto it = classes.find(ParentType);
  return it == classes.end() ? nullptr : it->second.get();
}

const TPropInfo* TClassInfo::FindProperty(const std::string& name) const {
  // Nearest class first, so a property redeclared in a derived class hides the ancestor's.
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent()) {
    for (const TPropInfo& p : c->Props) {
      if (SameText(p.Name, name)) return &p;
    }
  }
  return nullptr;
}

const TClassInfo::TMethodEntry* TClassInfo::FindMethod(const std::string& name) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent()) {
    for (const TMethodEntry& m : c->Methods) {
      if (SameText(m.Name, name)) return &m;
    }
  }
  return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::AllProperties() const {
  std::vector<const TClassInfo*> chain;
  // The chain runs from this class up; walking it backwards puts TPersistent's properties before
  // TComponent's Tag, for example.
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent()) chain.push_back(c);
  std::vector<const TPropInfo*> props;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const TPropInfo& p : (*it)->Props) props.push_back(&p);
  }
  return props;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent()) {
    // Compared by address, which the registry's node-stable storage keeps valid; a class inherits
    // from itself.
    if (c == &other) return true;
  }
  return false;
}

const TClassInfo* FindClassInfo(const std::string& name) {
  // The map is ordered by type_index, so when two classes share a name ignoring case, which one is
  // found does not follow registration order.
  for (const auto& [type, info] : Registry().classes) {
    if (SameText(info->Name, name)) return info.get();
  }
  return nullptr;
}

const TClassInfo& GetClassInfo(const std::string& name) {
  const TClassInfo* info = FindClassInfo(name);
  if (info == nullptr) throw EClassNotFound(Format("Class %s not found", {name}));
  return *info;
}

const TClassInfo* ClassInfoOf(const TPersistent& object) {
  auto& classes = Registry().classes;
  // typeid of a polymorphic object gives its dynamic type, matched exactly: an unregistered
  // subclass gets nullptr, not its ancestor's table.
  auto it = classes.find(typeid(object));
  return it == classes.end() ? nullptr : it->second.get();
}

TComponent* CreateComponent(const std::string& name, TComponent* owner) {
  const TClassInfo& info = GetClassInfo(name);
  // IsComponent means T derives from TComponent, which makes the static_cast below valid; an empty
  // Create marks an abstract class or one with neither usable constructor.
  if (!info.IsComponent || !info.Create) throw EClassNotFound(Format("Class %s cannot be created", {info.Name}));
  return static_cast<TComponent*>(info.Create(owner));
}

void RegisterLoadedRoot(TComponent* root) {
  auto& roots = Registry().roots;
  // Registering a root twice keeps one entry.
  if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
}

void UnregisterLoadedRoot(TComponent* root) {
  auto& roots = Registry().roots;
  // Removes every copy; an absent root is ignored.
  roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
}

TComponent* FindLoadedRoot(const std::string& name) {
  for (TComponent* root : Registry().roots) {
    // An empty name never matches, even a root whose Name is empty; the earliest registered root
    // of that name wins.
    if (!name.empty() && SameText(root->Name(), name)) return root;
  }
  return nullptr;
}

// The runtime's own streamable classes.
QF_REGISTER_CLASS(TPersistent, void) {}
// With Default(0), a Tag of 0 is not written.
QF_REGISTER_CLASS(TComponent, TPersistent) { t.Int("Tag", &TComponent::Tag).Default(0); }
QF_REGISTER_CLASS(TStrings, TPersistent) {}
QF_REGISTER_CLASS(TStringList, TStrings) {}
QF_REGISTER_CLASS(TCollectionItem, TPersistent) {}

}  // namespace qf
