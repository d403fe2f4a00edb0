#pragma once
// Published properties: the table each streamable class registers once, and
// the class registry the form-resource reader creates components from.
//
// Registering a class (in the class's own .cpp, so that the registration is
// linked whenever the class is):
//
//   QF_REGISTER_CLASS(TZKTGradient, TZKTObject) {
//     t.Color("Color", &TZKTGradient::Color, &TZKTGradient::SetColor).Default(clWhite);
//     t.Int("ColorCount", &TZKTGradient::ColorCount, &TZKTGradient::SetColorCount).Default(16);
//     t.Enum("Style", &TZKTGradient::Style, &TZKTGradient::SetStyle).Default(gstTopLeft);
//     t.Object("Font", &TZKTGradient::Font);  // an owned TFont, streamed as Font.Name ...
//   }
//
// The second name is the nearest registered ancestor; its properties come
// first. Both are written without a namespace (register platform classes
// inside namespace qf). A class that adds no property still registers, so
// that resources can name it. Kinds: Int, Color (an Int that may be named
// clBtnFace ...), Bool, Enum, Set (a TSet), Float, String (UTF-8), Object (an
// owned TPersistent: nested properties, TStrings, TCollection), Reference (a
// TComponent*), Event (a std::function member). Getters may be member
// functions, data members or anything callable with a const T&; setters
// member functions or callables taking (T&, value). A data member alone
// serves as both. Enumerations and sets need their names:
//   QF_REGISTER_ENUM(TZKTGradientStyle, "gstTopLeft", "gstTop", ...);
// Modifiers: .Default(v) (not written when equal; without a default,
// ordinal properties are always written, strings when not empty, floats when
// not 0), .Stored(&T::IsColorStored) or .Stored(false).
//
// Data that is not a published property goes through DefineProperties:
//
//   void TZKTLabel::DefineProperties(TFiler& filer) {
//     TZKTControl::DefineProperties(filer);
//     filer.DefineProperty("UseAsJump", [this](TReader& r) { useAsJump_ = r.ReadBoolean(); }, nullptr, false);
//     filer.DefineBinaryProperty("Internal", [this](TStream& s) { ReadData(s); },
//                                [this](TStream& s) { WriteData(s); }, HasData());
//   }
//
// A property with no writer is read only: old names stay readable.
//
// Forms bind events by method name and fill their component fields by
// component name, both from the form class's table:
//
//   QF_REGISTER_CLASS(TfmMain, TForm) {
//     t.Method("btnStartClick", &TfmMain::btnStartClick);  // void (TObject* sender)
//     t.Field("btnStart", &TfmMain::btnStart);              // TZKTMMButton*
//   }
//   ... and a component's event: t.Event("OnClick", &TControl::OnClick);  // a std::function
//
// The form's constructor then calls InitInheritedComponent(this)
// (FormResource.h), which reads the resource named after the class, listed
// in resources/CMakeLists.txt as "TfmMain app/fmMain.txt".
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Set.h"

