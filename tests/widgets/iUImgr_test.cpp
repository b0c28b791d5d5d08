#include "widgets/iUImgr.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"

namespace {

namespace MT = event::MessageType;

// Runs a script of back-stack operations and writes what happened into one log:
//   "open A"      a closer A that logs "A" and takes off its own entry (by its handle)
//   "stay A"      a closer A that logs "A" and leaves its entry
//   "top A"       a closer A that logs "A" and pops the top with release()
//   "ret U"       setReturnToWhere(U) without parameter or callback
//   "retp U P"    setReturnToWhere(U, P) with a callback that logs "cb" and the stack size
//   "close", "closeAll", "release", "drop A" (release(handle of A)), "size" (logs "#n")
// A UI_CHANGE logs "home" for the home screen, else "ui:U" or "ui:U:P".
class BackStack : public ::testing::Test {
 protected:
  void SetUp() override {
    iUImgr::testing::reset();
    gUIEventMgr().addListener(
        MT::UI_CHANGE, common::ListenerId(this, "ui"), [this](const common::EventArgs& a) {
          int uid = a.get<int>(0);
          if (uid == res_config::UIID.home) {
            log_.push_back("home");
          } else if (a.has(1)) {
            log_.push_back("ui:" + std::to_string(uid) + ":" + std::to_string(a.get<int>(1)));
          } else {
            log_.push_back("ui:" + std::to_string(uid));
          }
        });
  }
  void TearDown() override {
    gUIEventMgr().removeListenersOf(this);
    iUImgr::testing::reset();
  }

  std::string run(const std::string& script) {
    log_.clear();
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line, ';')) {
      std::istringstream in(line);
      std::string op, a, b;
      in >> op >> a >> b;
      if (op == "open" || op == "stay" || op == "top") {
        auto handle = std::make_shared<iUImgr::Handle>(0);
        handles_[a] = handle;
        *handle = iUImgr::open([this, a, op, handle] {
          log_.push_back(a);
          if (op == "open") iUImgr::release(*handle);
          if (op == "top") iUImgr::release();
        });
      } else if (op == "ret") {
        iUImgr::setReturnToWhere(std::stoi(a));
      } else if (op == "retp") {
        iUImgr::setReturnToWhere(std::stoi(a), std::stoi(b), [this] {
          log_.push_back("cb#" + std::to_string(iUImgr::size()));
        });
      } else if (op == "close") {
        iUImgr::close();
      } else if (op == "closeAll") {
        iUImgr::closeAll();
      } else if (op == "release") {
        iUImgr::release();
      } else if (op == "drop") {
        iUImgr::release(*handles_.at(a));
      } else if (op == "size") {
        log_.push_back("#" + std::to_string(iUImgr::size()));
      } else if (!op.empty()) {
        ADD_FAILURE() << "unknown op " << op;
      }
    }
    std::string out;
    for (const auto& l : log_) out += (out.empty() ? "" : " ") + l;
    return out;
  }

  std::vector<std::string> log_;
  std::map<std::string, std::shared_ptr<iUImgr::Handle>> handles_;
};

