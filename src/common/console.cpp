#include "common/console.h"

#include <iostream>

namespace console {

namespace {
Writer& writer() {
  static Writer w;
  return w;
}
}  // namespace

void print(std::string_view line) {
  if (writer()) {
    writer()(line);
    return;
  }
  std::cout << line << '\n' << std::flush;
}

Writer setWriter(Writer w) {
  Writer old = std::move(writer());
  writer() = std::move(w);
  return old;
}

}  // namespace console
