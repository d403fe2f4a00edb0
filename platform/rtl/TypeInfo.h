#pragma once
// Class names at run time, as Delphi's TObject.ClassName gives them: the
// messages of several exceptions name the classes involved.
#include <string>
#include <typeinfo>

namespace qf {

// The unqualified class name of a type ("TMemoryStream", "TkqPDFDocument").
std::string ClassNameOf(const std::type_info& type);

template <class T>
std::string ClassNameOf(const T& object) {
  return ClassNameOf(typeid(object));
}

}  // namespace qf
