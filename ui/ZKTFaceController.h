#pragma once
// A face controller gives windowed controls a look that depends on their
// state: a collection of states, each naming a kind of state (focused, hot,
// pressed, disabled...) and the settings objects that apply in it, out of a
// bundle of named settings objects the controller owns.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"
#include "ui/ZKTCustomComponent.h"
#include "ui/ZKTObject.h"

class IZKTFaceClient;
class TZKT3DCaption;
class TZKTFillObject;
class TZKTBitmapEffectObject;
class TZKTBevel;

// Seven conditions, in this order: Focused, MouseAbove, Down, Modified,
// ReadOnly, WrongData, Disabled; each 0 (either), 1 (true) or 2 (false).
using TZKTStateKind = std::array<std::uint8_t, 7>;

struct TZKTPredefinedKind {
  const char* Name;
  TZKTStateKind Kind;
};
// "Disabled", "Error", "Focused", "ReadOnly", "Hot", "Pressed", "Modified", "Normal", in this order.
const std::vector<TZKTPredefinedKind>& ZKTPredefinedStateKinds();
// The first predefined kind every value of which is 0 or equals the
// control's coded condition; "Normal" when none does.
TZKTStateKind ZKTMatchStateKind(const TZKTStateKind& conditions);
// A control's conditions coded as above (1 true, 2 false).
TZKTStateKind ZKTClientConditions(IZKTFaceClient& client);

class TZKTColorObject : public TZKTObject {
 public:
  qf::TColor Color() const { return color_; }
  void SetColor(qf::TColor v) { SetField(color_, v); }
  void Assign(const qf::TPersistent* source) override;

 private:
  qf::TColor color_ = qf::clBtnFace;
};

class TZKTCtlSettings : public TZKTObject {
 public:
  // Index 0 Transparent, 1 CtlXP.
  bool Value(int index) const { return values_[index & 1]; }
  void SetValue(int index, bool v) { SetField(values_[index & 1], v); }
  bool Transparent() const { return values_[0]; }
  void SetTransparent(bool v) { SetValue(0, v); }
  bool CtlXP() const { return values_[1]; }
  void SetCtlXP(bool v) { SetValue(1, v); }
  void Assign(const qf::TPersistent* source) override;
  std::string GetSummary() const override;

 private:
  std::array<bool, 2> values_{false, true};
};

// The controller's bundle of named settings objects (owned).
class TZKTCFCSettingObjects : public qf::TComponent {
 public:
  explicit TZKTCFCSettingObjects(qf::TComponent* owner) : TComponent(owner) {}
  ~TZKTCFCSettingObjects() override;
  // Takes `object` under `name`; an empty name becomes the class name and
  // the first free number. Objects of classes outside the bundle's are refused (false).
  bool Add(std::string name, qf::TPersistent* object);
  qf::TPersistent* Find(const std::string& name) const;
  int Count() const { return static_cast<int>(objects_.size()); }
  const std::string& Name(int index) const { return objects_.at(static_cast<std::size_t>(index)).first; }
  qf::TPersistent* Object(int index) const { return objects_.at(static_cast<std::size_t>(index)).second.get(); }
  void Clear() { objects_.clear(); }
  void Assign(const qf::TPersistent* source) override;
  static bool IsAllowedClass(const std::string& className);

 private:
  std::vector<std::pair<std::string, std::unique_ptr<qf::TPersistent>>> objects_;
};

class TZKTCFCStateObject : public qf::TCollectionItem {
 public:
  explicit TZKTCFCStateObject(qf::TCollection* collection);
  const TZKTStateKind& Kind() const { return kind_; }
  void SetKind(const TZKTStateKind& kind) { kind_ = kind; }
  // Names of the bundle's objects that apply in this state.
  qf::TStringList& Settings() { return settings_; }
  void Assign(const qf::TPersistent* source) override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  TZKTStateKind kind_{2, 2, 2, 2, 2, 2, 2};
  qf::TStringList settings_;
};

class TZKTFaceController : public TZKTCustomComponent {
 public:
  explicit TZKTFaceController(qf::TComponent* owner);
  ~TZKTFaceController() override;

  TZKTCFCSettingObjects& SettingObjects() { return *bundle_; }
  qf::TCollection& States() { return *states_; }
  TZKTCFCStateObject* AddState(const TZKTStateKind& kind);

  void Link(qf::TComponent* control);
  void Unlink(qf::TComponent* control);
  const std::vector<qf::TComponent*>& Controls() const { return controls_; }

  // The state object for the control's current state, or nil.
  TZKTCFCStateObject* StateFor(IZKTFaceClient& client);
  qf::TFont* GetFont(IZKTFaceClient& client);
  TZKT3DCaption* Get3DCaption(IZKTFaceClient& client);
  bool GetTransparent(IZKTFaceClient& client);
  bool GetCtlXP(IZKTFaceClient& client);
  qf::TColor GetColor(IZKTFaceClient& client);
  TZKTFillObject* GetFillObject(IZKTFaceClient& client);
  TZKTBitmapEffectObject* GetBackFX(IZKTFaceClient& client);
  TZKTBevel* GetBevel(IZKTFaceClient& client);

  void Assign(const qf::TPersistent* source) override;
  void Loaded() override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  // The bundle as the form stores it: per object its class and name, then its properties.
  void ReadSettings(qf::TReader& reader);
  void WriteSettings(qf::TWriter& writer);
  // The first object of class T among the state's settings.
  template <class T>
  T* Setting(IZKTFaceClient& client);

  std::unique_ptr<TZKTCFCSettingObjects> bundle_;
  std::unique_ptr<qf::TCollection> states_;
  std::vector<qf::TComponent*> controls_;
};
