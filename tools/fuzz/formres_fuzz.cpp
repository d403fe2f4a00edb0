// The form-resource parser, reader and writer on hostile text. Whatever
// reads without error is written back, read again and written again: the
// two texts must be the same, or reading and writing disagree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/StringList.h"

namespace {

// Each value is registered below with one name, listed in the same order as the values are
// declared here.
enum TFuzzAlign { faNone, faTop, faClient };
enum TFuzzOption { foOne, foTwo, foThree };
using TFuzzOptions = qf::TSet<TFuzzOption, 8>;

// The initial values here are the same as the Default values registered for these properties
// below, so keep the two in step.
class TFuzzFont : public qf::TPersistent {
 public:
  std::string Name = "Arial";
  int Size = 8;
  std::int32_t Color = 0;
};

// Items are created by the collection's ItemFactory<TFuzzItem>. Weight is a double and Share a
// float, and both are registered as Float, so text for both widths goes through the same reader
// and writer.
class TFuzzItem : public qf::TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  std::string Caption;
  double Weight = 0;
  float Share = 0;
};

class TFuzzWidget : public qf::TComponent {
 public:
  explicit TFuzzWidget(qf::TComponent* owner)
      : TComponent(owner), Items(qf::TCollection::ItemFactory<TFuzzItem>(), this) {}
  // Clearing each kid's parent pointer stops a kid destroyed later from erasing itself from this
  // widget's Kids. Erasing this widget from its parent's Kids stops GetChildren there from handing
  // out a dangling pointer.
  ~TFuzzWidget() override {
    for (TFuzzWidget* kid : Kids) kid->parent_ = nullptr;
    if (parent_ != nullptr) std::erase(parent_->Kids, this);
  }
  // Kids are reported before whatever the base class reports as children.
  void GetChildren(const std::function<void(qf::TComponent*)>& proc, qf::TComponent* root) override {
    for (TFuzzWidget* kid : Kids) proc(kid);
    TComponent::GetChildren(proc, root);
  }
  bool HasParent() const override { return parent_ != nullptr; }
  // A parent that is not a TFuzzWidget gives a null parent_, so the widget then has no parent and
  // sits in no Kids list.
  void SetParentComponent(qf::TComponent* parent) override {
    parent_ = dynamic_cast<TFuzzWidget*>(parent);
    if (parent_ != nullptr) parent_->Kids.push_back(this);
  }
  void DefineProperties(qf::TFiler& filer) override {
    // The last argument means Kinds is written only when it is non-empty. The reader clears first,
    // so a read replaces the list instead of appending to it.
    filer.DefineProperty(
        "Kinds",
        [this](qf::TReader& r) {
          Kinds.clear();
          r.ReadListBegin();
          while (!r.EndOfList()) Kinds.push_back(r.ReadInteger());
          r.ReadListEnd();
        },
        [this](qf::TWriter& w) {
          w.WriteListBegin();
          for (int k : Kinds) w.WriteInteger(k);
          w.WriteListEnd();
        },
        !Kinds.empty());
    filer.DefineProperty(
        "Old", [this](qf::TReader& r) { Caption = r.ReadString(); }, nullptr, false);
    // The binary form is a 4-byte length in native byte order, then the bytes.
    filer.DefineBinaryProperty(
        "Data",
        [this](qf::TStream& s) {
          std::uint32_t n = 0;
          s.ReadBuffer(&n, 4);
          // The length is checked against what is left of the stream before anything is allocated.
          // For example, with Size 10 and Position 4 after the length, n = 7 exceeds 6 and raises
          // EReadError.
          if (n > s.Size() - s.Position()) throw qf::EReadError("too long");
          Data.assign(n, '\0');
          if (n > 0) s.ReadBuffer(Data.data(), n);
        },
        [this](qf::TStream& s) {
          auto n = static_cast<std::uint32_t>(Data.size());
          s.WriteBuffer(&n, 4);
          s.WriteBuffer(Data.data(), n);
        },
        !Data.empty());
  }
  // This empty handler is registered as a method so that OnClick can refer to it by name.
  void Click(qf::TObject*) {}

  int Width = 0;
  bool Visible = true;
  TFuzzAlign Align = faNone;
  TFuzzOptions Options{foOne};
  std::int32_t Color = 0;
  std::string Caption;
  double Ratio = 0;
  qf::TStringList Lines;
  TFuzzFont Font;
  qf::TCollection Items;
  TFuzzWidget* Buddy = nullptr;
  qf::TNotifyEvent OnClick;
  std::vector<int> Kinds;
  std::string Data;
  // Kids is filled by SetParentComponent and emptied by the widgets' destructors.
  std::vector<TFuzzWidget*> Kids;

 private:
  TFuzzWidget* parent_ = nullptr;
};

QF_REGISTER_ENUM(TFuzzAlign, "faNone", "faTop", "faClient");
QF_REGISTER_ENUM(TFuzzOption, "foOne", "foTwo", "foThree");

QF_REGISTER_CLASS(TFuzzFont, qf::TPersistent) {
  t.String("Name", &TFuzzFont::Name).Default("Arial");
  t.Int("Size", &TFuzzFont::Size).Default(8);
  t.Color("Color", &TFuzzFont::Color).Default(0);
}

QF_REGISTER_CLASS(TFuzzItem, qf::TCollectionItem) {
  t.String("Caption", &TFuzzItem::Caption);
  t.Float("Weight", &TFuzzItem::Weight);
  t.Float("Share", &TFuzzItem::Share);
}

// Color, Caption and Ratio have no Default, unlike the first four properties.
QF_REGISTER_CLASS(TFuzzWidget, qf::TComponent) {
  t.Int("Width", &TFuzzWidget::Width).Default(0);
  t.Bool("Visible", &TFuzzWidget::Visible).Default(true);
  t.Enum("Align", &TFuzzWidget::Align).Default(faNone);
  t.Set("Options", &TFuzzWidget::Options).Default(TFuzzOptions{foOne});
  t.Color("Color", &TFuzzWidget::Color);
  t.String("Caption", &TFuzzWidget::Caption);
  t.Float("Ratio", &TFuzzWidget::Ratio);
  t.Object("Lines", &TFuzzWidget::Lines);
  t.Object("Font", &TFuzzWidget::Font);
  t.Object("Items", &TFuzzWidget::Items);
  t.Reference("Buddy", &TFuzzWidget::Buddy);
  t.Event("OnClick", &TFuzzWidget::OnClick);
  t.Method("Click", &TFuzzWidget::Click);
}

// The root is owned by unique_ptr and destroyed after its text has been written.
std::string ReadAndWrite(std::string_view text) {
  std::unique_ptr<qf::TComponent> root(qf::CreateComponentFromText(text, "fuzz", nullptr));
  return qf::WriteComponentToText(*root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string first;
  try {
    first = ReadAndWrite(text);
  } catch (const qf::Exception&) {
    return 0;
  }
  // The second read is not inside the try, so an exception raised while reading written text
  // escapes the fuzzer as a finding, just as a mismatch does.
  if (ReadAndWrite(first) != first) std::abort();
  return 0;
}
