#pragma once
// Components with one property of every kind the form resources stream, for
// the reader and writer tests.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/StringList.h"

namespace qf::testforms {

enum TTestAlign { alNone, alTop, alBottom, alClient };
enum TTestOption { toFirst, toSecond, toThird };
using TTestOptions = TSet<TTestOption, 8>;
enum TTestFontStyle { tfsBold, tfsItalic, tfsUnderline };
using TTestFontStyles = TSet<TTestFontStyle, 8>;

// What the components saw, in order: "Loaded Button1", "Width loading" ...
std::vector<std::string>& Log();

class TTestFont : public TPersistent {
 public:
  std::string Name = "Arial";
  int Size = 8;
  std::int32_t Color = 0;
  TTestFontStyles Style;
};

class TTestItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  std::string Caption;
  int Value = 0;
  double Weight = 0;
  float Share = 0;
};

// A component that holds other components as a control holds its children.
class TTestContainer : public TComponent {
 public:
  using TComponent::TComponent;
  ~TTestContainer() override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  bool HasParent() const override { return parent_ != nullptr; }
  TComponent* GetParentComponent() const override { return parent_; }
  void SetParentComponent(TComponent* parent) override;
  void Loaded() override;

  std::vector<TTestContainer*> Kids;

 private:
  TTestContainer* parent_ = nullptr;
};

class TTestWidget : public TTestContainer {
 public:
  explicit TTestWidget(TComponent* owner);
  void DefineProperties(TFiler& filer) override;

  int Width() const { return width_; }
  void SetWidth(int width);
  int Height = 0;
  bool Visible = true;
  TTestAlign Align = alNone;
  TTestOptions Options{toFirst};
  std::int32_t Color = static_cast<std::int32_t>(0xFF00000F);  // clBtnFace
  std::string Caption;
  double Ratio = 0;
  TStringList Lines;
  TTestFont Font;
  TCollection Items;
  TTestWidget* Buddy = nullptr;
  TNotifyEvent OnClick;
  // Defined properties: a list of integers and a binary picture (a 32-bit
  // length, then that many bytes).
  std::vector<int> Kinds;
  std::string Picture;

 private:
  int width_ = 0;
};

class TTestForm : public TTestContainer {
 public:
  using TTestContainer::TTestContainer;
  void FormShow(TObject* sender);
  void ButtonClick(TObject* sender);
  void Rename(TObject* sender, std::string& name);

  std::function<void(TObject*, std::string&)> OnRename;
  TNotifyEvent OnShow;
  TTestWidget* Button1 = nullptr;
  TTestWidget* Panel1 = nullptr;
};

// A form class of its own, for references across forms.
class TTestForm2 : public TTestForm {
 public:
  using TTestForm::TTestForm;
};

// A form whose constructor makes a component its resource adjusts.
class TTestForm3 : public TTestForm {
 public:
  explicit TTestForm3(TComponent* owner);
};

// A component whose nested object is itself, as a careless getter may give.
class TTestLooping : public TComponent {
 public:
  using TComponent::TComponent;
  TTestLooping* Self() { return this; }
};

// A component that refuses to be made.
class TTestRefusing : public TComponent {
 public:
  explicit TTestRefusing(TComponent* owner);
};

// Keeps a bundle of named settings objects and a reference in defined
// properties, the way a controller of control faces stores them.
class TTestController : public TComponent {
 public:
  using TComponent::TComponent;
  void DefineProperties(TFiler& filer) override;

  std::vector<std::pair<std::string, std::unique_ptr<TTestFont>>> Settings;
  TComponent* Target = nullptr;
};

}  // namespace qf::testforms
