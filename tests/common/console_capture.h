/*
 * Swaps the console writer for one that appends each line to a vector, and puts the replaced
 * writer back when the object goes out of scope.
 */
#pragma once

// Collects what the console and the log sinks receive during one test.

#include <string>
#include <vector>

#include "common/console.h"

class ConsoleCapture {
 public:
  ConsoleCapture() {
    old_ = console::setWriter([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~ConsoleCapture() { console::setWriter(std::move(old_)); }
  // The installed writer captures this object's address, and the destructor moves the old writer
  // out, so exactly one object may own the swap.
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  bool contains(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  bool anyContains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  console::Writer old_;
};
