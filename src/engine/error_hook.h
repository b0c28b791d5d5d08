// Stable interface: the one replaceable error hook and the guard every loop callback runs in.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// Receives every exception that escapes a callback the loop runs, with its message and a
// stack trace. The default prints "ERROR|" lines to stderr.
using ErrorHook = std::function<void(const std::string& message, const std::string& trace)>;
void setErrorHook(ErrorHook hook);
// Restores the default hook.
void resetErrorHook();
void reportError(const std::string& message, const std::string& trace);

// An error that records the stack where it was made (guarded() reports that stack).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message);
  const std::string& trace() const { return _trace; }

 private:
  std::string _trace;
};

// Sends the exception being handled to the error hook (call only inside a catch block).
void reportCurrentException() noexcept;

// Runs `fn`; an exception ends it and goes to the error hook. True if it returned normally.
bool guarded(const std::function<void()>& fn) noexcept;

// The same without wrapping in std::function, for hot paths.
template <class F>
bool guardedCall(F&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    reportCurrentException();
    return false;
  }
}

}  // namespace engine
