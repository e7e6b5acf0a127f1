// The overlay: canvas layout in screen pixels, hit testing, pointer dispatch driven by the
// engine's input through real frames, and the draw list the renderer receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <cmath>
#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GradientImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Slider.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The cast is unchecked, so the object must own a RectTransform. The objects passed here all come
// from GameObject::CreateUI.
RectTransform* Rect(GameObject* go) {
  return static_cast<RectTransform*>(go->transform());
}

// The tests fill this by position, so the field order is part of its use: anchorMin, anchorMax,
// pivot, position, size. Left empty, it gives a 100 x 100 element centred in its parent. Size goes
// to sizeDelta, which adds to the span between the anchors, so a stretched element may have a
// negative one.
struct Placement {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is static state that several tests change, so it goes back to 1080 x 1920
    // before each test. At that size one canvas unit is one pixel.
    Screen::SetSize(1080, 1920);
    world.RegisterScene("UI", [] {});
    world.LoadSceneNow("UI");
  }

  // With match 0 the canvas scale follows the screen width, and with match 1 the height. On a 1080
  // x 2340 screen that gives 1 or 2340 / 1920 = 1.21875.
  GameObject* MakeCanvas(int sortOrder = 0, float match = 0.0f) {
    GameObject* go = GameObject::CreateUI("Canvas");
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->matchWidthOrHeight = match;
    return go;
  }
  GameObject* Element(const std::string& name, GameObject* parent, const Placement& p = {}) {
    GameObject* go = GameObject::CreateUI(name);
    // Elements join their parent in the order they are made. That sibling order decides what is
    // drawn on top and what a pointer hits first.
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rt = Rect(go);
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    rt->anchoredPosition = p.position;
    rt->sizeDelta = p.size;
    return go;
  }
  // A trigger that logs "<tag> down" / "<tag> up" / "<tag> click".
  void Log(GameObject* go, const std::string& tag) {
    auto* trigger = go->AddComponent<EventTrigger>();
    // One trigger component gets three entries, so the order of lines in the log is the order in
    // which the events were dispatched.
    for (auto [type, what] : {std::pair{EventTriggerType::PointerDown, " down"},
                              std::pair{EventTriggerType::PointerUp, " up"},
                              std::pair{EventTriggerType::PointerClick, " click"}}) {
      EventTrigger::Entry entry;
      entry.eventID = type;
      // The strings are copied into the closure because it runs in later frames, after this call
      // has returned. Elements share one log, so a test can check the order of events across them.
      entry.callback.Add(
          [this, tag, w = std::string(what)](PointerEventData&) { log.push_back(tag + w); });
      trigger->triggers.push_back(std::move(entry));
    }
  }
  static void ExpectCorners(const RectTransform& rt, glm::vec2 lo, glm::vec2 hi) {
    glm::vec2 c[4];
    // Corner 0 is the lower left and corner 2 the upper right; the other two are not compared. A
    // failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(Overlay::GetScreenCorners(rt, c));
    EXPECT_NEAR(c[0].x, lo.x, 1e-3f);
    EXPECT_NEAR(c[0].y, lo.y, 1e-3f);
    EXPECT_NEAR(c[2].x, hi.x, 1e-3f);
    EXPECT_NEAR(c[2].y, hi.y, 1e-3f);
  }

  // The world must be declared before the runner, which takes it in its initializer. Members are
  // destroyed in reverse order, so the runner goes first.
  World world;
  HeadlessRunner run{world};
  std::vector<std::string> log;
};

