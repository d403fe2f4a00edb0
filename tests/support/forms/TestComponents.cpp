/*
 * Implements the reader and writer test components: a process-wide log they append to, a parent
 * and child link between containers kept apart from ownership, defined properties that stream an
 * integer list, a length-prefixed binary picture, class-named settings objects and a component
 * reference, and the registrations that publish every property with its default.
 */
#include "tests/support/forms/TestComponents.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"

namespace qf::testforms {

// A function-local static, so every component in the process shares one log and it exists on first
// use; nothing here clears it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Unlinks both ways: children lose their parent pointer, so their own destructors do not reach
// into this freed object, and this container removes itself from its parent's Kids.
TTestContainer::~TTestContainer() {
  for (TTestContainer* kid : Kids) kid->parent_ = nullptr;
  if (parent_ != nullptr) {
    auto& siblings = parent_->Kids;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Reports the parented children first, in the order SetParentComponent appended them, then
// whatever the base class reports.
void TTestContainer::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TTestContainer* kid : Kids) proc(kid);
  TComponent::GetChildren(proc, root);
}

// A parent that is not a TTestContainer leaves parent_ null, so HasParent returns false.
void TTestContainer::SetParentComponent(TComponent* parent) {
  parent_ = dynamic_cast<TTestContainer*>(parent);
  if (parent_ != nullptr) parent_->Kids.push_back(this);
}

void TTestContainer::Loaded() {
  TComponent::Loaded();
  Log().push_back("Loaded " + Name());
}

TTestWidget::TTestWidget(TComponent* owner)
    : TTestContainer(owner), Items(TCollection::ItemFactory<TTestItem>(), this) {}

void TTestWidget::SetWidth(int width) {
  width_ = width;
  bool loading = ComponentState().Contains(csLoading) && ComponentState().Contains(csReading);
  Log().push_back(Name() + ".Width " + (loading ? "loading" : "not loading"));
}

// The last argument of each definition says whether there is data to write and is evaluated now,
// from the current Kinds and Picture.
void TTestWidget::DefineProperties(TFiler& filer) {
  TTestContainer::DefineProperties(filer);
  // An old name of Caption, still read.
  filer.DefineProperty(
      "OldCaption", [this](TReader& r) { Caption = r.ReadString(); }, nullptr, false);
  filer.DefineProperty(
      "Kinds",
      [this](TReader& r) {
        Kinds.clear();
        r.ReadListBegin();
        while (!r.EndOfList()) Kinds.push_back(r.ReadInteger());
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int kind : Kinds) w.WriteInteger(kind);
        w.WriteListEnd();
      },
      !Kinds.empty());
  filer.DefineBinaryProperty(
      "Picture",
      [this](TStream& s) {
        std::uint32_t length = 0;
        s.ReadBuffer(&length, 4);
        // With 10 bytes in the stream and the position at 4 after the length, 6 bytes remain, so a
        // length of 7 throws EReadError before anything is allocated.
        if (length > s.Size() - s.Position()) throw EReadError("Picture longer than its data");
        Picture.assign(length, '\0');
        if (length > 0) s.ReadBuffer(Picture.data(), length);
      },
      [this](TStream& s) {
        // Same layout the reader expects: four raw length bytes in the machine's byte order, then
        // the bytes themselves.
        auto length = static_cast<std::uint32_t>(Picture.size());
        s.WriteBuffer(&length, 4);
        s.WriteBuffer(Picture.data(), length);
      },
      !Picture.empty());
}

void TTestForm::FormShow(TObject*) { Log().push_back("FormShow " + Name()); }

void TTestForm::ButtonClick(TObject* sender) {
  Log().push_back("ButtonClick " + static_cast<TComponent*>(sender)->Name());
}

void TTestForm::Rename(TObject*, std::string& name) { name = "renamed by " + Name(); }

// Creates and parents Header before any resource is read into the form, so the resource's entries
// for Header meet a component that already exists.
TTestForm3::TTestForm3(TComponent* owner) : TTestForm(owner) {
  auto* header = new TTestWidget(this);
  header->SetName("Header");
  header->SetParentComponent(this);
}

// The class is registered and can be found by name, yet every attempt to create it throws
// EComponentError.
TTestRefusing::TTestRefusing(TComponent* owner) : TComponent(owner) { throw EComponentError("Not here"); }

