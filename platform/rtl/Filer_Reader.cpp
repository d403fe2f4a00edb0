/*
 * Applies a parsed form resource to a root component and its children. ReadRootComponent checks
 * the root's class and marks it loading. It then goes down through ReadObjectBody,
 * ApplyProperties, ReadProperty and SetPropValue for each property, and ReadComponent for each
 * child. Afterwards it assigns the root's fields, resolves the queued component references and
 * calls Loaded. References wait as fixups until every component exists. Properties missing from a
 * class's table go through DefineProperties, and frames_ is the value cursor that the Read methods
 * advance through Take. Errors are raised as EFormReadError naming the resource, line and
 * property.
 */
#include <algorithm>
#include <limits>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

namespace qf {

namespace {

// An error that already names the resource, line and property: passed on unchanged.
class EFormReadError : public EReadError {
 public:
  using EReadError::EReadError;
};

// Gives the kind with its article for messages. The last return covers a value outside the listed
// enumerators.
const char* KindName(TFormValueKind kind) {
  switch (kind) {
    case TFormValueKind::Integer: return "an integer";
    case TFormValueKind::Float: return "a float";
    case TFormValueKind::String: return "a string";
    case TFormValueKind::Ident: return "an identifier";
    case TFormValueKind::Set: return "a set";
    case TFormValueKind::List: return "a list";
    case TFormValueKind::Collection: return "a collection";
    case TFormValueKind::Binary: return "binary data";
  }
  return "a value";
}

// Only integers and identifiers show their own text. Other kinds show their kind name, as in
// "Invalid property value: a string".
std::string ValueText(const TFormValue& value) {
  switch (value.Kind) {
    case TFormValueKind::Integer: return std::to_string(value.Int);
    case TFormValueKind::Ident: return value.Text;
    default: return KindName(value.Kind);
  }
}

}  // namespace

// owner_ starts as the root, so top-level references and events are looked up in the root.
TReader::TReader(std::string resourceName, TComponent* root) : resourceName_(std::move(resourceName)) {
  root_ = root;
  owner_ = root;
}

TReader::~TReader() = default;

// Example: propName_ "Font.Name" on Button1 gives "Error reading Button1.Font.Name: <message>".
// With no property set, only the message is given. The EFormReadError type lets outer handlers
// pass it on without wrapping it again.
void TReader::Error(const std::string& message) const {
  std::string where;
  if (!propName_.empty()) {
    std::string owner = component_ != nullptr && !component_->Name().empty() ? component_->Name() + "." : "";
    where = "Error reading " + owner + propName_ + ": ";
  }
  throw EFormReadError(FormErrorText(resourceName_, line_, where + message));
}

// ---------------------------------------------------------------------------
// Components

void TReader::ReadRootComponent(const TFormObject& object) {
  // Gives errors raised before the first property the object's line.
  line_ = object.Line;
  const TClassInfo* info = ClassInfoOf(*root_);
  if (info == nullptr) Error(Format("Class %s not registered", {root_->ClassName()}));
  // The resource must describe the root's own registered class name.
  if (!SameText(info->Name, object.ClassName)) {
    Error(Format("The resource describes a %s, not a %s", {object.ClassName, info->Name}));
  }
  // Set just before AssignFields, so a failure partway through still clears any field already
  // assigned.
  bool fieldsAssigned = false;
  // The undo path unregisters the root, clears its fields when they were assigned, and frees the
  // components made here through Cleanup.
  ScopeFail undo([&] {
    UnregisterLoadedRoot(root_);
    if (fieldsAssigned) {
      for (const TClassInfo* c = info; c != nullptr; c = c->Parent()) {
        for (const auto& field : c->Fields) field.Clear(root_);
      }
    }
    Cleanup();
  });
  if (object.Kind == TFormObjectKind::Inline) Error("The root cannot be inline");
  component_ = root_;
  root_->SetComponentStateItem(csLoading, true);
  root_->SetComponentStateItem(csReading, true);
  // The root goes into loaded_ first, so its Loaded call comes first.
  loaded_.push_back(root_);
  if (!object.Name.empty()) {
    try {
      root_->SetName(object.Name);
    } catch (const EComponentError& e) {
      // A name clash from SetName is raised again with the resource and line.
      Error(e.Message());
    }
  }
  ReadObjectBody(object, root_, root_);
  // Clearing the property keeps errors from field assignment from being charged to the last
  // property read.
  propName_.clear();
  component_ = root_;
  fieldsAssigned = true;
  AssignFields();
  // References resolve only after every component exists and the fields are set, so forward
  // references work.
  ResolveFixups();
  // csReading is cleared on all components before any Loaded call. csLoading is cleared only after
  // every Loaded call has run.
  for (TComponent* c : loaded_) c->SetComponentStateItem(csReading, false);
  // Registering the root lets qualified references in other resources, such as fmMain.ImageList1,
  // reach this root through FindLoadedRoot.
  RegisterLoadedRoot(root_);
  // Loaded may add components of its own: walk a copy.
  std::vector<TComponent*> loaded = loaded_;
  for (TComponent* c : loaded) c->Loaded();
  for (TComponent* c : loaded) c->SetComponentStateItem(csLoading, false);
}

void TReader::Cleanup() {
  // Components made here go again, last first; those they own go with them.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    TComponent* c = *it;
    // Only components owned by the root or by no one are deleted here. Those owned by another
    // created component are left to their owner.
    if (c->Owner() == root_ || c->Owner() == nullptr) delete c;
  }
  for (TComponent* c : loaded_) {
    // Components not made here, such as the root and inherited ones, only lose their reading and
    // loading states.
    if (std::find(created_.begin(), created_.end(), c) != created_.end()) continue;
    c->SetComponentStateItem(csReading, false);
    c->SetComponentStateItem(csLoading, false);
  }
  // Clearing the lists keeps a later call from acting on freed components or stale fixups.
  created_.clear();
  loaded_.clear();
  fixups_.clear();
}

