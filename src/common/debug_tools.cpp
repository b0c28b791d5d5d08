#include "common/debug_tools.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/console.h"
#include "engine/scheduler.h"
#include "engine/stack_trace.h"
#include "engine/touch_dispatcher.h"

namespace debug_tools {

using common_tools::Json;

void errorOccurred(const std::string& msg) {
  console::print(engine::stackTrace(1));
  throw RaisedError("ERROR: " + msg);
}

void errorNotImplemented() {
  errorOccurred("该功能暂未实现！");
}
void errorUnknown() {
  errorOccurred("未知错误！");
}
void errorServerFailed() {
  errorOccurred("服务器错误！");
}

void warningMessage(const std::string& msg) {
  const std::string rule(55, '-');
  console::print("--- WARNING! ------------------------------------------");
  console::print(msg);
  console::print(rule);
  console::print(engine::stackTrace(1));
  console::print(rule);
}

namespace {

const char* kindOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "nil";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::string:
      return "string";
    case Json::value_t::object:
    case Json::value_t::array:
      return "table";
    default:
      return v.is_number() ? "number" : "userdata";
  }
}

// A text in double quotes with its special characters escaped.
std::string quoted(const std::string& s) {
  return Json(s).dump();
}

std::string plain(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "nil";
  if (v.is_number_float()) return common_tools::detail::numberText(v.get<double>());
  return v.dump();
}

std::string valueText(const Json& v) {
  return v.is_string() ? quoted(v.get<std::string>()) : plain(v);
}

}  // namespace

void printTable(const Json& table, int maxLevel, int indent) {
  if (!table.is_object() && !table.is_array()) {
    console::print("--------- NOT A TABLE! ---------");
    console::print(std::string(kindOf(table)) + ": " + plain(table));
    console::print(std::string(32, '-'));
    return;
  }
  if (maxLevel >= 1 && indent >= maxLevel) return;
  if (indent == 0) {
    std::ostringstream id;
    id << "table: " << static_cast<const void*>(&table);
    console::print("--------- " + id.str() + " ---------");
  }
  const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
  auto entry = [&](const std::string& key, const Json& value) {
    if (value.is_object() || value.is_array()) {
      console::print(pad + key + "={");
      printTable(value, maxLevel, indent + 1);
      console::print(pad + "},");
    } else {
      console::print(pad + key + "=" + valueText(value) + ",");
    }
  };
  if (table.is_object()) {
    for (auto it = table.begin(); it != table.end(); ++it) entry(quoted(it.key()), it.value());
  } else {
    for (std::size_t i = 0; i < table.size(); ++i) entry(std::to_string(i + 1), table[i]);
  }
  if (indent == 0) console::print(std::string(36, '-'));
}

void enableInfoDisplay(const engine::NodePtr& target) {
  engine::Node* parent = target ? target->getParent() : nullptr;
  if (!parent) {
    console::print("argument error");
    return;
  }
  auto line = [](const char* what, engine::Vec2 p) {
    console::print(std::string(what) + " X:" + std::to_string(static_cast<long>(std::ceil(p.x))) +
                   " Y:" + std::to_string(static_cast<long>(std::ceil(p.y))));
  };
  std::weak_ptr<engine::Node> weak = target;
  engine::TouchDispatcher::SingleTouchListener l;
  l.began = [line](const engine::Touch& t) {
    line("Began", t.location);
    return true;
  };
  l.moved = [line, weak](const engine::Touch& t) {
    line("Moved", t.location);
    if (auto node = weak.lock()) node->setPosition(t.location);
  };
  l.ended = [line](const engine::Touch& t) { line("Ended", t.location); };
  l.cancelled = l.ended;
  auto& dispatcher = engine::TouchDispatcher::instance();
  dispatcher.addSingleTouchListener(parent, std::move(l));
  dispatcher.setNodeTouchEnabled(parent, true);
}

void setTimeScale(double ratio) {
  engine::Scheduler::instance().setTimeScale(ratio);
}

void showScriptMemoryUsage(double seconds) {
  engine::Scheduler::instance().scheduleRepeating(
      [](double) {
        struct mallinfo2 info = mallinfo2();
        console::print("heap: " + std::to_string(info.uordblks / 1024) + " KB");
      },
      seconds);
}

}  // namespace debug_tools
