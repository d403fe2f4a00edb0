/*
 * Chooses the appearance of linked controls from their current state. A client's flags are coded
 * by ZKTClientConditions and matched against the predefined kinds to pick one kind, and StateFor
 * finds the state item with that kind. Each getter then takes the first object of the wanted class
 * among that state's setting names, looked up in the bundle, which owns named objects of a few
 * allowed classes. The bundle streams as the Settings property and each state's kind as a Kind
 * list; Loaded drops state names the bundle lacks.
 */
#include "ui/ZKTFaceController.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTBevel.h"
#include "ui/ZKTBitmapEffectObject.h"
#include "ui/ZKTCustomControl.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTFillObject.h"

using namespace qf;

const std::vector<TZKTPredefinedKind>& ZKTPredefinedStateKinds() {
  // Each entry has seven codes in the order ZKTClientConditions produces them: focused, mouse
  // above, down, modified, read only, wrong data, disabled. 1 requires the flag, 2 requires its
  // absence and 0 accepts either; list order is the precedence.
  static const std::vector<TZKTPredefinedKind> kinds = {
      {"Disabled", {0, 0, 0, 0, 0, 0, 1}}, {"Error", {0, 0, 0, 0, 0, 1, 2}},  {"Focused", {1, 0, 0, 0, 0, 2, 2}},
      {"ReadOnly", {2, 0, 0, 0, 1, 2, 2}}, {"Hot", {2, 1, 0, 0, 2, 2, 2}},    {"Pressed", {2, 2, 1, 0, 2, 2, 2}},
      {"Modified", {2, 2, 2, 1, 2, 2, 2}}, {"Normal", {2, 2, 2, 2, 2, 2, 2}},
  };
  return kinds;
}

TZKTStateKind ZKTMatchStateKind(const TZKTStateKind& conditions) {
  // The first kind whose set codes all agree wins: a focused, enabled, idle control without errors
  // gives {1,2,2,2,2,2,2}, which fails Disabled and Error on their set codes and matches Focused.
  for (const auto& kind : ZKTPredefinedStateKinds()) {
    bool match = true;
    for (std::size_t i = 0; i < conditions.size() && match; ++i)
      match = kind.Kind[i] == 0 || kind.Kind[i] == conditions[i];
    if (match) return kind.Kind;
  }
  // No kind matched, so the control is treated as Normal.
  return ZKTPredefinedStateKinds().back().Kind;
}

TZKTStateKind ZKTClientConditions(IZKTFaceClient& client) {
  // True codes as 1 and false as 2, leaving 0 free to mean "either"; the enabled flag is negated
  // so the last code reads as disabled.
  auto code = [](bool value) -> std::uint8_t { return value ? 1 : 2; };
  return {code(client.GetOwnFocused()),  code(client.GetOwnMouseAbove()), code(client.GetOwnDown()),
          code(client.GetOwnModified()), code(client.GetOwnReadOnly()),   code(client.GetOwnWrongData()),
          code(!client.GetOwnEnabled())};
}

// ---- settings objects ----

void TZKTColorObject::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTColorObject*>(source)) {
    SetColor(other->color_);
    return;
  }
  TZKTObject::Assign(source);
}

void TZKTCtlSettings::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTCtlSettings*>(source)) {
    BeginUpdate();
    values_ = other->values_;
    EndUpdate(true);
    return;
  }
  TZKTObject::Assign(source);
}

std::string TZKTCtlSettings::GetSummary() const {
  auto text = [](bool v) { return v ? "True" : "False"; };
  return std::string(text(values_[0])) + "," + text(values_[1]);
}

// ---- the bundle ----

TZKTCFCSettingObjects::~TZKTCFCSettingObjects() = default;

bool TZKTCFCSettingObjects::IsAllowedClass(const std::string& className) {
  static const char* const kClasses[] = {"TFont",           "TZKT3DCaption",          "TZKTFxCaption",
                                         "TZKTBevel",       "TZKTBitmapEffectObject", "TZKTFillObject",
                                         "TZKTColorObject", "TZKTCtlSettings"};
  return std::any_of(std::begin(kClasses), std::end(kClasses), [&](const char* c) { return className == c; });
}

bool TZKTCFCSettingObjects::Add(std::string name, TPersistent* object) {
  // The object is owned from the start, so a rejected one (null, a class not in the list or a
  // taken name) is deleted.
  std::unique_ptr<TPersistent> owned(object);
  if (object == nullptr || !IsAllowedClass(object->ClassName())) return false;
  if (name.empty()) {
    // An empty name becomes the class name with the first free number, e.g. TFont0, then TFont1
    // for the next font.
    for (int n = 0;; ++n) {
      name = object->ClassName() + std::to_string(n);
      if (Find(name) == nullptr) break;
    }
  }
  if (Find(name) != nullptr) return false;
  objects_.emplace_back(std::move(name), std::move(owned));
  return true;
}

