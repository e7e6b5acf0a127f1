// Overlay widgets: the few rules they keep on their own data, and trigger dispatch.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Drives the widgets directly, without rendering or real input, and checks how they clamp values,
// when they notify and which events they pass on. Each test starts from a fresh element, made by
// the scene's loader, and adds the one component it needs. The log echo and the installed
// raycaster are shared beyond a single test, so the tests that change them put them back.
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader creates the element, so `element` stays null until the scene has been loaded.
    world.RegisterScene("UI", [this] { element = GameObject::CreateUI("Element"); });
    world.LoadSceneNow("UI");
    run.Step();
  }
  World world;
  HeadlessRunner run{world};
  GameObject* element = nullptr;
};

TEST_F(WidgetsTest, ImageFillAmountStaysWithinZeroToOneAndRefusesNaN) {
  auto* image = element->AddComponent<Image>();
  struct Case {
    float in, out;
  } cases[] = {{0.25f, 0.25f},
               {-0.5f, 0.0f},
               {1.5f, 1.0f},
               {std::numeric_limits<float>::infinity(), 1.0f},
               {-std::numeric_limits<float>::infinity(), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    image->SetFillAmount(c.in);
    // Exact comparison is fine here, since a value in range comes back untouched and the others
    // land exactly on 0 or 1.
    EXPECT_EQ(image->fillAmount(), c.out);
  }
  image->SetFillAmount(0.4f);
  Log::SetEcho(false);
  image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  Log::SetEcho(true);
  // NaN compares false with both bounds, so it has no place to clamp to. The setter keeps the
  // previous 0.4 and logs the refusal instead.
  EXPECT_EQ(image->fillAmount(), 0.4f);
  EXPECT_NE(Log::LastLine().find("NaN"), std::string::npos);
}

TEST_F(WidgetsTest, SliderClampsToItsRangeAndNotifiesOnlyRealChanges) {
  auto* slider = element->AddComponent<Slider>();
  std::vector<float> seen;
  slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
  // The range is widened first, since SetValue clamps to the current bounds. This call leaves no
  // entry in `seen`.
  slider->SetMaxValue(10.0f);
  slider->SetValue(4.0f);
  slider->SetValue(4.0f);   // unchanged: silent
  slider->SetValue(25.0f);  // clamped to 10
  slider->SetValueWithoutNotify(2.0f);
  slider->SetMinValue(3.0f);  // the value 2 falls out of range and follows the bound
  EXPECT_EQ(slider->value(), 3.0f);
  // 4 comes from the first SetValue, 10 from the clamped 25 and 3 from the raised minimum. The
  // repeated 4 and the 2 set without notice are missing.
  EXPECT_EQ(seen, (std::vector<float>{4.0f, 10.0f, 3.0f}));
}

TEST_F(WidgetsTest, ButtonClicksOnlyWhenInteractableAndEnabled) {
  auto* button = element->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  EXPECT_TRUE(button->Click());
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  button->SetEnabled(false);
  EXPECT_FALSE(button->Click());
  // The refused clicks return false and do not run the callbacks either, so the count stays at the
  // first click.
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, TriggerRunsTheEntriesOfTheEventKindInListOrder) {
  auto* trigger = element->AddComponent<EventTrigger>();
  std::vector<std::string> log;
  auto add = [&](EventTriggerType type, std::string tag) {
    EventTrigger::Entry entry;
    entry.eventID = type;
    // `tag` is captured by copy because the parameter is gone once `add` returns, while the
    // callback lives on in the trigger. `log` outlasts the dispatches and is captured by
    // reference.
    entry.callback.Add([&log, tag](PointerEventData& d) {
      log.push_back(tag + "@" + std::to_string(static_cast<int>(d.position.x)));
      d.position.x += 1.0f;  // later entries see what earlier ones did to the data
    });
    trigger->triggers.push_back(std::move(entry));
  };
  add(EventTriggerType::PointerDown, "down1");
  add(EventTriggerType::PointerUp, "up");
  add(EventTriggerType::PointerDown, "down2");

  PointerEventData data;
  data.position = {10.0f, 0.0f};
  trigger->Dispatch(EventTriggerType::PointerDown, data);
  // down1 sees 10 and raises it to 11, which down2 then sees. The "up" entry between them is
  // passed over.
  EXPECT_EQ(log, (std::vector<std::string>{"down1@10", "down2@11"}));

  log.clear();
  trigger->Dispatch(EventTriggerType::Drag, data);  // no entry of that kind
  element->SetActive(false);
  // An entry for PointerUp does exist, so only the inactive element can keep the log empty.
  trigger->Dispatch(EventTriggerType::PointerUp, data);
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetsTest, TriggerEntryAddedDuringDispatchRunsFromTheNextEvent) {
  auto* trigger = element->AddComponent<EventTrigger>();
  int added = 0;
  EventTrigger::Entry entry;
  entry.eventID = EventTriggerType::PointerClick;
  entry.callback.Add([&](PointerEventData&) {
    // Enough entries to make the list reallocate under the running dispatch.
    for (int i = 0; i < 16; ++i) {
      EventTrigger::Entry more;
      more.eventID = EventTriggerType::PointerClick;
      more.callback.Add([&](PointerEventData&) { ++added; });
      // Growing the list may move the very entry whose callback is running, so Dispatch cannot
      // rely on references into the list across a call.
      trigger->triggers.push_back(std::move(more));
    }
  });
  trigger->triggers.push_back(std::move(entry));
  PointerEventData data;
  trigger->Dispatch(EventTriggerType::PointerClick, data);
  EXPECT_EQ(added, 0);
  // The original entry and the 16 new ones are all in the list, although none of the new ones ran.
  EXPECT_EQ(trigger->triggers.size(), 17u);
}

TEST_F(WidgetsTest, EventSystemRaycastHitsNothingUntilARaycasterIsInstalled) {
  PointerEventData data;
  data.position = {12.0f, 34.0f};
  EXPECT_TRUE(EventSystem::RaycastAll(data).empty());

  glm::vec2 asked{0.0f};
  // The raycaster refers to locals of this test, so it must not stay installed after the test
  // ends. The call returns the one it replaces.
  const auto previous = EventSystem::SetRaycaster([&](const PointerEventData& d) {
    asked = d.position;
    return std::vector<RaycastResult>{{element}};
  });
  const auto hits = EventSystem::RaycastAll(data);
  // Restored before the ASSERT below, which would otherwise leave the test early with the
  // raycaster still in place.
  EventSystem::SetRaycaster(previous);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), element);
  EXPECT_EQ(asked, data.position);
  // `previous` was empty, so putting it back uninstalls the raycaster.
  EXPECT_FALSE(EventSystem::HasRaycaster());
}

}  // namespace