void TReader::ReadComponent(const TFormObject& object, TComponent* owner, TComponent* parent) {
  line_ = object.Line;
  propName_.clear();
  // Until the child exists, errors name its parent.
  component_ = parent;
  TComponent* component = nullptr;
  try {
    component = object.Kind == TFormObjectKind::Inherited ? FindInherited(object, owner) : CreateChild(object, owner);
    component->SetComponentStateItem(csLoading, true);
    component->SetComponentStateItem(csReading, true);
    // A component found a second time is listed once, so Loaded runs once for it.
    if (std::find(loaded_.begin(), loaded_.end(), component) == loaded_.end()) loaded_.push_back(component);
    if (parent != nullptr && parent != component) component->SetParentComponent(parent);
    if (object.Kind == TFormObjectKind::Inline) component->SetComponentStateItem(csInline, true);
  } catch (const EFormReadError&) {
    // Errors that already carry their context pass on unchanged. Any other Exception is rewrapped
    // with the resource and line.
    throw;
  } catch (const Exception& e) {
    Error(e.Message());
  }
  // An inline component owns its own children. Other children share the current owner.
  TComponent* childOwner = object.Kind == TFormObjectKind::Inline ? component : owner;
  ReadObjectBody(object, component, childOwner);
}

TComponent* TReader::FindInherited(const TFormObject& object, TComponent* owner) {
  // An inherited component must already exist among the owner's components, with the same
  // registered class name.
  TComponent* component = owner->FindComponent(object.Name);
  if (component == nullptr) Error(Format("Inherited component %s not found", {object.Name}));
  const TClassInfo* info = ClassInfoOf(*component);
  if (info == nullptr || !SameText(info->Name, object.ClassName)) {
    Error(Format("Inherited component %s is not a %s", {object.Name, object.ClassName}));
  }
  return component;
}

TComponent* TReader::CreateChild(const TFormObject& object, TComponent* owner) {
  const TClassInfo* info = FindClassInfo(object.ClassName);
  if (info == nullptr) Error(Format("Class %s not found", {object.ClassName}));
  if (!info->IsComponent || !info->Create) Error(Format("Class %s cannot be created", {object.ClassName}));
  auto* component = static_cast<TComponent*>(info->Create(owner));
  // A constructor that does not attach the new component to the given owner gets it deleted, so
  // nothing is left unowned.
  if (component->Owner() != owner) {
    delete component;
    Error(Format("Class %s did not take its owner", {object.ClassName}));
  }
  // Recorded before SetName, so Cleanup still frees the component if the name is rejected.
  created_.push_back(component);
  component->SetName(object.Name);
  return component;
}

void TReader::ReadObjectBody(const TFormObject& object, TComponent* component, TComponent* owner) {
  TComponent* savedOwner = owner_;
  // owner_ is swapped for this subtree, so references and events inside an inline component look
  // in that component first. It is restored afterwards.
  owner_ = owner;
  component_ = component;
  ApplyProperties(*component, object.Properties);
  for (const TFormObject& child : object.Children) ReadComponent(child, owner, component);
  owner_ = savedOwner;
  // Reading the children moved component_, so it points back at this component for the caller.
  component_ = component;
}