TPersistent* TZKTCFCSettingObjects::Find(const std::string& name) const {
  for (const auto& [n, object] : objects_)
    if (n == name) return object.get();
  return nullptr;
}

void TZKTCFCSettingObjects::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TZKTCFCSettingObjects*>(source);
  if (other == nullptr) {
    TComponent::Assign(source);
    return;
  }
  objects_.clear();
  for (const auto& [name, object] : other->objects_) {
    // Copies are made through the class registry and filled by Assign; an object whose class
    // cannot be created is left out, and names are kept.
    const TClassInfo* info = GetClass(object->ClassName());
    if (info == nullptr || !info->Create) continue;
    std::unique_ptr<TPersistent> copy(info->Create(nullptr));
    if (!copy) continue;
    copy->Assign(object.get());
    Add(name, copy.release());
  }
}

// ---- states ----

TZKTCFCStateObject::TZKTCFCStateObject(TCollection* collection) : TCollectionItem(collection) {}

void TZKTCFCStateObject::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTCFCStateObject*>(source)) {
    kind_ = other->kind_;
    settings_.Assign(&other->settings_);
    return;
  }
  TCollectionItem::Assign(source);
}

void TZKTCFCStateObject::DefineProperties(TFiler& filer) {
  TCollectionItem::DefineProperties(filer);
  filer.DefineProperty(
      "Kind",
      [this](TReader& reader) {
        // Codes are clamped into 0..2, entries past the array's size are read and ignored, and
        // missing ones stay 0; a list equal to no predefined kind leaves kind_ unchanged.
        TZKTStateKind read{};
        std::size_t n = 0;
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
          const int value = reader.ReadInteger();
          if (n < read.size()) read[n++] = static_cast<std::uint8_t>(std::clamp(value, 0, 2));
        }
        reader.ReadListEnd();
        // Only a predefined kind can ever match a control.
        for (const auto& kind : ZKTPredefinedStateKinds())
          if (kind.Kind == read) kind_ = read;
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (std::uint8_t v : kind_) writer.WriteInteger(v);
        writer.WriteListEnd();
      },
      true);
}

// ---- the controller ----

TZKTFaceController::TZKTFaceController(TComponent* owner)
    : TZKTCustomComponent(owner),
      bundle_(std::make_unique<TZKTCFCSettingObjects>(nullptr)),
      states_(std::make_unique<TCollection>(TCollection::ItemFactory<TZKTCFCStateObject>(), this)) {}

TZKTFaceController::~TZKTFaceController() {
  // The loop walks a copy of the list, so detaching a control may change controls_ without
  // upsetting it.
  for (TComponent* control : std::vector<TComponent*>(controls_))
    if (auto* c = dynamic_cast<TZKTCustomControl*>(control)) c->SetFaceController(nullptr);
}

TZKTCFCStateObject* TZKTFaceController::AddState(const TZKTStateKind& kind) {
  auto* state = static_cast<TZKTCFCStateObject*>(states_->Add());
  state->SetKind(kind);
  return state;
}

void TZKTFaceController::Link(TComponent* control) {
  // Null and duplicates are ignored, so each control appears once.
  if (control != nullptr && std::find(controls_.begin(), controls_.end(), control) == controls_.end())
    controls_.push_back(control);
}

void TZKTFaceController::Unlink(TComponent* control) { std::erase(controls_, control); }

TZKTCFCStateObject* TZKTFaceController::StateFor(IZKTFaceClient& client) {
  const TZKTStateKind kind = ZKTMatchStateKind(ZKTClientConditions(client));
  for (int i = 0; i < states_->Count(); ++i) {
    auto* state = static_cast<TZKTCFCStateObject*>(states_->Items(i));
    if (state->Kind() == kind) return state;
  }
  // No state for the matched kind gives null; the colour, transparency and CtlXP getters then use
  // the client's own values.
  return nullptr;
}

template <class T>
T* TZKTFaceController::Setting(IZKTFaceClient& client) {
  TZKTCFCStateObject* state = StateFor(client);
  if (state == nullptr) return nullptr;
  for (int i = 0; i < state->Settings().Count(); ++i)
    if (auto* object = dynamic_cast<T*>(bundle_->Find(state->Settings().Strings(i)))) return object;
  return nullptr;
}