TEST_F(OverlayTest, LayoutPlacesElementsInScreenPixelsForEveryScreenSize) {
  struct Case {
    const char* what;
    glm::ivec2 screen;
    float match;
    Placement placement;
    // Worked values: at 720 pixels wide the scale is 2/3, so a sizeDelta of -40 leaves 20 units,
    // or 13.3333 pixels, on each side. Matching height at 2340 scales by 1.21875, so a 10-unit
    // offset is 12.1875 pixels and the far edge, 110 units in, is 134.0625.
    glm::vec2 position, lo, hi;  // expected pivot and corners, pixels
  } cases[] = {
      {"centred at reference size", {1080, 1920}, 0, {}, {540, 960}, {490, 910}, {590, 1010}},
      {"half-size screen halves everything", {540, 960}, 0, {}, {270, 480}, {245, 455}, {295, 505}},
      {"bottom-left corner, pivot at its corner",
       {540, 960},
       0,
       {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
       {5, 10},
       {5, 10},
       {55, 35}},
      {"stretched with a 20-unit margin",
       {720, 1280},
       0,
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
       {360, 640},
       {13.3333f, 13.3333f},
       {706.6667f, 1266.6667f}},
      {"top-right on a taller phone, matching width",
       {1080, 2340},
       0,
       {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
       {1070, 2330},
       {970, 2230},
       {1070, 2330}},
      {"top-right on a taller phone, matching height",
       {1080, 2340},
       1,
       {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
       {1080 - 12.1875f, 2340 - 12.1875f},
       {1080 - 134.0625f, 2340 - 134.0625f},
       {1080 - 12.1875f, 2340 - 12.1875f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size is set before the canvas is made and laid out, since the canvas scale comes from
    // it.
    Screen::SetSize(c.screen.x, c.screen.y);
    GameObject* canvas = MakeCanvas(0, c.match);
    GameObject* e = Element("E", canvas, c.placement);
    Overlay::Layout();
    EXPECT_NEAR(e->transform()->position().x, c.position.x, 1e-3f);
    EXPECT_NEAR(e->transform()->position().y, c.position.y, 1e-3f);
    ExpectCorners(*Rect(e), c.lo, c.hi);
    // Immediate destruction takes this case's canvas out of the world before the next case changes
    // the screen size and lays out again.
    DestroyImmediate(canvas);
  }
}

TEST_F(OverlayTest, ChildrenAnchorToTheirParentAndFollowItWhenItChanges) {
  GameObject* canvas = MakeCanvas();
  // A 400 x 200 panel at the bottom centre, a child stretched over its right half.
  GameObject* panel =
      Element("Panel", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 200}});
  // With a zero sizeDelta the element spans exactly its anchors, here from half to the full width
  // of the panel. The panel covers x 340 to 740 and y 100 to 300, so the child starts at 540.
  GameObject* half = Element("Half", panel, {{0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
  Overlay::Layout();
  ExpectCorners(*Rect(half), {540, 100}, {740, 300});

  // Only the panel is written to. It now covers x 140 to 940 from y 0, and the next layout has to
  // carry that down to the child, whose own fields stay as they were.
  Rect(panel)->sizeDelta = {800, 200};
  Rect(panel)->anchoredPosition = {0, 0};
  Overlay::Layout();
  ExpectCorners(*Rect(half), {540, 0}, {940, 200});
}

TEST_F(OverlayTest, MovingThroughTheTransformSticksUntilTheAnchoredPositionIsSet) {
  Screen::SetSize(540, 960);  // scale 0.5: canvas units and pixels differ
  GameObject* canvas = MakeCanvas();
  GameObject* coin = Element("Coin", canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50}});
  Overlay::Layout();
  // The anchor is the lower-left corner, so the anchored position of 100 units becomes 100 * 0.5 =
  // 50 pixels.
  EXPECT_EQ(coin->transform()->position(), glm::vec3(50, 50, 0));

  // A mover works in world pixels between layouts.
  coin->transform()->SetPosition({200, 300, 0});
  // The layout in this frame must accept the moved position instead of restoring the old one. It
  // works back to canvas units, 200 / 0.5 = 400 and 300 / 0.5 = 600, so both views of the place
  // agree.
  run.Step();
  EXPECT_EQ(coin->transform()->position(), glm::vec3(200, 300, 0));
  EXPECT_EQ(Rect(coin)->anchoredPosition, glm::vec2(400, 600));

  // The last write wins: after this one, layout again derives the world position from the anchored
  // one, 20 * 0.5 = 10 and 40 * 0.5 = 20.
  Rect(coin)->anchoredPosition = {20, 40};
  Overlay::Layout();
  EXPECT_EQ(coin->transform()->position(), glm::vec3(10, 20, 0));
}

TEST_F(OverlayTest, ObjectReparentedUnderTheCanvasKeepsItsWorldPlaceAndPixelSize) {
  // Flying reward coins: made outside the overlay at a pixel position, sized in pixels by their
  // own code, then moved under the canvas keeping their world placement. The canvas scale must
  // not apply to them a second time.
  Screen::SetSize(540, 960);
  GameObject* canvas = MakeCanvas();
  // This frame runs before the stack exists, so the reparenting below meets a canvas that has
  // already been through an update.
  run.Step();
  GameObject* stack = GameObject::CreateUI("Stack");
  stack->transform()->SetPosition({120, 700, 0});
  GameObject* coin = GameObject::CreateUI("Coin");
  coin->transform()->SetParent(stack->transform(), false);
  Rect(coin)->sizeDelta = glm::vec2(64.0f);
  // Passing true keeps the world placement. The helper above passes false, which would let the new
  // parent's space reposition the object.
  stack->transform()->SetParent(canvas->transform(), true);
  run.Step();
  EXPECT_EQ(stack->transform()->position(), glm::vec3(120, 700, 0));
  // 64 pixels around (120, 700) give 88 to 152 and 668 to 732. If the canvas scale of 0.5 were
  // applied again, the coin would be only 32 pixels wide.
  ExpectCorners(*Rect(coin), {88, 668}, {152, 732});
}

TEST_F(OverlayTest, TopmostRaycastTargetWins) {
  GameObject* back = MakeCanvas(5);  // enabled first, but sorted above the front canvas
  GameObject* front = MakeCanvas(0);
  // On the 1080 x 1920 screen this covers x 440 to 640 and y 860 to 1060.
  const Placement centre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};
  GameObject* low = Element("Low", front, centre);
  low->AddComponent<Image>();
  GameObject* high = Element("High", front, centre);  // later sibling: drawn over Low
  Image* highImage = high->AddComponent<Image>();
  GameObject* label = Element("Label", high, centre);
  label->AddComponent<Image>()->raycastTarget = false;  // never hit, lets pointers through
  Element("Under", front, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}})->AddComponent<Image>();
  GameObject* overlay = Element("Overlay", back, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  overlay->AddComponent<Image>();

  auto top = [](glm::vec2 p) -> std::string {
    std::vector<RaycastResult> hits;
    // The test runs neither a frame nor a layout first, so the raycast itself has to work from
    // current placements. Hits come topmost first, and an empty name stands for no hit.
    Overlay::Raycast(p, hits);
    return hits.empty() ? "" : hits.front().gameObject->name();
  };
  EXPECT_EQ(top({540, 960}), "High");
  EXPECT_EQ(top({440, 860}), "High");  // the edge counts as inside
  // This point lies inside both Overlay and Under. The canvas with sort order 5 wins over the one
  // with 0, although it was made first.
  EXPECT_EQ(top({50, 50}), "Overlay");
  EXPECT_EQ(top({150, 150}), "Under");
  EXPECT_EQ(top({300, 300}), "");
  // The switches below build on one another: without High as a target Low is next in line, and
  // with Low inactive as well nothing is left at the centre.
  highImage->raycastTarget = false;
  EXPECT_EQ(top({540, 960}), "Low");
  low->SetActive(false);
  EXPECT_EQ(top({540, 960}), "");
  std::vector<RaycastResult> all;
  low->SetActive(true);
  highImage->raycastTarget = true;
  Overlay::Raycast({540, 960}, all);
  // Label covers the same square but is not a raycast target, so only High and Low are listed, in
  // that order.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].gameObject.Get(), low);
}

TEST_F(OverlayTest, RectMaskClipsDrawingAndHits) {
  GameObject* canvas = MakeCanvas();
  // The viewport has no Image of its own. The single hit and the single draw command below
  // therefore both come from the content.
  GameObject* viewport = Element("Viewport", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  viewport->AddComponent<RectMask2D>();
  GameObject* content = Element("Content", viewport, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300}});
  content->AddComponent<Image>();
  std::vector<RaycastResult> hits;
  Overlay::Raycast({50, 50}, hits);
  EXPECT_EQ(hits.size(), 1u);
  // The same vector is passed again and must come back empty, so a raycast replaces earlier
  // results and does not append to them.
  Overlay::Raycast({200, 200}, hits);  // on the content, but outside the viewport
  EXPECT_TRUE(hits.empty());
  DrawList2D list;
  Overlay::Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  // The content is 300 units wide and high, but its command carries the 100 x 100 viewport as its
  // clip.
  EXPECT_EQ(std::vector<float>(list.commands[0].clip, list.commands[0].clip + 4),
            (std::vector<float>{0, 0, 100, 100}));
}

TEST_F(OverlayTest, PointerUpGoesToThePressedElementAfterSlidingOff) {
  GameObject* canvas = MakeCanvas();
  GameObject* pour = Element("Pour", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
  pour->AddComponent<Image>();
  Log(pour, "pour");
  GameObject* other = Element("Other", canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 0}, {200, 200}});
  other->AddComponent<Image>();
  Log(other, "other");
  // A frame runs before the first touch, so the elements have their places when the pointer is
  // tested against them.
  run.Step();

  run.input().TouchDown(3, {100, 100});
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"pour down"}));
  run.input().TouchMove(3, {500, 100});  // over the other element now
  run.Step();
  // The release lands inside Other, which spans x 400 to 600. It still goes to Pour, which took
  // the press, and a click needs press and release over the same element.
  run.input().TouchUp(3, {500, 100});
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"pour down", "pour up"}));  // no click anywhere

  log.clear();
  run.input().TouchDown(3, {100, 100});
  run.Step();
  run.input().TouchUp(3, {150, 150});  // still over it: released, then clicked
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"pour down", "pour up", "pour click"}));
}