namespace qf {

QF_DECLARE_EXCEPTION(EFilerError, EStreamError);
QF_DECLARE_EXCEPTION(EClassNotFound, EFilerError);

// ---------------------------------------------------------------------------
// Enumerations and named integer constants

// The names of an enumeration's values, in ordinal order from 0.
struct TEnumInfo {
  std::string TypeName;
  std::vector<std::string> Names;
};

namespace detail {
void RegisterEnumInfo(std::type_index type, TEnumInfo info);
const TEnumInfo* FindEnumInfo(std::type_index type);
const TEnumInfo& EnumInfoOrRaise(std::type_index type);
}  // namespace detail

template <class E>
void RegisterEnum(std::string typeName, std::initializer_list<const char*> names) {
  TEnumInfo info{std::move(typeName), {}};
  for (const char* name : names) info.Names.emplace_back(name);
  detail::RegisterEnumInfo(typeid(E), std::move(info));
}

template <class E>
const TEnumInfo& EnumInfo() {
  return detail::EnumInfoOrRaise(typeid(E));
}

// The name of `value`, empty when it is outside the enumeration.
std::string GetEnumName(const TEnumInfo& info, std::int64_t value);
// The value named `name` (ignoring case), -1 when there is none.
int GetEnumValue(const TEnumInfo& info, const std::string& name);

template <class E>
std::string GetEnumName(E value) {
  return GetEnumName(EnumInfo<E>(), static_cast<std::int64_t>(value));
}
template <class E>
int GetEnumValue(const std::string& name) {
  return GetEnumValue(EnumInfo<E>(), name);
}

// Integer constants that a resource may name (clBtnFace for a colour).
struct TIdentMapEntry {
  std::int64_t Value;
  const char* Name;
};
using TIdentMap = std::vector<TIdentMapEntry>;

bool IdentToInt(const TIdentMap& map, const std::string& ident, std::int64_t& value);
bool IntToIdent(const TIdentMap& map, std::int64_t value, std::string& ident);
// The colour names: the sixteen VGA colours, the system colours, clNone and clDefault.
const TIdentMap& ColorIdents();

// ---------------------------------------------------------------------------
// Property descriptions

enum class TPropKind { Integer, Boolean, Enum, Set, Float, String, Object, Reference, Event };

struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Integer;
  // Enum, Set: the enumeration (of the set's elements).
  std::type_index EnumType = typeid(void);
  // Integer: names a value may be given by.
  const TIdentMap* Idents = nullptr;
  // Integer: the range of the property's type.
  std::int64_t Min = std::numeric_limits<std::int64_t>::min();
  std::int64_t Max = std::numeric_limits<std::int64_t>::max();

  // Integer, Boolean, Enum, Set (a set as the mask of its elements' ordinals).
  std::function<std::int64_t(const TPersistent&)> GetOrd;
  std::function<void(TPersistent&, std::int64_t)> SetOrd;
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<std::string(const TPersistent&)> GetString;
  std::function<void(TPersistent&, const std::string&)> SetString;
  // Object: the owned object whose own properties are streamed under this name.
  std::function<TPersistent*(TPersistent&)> GetObject;
  // Reference: a component of the form or of another loaded form. The setter
  // returns false when the component is not of the property's class.
  std::function<TComponent*(const TPersistent&)> GetReference;
  std::function<bool(TPersistent&, TComponent*)> SetReference;
  // Event: the handler type, a setter taking a std::function of that type in
  // a std::any (false when it holds another type), and whether one is set.
  std::type_index EventType = typeid(void);
  std::function<bool(TPersistent&, const std::any&)> SetEvent;
  std::function<bool(const TPersistent&)> HasEvent;

  std::function<bool(const TPersistent&)> IsStored;
  bool HasDefault = false;
  std::int64_t OrdDefault = 0;
  double FloatDefault = 0;
  std::string StringDefault;
};

// ---------------------------------------------------------------------------
// Classes

class TClassInfo {
 public:
  struct TMethodEntry {
    std::string Name;
    std::type_index Signature = typeid(void);
    // A std::function of Signature calling the method on `root`, in a std::any.
    std::function<std::any(TComponent* root)> Bind;
  };
  struct TFieldEntry {
    std::string Name;
    // Stores the component in the root's field; false when its class does not fit.
    std::function<bool(TComponent* root, TComponent* component)> Assign;
    std::function<void(TComponent* root)> Clear;
  };

  std::string Name;
  std::type_index Type = typeid(void);
  std::type_index ParentType = typeid(void);
  // Makes an instance (a component with `owner`); empty for abstract classes.
  std::function<TPersistent*(TComponent* owner)> Create;
  bool IsComponent = false;
  std::vector<TPropInfo> Props;
  std::vector<TMethodEntry> Methods;
  std::vector<TFieldEntry> Fields;

  // The registered ancestor, nullptr at the top of the chain.
  const TClassInfo* Parent() const;
  // Searched from this class up, ignoring case.
  const TPropInfo* FindProperty(const std::string& name) const;
  const TMethodEntry* FindMethod(const std::string& name) const;
  // Every property, the ancestors' first.
  std::vector<const TPropInfo*> AllProperties() const;
  bool InheritsFrom(const TClassInfo& other) const;
};