void TReader::AssignFields() {
  // The fields of the root's class and of every parent class are filled from the root's components
  // of the same name. A field with no such component is left as it is.
  const TClassInfo* info = ClassInfoOf(*root_);
  for (const TClassInfo* c = info; c != nullptr; c = c->Parent()) {
    for (const auto& field : c->Fields) {
      TComponent* component = root_->FindComponent(field.Name);
      if (component == nullptr) continue;
      if (!field.Assign(root_, component)) {
        Error(Format("Field %s of %s does not fit a %s", {field.Name, info->Name, component->ClassName()}));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// References

void TReader::ReadComponentReference(std::function<void(TComponent*)> assign) {
  // The reference must be an identifier. "nil" assigns null at once, with no fixup.
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::Ident)
    Error(Format("Component name expected but %s found", {KindName(value.Kind)}));
  if (SameText(value.Text, "nil")) {
    assign(nullptr);
    return;
  }
  // The message context is captured now, because propName_ and component_ will have moved on by
  // the time the fixup runs.
  std::string where = propName_;
  if (component_ != nullptr && !component_->Name().empty()) where = component_->Name() + "." + where;
  // Capturing owner_ here makes an inline component's children resolve against that component
  // before the root.
  fixups_.push_back(TFixup{std::move(assign), owner_, value.Text, value.Line, where});
}

TComponent* TReader::FindReference(TComponent* lookupOwner, const std::string& name) const {
  // The name is split at dots: "Frame1.Inner" becomes ["Frame1", "Inner"], and a name with no dot
  // gives one part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  TComponent* found = nullptr;
  if (parts.size() == 1) {
    // An unqualified name matches the lookup owner itself or one of its components, then the root
    // or one of its components.
    for (TComponent* owner : {lookupOwner, root_}) {
      if (SameText(owner->Name(), name)) return owner;
      if ((found = owner->FindComponent(name)) != nullptr) return found;
    }
    return nullptr;
  }
  // Qualified: a component of this root (Frame1.Inner), this root itself,
  // or another loaded root (fmMain.ImageList1); then down through owners.
  auto walk = [&](TComponent* component, std::size_t from) {
    for (std::size_t i = from; component != nullptr && i < parts.size(); ++i)
      component = component->FindComponent(parts[i]);
    return component;
  };
  // Example "fmMain.ImageList1": walking from the root finds no component fmMain. So if the root
  // is not itself named fmMain, the loaded root fmMain is searched for ImageList1. A missing root
  // yields null through walk.
  if ((found = walk(root_, 0)) != nullptr) return found;
  return walk(SameText(root_->Name(), parts[0]) ? root_ : FindLoadedRoot(parts[0]), 1);
}

void TReader::ResolveFixups() {
  // Fixups run in the order they were queued. Errors use the line stored with the reference, not
  // the current line.
  for (const TFixup& fixup : fixups_) {
    TComponent* target = FindReference(fixup.lookupOwner, fixup.name);
    if (target == nullptr) {
      throw EFormReadError(
          FormErrorText(resourceName_, fixup.line,
                        Format("Error reading %s: Unresolved reference to '%s'", {fixup.where, fixup.name})));
    }
    try {
      fixup.assign(target);
    } catch (const EFormReadError&) {
      throw;
    } catch (const Exception& e) {
      // A failure inside assign, such as a class mismatch, is reported with the reference's stored
      // context.
      throw EFormReadError(
          FormErrorText(resourceName_, fixup.line, "Error reading " + fixup.where + ": " + e.Message()));
    }
  }
  // Cleared so a later call does not assign again.
  fixups_.clear();
}

// ---------------------------------------------------------------------------
// Properties

void TReader::ApplyProperties(TPersistent& instance, const std::vector<TFormProperty>& properties) {
  TPersistent* savedInstance = instance_;
  for (const TFormProperty& property : properties) {
    // line_ and propName_ are set per property, so any error names it, with the collection item
    // prefix if there is one.
    line_ = property.Line;
    propName_ = pathPrefix_ + property.Name;
    try {
      ReadProperty(instance, property);
    } catch (const EFormReadError&) {
      throw;
    } catch (const EParserError&) {
      throw;
    } catch (const Exception& e) {
      Error(e.Message());
    }
    // ReadProperty points instance_ at the object that owns the last part of the path. It is reset
    // for the next property.
    instance_ = savedInstance;
  }
  instance_ = savedInstance;
}

void TReader::ReadProperty(TPersistent& instance, const TFormProperty& property) {
  // Font.Name: every part but the last names an owned object.
  TPersistent* target = &instance;
  std::size_t start = 0;
  const std::string& path = property.Name;
  while (true) {
    std::size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const TClassInfo* info = ClassInfoOf(*target);
    if (info == nullptr) Error(Format("Class %s not registered", {target->ClassName()}));
    const TPropInfo* prop = info->FindProperty(part);
    // For the last part, a table property is set directly. Otherwise DefineProperties is asked,
    // with matchName_ naming the part and one frame holding the value.
    if (dot == std::string::npos) {
      instance_ = target;
      if (prop != nullptr) {
        SetPropValue(*target, *prop, property.Value);
        return;
      }
      matchName_ = part;
      frames_.assign(1, TFrame{&property.Value, nullptr, 0});
      target->DefineProperties(*this);
      // A matching DefineProperty clears matchName_, so a name that is still set means no class
      // defined the property.
      bool found = matchName_.empty();
      matchName_.clear();
      frames_.clear();
      if (!found) Error(Format("Property %s does not exist", {part}));
      return;
    }
    // Every part before the last must be an object property with a non-null object, as Font is in
    // Font.Name.
    if (prop == nullptr || prop->Kind != TPropKind::Object) Error(Format("Property %s does not exist", {part}));
    target = prop->GetObject(*target);
    if (target == nullptr) Error(Format("Property %s has no object", {part}));
    start = dot + 1;
  }
}

void TReader::SetPropValue(TPersistent& instance, const TPropInfo& prop, const TFormValue& value) {
  switch (prop.Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enum:
    case TPropKind::Set: SetOrdValue(instance, prop, value); return;
    case TPropKind::Float:
      if (value.Kind == TFormValueKind::Float) {
        prop.SetFloat(instance, value.Float);
      } else if (value.Kind == TFormValueKind::Integer) {
        // A float property also accepts an integer value: 3 becomes 3.0.
        prop.SetFloat(instance, static_cast<double>(value.Int));
      } else {
        Error(Format("Invalid property value: %s", {ValueText(value)}));
      }
      return;
    case TPropKind::String:
      if (value.Kind != TFormValueKind::String) Error(Format("Invalid property value: %s", {ValueText(value)}));
      prop.SetString(instance, value.Text);
      return;
    case TPropKind::Object: {
      if (value.Kind != TFormValueKind::Collection) Error(Format("Invalid property value: %s", {ValueText(value)}));
      TPersistent* object = prop.GetObject(instance);
      if (object == nullptr) Error("The property has no object");
      // An object property is read only from a collection value, which replaces the collection's
      // items.
      ReadCollection(*object, value);
      return;
    }
    case TPropKind::Reference: {
      // A one-value frame lets ReadComponentReference take this property's value like a defined
      // property would.
      frames_.assign(1, TFrame{&value, nullptr, 0});
      TPersistent* target = &instance;
      const TPropInfo* p = &prop;
      ReadComponentReference([target, p](TComponent* c) {
        if (!p->SetReference(*target, c)) {
          // This runs during ResolveFixups, which adds the resource, line and property to the
          // message.
          throw EReadError(Format("%s is not of the property's class", {c != nullptr ? c->ClassName() : "nil"}));
        }
      });
      frames_.clear();
      return;
    }
    case TPropKind::Event: BindEvent(instance, prop, value); return;
  }
}

void TReader::SetOrdValue(TPersistent& instance, const TPropInfo& prop, const TFormValue& value) {
  std::int64_t ord = 0;
  bool ok = false;
  switch (prop.Kind) {
    case TPropKind::Integer:
      if (value.Kind == TFormValueKind::Integer) {
        ord = value.Int;
        ok = true;
      } else if (value.Kind == TFormValueKind::Ident && prop.Idents != nullptr) {
        ok = IdentToInt(*prop.Idents, value.Text, ord);
      }
      if (ok && (ord < prop.Min || ord > prop.Max)) Error(Format("Value %s out of range", {ValueText(value)}));
      break;
    case TPropKind::Boolean:
      if (value.Kind == TFormValueKind::Ident) {
        ok = SameText(value.Text, "True") || SameText(value.Text, "False");
        ord = SameText(value.Text, "True") ? 1 : 0;
      }
      break;
    case TPropKind::Enum:
      if (value.Kind == TFormValueKind::Ident) {
        // A negative result means the name is not one of the enum's values.
        ord = GetEnumValue(detail::EnumInfoOrRaise(prop.EnumType), value.Text);
        ok = ord >= 0;
      }
      break;
    case TPropKind::Set:
      if (value.Kind == TFormValueKind::Set) {
        const TEnumInfo& info = detail::EnumInfoOrRaise(prop.EnumType);
        ok = true;
        for (const std::string& name : value.Names) {
          int element = GetEnumValue(info, name);
          if (element < 0 || element >= 64) Error(Format("Invalid set element: %s", {name}));
          // Each element sets its bit: elements 0 and 2 give 0b101 = 5. Elements 64 and up cannot
          // fit the 64-bit value. An empty set gives 0.
          ord |= std::int64_t{1} << element;
        }
      }
      break;
    default: break;
  }
  if (!ok) Error(Format("Invalid property value: %s", {ValueText(value)}));
  prop.SetOrd(instance, ord);
}

void TReader::ReadCollection(TPersistent& object, const TFormValue& value) {
  auto* collection = dynamic_cast<TCollection*>(&object);
  if (collection == nullptr) Error("The property is not a collection");
  // BeginUpdate is paired with an EndUpdate that runs however the function exits. Clearing first
  // makes the resource's items replace the existing ones.
  collection->BeginUpdate();
  ScopeExit endUpdate([collection] { collection->EndUpdate(); });
  collection->Clear();
  std::string path = propName_;
  std::string savedPrefix = pathPrefix_;
  for (const auto& itemProperties : value.CollectionItems) {
    TCollectionItem* item = collection->Add();
    // Messages name the item: Items[1].Caption.
    pathPrefix_ = path + "[" + std::to_string(item->Index()) + "].";
    ApplyProperties(*item, itemProperties);
    // ApplyProperties left the last item property in propName_, so it goes back to the
    // collection's path.
    propName_ = path;
  }
  pathPrefix_ = savedPrefix;
}

void TReader::BindEvent(TPersistent& instance, const TPropInfo& prop, const TFormValue& value) {
  if (value.Kind != TFormValueKind::Ident) Error(Format("Method name expected but %s found", {KindName(value.Kind)}));
  // An inline component's children bind to its methods, the others to the root's.
  const TClassInfo::TMethodEntry* method = nullptr;
  TComponent* methodOwner = nullptr;
  // The method is bound to whichever candidate has it, and the owner is tried first.
  for (TComponent* candidate : {owner_, root_}) {
    const TClassInfo* info = candidate != nullptr ? ClassInfoOf(*candidate) : nullptr;
    if (info != nullptr && (method = info->FindMethod(value.Text)) != nullptr) {
      methodOwner = candidate;
      break;
    }
  }
  if (method == nullptr) Error(Format("Method %s not found in %s", {value.Text, root_->ClassName()}));
  // The method's signature must equal the event type, and the setter must accept the bound method.
  if (method->Signature != prop.EventType || !prop.SetEvent(instance, method->Bind(methodOwner))) {
    Error(Format("Method %s does not fit the event", {value.Text}));
  }
  // Only components record which method name an event was bound to.
  if (auto* component = dynamic_cast<TComponent*>(&instance)) component->SetEventMethodName(prop.Name, method->Name);
}

// ---------------------------------------------------------------------------
// Defined properties

void TReader::DefineProperty(const std::string& name, const TReaderProc& readData, const TWriterProc&, bool) {
  // DefineProperties calls this for every defined property, and only the one sought acts. Clearing
  // matchName_ marks it found and stops a later property of the same name from reading again.
  if (matchName_.empty() || !SameText(name, matchName_)) return;
  matchName_.clear();
  if (!readData) {
    SkipValue();
    return;
  }
  readData(*this);
  // The reader must leave exactly the one frame with its value taken. A list opened without
  // ReadListEnd leaves two frames and fails here.
  if (frames_.size() != 1 || frames_[0].index != 1) Error("The property's value was not read completely");
}

void TReader::DefineBinaryProperty(const std::string& name, const TStreamProc& readData, const TStreamProc&, bool) {
  if (matchName_.empty() || !SameText(name, matchName_)) return;
  matchName_.clear();
  // The value is taken and checked even when there is no reader, so it counts as read.
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::Binary) Error(Format("Binary data expected but %s found", {KindName(value.Kind)}));
  if (!readData) return;
  TMemoryStream stream;
  if (!value.Text.empty()) stream.WriteBuffer(value.Text.data(), static_cast<std::int64_t>(value.Text.size()));
  // The bytes are copied into a memory stream, which is rewound so the reader starts at the first
  // byte.
  stream.SetPosition(0);
  readData(stream);
}

// A single-value frame gives its value once. A list frame gives its next item and advances. The
// reference points into the parsed resource.
const TFormValue& TReader::Take() {
  if (frames_.empty()) Error("No value to read here");
  TFrame& frame = frames_.back();
  if (frame.items == nullptr) {
    if (frame.index > 0) Error("The property's value was already read");
    ++frame.index;
    return *frame.single;
  }
  if (frame.index >= frame.items->size()) Error("Read past the end of a list");
  return (*frame.items)[frame.index++];
}

// Checks the same things as Take, but does not advance.
TFormValueKind TReader::NextValue() const {
  if (frames_.empty()) Error("No value to read here");
  const TFrame& frame = frames_.back();
  if (frame.items == nullptr) {
    if (frame.index > 0) Error("The property's value was already read");
    return frame.single->Kind;
  }
  if (frame.index >= frame.items->size()) Error("Read past the end of a list");
  return (*frame.items)[frame.index].Kind;
}

bool TReader::EndOfList() const {
  // Only a list frame has an end to test.
  if (frames_.empty() || frames_.back().items == nullptr) Error("Not inside a list");
  return frames_.back().index >= frames_.back().items->size();
}

void TReader::ReadListBegin() {
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::List) Error(Format("List expected but %s found", {KindName(value.Kind)}));
  // The list's items become the current frame until ReadListEnd pops it.
  frames_.push_back(TFrame{nullptr, &value.Items, 0});
}

void TReader::ReadListEnd() {
  // A list can be closed only once all its items have been taken.
  if (!EndOfList()) Error("End of list expected");
  frames_.pop_back();
}

std::int64_t TReader::ReadInt64() {
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::Integer) Error(Format("Integer expected but %s found", {KindName(value.Kind)}));
  return value.Int;
}

