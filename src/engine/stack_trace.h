#pragma once

#include <string>

namespace engine {

// The calling thread's stack as readable text, one frame per line, innermost first.
// `skip` drops that many frames above the caller.
std::string stackTrace(int skip = 0);

// The stack where the calling thread last threw an exception (a `throw` expression), as
// readable text; empty if it has thrown none. The error hook reports this for the exception
// being handled, so the trace shows where the fault happened rather than where it was caught.
std::string lastThrowTrace();

// The stack where the exception object at `object` (its most-derived address, e.g.
// dynamic_cast<const void*>(&caught)) was thrown, as readable text; empty when it is not among
// the last few throws of the calling thread.
std::string throwTraceOf(const void* object);

// Keeps the calling thread's stack for the exception at `object`; called by the program's
// `__cxa_throw` hook (throw_hook.cpp), which every executable carries.
void recordThrow(const void* object);

}  // namespace engine
