#pragma once
// Reading and writing whole form resources: from text, from files and from
// the data built into the program (resources/ by resource name).
//
// A form reads its own resource in its constructor, after creating its
// owned objects: InitInheritedComponent(this) finds the resource named after
// its registered class ("TfmMain") and applies it. Components of the
// resource are owned by the form; references to components of another form
// are written "fmMain.ImageList1" and need that form loaded first: a
// reference that names no loaded component is an error, not left pending.
#include <string>
#include <string_view>

#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"

namespace qf {

QF_DECLARE_EXCEPTION(EResNotFound, Exception);

// Reads the resource `text` into `root`, whose registered class the resource
// must name. `resourceName` names it in messages. On an error the
// components made for it are freed again and the error (EParserError,
// EReadError, EClassNotFound) raised.
void ReadComponentFromText(TComponent* root, std::string_view text, const std::string& resourceName);
// The same for a file (EFOpenError when it cannot be opened).
void ReadComponentResFile(const std::string& fileName, TComponent* root);
// The same for a resource built into the program (EResNotFound "Resource %s not found").
void ReadComponentRes(const std::string& resourceName, TComponent* root);
// Reads the built-in resource named after the root's registered class;
// false when the program holds none.
bool InitInheritedComponent(TComponent* root);

// Creates the root the resource names (its class registered) with `owner`
// and reads it; on an error nothing of it is left.
TComponent* CreateComponentFromText(std::string_view text, const std::string& resourceName, TComponent* owner);

// The canonical text of `root` with its children.
std::string WriteComponentToText(TComponent& root);
void WriteComponentResFile(const std::string& fileName, TComponent& root);

}  // namespace qf