namespace detail {
TClassInfo& RegisterClassInfo(TClassInfo info);
}  // namespace detail

// The class registered under `name` (ignoring case), nullptr when none is.
const TClassInfo* FindClassInfo(const std::string& name);
// As FindClassInfo, raising EClassNotFound "Class %s not found".
const TClassInfo& GetClassInfo(const std::string& name);
// Delphi's names for the two: GetClass gives nullptr, FindClass raises.
inline const TClassInfo* GetClass(const std::string& name) { return FindClassInfo(name); }
inline const TClassInfo& FindClass(const std::string& name) { return GetClassInfo(name); }
// The table of an object's own class; nullptr when that class is not registered.
const TClassInfo* ClassInfoOf(const TPersistent& object);
// Creates a component of the registered class `name` with `owner`, which
// frees it (the caller does when there is no owner); EClassNotFound when the
// class is unknown, abstract or not a component.
TComponent* CreateComponent(const std::string& name, TComponent* owner);

// Roots of resources that have been read (the forms), found by name from
// other forms' references ("fmMain.ImageList1"). A root leaves the registry
// when it is destroyed.
void RegisterLoadedRoot(TComponent* root);
void UnregisterLoadedRoot(TComponent* root);
TComponent* FindLoadedRoot(const std::string& name);

// ---------------------------------------------------------------------------
// The builder a class's registration fills

namespace detail {

template <class V>
struct IsSet : std::false_type {};
template <class E, std::size_t N>
struct IsSet<TSet<E, N>> : std::true_type {
  using Element = E;
  static constexpr std::size_t Size = N;
};

template <class Fn>
struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Class = C;
  using Signature = R(A...);
};

// Reads through a member function, a data member or a callable.
template <class T, class G>
decltype(auto) Get(const T& object, const G& getter) {
  return std::invoke(getter, object);
}

template <class T, class S, class V>
void Set(T& object, const S& setter, V&& value) {
  if constexpr (std::is_member_object_pointer_v<S>) {
    std::invoke(setter, object) = std::forward<V>(value);
  } else {
    std::invoke(setter, object, std::forward<V>(value));
  }
}

template <class P>
P* AsPointer(P* p) {
  return p;
}
template <class P>
P* AsPointer(P& p) {
  return &p;
}
template <class P>
P* AsPointer(const std::unique_ptr<P>& p) {
  return p.get();
}

template <class S>
S MaskToSet(std::int64_t mask) {
  return S::FromMask(static_cast<std::uint64_t>(mask));
}
template <class E, std::size_t N>
std::int64_t SetToMask(const TSet<E, N>& set) {
  return static_cast<std::int64_t>(set.Mask());
}

}  // namespace detail

template <class T>
class TPropertyTable;

// The property just added, for its modifiers.
template <class T>
class TPropRef {
 public:
  TPropRef(TClassInfo& info, std::size_t index) : info_(info), index_(index) {}
  TPropInfo& Info() const { return info_.Props[index_]; }

  template <class V>
  TPropRef& Default(const V& value) {
    TPropInfo& p = Info();
    p.HasDefault = true;
    if constexpr (detail::IsSet<V>::value) {
      p.OrdDefault = detail::SetToMask(value);
    } else if constexpr (std::is_convertible_v<V, std::string>) {
      p.StringDefault = value;
    } else if constexpr (std::is_floating_point_v<V>) {
      p.FloatDefault = value;
      p.OrdDefault = static_cast<std::int64_t>(value);
    } else {
      p.OrdDefault = static_cast<std::int64_t>(value);
      p.FloatDefault = static_cast<double>(value);
    }
    return *this;
  }
  // A member function or callable saying whether the value is written.
  template <class Pred>
  TPropRef& Stored(Pred pred) {
    Info().IsStored = [pred](const TPersistent& o) { return static_cast<bool>(std::invoke(pred, Cast(o))); };
    return *this;
  }
  TPropRef& Stored(bool stored) {
    Info().IsStored = [stored](const TPersistent&) { return stored; };
    return *this;
  }
  TPropRef& Idents(const TIdentMap& map) {
    Info().Idents = &map;
    return *this;
  }