TEST_F(BackStack, Sequences) {
  struct Case {
    const char* name;
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"an empty stack goes home", "close;release;size", "home #0"},
      {"two pop-ups close top first, then home", "open A;open B;close;close;close", "B A home"},
      {"a closer pushed twice runs twice", "open A;open A;close;close;size", "A A #0"},
      {"a closer that keeps its entry is called again", "stay A;close;close;size", "A A #1"},
      {"release pops whatever stands on top", "open A;open B;release;close;size", "A #0"},
      {"a window closing under another keeps the other", "open A;open B;drop A;size;close", "#1 B"},
      {"a handle already gone does nothing", "open A;close;drop A;open B;size", "A #1"},
      {"a return entry drops what stood beneath it", "open A;ret 11;open B;close;close;size",
       "B ui:11 #0"},
      {"a return entry with its parameter and callback", "open A;retp 2 3;close", "ui:2:3 cb#0"},
      {"closeAll calls each once, top first, and empties", "open A;open B;open C;closeAll;size",
       "C B A #0"},
      {"closeAll then release does nothing", "open A;closeAll;release;size;close", "A #0 home"},
      {"closeAll takes off a closer that keeps its entry", "stay A;open B;closeAll;size", "B A #0"},
      {"a closer popping the top inside closeAll", "top A;open B;closeAll;size", "B A #0"},
      {"closeAll never runs a return entry nor goes home", "open A;ret 9;open B;closeAll;size",
       "B A #0"},
      {"closeAll on an empty stack", "closeAll;size", "#0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    iUImgr::testing::reset();
    EXPECT_EQ(run(c.script), c.expected);
  }
}

TEST_F(BackStack, ACloserClosingAgainInsideCloseAllNeverSwitchesScreens) {
  // A window whose closer goes back once more (a panel that also closes its parent) must not
  // fall back to the home screen in the middle of a screen switch.
  auto handle = std::make_shared<iUImgr::Handle>(0);
  *handle = iUImgr::open([handle, this] {
    log_.push_back("A");
    iUImgr::release(*handle);
    iUImgr::close();
  });
  iUImgr::closeAll();
  EXPECT_EQ(log_, std::vector<std::string>{"A"});
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(BackStack, TheReturnEntryEmptiesTheStackBeforeItSwitches) {
  // The hall empties the stack on UI_CHANGE; what it finds there must already be the new,
  // empty stack, and what the callback pushes must stay.
  std::vector<std::size_t> seen;
  gUIEventMgr().addListener(MT::UI_CHANGE, common::ListenerId(this, "size"),
                            [&](const common::EventArgs&) { seen.push_back(iUImgr::size()); });
  iUImgr::open([] {});
  iUImgr::setReturnToWhere(res_config::UIID.sign, {}, [] { iUImgr::open([] {}); });
  iUImgr::close();
  EXPECT_EQ(seen, std::vector<std::size_t>{0});
  EXPECT_EQ(iUImgr::size(), 1u);
}

}  // namespace

namespace {

// A jump leaves its way back only when the hall switched screens during it; the watch never
// outlives the jump, an error of its receiver included.
TEST(BackStackJump, TheReturnEntryFollowsOnlyAScreenSwitch) {
  iUImgr::testing::reset();
  const char owner = 0;
  std::vector<int> changes;
  gUIEventMgr().addListener(MT::UI_CHANGE, common::ListenerId(&owner, "ui"),
                            [&](const common::EventArgs& a) { changes.push_back(a.get<int>(0)); });
  auto switchTo = [](int uid) {
    return [uid] { gUIEventMgr().dispatchEvent(MT::UI_CHANGE_OVER, uid); };
  };
  EXPECT_EQ(iUImgr::returnAfterSwitch([] {}, res_config::UIID.task), 0u);
  EXPECT_EQ(iUImgr::size(), 0u);
  auto handle = iUImgr::returnAfterSwitch(switchTo(res_config::UIID.store), res_config::UIID.task);
  EXPECT_NE(handle, 0u);
  ASSERT_EQ(iUImgr::size(), 1u);
  iUImgr::close();
  EXPECT_EQ(changes, std::vector<int>{res_config::UIID.task});
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_THROW(
      iUImgr::returnAfterSwitch([] { throw std::runtime_error("refused"); }, res_config::UIID.task),
      std::runtime_error);
  // No watch stands: a later switch pushes nothing.
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE_OVER, res_config::UIID.bag);
  EXPECT_EQ(iUImgr::size(), 0u);
  gUIEventMgr().removeListener(MT::UI_CHANGE, common::ListenerId(&owner, "ui"));
  iUImgr::testing::reset();
}

}  // namespace
