/*
 * Turns a live component tree into the TFormObject tree that the form text printer prints.
 * WriteComponent records each component's kind, name, class and properties, then recurses into the
 * children that GetChildren reports. WriteObjectProperties gathers one object's published and
 * defined properties into a list of its own; nested object properties are flattened into dotted
 * names in that same list. The writer's shared fields are saved and restored around each nested
 * step: root_ for naming, target_ for the list being filled, prefix_ and instance_ for defined
 * properties, and frames_ for values a defined property writes. depth_ caps recursion.
 */
#include "platform/rtl/Collection.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"

namespace qf {

namespace {

// Children and nested objects come from the classes' own code, which may
// loop back: beyond the depth a resource may have, writing stops.
class TDepthGuard {
 public:
  // The counter is incremented before the check and decremented again before throwing, because a
  // destructor does not run when a constructor throws. With kMaxFormNesting 64, the 65th nested
  // entry throws and leaves depth_ at 64.
  explicit TDepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > kMaxFormNesting) {
      --depth_;
      throw EWriteError(Format("Nesting deeper than %d levels", {kMaxFormNesting}));
    }
  }
  ~TDepthGuard() { --depth_; }
  // A copy would decrement the shared counter a second time.
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  // Refers to the writer's depth_, so one guard accounts for exactly one level of nesting.
  int& depth_;
};

}  // namespace

// The root decides which components ReferenceName writes by bare name.
TWriter::TWriter(TComponent* root) { root_ = root; }

TFormObject TWriter::WriteComponent(TComponent& component) {
  TDepthGuard guard(depth_);
  const TClassInfo* info = ClassInfoOf(component);
  if (info == nullptr) throw EWriteError(Format("Class %s not registered", {component.ClassName()}));
  TFormObject object;
  // The component being written as the root is never marked Inline, even when it carries csInline.
  object.Kind = component.ComponentState().Contains(csInline) && &component != root_ ? TFormObjectKind::Inline
                                                                                     : TFormObjectKind::Object;
  object.Name = component.Name();
  object.ClassName = info->Name;
  object.Properties = WriteObjectProperties(component);
  // The properties above were written against the outer root. Only the children see an inline
  // component as their root.
  TComponent* savedRoot = root_;
  // An inline component names its own children.
  if (object.Kind == TFormObjectKind::Inline) root_ = &component;
  // GetChildren is handed the current root, so an inline component reports the children it names.
  // Each child is written recursively and appended in callback order.
  component.GetChildren([&](TComponent* child) { object.Children.push_back(WriteComponent(*child)); }, root_);
  // Later siblings again resolve names against the outer root.
  root_ = savedRoot;
  return object;
}

// Each object gets a fresh list. target_ and prefix_ point at it and are restored by ScopeExit,
// even on an exception. This keeps a collection item written midway through an outer object from
// appending to that object's list.
std::vector<TFormProperty> TWriter::WriteObjectProperties(TPersistent& instance) {
  std::vector<TFormProperty> properties;
  std::vector<TFormProperty>* savedTarget = target_;
  std::string savedPrefix = prefix_;
  target_ = &properties;
  prefix_.clear();
  ScopeExit restore([&] {
    target_ = savedTarget;
    prefix_ = savedPrefix;
  });
  WriteObjectInto(instance, "");
  return properties;
}

// Published properties come first, under the given prefix. DefineProperties then runs with
// instance_ and prefix_ set, so DefineProperty names a nested object's extra data with the same
// prefix, e.g. "Font.".
void TWriter::WriteObjectInto(TPersistent& instance, const std::string& prefix) {
  TDepthGuard guard(depth_);
  const TClassInfo* info = ClassInfoOf(instance);
  if (info == nullptr) throw EWriteError(Format("Class %s not registered", {instance.ClassName()}));
  for (const TPropInfo* prop : info->AllProperties()) WriteProperty(instance, *prop, prefix);
  TPersistent* savedInstance = instance_;
  std::string savedPrefix = prefix_;
  instance_ = &instance;
  prefix_ = prefix;
  instance.DefineProperties(*this);
  instance_ = savedInstance;
  prefix_ = savedPrefix;
}

void TWriter::AddProperty(const std::string& name, TFormValue value) {
  target_->push_back(TFormProperty{name, std::move(value), 0});
}