 private:
  static const T& Cast(const TPersistent& o) { return static_cast<const T&>(o); }
  TClassInfo& info_;
  std::size_t index_;
};

template <class T>
class TPropertyTable {
 public:
  explicit TPropertyTable(TClassInfo& info) : info_(info) {}

  template <class G, class S>
  TPropRef<T> Int(const std::string& name, G get, S set) {
    using V = std::decay_t<decltype(detail::Get(std::declval<const T&>(), get))>;
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "an integer property");
    TPropInfo& p = Add(name, TPropKind::Integer);
    if constexpr (std::is_integral_v<V>) {
      p.Min = static_cast<std::int64_t>(std::numeric_limits<V>::min());
      if constexpr (sizeof(V) >= sizeof(std::int64_t) && std::is_unsigned_v<V>) {
        p.Max = std::numeric_limits<std::int64_t>::max();
      } else {
        p.Max = static_cast<std::int64_t>(std::numeric_limits<V>::max());
      }
    }
    p.GetOrd = [get](const TPersistent& o) { return static_cast<std::int64_t>(detail::Get(Cast(o), get)); };
    p.SetOrd = [set](TPersistent& o, std::int64_t v) { detail::Set(Cast(o), set, static_cast<V>(v)); };
    return Last();
  }
  template <class F>
  TPropRef<T> Int(const std::string& name, F field) {
    return Int(name, field, field);
  }
  // An Integer property whose values may be named by the colour names.
  template <class G, class S>
  TPropRef<T> Color(const std::string& name, G get, S set) {
    return Int(name, get, set).Idents(ColorIdents());
  }
  template <class F>
  TPropRef<T> Color(const std::string& name, F field) {
    return Color(name, field, field);
  }

  template <class G, class S>
  TPropRef<T> Bool(const std::string& name, G get, S set) {
    TPropInfo& p = Add(name, TPropKind::Boolean);
    p.Min = 0;
    p.Max = 1;
    p.GetOrd = [get](const TPersistent& o) { return static_cast<std::int64_t>(detail::Get(Cast(o), get) ? 1 : 0); };
    p.SetOrd = [set](TPersistent& o, std::int64_t v) { detail::Set(Cast(o), set, v != 0); };
    return Last();
  }
  template <class F>
  TPropRef<T> Bool(const std::string& name, F field) {
    return Bool(name, field, field);
  }

  template <class G, class S>
  TPropRef<T> Enum(const std::string& name, G get, S set) {
    using V = std::decay_t<decltype(detail::Get(std::declval<const T&>(), get))>;
    static_assert(std::is_enum_v<V>, "an enumeration property");
    TPropInfo& p = Add(name, TPropKind::Enum);
    p.EnumType = typeid(V);
    p.GetOrd = [get](const TPersistent& o) { return static_cast<std::int64_t>(detail::Get(Cast(o), get)); };
    p.SetOrd = [set](TPersistent& o, std::int64_t v) { detail::Set(Cast(o), set, static_cast<V>(v)); };
    return Last();
  }
  template <class F>
  TPropRef<T> Enum(const std::string& name, F field) {
    return Enum(name, field, field);
  }

  template <class G, class S>
  TPropRef<T> Set(const std::string& name, G get, S set) {
    using V = std::decay_t<decltype(detail::Get(std::declval<const T&>(), get))>;
    static_assert(detail::IsSet<V>::value, "a set property (TSet)");
    TPropInfo& p = Add(name, TPropKind::Set);
    p.EnumType = typeid(typename detail::IsSet<V>::Element);
    p.GetOrd = [get](const TPersistent& o) { return detail::SetToMask(detail::Get(Cast(o), get)); };
    p.SetOrd = [set](TPersistent& o, std::int64_t v) { detail::Set(Cast(o), set, detail::MaskToSet<V>(v)); };
    return Last();
  }
  template <class F>
  TPropRef<T> Set(const std::string& name, F field) {
    return Set(name, field, field);
  }

  template <class G, class S>
  TPropRef<T> Float(const std::string& name, G get, S set) {
    using V = std::decay_t<decltype(detail::Get(std::declval<const T&>(), get))>;
    TPropInfo& p = Add(name, TPropKind::Float);
    p.GetFloat = [get](const TPersistent& o) { return static_cast<double>(detail::Get(Cast(o), get)); };
    static_assert(std::is_floating_point_v<V>, "a floating-point property");
    p.SetFloat = [set](TPersistent& o, double v) {
      // A double beyond a float's range has no float value to become.
      if (v < std::numeric_limits<V>::lowest() || v > std::numeric_limits<V>::max()) {
        throw ERangeError("Floating point value out of range");
      }
      detail::Set(Cast(o), set, static_cast<V>(v));
    };
    return Last();
  }
  template <class F>
  TPropRef<T> Float(const std::string& name, F field) {
    return Float(name, field, field);
  }

  // UTF-8 text.
  template <class G, class S>
  TPropRef<T> String(const std::string& name, G get, S set) {
    TPropInfo& p = Add(name, TPropKind::String);
    p.GetString = [get](const TPersistent& o) { return std::string(detail::Get(Cast(o), get)); };
    p.SetString = [set](TPersistent& o, const std::string& v) { detail::Set(Cast(o), set, v); };
    return Last();
  }
  template <class F>
  TPropRef<T> String(const std::string& name, F field) {
    return String(name, field, field);
  }

  // An object the instance owns (a pointer, reference or unique_ptr to it),
  // read and written property by property: Font.Name, Lines.Strings, a
  // collection's items. A null object is skipped.
  template <class G>
  TPropRef<T> Object(const std::string& name, G get) {
    TPropInfo& p = Add(name, TPropKind::Object);
    p.GetObject = [get](TPersistent& o) -> TPersistent* {
      return detail::AsPointer(std::invoke(get, static_cast<T&>(o)));
    };
    return Last();
  }

  // A component the instance refers to (written by name).
  template <class G, class S>
  TPropRef<T> Reference(const std::string& name, G get, S set) {
    using P = std::remove_pointer_t<std::decay_t<decltype(detail::Get(std::declval<const T&>(), get))>>;
    static_assert(std::is_base_of_v<TComponent, P>, "a reference to a component");
    TPropInfo& p = Add(name, TPropKind::Reference);
    p.GetReference = [get](const TPersistent& o) -> TComponent* {
      return const_cast<std::remove_const_t<P>*>(detail::Get(Cast(o), get));
    };
    p.SetReference = [set](TPersistent& o, TComponent* c) {
      auto* typed = dynamic_cast<std::remove_const_t<P>*>(c);
      if (c != nullptr && typed == nullptr) return false;
      detail::Set(Cast(o), set, typed);
      return true;
    };
    return Last();
  }
  template <class F>
  TPropRef<T> Reference(const std::string& name, F field) {
    return Reference(name, field, field);
  }

  // An event: a std::function data member, bound by method name.
  template <class F>
  TPropRef<T> Event(const std::string& name, F field) {
    using Fn = std::decay_t<decltype(std::invoke(field, std::declval<T&>()))>;
    TPropInfo& p = Add(name, TPropKind::Event);
    p.EventType = typeid(Fn);
    p.SetEvent = [field](TPersistent& o, const std::any& handler) {
      const Fn* fn = std::any_cast<Fn>(&handler);
      if (fn == nullptr) return false;
      std::invoke(field, static_cast<T&>(o)) = *fn;
      return true;
    };
    p.HasEvent = [field](const TPersistent& o) { return static_cast<bool>(std::invoke(field, Cast(o))); };
    return Last();
  }

  // A method of a form class that events of its components can be bound to.
  template <class M>
  void Method(const std::string& name, M method) {
    using Traits = detail::MethodTraits<M>;
    BindMethod(name, method, static_cast<typename Traits::Signature*>(nullptr));
  }

  // A component field of a form class, filled with the component of that name.
  template <class P, class C>
  void Field(const std::string& name, P* C::*field) {
    static_assert(std::is_base_of_v<TComponent, P>, "a component field");
    info_.Fields.push_back(
        TClassInfo::TFieldEntry{name,
                                [field](TComponent* root, TComponent* component) {
                                  auto* typed = dynamic_cast<P*>(component);
                                  if (typed == nullptr) return false;
                                  static_cast<T*>(root)->*field = typed;
                                  return true;
                                },
                                [field](TComponent* root) { static_cast<T*>(root)->*field = nullptr; }});
  }

 private:
  static const T& Cast(const TPersistent& o) { return static_cast<const T&>(o); }
  static T& Cast(TPersistent& o) { return static_cast<T&>(o); }

  template <class M, class R, class... A>
  void BindMethod(const std::string& name, M method, R (*)(A...)) {
    using Fn = std::function<R(A...)>;
    info_.Methods.push_back(TClassInfo::TMethodEntry{name, typeid(Fn), [method](TComponent* root) -> std::any {
                                                       T* self = static_cast<T*>(root);
                                                       return Fn([self, method](A... args) -> R {
                                                         return (self->*method)(std::forward<A>(args)...);
                                                       });
                                                     }});
  }

  TPropInfo& Add(const std::string& name, TPropKind kind) {
    info_.Props.emplace_back();
    TPropInfo& p = info_.Props.back();
    p.Name = name;
    p.Kind = kind;
    return p;
  }
  TPropRef<T> Last() { return TPropRef<T>(info_, info_.Props.size() - 1); }

  TClassInfo& info_;
};

