/*
 * Checks who is called, and in which order, when an event is raised while its subscriptions
 * change. Listener components write what they receive into one log shared through the fixture, so
 * the log's order is the call order. The cases cover handlers that are removed, added or
 * destroyed, before a raise or in the middle of one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/HeadlessRunner.h"
#include "platform/World.h"

using namespace engine;

namespace {

struct Listener : Component {
  Event<int>* source = nullptr;
  std::vector<std::string>* log = nullptr;
  std::string id;
  bool removeSelf = false;
  void OnValue(int v) {
    log->push_back(id + ":" + std::to_string(v));
    // Runs while the event is still going through its handlers, so the list changes under the
    // raise.
    if (removeSelf) source->Remove(this, &Listener::OnValue);
  }
  void Other(int v) { log->push_back(id + "-other:" + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
 protected:
  Listener* Make(const std::string& id) {
    Listener* l = GameObject::Create(id)->AddComponent<Listener>();
    l->source = &event;
    l->log = &log;
    l->id = id;
    return l;
  }
  World world;
  Event<int> event;
  std::vector<std::string> log;
};

TEST_F(EventTest, RaisesInSubscriptionOrderAndAnEmptyEventIsHarmless) {
  event.Invoke(0);
  Listener* a = Make("a");
  Listener* b = Make("b");
  // Subscribed in the opposite order to their creation, so the log can tell the two orders apart.
  event.Add(b, &Listener::OnValue);
  event.Add(a, &Listener::OnValue);
  event.Add(a, &Listener::Other);
  event(7);
  EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7", "a-other:7"}));
}

TEST_F(EventTest, RemoveTakesTheSameObjectAndMethodOnly) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  event.Add(a, &Listener::OnValue);
  event.Add(a, &Listener::Other);
  event.Add(b, &Listener::OnValue);
  event.Remove(a, &Listener::OnValue);
  event.Remove(a, &Listener::OnValue);  // removing what is not there is harmless
  event(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a-other:1", "b:1"}));
}

TEST_F(EventTest, HandlerRemovingItselfDuringARaiseDoesNotBreakTheRaise) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  a->removeSelf = true;
  event.Add(a, &Listener::OnValue);
  event.Add(b, &Listener::OnValue);
  // The first raise must still reach b after a has dropped out; the second finds b alone.
  event(1);
  event(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST_F(EventTest, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
  Listener* b = Make("b");
  uint64_t id = 0;
  // The handler needs its own id to remove itself, so id is declared first and captured by
  // reference; it is set by the time of the first raise.
  id = event.Add([&](int v) {
    log.push_back("adder:" + std::to_string(v));
    if (v == 1) event.Add(b, &Listener::OnValue);
    event.Remove(id);
  });
  event(1);
  event(2);
  EXPECT_EQ(log, (std::vector<std::string>{"adder:1", "b:2"}));
}

TEST_F(EventTest, DestroyedComponentIsNeverCalled) {
  Listener* a = Make("a");
  event.Add(a, &Listener::OnValue);
  // The subscription is left in place on purpose: the event itself has to notice that its target
  // is gone. The pointer a must not be used after this.
  DestroyImmediate(a->gameObject());
  event(3);
  EXPECT_TRUE(log.empty());
}

}  // namespace
