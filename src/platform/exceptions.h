#pragma once
// The one exception base class of Korvel: every error carries a user-readable message, and the
// application's default handler shows that message and carries on.
#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }

 private:
  std::string FMessage;
};

#define KORVEL_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {                 \
   public:                                   \
    using Base::Base;                        \
  }

// Stream failures.
KORVEL_DECLARE_EXCEPTION(EStreamError, Exception);
KORVEL_DECLARE_EXCEPTION(EReadError, EStreamError);
KORVEL_DECLARE_EXCEPTION(EWriteError, EStreamError);
KORVEL_DECLARE_EXCEPTION(EFOpenError, EStreamError);    // a file could not be opened
KORVEL_DECLARE_EXCEPTION(EFCreateError, EStreamError);  // a file could not be created
// An index outside the range of a fixed array.
KORVEL_DECLARE_EXCEPTION(ERangeError, Exception);
// A virtual operation that a class leaves to its descendants was called on it.
KORVEL_DECLARE_EXCEPTION(EAbstractError, Exception);

[[noreturn]] void AbstractError();