TEST_F(OverlayTest, TwoFingersHoldTwoTriggersAtOnce) {
  GameObject* canvas = MakeCanvas();
  GameObject* left = Element("Left", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
  left->AddComponent<Image>();
  Log(left, "left");
  // Anchored and pivoted at the lower-right corner, this element covers x 880 to 1080, so the
  // second finger at 980 is inside it.
  GameObject* right = Element("Right", canvas, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 200}});
  right->AddComponent<Image>();
  Log(right, "right");
  run.Step();

  // Both touches are queued before a single step, so one frame has to handle two pointers and keep
  // a separate pressed element for each.
  run.input().TouchDown(0, {100, 100});
  run.input().TouchDown(1, {980, 100});
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"left down", "right down"}));
  run.input().TouchUp(1, {980, 100});
  // The first finger stays down through these five frames. Holding it adds nothing to the log, so
  // the click on the right is still the last entry.
  run.Step(5);
  EXPECT_EQ(log.back(), "right click");
  run.input().TouchUp(0, {540, 900});  // slid off before letting go
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"left down", "right down", "right up", "right click",
                                           "left up"}));
}

TEST_F(OverlayTest, ReleaseIsDeliveredInFramesWithoutACanvasUpdate) {
  GameObject* canvas = MakeCanvas();
  GameObject* button = Element("Button", canvas);
  button->AddComponent<Image>();
  Log(button, "button");
  run.Step();
  run.input().PointerDown({540, 960});  // the mouse is pointer -1
  run.Step();
  // With the canvas switched off nothing updates the overlay, yet the held element, still
  // active, hears its pointer-up.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  run.input().PointerUp({540, 960});
  run.Step();
  // The release is delivered from what was remembered at the press. No click follows it while the
  // canvas is off.
  EXPECT_EQ(log, (std::vector<std::string>{"button down", "button up"}));
}

