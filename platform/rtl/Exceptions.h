#pragma once
// The runtime's exception family. Every error the system raises is a
// qf::Exception: its Message is the text the user sees.
#include <exception>
#include <string>

namespace qf {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message, int helpContext = 0)
      : message_(std::move(message)), HelpContext(helpContext) {}

  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }
  // The most-derived class name ("EConvertError").
  std::string ClassName() const;

 private:
  std::string message_;

 public:
  int HelpContext;
};

// Declares an exception class that adds nothing but its place in the family.
#define QF_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

QF_DECLARE_EXCEPTION(EAbort, Exception);
QF_DECLARE_EXCEPTION(EConvertError, Exception);
QF_DECLARE_EXCEPTION(EInvalidCast, Exception);
QF_DECLARE_EXCEPTION(EInvalidOperation, Exception);
QF_DECLARE_EXCEPTION(EInvalidPointer, Exception);
QF_DECLARE_EXCEPTION(EOutOfMemory, Exception);
QF_DECLARE_EXCEPTION(EInOutError, Exception);
QF_DECLARE_EXCEPTION(EOSError, Exception);
QF_DECLARE_EXCEPTION(EIntError, Exception);
QF_DECLARE_EXCEPTION(EDivByZero, EIntError);
QF_DECLARE_EXCEPTION(ERangeError, EIntError);
QF_DECLARE_EXCEPTION(EIntOverflow, EIntError);
QF_DECLARE_EXCEPTION(EMathError, Exception);
QF_DECLARE_EXCEPTION(EZeroDivide, EMathError);
QF_DECLARE_EXCEPTION(EOverflow, EMathError);
QF_DECLARE_EXCEPTION(EListError, Exception);
QF_DECLARE_EXCEPTION(EStringListError, Exception);
QF_DECLARE_EXCEPTION(EComponentError, Exception);
QF_DECLARE_EXCEPTION(EStreamError, Exception);
QF_DECLARE_EXCEPTION(EReadError, EStreamError);
QF_DECLARE_EXCEPTION(EWriteError, EStreamError);
QF_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
QF_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
QF_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
// The system has no more of something (windows, timers) to give.
QF_DECLARE_EXCEPTION(EOutOfResources, EOutOfMemory);

// Raises the runtime's general list-index error "List index out of bounds (%d)".
[[noreturn]] void RaiseListIndexError(long long index);

}  // namespace qf