void TWriter::WriteProperty(TPersistent& instance, const TPropInfo& prop, const std::string& prefix) {
  // Each kind below also drops a value equal to its default, so only changed values are written.
  if (prop.IsStored && !prop.IsStored(instance)) return;
  const std::string name = prefix + prop.Name;
  switch (prop.Kind) {
    case TPropKind::Integer: {
      std::int64_t value = prop.GetOrd(instance);
      if (prop.HasDefault && value == prop.OrdDefault) return;
      std::string ident;
      // When the property's ident table maps the value, e.g. to a named constant, the name is
      // written instead of the number.
      if (prop.Idents != nullptr && IntToIdent(*prop.Idents, value, ident)) {
        AddProperty(name, TFormValue::MakeIdent(ident));
      } else {
        AddProperty(name, TFormValue::MakeInteger(value));
      }
      return;
    }
    case TPropKind::Boolean: {
      std::int64_t value = prop.GetOrd(instance);
      if (prop.HasDefault && value == prop.OrdDefault) return;
      AddProperty(name, TFormValue::MakeIdent(value != 0 ? "True" : "False"));
      return;
    }
    case TPropKind::Enum: {
      std::int64_t value = prop.GetOrd(instance);
      if (prop.HasDefault && value == prop.OrdDefault) return;
      // A value with no name is refused, since the text form can only write enum values by name.
      std::string text = GetEnumName(detail::EnumInfoOrRaise(prop.EnumType), value);
      if (text.empty()) throw EWriteError(Format("Value %d of %s has no name", {static_cast<long long>(value), name}));
      AddProperty(name, TFormValue::MakeIdent(text));
      return;
    }
    case TPropKind::Set: {
      std::int64_t mask = prop.GetOrd(instance);
      if (prop.HasDefault && mask == prop.OrdDefault) return;
      const TEnumInfo& info = detail::EnumInfoOrRaise(prop.EnumType);
      TFormValue value;
      value.Kind = TFormValueKind::Set;
      // Bit i of the mask names element i. Mask 5 (bits 0 and 2) gives the names of ordinals 0 and
      // 2, lowest first.
      for (int i = 0; i < 64; ++i) {
        if (((static_cast<std::uint64_t>(mask) >> i) & 1) == 0) continue;
        std::string element = GetEnumName(info, i);
        if (element.empty()) throw EWriteError(Format("Element %d of %s has no name", {i, name}));
        value.Names.push_back(element);
      }
      AddProperty(name, std::move(value));
      return;
    }
    case TPropKind::Float: {
      double value = prop.GetFloat(instance);
      // Without a declared default, 0.0 acts as the default, so a zero float is left out.
      if (value == (prop.HasDefault ? prop.FloatDefault : 0.0)) return;
      AddProperty(name, TFormValue::MakeFloat(value));
      return;
    }
    case TPropKind::String: {
      std::string value = prop.GetString(instance);
      if (value == prop.StringDefault) return;
      AddProperty(name, TFormValue::MakeString(std::move(value)));
      return;
    }
    case TPropKind::Object: {
      TPersistent* object = prop.GetObject(instance);
      if (object == nullptr) return;
      // A collection becomes one value holding a property list per item, and an empty one is
      // skipped. Any other object is flattened into "Name.Sub" properties of the current list.
      if (auto* collection = dynamic_cast<TCollection*>(object)) {
        if (collection->Count() == 0) return;
        TFormValue value;
        value.Kind = TFormValueKind::Collection;
        for (int i = 0; i < collection->Count(); ++i) {
          value.CollectionItems.push_back(WriteObjectProperties(*collection->Items(i)));
        }
        AddProperty(name, std::move(value));
        return;
      }
      WriteObjectInto(*object, name + ".");
      return;
    }
    case TPropKind::Reference: {
      TComponent* component = prop.GetReference(instance);
      if (component == nullptr) return;
      std::string reference = ReferenceName(component);
      // An empty name means the component cannot be named from this root, so the property is left
      // out.
      if (!reference.empty()) AddProperty(name, TFormValue::MakeIdent(reference));
      return;
    }
    case TPropKind::Event: {
      // Only components have event method names to write. An event on any other persistent object
      // is skipped.
      auto* component = dynamic_cast<TComponent*>(&instance);
      if (component == nullptr || !prop.HasEvent(instance)) return;
      std::string method = component->EventMethodName(prop.Name);
      if (!method.empty()) AddProperty(name, TFormValue::MakeIdent(method));
      return;
    }
  }
}

