#pragma once
// Delphi's TObject: the root of the class tree, so that events can pass any
// object as their Sender and messages can name an object's class.
#include <functional>
#include <string>

namespace qf {

class TObject {
 public:
  virtual ~TObject() = default;
  // The most-derived class name ("TMemoryStream").
  std::string ClassName() const;
};

// The event type of the runtime: a handler that is told who fired it.
using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace qf
