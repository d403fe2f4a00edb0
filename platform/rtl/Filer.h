#pragma once
// Delphi's filer classes over the text form of form resources. TReader
// applies a parsed resource to components; TWriter turns components back
// into that form. Classes take part through their property tables
// (PropertyTable.h) and, for data that is not a published property, through
// DefineProperties(TFiler&).
//
// Inside a DefineProperty reader, the value is read with ReadInteger,
// ReadString, ReadIdent, ReadBoolean, ReadFloat, ReadBinary, or as a list:
//   r.ReadListBegin(); while (!r.EndOfList()) v.push_back(r.ReadInteger()); r.ReadListEnd();
// The writer counterparts mirror them. A reader must take the whole value.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/Streams.h"

namespace qf {

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

class TFiler : public TObject {
 public:
  // A property the instance reads and writes itself. Without writeData (or
  // with hasData false) nothing is written; a null readData skips the value.
  virtual void DefineProperty(const std::string& name, const TReaderProc& readData, const TWriterProc& writeData,
                              bool hasData) = 0;
  // The same for binary data, handed over as a stream holding exactly the
  // property's bytes: a reader that reads past them gets EReadError.
  virtual void DefineBinaryProperty(const std::string& name, const TStreamProc& readData, const TStreamProc& writeData,
                                    bool hasData) = 0;
  // The component whose resource is being read or written (the form).
  TComponent* Root() const { return root_; }

 protected:
  TComponent* root_ = nullptr;
};

// Applies a parsed resource. Use the functions of FormResource.h to read one.
class TReader : public TFiler {
 public:
  TReader(std::string resourceName, TComponent* root);
  ~TReader() override;
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  // Reads `object` into the root: creates the components it lists (owned by
  // the root), fixes up references, fills the root's fields and calls Loaded
  // on every component, in the order they were read (the root first). On an
  // error every component made here is freed again and the error raised.
  void ReadRootComponent(const TFormObject& object);

  void DefineProperty(const std::string& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData, const TStreamProc& writeData,
                            bool hasData) override;

  // The object whose property is being read, and the component it belongs to.
  TPersistent* Instance() const { return instance_; }
  TComponent* Component() const { return component_; }
  const std::string& ResourceName() const { return resourceName_; }

  // The value of the property being read.
  TFormValueKind NextValue() const;
  bool EndOfList() const;
  void ReadListBegin();
  void ReadListEnd();
  std::int64_t ReadInt64();
  // A 32-bit integer; a larger value is an error.
  int ReadInteger();
  bool ReadBoolean();
  double ReadFloat();
  std::string ReadString();
  std::string ReadIdent();
  std::string ReadBinary();
  // Properties written by TWriter::WriteProperties, applied to `instance`.
  void ReadProperties(TPersistent& instance);
  // Takes the next value without looking at it.
  void SkipValue();
  // A component named by the next value (an identifier, "nil" for none),
  // handed to `assign` once every component of the resource exists.
  void ReadComponentReference(std::function<void(TComponent*)> assign);

  // EReadError "<resource>, line <n>: Error reading <component>.<property>: <message>".
  [[noreturn]] void Error(const std::string& message) const;

 private:
  struct TFrame {
    const TFormValue* single = nullptr;  // the property's own value
    const std::vector<TFormValue>* items = nullptr;
    std::size_t index = 0;
  };
  struct TFixup {
    std::function<void(TComponent*)> assign;
    TComponent* lookupOwner;
    std::string name;
    int line;
    std::string where;
  };
  struct TSavedValue;

  void ReadComponent(const TFormObject& object, TComponent* owner, TComponent* parent);
  TComponent* FindInherited(const TFormObject& object, TComponent* owner);
  TComponent* CreateChild(const TFormObject& object, TComponent* owner);
  void ReadObjectBody(const TFormObject& object, TComponent* component, TComponent* owner);
  void ReadProperty(TPersistent& instance, const TFormProperty& property);
  void SetPropValue(TPersistent& instance, const TPropInfo& prop, const TFormValue& value);
  void SetOrdValue(TPersistent& instance, const TPropInfo& prop, const TFormValue& value);
  void ReadCollection(TPersistent& object, const TFormValue& value);
  void BindEvent(TPersistent& instance, const TPropInfo& prop, const TFormValue& value);
  void ApplyProperties(TPersistent& instance, const std::vector<TFormProperty>& properties);
  const TFormValue& Take();
  void ResolveFixups();
  TComponent* FindReference(TComponent* lookupOwner, const std::string& name) const;
  void AssignFields();
  void Cleanup();

  std::string resourceName_;
  std::vector<TComponent*> loaded_;
  std::vector<TComponent*> created_;
  std::vector<TFixup> fixups_;
  std::vector<TFrame> frames_;
  TPersistent* instance_ = nullptr;
  TComponent* component_ = nullptr;
  TComponent* owner_ = nullptr;
  std::string propName_;    // the path being read, for messages
  std::string pathPrefix_;  // what the properties being read belong to, as Items[2].
  std::string matchName_;   // the defined property sought, empty once found
  int line_ = 0;
};

// Turns components and persistent objects back into the text form.
class TWriter : public TFiler {
 public:
  // `root` decides how references are named and which children are written.
  explicit TWriter(TComponent* root);

  // The component with its stored properties and, through GetChildren, its children.
  TFormObject WriteComponent(TComponent& component);
  // The stored properties of any registered persistent object.
  std::vector<TFormProperty> WriteObjectProperties(TPersistent& instance);

  void DefineProperty(const std::string& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData, const TStreamProc& writeData,
                            bool hasData) override;

  void WriteListBegin();
  void WriteListEnd();
  void WriteInteger(std::int64_t value);
  void WriteBoolean(bool value);
  void WriteFloat(double value);
  void WriteString(const std::string& value);
  void WriteIdent(const std::string& value);
  void WriteBinary(const std::string& bytes);
  // Every stored property of `instance`, as one value (read by ReadProperties).
  void WriteProperties(TPersistent& instance);
  // The component's name as a reference from the root ("nil" for none).
  void WriteComponentReference(TComponent* component);
  // How `component` is named from the root; empty when it cannot be named.
  std::string ReferenceName(TComponent* component) const;

 private:
  void WriteProperty(TPersistent& instance, const TPropInfo& prop, const std::string& prefix);
  void WriteObjectInto(TPersistent& instance, const std::string& prefix);
  void Put(TFormValue value);
  void AddProperty(const std::string& name, TFormValue value);

  std::vector<TFormProperty>* target_ = nullptr;
  std::string prefix_;
  TPersistent* instance_ = nullptr;
  // Values of a defined property being written; lists nest.
  std::vector<std::vector<TFormValue>> frames_;
  int depth_ = 0;
};

}  // namespace qf
