/*
 * Pins down how the event bus orders, identifies and drops listeners, and what happens when the
 * bus is changed while it is dispatching. Listeners append to a shared vector of names, so one
 * comparison shows who was called, in which order and with which first argument. An entry is
 * identified by its event key together with an owner address, an owner plus a name, or a plain
 * function. The last test covers the argument pack on its own.
 */
#include "common/event_dispatcher.h"

#include <gtest/gtest.h>

#include "common/console_capture.h"

using common::EventArgs;
using common::ListenerId;

namespace {

// Stands for an object held by shared_ptr that receives events; the pointer lets its listeners
// write into the fixture's vector.
struct Owner {
  std::vector<std::string>* calls;
};

class Dispatch : public ::testing::Test {
 protected:
  // A listener that records its name with the first argument it got.
  CEventDispatcher::Listener rec(const std::string& name) {
    // Captures the fixture, so a listener may only be called while the test lives. "A" dispatched
    // with 7 is recorded as "A:7", and without arguments as "A".
    return [this, name](const EventArgs& a) {
      calls.push_back(name + (a.has(0) ? ":" + std::to_string(a.get<int>(0)) : ""));
    };
  }
  CEventDispatcher bus;
  std::vector<std::string> calls;
  // Only the addresses of these matter: each one serves as a distinct owner, and the values are
  // never read.
  int a = 0, b = 0, c = 0, d = 0;
};

TEST_F(Dispatch, CallsInOrderOfRegistrationWithTheArguments) {
  bus.addListener("E", &a, rec("A"));
  bus.addListener("E", &b, rec("B"));
  bus.addListener("F", &c, rec("C"));
  bus.dispatchEvent("E", 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:7", "B:7"}));
}

TEST_F(Dispatch, AddingTheSameListenerTwiceKeepsTheFirstEntry) {
  bus.addListener("E", &a, rec("first"));
  // Same event and same owner without a name, so this is a duplicate and is ignored; it does not
  // replace the first. The next line adds a name to the same owner, which makes a separate
  // identity.
  bus.addListener("E", &a, rec("second"));
  bus.addListener("E", ListenerId(&a, "other"), rec("named"));
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "named"}));
  EXPECT_EQ(bus.listenerCount("E"), 2u);
}

void plainListener(const EventArgs&);
int plainCalls = 0;
void plainListener(const EventArgs&) {
  ++plainCalls;
}

TEST_F(Dispatch, PlainFunctionsAreTheirOwnIdentity) {
  // The counter lives outside the fixture, so it is not renewed for each test and has to be
  // cleared here.
  plainCalls = 0;
  bus.addListener(3, &plainListener);
  bus.addListener(3, &plainListener);
  bus.dispatchEvent(3);
  EXPECT_EQ(plainCalls, 1);
  bus.removeListener(3, &plainListener);
  bus.dispatchEvent(3);
  EXPECT_EQ(plainCalls, 1);
}

TEST_F(Dispatch, AListenerRemovingItselfPassesOverTheNextOne) {
  bus.addListener("E", &a, [&](const EventArgs&) {
    calls.push_back("A");
    // The result is that of a walk by position: removing A turns A, B, C into B, C, and the second
    // position now holds C, so B misses this dispatch. It is called again in the next one.
    bus.removeListener("E", &a);
  });
  bus.addListener("E", &b, rec("B"));
  bus.addListener("E", &c, rec("C"));
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
  calls.clear();
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));
}

TEST_F(Dispatch, ChangesDuringAWalkAreSeenAtOnce) {
  // Appended during the walk: reached in the same dispatch.
  bus.addListener("E", &a, [&](const EventArgs&) {
    calls.push_back("A");
    bus.addListener("E", &d, rec("D"));
  });
  // Removes a later entry: that one is not called.
  bus.addListener("E", &b, [&](const EventArgs&) {
    calls.push_back("B");
    bus.removeListener("E", &c);
  });
  bus.addListener("E", &c, rec("C"));
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "D"}));
}

TEST_F(Dispatch, RemoveAllListenersEndsTheWalkAndKeepsTheList) {
  bus.addListener("E", &a, [&](const EventArgs&) {
    calls.push_back("A");
    bus.removeAllListeners("E");
  });
  bus.addListener("E", &b, rec("B"));
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  // An emptied list still exists, which is different from an event that never had one; the logging
  // of missing listeners depends on this.
  EXPECT_TRUE(bus.hasListenerList("E"));
  EXPECT_EQ(bus.listenerCount("E"), 0u);
  bus.removeAllListeners("never");  // no list: nothing
  EXPECT_FALSE(bus.hasListenerList("never"));
}