// Registers T (a TPersistent) under `name` with the nearest registered
// ancestor Parent (void at the top) and the properties `build` adds.
// Registering a class again replaces its table.
template <class T, class Parent>
const TClassInfo& RegisterClass(const std::string& name, const std::function<void(TPropertyTable<T>&)>& build = {}) {
  static_assert(std::is_base_of_v<TPersistent, T>, "a persistent class");
  static_assert(std::is_void_v<Parent> || std::is_base_of_v<Parent, T>, "Parent is an ancestor");
  TClassInfo info;
  info.Name = name;
  info.Type = typeid(T);
  info.ParentType = typeid(Parent);
  info.IsComponent = std::is_base_of_v<TComponent, T>;
  if constexpr (!std::is_abstract_v<T>) {
    if constexpr (std::is_constructible_v<T, TComponent*>) {
      info.Create = [](TComponent* owner) -> TPersistent* { return new T(owner); };
    } else if constexpr (std::is_default_constructible_v<T>) {
      info.Create = [](TComponent*) -> TPersistent* { return new T(); };
    }
  }
  TClassInfo& stored = detail::RegisterClassInfo(std::move(info));
  if (build) {
    TPropertyTable<T> table(stored);
    build(table);
  }
  return stored;
}

template <class T, class Parent>
struct TClassRegistrar {
  TClassRegistrar(const char* name, void (*build)(TPropertyTable<T>&)) { RegisterClass<T, Parent>(name, build); }
};

template <class E>
struct TEnumRegistrar {
  TEnumRegistrar(const char* typeName, std::initializer_list<const char*> names) { RegisterEnum<E>(typeName, names); }
};

}  // namespace qf

#define QF_REGISTER_CLASS(Class, Parent)                                                       \
  static void QfRegisterProperties_##Class(::qf::TPropertyTable<Class>& t);                    \
  [[maybe_unused]] static const ::qf::TClassRegistrar<Class, Parent> qfClassRegistrar_##Class( \
      #Class, &QfRegisterProperties_##Class);                                                  \
  static void QfRegisterProperties_##Class([[maybe_unused]] ::qf::TPropertyTable<Class>& t)

#define QF_REGISTER_ENUM(Enum, ...) \
  [[maybe_unused]] static const ::qf::TEnumRegistrar<Enum> qfEnumRegistrar_##Enum(#Enum, {__VA_ARGS__})
