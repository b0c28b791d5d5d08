#pragma once

// The platform's text output (the device log). Plain printed lines, log lines and
// the error banners all go through here, so a test can read what a player's
// device log would show.

#include <functional>
#include <string>
#include <string_view>

namespace console {

using Writer = std::function<void(std::string_view line)>;

// Writes one line (a trailing newline is added).
void print(std::string_view line);

// Replaces where lines go; an empty writer restores standard output. Gives the
// writer that was in force, so a test can put it back.
Writer setWriter(Writer writer);

}  // namespace console