// Builds the name that finds a component relative to root_. The root itself, and components it
// owns, get the bare name. A component whose owner is owned further down by the root gets the
// owner's reference prefixed, e.g. "Frame1.Button1" for a button owned by inline Frame1. A
// component of another form gets "fmMain.ImageList1". An unnamed component or unnamed owner yields
// the empty string.
std::string TWriter::ReferenceName(TComponent* component) const {
  if (component == nullptr || component->Name().empty()) return {};
  if (component == root_) return component->Name();
  TComponent* owner = component->Owner();
  if (owner == root_) return component->Name();
  if (owner == nullptr || owner->Name().empty()) return {};
  // Owned further down in this root (by an inline component) ...
  for (TComponent* o = owner->Owner(); o != nullptr; o = o->Owner()) {
    if (o == root_) {
      std::string inner = ReferenceName(owner);
      return inner.empty() ? std::string() : inner + "." + component->Name();
    }
  }
  // ... or by another form.
  return owner->Name() + "." + component->Name();
}

// ---------------------------------------------------------------------------
// Defined properties

void TWriter::DefineProperty(const std::string& name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
  // frames_ starts as one open frame. writeData must close every list it opens and leave exactly
  // one value there. WriteListBegin, two WriteString calls and WriteListEnd leave one List of two
  // strings. frames_ is emptied afterwards, so Put outside a defined property throws.
  if (!hasData || !writeData) return;
  frames_.assign(1, {});
  writeData(*this);
  if (frames_.size() != 1 || frames_[0].size() != 1) {
    frames_.clear();
    throw EWriteError(Format("Property %s must write exactly one value", {name}));
  }
  TFormValue value = std::move(frames_[0][0]);
  frames_.clear();
  AddProperty(prefix_ + name, std::move(value));
}

void TWriter::DefineBinaryProperty(const std::string& name, const TStreamProc&, const TStreamProc& writeData,
                                   bool hasData) {
  if (!hasData || !writeData) return;
  TMemoryStream stream;
  // Whatever writeData puts in the memory stream is copied byte for byte into a Binary value.
  writeData(stream);
  std::string bytes(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  AddProperty(prefix_ + name, TFormValue::MakeBinary(std::move(bytes)));
}

void TWriter::Put(TFormValue value) {
  // Empty frames_ means no defined property is being written.
  if (frames_.empty()) throw EWriteError("No value can be written here");
  frames_.back().push_back(std::move(value));
}

void TWriter::WriteListBegin() {
  if (frames_.empty()) throw EWriteError("No value can be written here");
  frames_.emplace_back();
}

void TWriter::WriteListEnd() {
  // The bottom frame belongs to DefineProperty, so closing a list needs at least one more. The
  // closed frame becomes a List value in the frame below.
  if (frames_.size() < 2) throw EWriteError("WriteListEnd without WriteListBegin");
  TFormValue list;
  list.Kind = TFormValueKind::List;
  list.Items = std::move(frames_.back());
  frames_.pop_back();
  Put(std::move(list));
}

void TWriter::WriteInteger(std::int64_t value) { Put(TFormValue::MakeInteger(value)); }
void TWriter::WriteBoolean(bool value) { Put(TFormValue::MakeIdent(value ? "True" : "False")); }
void TWriter::WriteFloat(double value) { Put(TFormValue::MakeFloat(value)); }
void TWriter::WriteString(const std::string& value) { Put(TFormValue::MakeString(value)); }
void TWriter::WriteIdent(const std::string& value) { Put(TFormValue::MakeIdent(value)); }
void TWriter::WriteBinary(const std::string& bytes) { Put(TFormValue::MakeBinary(bytes)); }

void TWriter::WriteComponentReference(TComponent* component) {
  std::string name = ReferenceName(component);
  // A null or unnamable component is written as the ident nil.
  Put(TFormValue::MakeIdent(name.empty() ? "nil" : name));
}

// Writes the object as a one-item Collection value. frames_ is moved aside, so defined properties
// of that object start their own frame stack. ScopeExit puts it back before Put, so the value
// lands in the frame that was open.
void TWriter::WriteProperties(TPersistent& instance) {
  if (frames_.empty()) throw EWriteError("No value can be written here");
  std::vector<std::vector<TFormValue>> savedFrames = std::move(frames_);
  frames_.clear();
  TFormValue value;
  value.Kind = TFormValueKind::Collection;
  {
    ScopeExit restoreFrames([&] { frames_ = std::move(savedFrames); });
    value.CollectionItems.push_back(WriteObjectProperties(instance));
  }
  Put(std::move(value));
}

}  // namespace qf
