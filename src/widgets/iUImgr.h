#pragma once

// The back stack: one process-wide stack of closers, one for each pop-up, panel or jump the
// player can leave by going back. The device's back key and every return button call `close`,
// which runs the top closer; the hall empties the stack with `closeAll` before every screen
// switch.
//
// A closer's contract: when called it starts closing its own window and takes its entry off at
// once (not at the end of its animation), so that the entry beneath is the top by the time the
// closer returns. A window takes off its own entry with `release(handle)`, which never touches
// an entry above it; the argument-less `release()` is for callers that own the top entry.

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace iUImgr {

using Closer = std::function<void()>;
// Names one entry; 0 names none.
using Handle = std::uint64_t;

// Pushes the closer on top and gives its entry's handle.
Handle open(Closer closer);

// With entries: calls the top closer without popping it. On an empty stack: dispatches
// UI_CHANGE with UIID.home, the way back to the home screen.
void close();

// Pops the top entry, whichever it is; nothing on an empty stack.
void release();
// Takes off the entry of `handle` wherever it stands; nothing when it is gone already.
void release(Handle handle);

// Empties the stack for a screen switch: calls the closer of every entry that stands now, top
// first, exactly once, and takes each entry off whether or not its closer did. A return entry
// is dropped without being run (running it would start a second screen switch inside this
// one), and the empty stack never falls back to the home screen here. Entries pushed while it
// runs go too.
void closeAll();

// Pushes a return entry: when called it replaces the stack by an empty one (dropping every
// entry beneath it uncalled), dispatches UI_CHANGE with `uid` and `param` (an empty `param` is
// passed as no value), then calls `callback` when there is one. Push it after the navigation
// event that leaves the screen, so that it lands at the bottom of the new screen's stack.
Handle setReturnToWhere(int uid, std::any param = {}, std::function<void()> callback = {});

// Runs `jump` (a navigation event that may switch screens) and, only when the hall switched
// screens during it (UI_CHANGE_OVER), pushes the return entry of setReturnToWhere, which then
// stands at the bottom of the new screen's stack. A jump nobody takes leaves no entry to press
// back through. The entry's handle; 0 when nothing switched.
Handle returnAfterSwitch(const std::function<void()>& jump, int uid, std::any param = {},
                         std::function<void()> callback = {});

// Entries on the stack now.
std::size_t size();
// Whether the entry of `handle` is on the stack.
bool contains(Handle handle);

namespace testing {
// Forgets every entry (the stack as at start).
void reset();
}  // namespace testing

}  // namespace iUImgr