void TTestController::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  filer.DefineProperty(
      "Settings",
      [this](TReader& r) {
        Settings.clear();
        r.ReadListBegin();
        while (!r.EndOfList()) {
          r.ReadListBegin();
          std::string className = r.ReadString();
          std::string name = r.ReadString();
          r.ReadListEnd();
          const TClassInfo* info = FindClassInfo(className);
          // An entry whose class is unknown or not a TTestFont has its property block skipped and
          // adds nothing, so the list read back can be shorter than the list written.
          if (info == nullptr || !info->InheritsFrom(*ClassInfoOf(TTestFont()))) {
            r.SkipValue();  // an unknown class yields no object
            continue;
          }
          auto font = std::unique_ptr<TTestFont>(static_cast<TTestFont*>(info->Create(nullptr)));
          r.ReadProperties(*font);
          Settings.emplace_back(name, std::move(font));
        }
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        // Each entry is a two-string list of class name and setting name, followed by the font's
        // properties, the order the reader consumes them in.
        for (auto& [name, font] : Settings) {
          w.WriteListBegin();
          w.WriteString(ClassInfoOf(*font)->Name);
          w.WriteString(name);
          w.WriteListEnd();
          w.WriteProperties(*font);
        }
        w.WriteListEnd();
      },
      !Settings.empty());
  filer.DefineProperty(
      "Target", [this](TReader& r) { r.ReadComponentReference([this](TComponent* c) { Target = c; }); },
      [this](TWriter& w) { w.WriteComponentReference(Target); }, Target != nullptr);
}

QF_REGISTER_ENUM(TTestAlign, "alNone", "alTop", "alBottom", "alClient");
QF_REGISTER_ENUM(TTestOption, "toFirst", "toSecond", "toThird");
QF_REGISTER_ENUM(TTestFontStyle, "tfsBold", "tfsItalic", "tfsUnderline");

QF_REGISTER_CLASS(TTestFont, TPersistent) {
  t.String("Name", &TTestFont::Name).Default("Arial");
  t.Int("Size", &TTestFont::Size).Default(8);
  t.Color("Color", &TTestFont::Color).Default(0);
  t.Set("Style", &TTestFont::Style).Default(TTestFontStyles{});
}

QF_REGISTER_CLASS(TTestItem, TCollectionItem) {
  t.String("Caption", &TTestItem::Caption);
  t.Int("Value", &TTestItem::Value).Default(0);
  t.Float("Weight", &TTestItem::Weight);
  t.Float("Share", &TTestItem::Share);
}

QF_REGISTER_CLASS(TTestContainer, TComponent) {}

QF_REGISTER_CLASS(TTestWidget, TTestContainer) {
  // Width is the only int here with a setter, so reading a Width value adds a log entry.
  t.Int("Width", &TTestWidget::Width, &TTestWidget::SetWidth).Default(0);
  t.Int("Height", &TTestWidget::Height);
  t.Bool("Visible", &TTestWidget::Visible).Default(true);
  t.Enum("Align", &TTestWidget::Align).Default(alNone);
  t.Set("Options", &TTestWidget::Options).Default(TTestOptions{toFirst});
  t.Color("Color", &TTestWidget::Color).Default(static_cast<std::int32_t>(0xFF00000F));
  t.String("Caption", &TTestWidget::Caption);
  t.Float("Ratio", &TTestWidget::Ratio);
  t.Object("Lines", &TTestWidget::Lines);
  t.Object("Font", &TTestWidget::Font);
  t.Object("Items", &TTestWidget::Items);
  t.Reference("Buddy", &TTestWidget::Buddy);
  t.Event("OnClick", &TTestWidget::OnClick);
}

QF_REGISTER_CLASS(TTestForm, TTestContainer) {
  t.Event("OnShow", &TTestForm::OnShow);
  t.Event("OnRename", &TTestForm::OnRename);
  t.Method("FormShow", &TTestForm::FormShow);
  t.Method("ButtonClick", &TTestForm::ButtonClick);
  t.Method("Rename", &TTestForm::Rename);
  t.Field("Button1", &TTestForm::Button1);
  t.Field("Panel1", &TTestForm::Panel1);
}

QF_REGISTER_CLASS(TTestForm2, TTestForm) {}
QF_REGISTER_CLASS(TTestForm3, TTestForm) {}
QF_REGISTER_CLASS(TTestController, TComponent) {}
QF_REGISTER_CLASS(TTestRefusing, TComponent) {}
QF_REGISTER_CLASS(TTestLooping, TComponent) { t.Object("Self", &TTestLooping::Self); }

}  // namespace qf::testforms