int TReader::ReadInteger() {
  std::int64_t value = ReadInt64();
  // Example: 3000000000 is above the 32-bit maximum and raises an error here.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    Error(Format("Integer %s out of range", {std::to_string(value)}));
  }
  return static_cast<int>(value);
}

bool TReader::ReadBoolean() {
  // A Boolean is an identifier that must read True or False.
  std::string ident = ReadIdent();
  if (SameText(ident, "True")) return true;
  if (SameText(ident, "False")) return false;
  Error(Format("Boolean expected but %s found", {ident}));
}

double TReader::ReadFloat() {
  const TFormValue& value = Take();
  if (value.Kind == TFormValueKind::Float) return value.Float;
  // An integer is accepted where a float is read.
  if (value.Kind == TFormValueKind::Integer) return static_cast<double>(value.Int);
  Error(Format("Float expected but %s found", {KindName(value.Kind)}));
}

std::string TReader::ReadString() {
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::String) Error(Format("String expected but %s found", {KindName(value.Kind)}));
  return value.Text;
}

std::string TReader::ReadIdent() {
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::Ident) Error(Format("Identifier expected but %s found", {KindName(value.Kind)}));
  return value.Text;
}

std::string TReader::ReadBinary() {
  const TFormValue& value = Take();
  if (value.Kind != TFormValueKind::Binary) Error(Format("Binary data expected but %s found", {KindName(value.Kind)}));
  return value.Text;
}

void TReader::SkipValue() { Take(); }

void TReader::ReadProperties(TPersistent& instance) {
  const TFormValue& value = Take();
  // The value must be a collection with exactly one item, which is the list of properties.
  if (value.Kind != TFormValueKind::Collection || value.CollectionItems.size() != 1) {
    Error(Format("Properties expected but %s found", {KindName(value.Kind)}));
  }
  // The properties' own defined values use frames of their own.
  std::vector<TFrame> savedFrames = std::move(frames_);
  std::string savedName = propName_;
  std::string savedMatch = matchName_;
  std::string savedPrefix = pathPrefix_;
  frames_.clear();
  // Messages for the inner properties carry the outer path, as in "Data.Width".
  pathPrefix_ = propName_ + ".";
  ScopeExit restoreFrames([&] { frames_ = std::move(savedFrames); });
  ApplyProperties(instance, value.CollectionItems[0]);
  propName_ = savedName;
  matchName_ = savedMatch;
  pathPrefix_ = savedPrefix;
}

}  // namespace qf
