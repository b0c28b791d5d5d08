// Layout files: our JSON description of a widget tree (docs/layout-format.md), loaded by the
// asset paths the screens name ("UI/.../X.ExportJson"), and lookups of widgets by name.
#pragma once

#include <memory>
#include <string>

#include "engine/error_hook.h"
#include "engine/widget.h"

namespace engine {

class LayoutReader {
 public:
  // The root widget of the file. A missing or malformed file throws an Error naming it.
  static WidgetPtr load(const std::string& path);
  // The same from text; `source` names it in errors.
  static WidgetPtr loadFromString(const std::string& json, const std::string& source);
};

// The descendant of `root` named `name` (depth first), as a T. Throws an Error naming the
// widget (and the root) when there is none or it is of another kind.
template <class T = Widget>
std::shared_ptr<T> findWidget(const Node* root, const std::string& name);
// nullptr instead of an error.
template <class T = Widget>
std::shared_ptr<T> findWidgetOrNull(const Node* root, const std::string& name) {
  return std::dynamic_pointer_cast<T>(findNodeByName(root, name));
}

[[noreturn]] void throwWidgetNotFound(const Node* root, const std::string& name, bool wrongKind,
                                      const char* kind);

template <class T>
std::shared_ptr<T> findWidget(const Node* root, const std::string& name) {
  NodePtr node = findNodeByName(root, name);
  if (!node) throwWidgetNotFound(root, name, false, nullptr);
  auto typed = std::dynamic_pointer_cast<T>(node);
  if (!typed) throwWidgetNotFound(root, name, true, node->kindName());
  return typed;
}

}  // namespace engine