TEST_F(Dispatch, ANestedDispatchRunsToItsEndFirst) {
  bus.addListener("outer", &a, [&](const EventArgs&) {
    calls.push_back("o1");
    // Dispatch is synchronous: both inner listeners finish before this call returns, and only then
    // does the outer walk go on to o2.
    bus.dispatchEvent("inner", 1);
    calls.push_back("o1-end");
  });
  bus.addListener("outer", &b, rec("o2"));
  bus.addListener("inner", &a, rec("i1"));
  bus.addListener("inner", &b, rec("i2"));
  bus.dispatchEvent("outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"o1", "i1:1", "i2:1", "o1-end", "o2"}));
}

TEST_F(Dispatch, NoListenerIsLoggedOnlyForAListThatNeverExisted) {
  ConsoleCapture out;
  bus.dispatchEvent("never");
  EXPECT_EQ(out.lines, (std::vector<std::string>{"DEBUG|no listener!"}));
  out.lines.clear();
  bus.addListener("E", &a, rec("A"));
  // Leaves an empty list behind for "E", so the dispatch that follows logs nothing.
  bus.removeListener("E", &a);
  bus.dispatchEvent("E");
  EXPECT_TRUE(out.lines.empty());
  // Numbers and texts are different keys.
  bus.addListener(5, &a, rec("five"));
  bus.dispatchEvent("5");
  EXPECT_EQ(out.lines, (std::vector<std::string>{"DEBUG|no listener!"}));
}

TEST_F(Dispatch, RemovingUnknownListenersDoesNothing) {
  bus.removeListener("none", &a);
  bus.addListener("E", &a, rec("A"));
  bus.removeListener("E", &b);
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(Dispatch, AWeaklyHeldOwnerThatIsGoneIsPassedOver) {
  auto screen = std::make_shared<Owner>(Owner{&calls});
  bus.addListener("E", screen, "onE",
                  [](Owner& self, const EventArgs&) { self.calls->push_back("screen"); });
  bus.addListener("E", &b, rec("B"));
  bus.dispatchEvent("E");
  // The bus does not keep the owner alive, so this destroys it. Its entry is then skipped without
  // being removed by hand, and the count falls to 1.
  screen.reset();
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"screen", "B", "B"}));
  EXPECT_EQ(bus.listenerCount("E"), 1u);
  // A new owner at whatever address registers afresh.
  auto next = std::make_shared<Owner>(Owner{&calls});
  // A listener tied to an owner may take the owner and the arguments, as above, or just the
  // arguments, as here.
  bus.addListener("E", next, "onE", [](const EventArgs&) {});
  EXPECT_EQ(bus.listenerCount("E"), 2u);
}

TEST_F(Dispatch, AnOwnerAloneIsAnIdentity) {
  auto screen = std::make_shared<Owner>(Owner{&calls});
  bus.addListener("E", screen, [](Owner& self, const EventArgs& a) {
    self.calls->push_back("s" + a.get<std::string>(0));
  });
  bus.addListener("E", screen, [](const EventArgs&) {});  // same identity: ignored
  bus.dispatchEvent("E", "x");
  // The shared_ptr alone is enough to find the entry again, so the later "y" is not recorded.
  bus.removeListener("E", screen);
  bus.dispatchEvent("E", "y");
  EXPECT_EQ(calls, (std::vector<std::string>{"sx"}));
}

TEST_F(Dispatch, RemoveListenersOfDropsEveryEntryOfOneOwner) {
  bus.addListener("E", &a, rec("A"));
  bus.addListener("F", ListenerId(&a, "f"), rec("Af"));
  bus.addListener("F", &b, rec("B"));
  // Matches on the owner and ignores the name, across all events: the unnamed entry under "E" and
  // the one named "f" under "F" both go.
  bus.removeListenersOf(&a);
  bus.dispatchEvent("E");
  bus.dispatchEvent("F");
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(Dispatch, AListenerMayReleaseTheBusItWasCalledFrom) {
  // An army whose own event ends the battle that holds it.
  auto army = CEventDispatcher::newInstance();
  army->addListener("dead", &a, [&](const EventArgs&) {
    calls.push_back("end battle");
    // Drops the test's only handle in the middle of the dispatch. B is still called afterwards, so
    // the walk must not depend on that handle staying alive.
    army.reset();
  });
  army->addListener("dead", &b, rec("B"));
  army->dispatchEvent("dead");
  EXPECT_EQ(army, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"end battle", "B"}));
}

TEST_F(Dispatch, AShallowCopySharesTheListenerLists) {
  bus.addListener("E", &a, rec("A"));
  // The list for "E" exists before the copy is made, so both objects refer to it, and a listener
  // added through the copy is called by the original.
  CEventDispatcher copy = bus;
  copy.addListener("E", &b, rec("B"));
  bus.dispatchEvent("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST(EventArgs, ConvertsNumbersAndTexts) {
  auto args = EventArgs::of(52, "jfz", std::string_view("pmz"), 2.0, std::any(), true);
  // The empty std::any takes up a place and counts towards the size, although has(4) is false and
  // reading it throws.
  EXPECT_EQ(args.size(), 6u);
  EXPECT_EQ(args.get<long long>(0), 52);
  EXPECT_EQ(args.get<double>(0), 52.0);
  EXPECT_EQ(args.get<std::string>(1), "jfz");
  EXPECT_EQ(args.get<std::string>(2), "pmz");
  EXPECT_EQ(args.get<int>(3), 2);
  EXPECT_FALSE(args.has(4));
  EXPECT_TRUE(args.get<bool>(5));
  EXPECT_EQ(args.getOr<int>(9, -1), -1);
  // Numbers convert among themselves, but a number is not turned into text: getOr gives the
  // fallback where get throws.
  EXPECT_EQ(args.getOr<std::string>(0, "x"), "x");
  EXPECT_THROW(args.get<std::string>(0), std::invalid_argument);
  EXPECT_THROW(args.get<int>(4), std::invalid_argument);
}

}  // namespace