TEST_F(OverlayTest, ButtonClicksOnlyOnAPressReleasedOverItAndTintsByState) {
  GameObject* canvas = MakeCanvas();
  GameObject* go =
      Element("Button", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  Image* image = go->AddComponent<Image>();
  image->color = Color(1, 0.5f, 0, 1);
  Button* button = go->AddComponent<Button>();
  GameObject* label = Element("Label", go);  // hits on a child reach the button
  label->AddComponent<Image>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  run.Step();

  auto vertexColor = [&] {
    DrawList2D list;
    Overlay::Build(list);
    // The parent is drawn before its child, so vertex 0 belongs to the button's image and not to
    // the label. at() throws if nothing was drawn.
    return list.vertices.at(0).color;
  };
  struct Case {
    const char* what;
    bool interactable;
    glm::vec2 down, up;
    int clicks;
  } cases[] = {
      {"press and release on the label", true, {540, 960}, {560, 970}, 1},
      {"released outside", true, {540, 960}, {100, 100}, 0},
      {"pressed outside, released over it", true, {100, 100}, {540, 960}, 0},
      {"not interactable", false, {540, 960}, {560, 970}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The listener holds this counter by reference, so resetting it starts a fresh count without
    // adding the listener again.
    clicks = 0;
    button->interactable = c.interactable;
    run.input().TouchDown(0, c.down);
    run.Step();
    // This also holds for the case that is not interactable: the press is still tracked there,
    // while the click is withheld and the tint changes.
    const bool pressedOnIt = c.down == glm::vec2(540, 960);
    EXPECT_EQ(button->isPressed(), pressedOnIt);
    // The tint multiplies the image colour, so a pressed button shows 1 * 0.784 and 0.5 * 0.784 =
    // 0.392. The disabled tint has the same factors and also halves alpha.
    const Color expected = !c.interactable ? Color(0.784f, 0.392f, 0, 0.5f)
                           : pressedOnIt   ? Color(0.784f, 0.392f, 0, 1)
                                           : Color(1, 0.5f, 0, 1);
    const Color drawn = vertexColor();
    EXPECT_NEAR(drawn.r, expected.r, 1e-3f);
    EXPECT_NEAR(drawn.g, expected.g, 1e-3f);
    EXPECT_NEAR(drawn.a, expected.a, 1e-3f);
    // The move comes in a frame of its own so that the state can be read before the release.
    // Sliding off ends the pressed state, and sliding on from outside does not start it.
    run.input().TouchMove(0, c.up);
    run.Step();
    EXPECT_EQ(button->isPressed(), pressedOnIt && c.up == glm::vec2(560, 970));
    run.input().TouchUp(0, c.up);
    run.Step();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(button->isPressed());
  }
  EXPECT_EQ(image->color, Color(1, 0.5f, 0, 1));  // the state tint never touches the colour
}

TEST_F(OverlayTest, SliderPlacesFillAndHandleFromItsValueAndFollowsDrags) {
  GameObject* canvas = MakeCanvas();
  // A 400-unit track from x 340 to 740, fill and handle inside it.
  GameObject* go =
      Element("Slider", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
  go->AddComponent<Image>();
  Slider* slider = go->AddComponent<Slider>();
  // The area is stretched over the whole track, so anchors inside it correspond directly to
  // fractions of the slider's width.
  GameObject* fillArea = Element("Fill Area", go, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  GameObject* fill = Element("Fill", fillArea, {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  GameObject* handleArea =
      Element("Handle Area", go, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  GameObject* handle =
      Element("Handle", handleArea, {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}});
  handle->AddComponent<Image>();
  // The slider drives these two rects from its value. At 0.25 the handle sits at 340 + 0.25 * 400
  // = 440, and the fill ends there too.
  slider->fillRect = Rect(fill);
  slider->handleRect = Rect(handle);

  slider->SetValue(0.25f);
  Overlay::Layout();
  EXPECT_NEAR(handle->transform()->position().x, 440.0f, 1e-3f);
  ExpectCorners(*Rect(fill), {340, 940}, {440, 980});

  std::vector<float> seen;
  // The listener is added after SetValue, so only changes made by the touches below are recorded.
  slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
  run.Step();
  // The press alone moves the value, before any drag: (640 - 340) / 400 = 0.75. The move to 700
  // then gives 360 / 400 = 0.9.
  run.input().TouchDown(0, {640, 960});  // three quarters along the track
  run.Step();
  run.input().TouchMove(0, {700, 960});
  run.Step();
  run.input().TouchUp(0, {700, 960});
  run.Step();
  // The release happens at the position of the last move, so it changes nothing and must not
  // report a third time.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], 0.75f, 1e-5f);
  EXPECT_NEAR(seen[1], 0.9f, 1e-5f);
  EXPECT_NEAR(handle->transform()->position().x, 700.0f, 1e-3f);

  slider->interactable = false;
  // On an interactable slider a press at the left end would set the value to 0. Here it has to
  // stay at 0.9.
  run.input().TouchDown(0, {340, 960});
  run.Step();
  run.input().TouchUp(0, {340, 960});
  run.Step();
  EXPECT_NEAR(slider->value(), 0.9f, 1e-5f);
}

TEST_F(OverlayTest, EventSystemRaycastFindsTheButtonUnderThePointer) {
  // What Utils::IsPointerOverUIObject asks.
  GameObject* canvas = MakeCanvas();
  GameObject* go = Element("OK", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 120}});
  go->AddComponent<Image>();
  go->AddComponent<Button>();
  run.Step();
  // A bare event with only a position is enough for the query; no pointer needs to be down. The
  // button covers x 390 to 690 and y 50 to 170.
  PointerEventData data;
  data.position = {540, 100};
  const auto hits = EventSystem::RaycastAll(data);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), go);
  data.position = {540, 500};
  EXPECT_TRUE(EventSystem::RaycastAll(data).empty());
}

// This is a plain TEST because the fixture would keep a world of its own alive. Here the inner
// scope ends the only world before the second check.
TEST(OverlayLifetimeTest, RaycasterIsRemovedWithTheLastWorldThatHadACanvas) {
  {
    World world;
    world.RegisterScene("UI", [] { GameObject::CreateUI("Canvas")->AddComponent<Canvas>(); });
    world.LoadSceneNow("UI");
    // Loading the scene is enough to register the raycaster; no frame has run yet.
    EXPECT_TRUE(EventSystem::HasRaycaster());
  }
  EXPECT_FALSE(EventSystem::HasRaycaster());
}

// --- filled images and the draw list

float Area(const DrawList2D& list) {
  // Half the absolute cross product is the area of a triangle, so winding does not matter.
  // Overlapping triangles count twice, which makes the total fail if a shape is covered more than
  // once.
  float area = 0.0f;
  // Writing the bound as i + 2 < size keeps the unsigned arithmetic from wrapping on an empty
  // list.
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const glm::vec2 a = list.vertices[list.indices[i]].position;
    const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
    const glm::vec2 c = list.vertices[list.indices[i + 2]].position;
    area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return area;
}

TEST_F(OverlayTest, FilledImagesDrawTheirShare) {
  GameObject* canvas = MakeCanvas();
  // 200 x 100 units at the bottom-left corner; at the reference size a unit is a pixel.
  GameObject* go = Element("Bar", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100}});
  Image* image = go->AddComponent<Image>();
  image->type = Image::Type::Filled;
  struct Case {
    const char* what;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Expected areas are the fill amount times 200 * 100, so a quarter is 5000. For the radial
    // quarters the bounds also show which quadrant was swept: clockwise from the bottom is the
    // lower left, 100 x 50.
    float area;
    glm::vec2 lo, hi;  // bounds of the drawn vertices
  } cases[] = {
      {"horizontal from the left",
       Image::FillMethod::Horizontal,
       Image::Left,
       true,
       0.5f,
       10000,
       {0, 0},
       {100, 100}},
      {"horizontal from the right",
       Image::FillMethod::Horizontal,
       Image::Right,
       true,
       0.25f,
       5000,
       {150, 0},
       {200, 100}},
      {"vertical from the top",
       Image::FillMethod::Vertical,
       Image::Top,
       true,
       0.3f,
       6000,
       {0, 70},
       {200, 100}},
      {"radial quarter clockwise from the bottom",
       Image::FillMethod::Radial360,
       Image::Radial360Bottom,
       true,
       0.25f,
       5000,
       {0, 0},
       {100, 50}},
      {"radial quarter counter-clockwise from the top",
       Image::FillMethod::Radial360,
       Image::Radial360Top,
       false,
       0.25f,
       5000,
       {0, 50},
       {100, 100}},
      {"radial three quarters",
       Image::FillMethod::Radial360,
       Image::Radial360Right,
       true,
       0.75f,
       15000,
       {0, 0},
       {200, 100}},
      {"radial full",
       Image::FillMethod::Radial360,
       Image::Radial360Bottom,
       true,
       1.0f,
       20000,
       {0, 0},
       {200, 100}},
      {"radial empty",
       Image::FillMethod::Radial360,
       Image::Radial360Bottom,
       true,
       0.0f,
       0,
       {0, 0},
       {0, 0}},
  };
  // One list serves all the cases, so a build must drop the geometry of the one before, or the
  // areas would add up.
  DrawList2D list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    Overlay::Build(list);
    EXPECT_NEAR(Area(list), c.area, 0.5f);
    // The empty fill has no vertices and so no bounds. For the other cases a missing shape has
    // already failed the area check above.
    if (list.vertices.empty()) continue;
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex2D& v : list.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      // Texture coordinates follow the geometry across the picture.
      EXPECT_NEAR(v.uv.x, v.position.x / 200.0f, 1e-4f);
      EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-4f);
    }
    EXPECT_NEAR(lo.x, c.lo.x, 1e-3f);
    EXPECT_NEAR(lo.y, c.lo.y, 1e-3f);
    EXPECT_NEAR(hi.x, c.hi.x, 1e-3f);
    EXPECT_NEAR(hi.y, c.hi.y, 1e-3f);
  }
}

