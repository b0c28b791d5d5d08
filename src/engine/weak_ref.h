// Stable interface: weak handles on nodes, asked whether they are still alive and of a kind.
#pragma once

#include <memory>

#include "engine/node.h"

namespace engine {

// Holds a node without keeping it alive. Callbacks that may outlive their node hold one.
class WeakRef {
 public:
  WeakRef() = default;
  template <class T>
  WeakRef(const std::shared_ptr<T>& node) : _node(std::shared_ptr<Node>(node)) {}  // NOLINT
  explicit WeakRef(Node* node) {
    if (node) _node = node->weak_from_this();
  }
  bool alive() const { return !_node.expired(); }
  explicit operator bool() const { return alive(); }
  // Alive and a T (or derived from T).
  template <class T>
  bool is() const {
    auto p = _node.lock();
    return p && dynamic_cast<T*>(p.get()) != nullptr;
  }
  NodePtr lock() const { return _node.lock(); }
  template <class T>
  std::shared_ptr<T> lockAs() const {
    return std::dynamic_pointer_cast<T>(_node.lock());
  }
  void reset() { _node.reset(); }

 private:
  std::weak_ptr<Node> _node;
};

}  // namespace engine
