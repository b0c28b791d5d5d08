#include "engine/error_hook.h"

#include <cstdio>
#include <exception>

#include "engine/stack_trace.h"

namespace engine {

namespace {

void defaultHook(const std::string& message, const std::string& trace) {
  std::fprintf(stderr, "ERROR|%s\n%s\n", message.c_str(), trace.c_str());
}

ErrorHook& hook() {
  static ErrorHook h = defaultHook;
  return h;
}

}  // namespace

void setErrorHook(ErrorHook h) {
  hook() = h ? std::move(h) : ErrorHook(defaultHook);
}
void resetErrorHook() {
  hook() = defaultHook;
}

void reportError(const std::string& message, const std::string& trace) {
  // The hook itself must not take the loop down.
  try {
    hook()(message, trace);
  } catch (...) {
    defaultHook(message, trace);
  }
}

Error::Error(const std::string& message) : std::runtime_error(message), _trace(stackTrace(1)) {}

void reportCurrentException() noexcept {
  try {
    std::string message, trace;
    try {
      throw;
    } catch (const Error& e) {
      message = e.what();
      trace = e.trace();
    } catch (const std::exception& e) {
      message = e.what();
      // Matched by the object, not "the last throw": an exception thrown and caught by a
      // destructor during the unwinding would otherwise lend its trace.
      trace = throwTraceOf(dynamic_cast<const void*>(&e));
    } catch (...) {
      message = "unknown exception";
      trace = lastThrowTrace();
    }
    if (trace.empty()) trace = stackTrace(1);
    reportError(message, trace);
  } catch (...) {
    std::fputs("ERROR|failure while reporting an error\n", stderr);
  }
}

bool guarded(const std::function<void()>& fn) noexcept {
  try {
    if (fn) fn();
    return true;
  } catch (...) {
    reportCurrentException();
    return false;
  }
}

}  // namespace engine