TEST_F(OverlayTest, PreserveAspectFitsTheSpriteAtThePivot) {
  Texture texture;
  texture.width = 100;
  texture.height = 50;
  Sprite sprite{"wide", &texture};
  GameObject* canvas = MakeCanvas();
  GameObject* go = Element("Icon", canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {200, 200}});
  Image* image = go->AddComponent<Image>();
  image->sprite = &sprite;
  image->preserveAspect = true;
  DrawList2D list;
  Overlay::Build(list);
  ASSERT_EQ(list.vertices.size(), 4u);
  // The sprite is twice as wide as high, so inside the 200 x 200 rect it becomes 200 x 100. The
  // centred pivot leaves 50 pixels free above and below it.
  EXPECT_EQ(list.vertices[0].position, glm::vec2(0, 50));
  EXPECT_EQ(list.vertices[2].position, glm::vec2(200, 150));
  image->SetNativeSize();
  EXPECT_EQ(Rect(go)->sizeDelta, glm::vec2(100, 50));
}

// Sliced images keep their borders at size (corners stay crisp) and stretch only the middle; a
// rect too small for both borders shrinks them evenly; a sliced bar fills as a shorter bar.
TEST_F(OverlayTest, SlicedImagesKeepTheirBordersAndShrinkThemOnlyWhenTheyDoNotFit) {
  Texture texture;
  texture.width = texture.height = 100;
  Sprite sprite{"panel", &texture};
  // Borders of 40 on a 100-pixel texture put the inner cuts at u 0.4 and 0.6, whatever the size of
  // the rect.
  sprite.border = {40, 40, 40, 40};
  struct Case {
    const char* what;
    glm::vec2 size;
    float fill;
    // At 60 wide the two borders need 80, so both shrink by 60 / 80 to 30 and meet in the middle.
    // Half of 300 is a bar of 150, whose right border starts at 150 - 40 = 110.
    std::vector<float> xs, us;
  } cases[] = {
      {"wide", {300, 100}, 1.0f, {0, 40, 260, 300}, {0, 0.4f, 0.6f, 1}},
      {"narrower than both borders", {60, 100}, 1.0f, {0, 30, 60}, {0, 0.4f, 0.6f, 1}},
      {"half filled", {300, 100}, 0.5f, {0, 40, 110, 150}, {0, 0.4f, 0.6f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* canvas = MakeCanvas();
    GameObject* go = Element("Panel", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, c.size});
    Image* image = go->AddComponent<Image>();
    image->sprite = &sprite;
    image->type = c.fill < 1.0f ? Image::Type::Filled : Image::Type::Sliced;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->SetFillAmount(c.fill);
    DrawList2D list;
    Overlay::Build(list);
    // Sets sort the coordinates and merge those shared by neighbouring vertices, leaving just the
    // cut lines.
    std::set<float> xs, us;
    for (const auto& v : list.vertices) {
      xs.insert(v.position.x);
      us.insert(v.uv.x);
    }
    EXPECT_EQ(std::vector<float>(xs.begin(), xs.end()), c.xs);
    // Texture coordinates are compared with a tolerance, unlike the positions. This only checks
    // that the ones drawn are expected, not that all the expected ones appear.
    for (float u : us)
      EXPECT_TRUE(std::any_of(c.us.begin(), c.us.end(), [u](float e) {
        return std::abs(e - u) < 1e-4f;
      })) << u;
    canvas->SetActive(false);  // the next case draws alone
  }
}

TEST_F(OverlayTest, BuildEmitsCanvasesBySortOrderAndElementsInHierarchyOrder) {
  Texture a, b;
  Sprite spriteA{"a", &a}, spriteB{"b", &b};
  // The canvas with the higher sort order is made first, so a build in creation order would put
  // its popup at the front of the list and fail.
  GameObject* top = MakeCanvas(1);
  Element("Popup", top)->AddComponent<Image>()->sprite = &spriteB;
  GameObject* hud = MakeCanvas(0);
  GameObject* panel = Element("Panel", hud);
  panel->AddComponent<Image>()->sprite = &spriteA;
  GameObject* bar = Element("Bar", panel);
  auto* gradient = bar->AddComponent<GradientImage>();
  // Colour keys and alpha keys are set separately in the material and merged in the draw command:
  // the second stop takes blue from _Color1 and 0.5 from _Alpha1.
  gradient->material.SetInt("_Colors", 2);
  gradient->material.SetColor("_Color0", Color(1, 0, 0, 1));
  gradient->material.SetFloat("_ColorTime0", 0.0f);
  gradient->material.SetColor("_Color1", Color(0, 0, 1, 1));
  gradient->material.SetFloat("_ColorTime1", 1.0f);
  gradient->material.SetFloat("_Alpha0", 1.0f);
  gradient->material.SetFloat("_AlphaTime0", 0.0f);
  gradient->material.SetFloat("_Alpha1", 0.5f);
  gradient->material.SetFloat("_AlphaTime1", 1.0f);
  Element("Plain", panel)->AddComponent<Image>();
  Element("Plain 2", panel)->AddComponent<Image>();  // shares the plain one's command
  Element("Hidden", panel)->AddComponent<Image>()->SetEnabled(false);

  DrawList2D list;
  Overlay::Build(list);
  // The four are the panel, the gradient, the two plain images together, and the popup. The
  // disabled image adds none.
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[0].texture, &a);
  EXPECT_EQ(list.commands[1].mode, DrawMode2D::Gradient);
  EXPECT_EQ(list.commands[1].gradientColors[0], Color(1, 0, 0, 1));
  EXPECT_EQ(list.commands[1].gradientColors[1], Color(0, 0, 1, 0.5f));
  EXPECT_EQ(list.commands[1].gradientTimes[1], 1.0f);
  EXPECT_EQ(list.commands[2].texture, nullptr);
  // Two quads of two triangles each make 2 * 6 = 12 indices.
  EXPECT_EQ(list.commands[2].indexCount, 12u);
  EXPECT_EQ(list.commands[3].texture, &b);
  // The commands must cover the index list without gaps or overlaps: each starts where the one
  // before ended, and the last ends at the size of the list.
  uint32_t next = 0;
  for (const DrawCommand2D& c : list.commands) {
    EXPECT_EQ(c.firstIndex, next);
    next += c.indexCount;
  }
  EXPECT_EQ(next, list.indices.size());

  // Rebuilding the same overlay reuses the list's storage.
  const Vertex2D* storage = list.vertices.data();
  for (int i = 0; i < 3; ++i) Overlay::Build(list);
  // An unchanged data pointer shows that the vertex array was not reallocated, so a build has to
  // empty the list without giving up its capacity.
  EXPECT_EQ(list.vertices.data(), storage);
}

TEST_F(OverlayTest, NonFiniteLayoutValuesAreReplacedWithAWarning) {
  GameObject* canvas = MakeCanvas();
  GameObject* go = Element("Broken", canvas);
  // Only the width is bad, but the whole vector is replaced: the finite height of 10 is expected
  // to become 0 as well.
  Rect(go)->sizeDelta = {NAN, 10};
  Log::SetEcho(false);
  Overlay::Layout();
  // The echo setting is static and would otherwise stay off for later tests. The last line can
  // still be read although it was not echoed.
  Log::SetEcho(true);
  EXPECT_NE(Log::LastLine().find("Broken"), std::string::npos);
  EXPECT_EQ(Rect(go)->sizeDelta, glm::vec2(0.0f));
  // The bad size must not spread into the position, which stays at the centre of the screen.
  EXPECT_EQ(go->transform()->position(), glm::vec3(540, 960, 0));
}

}  // namespace
