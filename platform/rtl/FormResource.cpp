/*
 * Connects form text to components. Reading parses text into a TFormObject tree and hands it to a
 * TReader for an existing root or one created from the class the text names. Writing runs a
 * TWriter over the root and prints its tree. Files and built-in resources are first taken whole as
 * text.
 */
#include "platform/rtl/FormResource.h"

#include <memory>

#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"

namespace qf {

void ReadComponentFromText(TComponent* root, std::string_view text, const std::string& resourceName) {
  TFormObject object = ParseFormText(text, resourceName);
  TReader reader(resourceName, root);
  reader.ReadRootComponent(object);
}

void ReadComponentResFile(const std::string& fileName, TComponent* root) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  std::int64_t size = file.Size();
  // The size is refused before the buffer is allocated, so an oversized file is never read.
  // ParseFormText checks the limit again for every source.
  if (size > static_cast<std::int64_t>(kMaxFormResourceBytes)) {
    throw EParserError(FormErrorText(
        fileName, 1, Format("Resource larger than %d bytes", {static_cast<long long>(kMaxFormResourceBytes)})));
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  if (size > 0) file.ReadBuffer(text.data(), size);
  ReadComponentFromText(root, text, fileName);
}

void ReadComponentRes(const std::string& resourceName, TComponent* root) {
  std::optional<std::string_view> data = FindRCDataResource(resourceName);
  if (!data) throw EResNotFound(Format("Resource %s not found", {resourceName}));
  ReadComponentFromText(root, *data, resourceName);
}

bool InitInheritedComponent(TComponent* root) {
  const TClassInfo* info = ClassInfoOf(*root);
  // Returns false when the class is not registered or the program holds no resource of that name.
  if (info == nullptr || !FindRCDataResource(info->Name)) return false;
  ReadComponentRes(info->Name, root);
  return true;
}

TComponent* CreateComponentFromText(std::string_view text, const std::string& resourceName, TComponent* owner) {
  TFormObject object = ParseFormText(text, resourceName);
  const TClassInfo* info = FindClassInfo(object.ClassName);
  if (info == nullptr || !info->IsComponent || !info->Create) {
    throw EClassNotFound(FormErrorText(resourceName, object.Line, Format("Class %s not found", {object.ClassName})));
  }
  // The unique_ptr frees the new root if reading throws. Ownership passes to the caller only after
  // ReadRootComponent returns.
  std::unique_ptr<TComponent> root(static_cast<TComponent*>(info->Create(owner)));
  TReader reader(resourceName, root.get());
  reader.ReadRootComponent(object);
  return root.release();
}

std::string WriteComponentToText(TComponent& root) {
  TWriter writer(&root);
  return PrintFormText(writer.WriteComponent(root));
}

void WriteComponentResFile(const std::string& fileName, TComponent& root) {
  // The whole text is built before the file is opened with fmCreate, so a write error leaves any
  // existing file untouched.
  std::string text = WriteComponentToText(root);
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

}  // namespace qf