TFont* TZKTFaceController::GetFont(IZKTFaceClient& client) { return Setting<TFont>(client); }
TZKT3DCaption* TZKTFaceController::Get3DCaption(IZKTFaceClient& client) { return Setting<TZKT3DCaption>(client); }
TZKTFillObject* TZKTFaceController::GetFillObject(IZKTFaceClient& client) { return Setting<TZKTFillObject>(client); }
TZKTBitmapEffectObject* TZKTFaceController::GetBackFX(IZKTFaceClient& client) {
  return Setting<TZKTBitmapEffectObject>(client);
}
TZKTBevel* TZKTFaceController::GetBevel(IZKTFaceClient& client) { return Setting<TZKTBevel>(client); }

bool TZKTFaceController::GetTransparent(IZKTFaceClient& client) {
  auto* settings = Setting<TZKTCtlSettings>(client);
  return settings ? settings->Transparent() : client.GetOwnTransparent();
}

bool TZKTFaceController::GetCtlXP(IZKTFaceClient& client) {
  auto* settings = Setting<TZKTCtlSettings>(client);
  return settings ? settings->CtlXP() : client.GetOwnCtlXP();
}

TColor TZKTFaceController::GetColor(IZKTFaceClient& client) {
  auto* color = Setting<TZKTColorObject>(client);
  return color ? color->Color() : client.GetOwnColor();
}

void TZKTFaceController::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTFaceController*>(source)) {
    bundle_->Assign(other->bundle_.get());
    states_->Assign(other->states_.get());
    return;
  }
  TZKTCustomComponent::Assign(source);
}

void TZKTFaceController::Loaded() {
  TZKTCustomComponent::Loaded();
  // Names that are not in the bundle are dropped.
  for (int i = 0; i < states_->Count(); ++i) {
    TStringList& names = static_cast<TZKTCFCStateObject*>(states_->Items(i))->Settings();
    // Walks backwards so deleting a name does not shift the ones still to check.
    for (int n = names.Count() - 1; n >= 0; --n)
      if (bundle_->Find(names.Strings(n)) == nullptr) names.Delete(n);
  }
}

void TZKTFaceController::ReadSettings(TReader& reader) {
  // Reading replaces the whole bundle.
  bundle_->Clear();
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    // Each entry is a two-string list, class name then object name, followed by the object's
    // properties, the same layout WriteSettings produces.
    reader.ReadListBegin();
    const std::string className = reader.ReadString();
    const std::string name = reader.ReadString();
    reader.ReadListEnd();
    // Classes outside the allowed list are handled like unknown ones even when registered.
    const TClassInfo* info = TZKTCFCSettingObjects::IsAllowedClass(className) ? GetClass(className) : nullptr;
    std::unique_ptr<TPersistent> object(info && info->Create ? info->Create(nullptr) : nullptr);
    if (!object) {
      // An unknown class gives no object; its properties are passed over.
      reader.SkipValue();
      continue;
    }
    reader.ReadProperties(*object);
    // Add frees the object when the name is taken, so a duplicate entry is read and dropped.
    bundle_->Add(name, object.release());
  }
  reader.ReadListEnd();
}

void TZKTFaceController::WriteSettings(TWriter& writer) {
  writer.WriteListBegin();
  for (int i = 0; i < bundle_->Count(); ++i) {
    writer.WriteListBegin();
    writer.WriteString(bundle_->Object(i)->ClassName());
    writer.WriteString(bundle_->Name(i));
    writer.WriteListEnd();
    writer.WriteProperties(*bundle_->Object(i));
  }
  writer.WriteListEnd();
}

void TZKTFaceController::DefineProperties(TFiler& filer) {
  TZKTCustomComponent::DefineProperties(filer);
  // The Settings property is written only when the bundle holds something.
  filer.DefineProperty(
      "Settings", [this](TReader& reader) { ReadSettings(reader); }, [this](TWriter& writer) { WriteSettings(writer); },
      bundle_->Count() > 0);
}

QF_REGISTER_CLASS(TZKTColorObject, TZKTObject) {
  t.Color("Color", &TZKTColorObject::Color, &TZKTColorObject::SetColor).Default(clBtnFace);
}

QF_REGISTER_CLASS(TZKTCtlSettings, TZKTObject) {
  t.Bool("Transparent", &TZKTCtlSettings::Transparent, &TZKTCtlSettings::SetTransparent).Default(false);
  t.Bool("CtlXP", &TZKTCtlSettings::CtlXP, &TZKTCtlSettings::SetCtlXP).Default(true);
}

QF_REGISTER_CLASS(TZKTCFCStateObject, TCollectionItem) {
  t.Object("Settings", [](TZKTCFCStateObject& s) -> TPersistent* { return &s.Settings(); });
}

QF_REGISTER_CLASS(TZKTFaceController, TZKTCustomComponent) {
  t.Object("States", [](TZKTFaceController& c) -> TPersistent* { return &c.States(); });
}
