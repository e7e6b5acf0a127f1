// OverlayModule: the per-world state behind Overlay (internal to the UI toolkit). One exists
// for each world that has had a canvas enabled; a frame system of that world owns it, so it
// goes with the world.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerEventData.h"

namespace engine {
class World;
}

namespace engine::ui {

class Canvas;
class Graphic;

class OverlayModule {
 public:
  explicit OverlayModule(World& world);
  ~OverlayModule();
  OverlayModule(const OverlayModule&) = delete;
  OverlayModule& operator=(const OverlayModule&) = delete;

  static std::shared_ptr<OverlayModule> For(World& world);  // created on first use
  static OverlayModule* Find(const World* world);           // nullptr when there is none

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  void Layout();
  void Build(DrawList2D& out);
  void Raycast(glm::vec2 point, std::vector<RaycastResult>& hits);  // lays out first
  void ProcessInput();

  struct NodeState {
    Ref<RectTransform> ref;  // tells a live entry from a dead one at a reused address
    bool fresh = true;       // never laid out
    glm::vec2 lastLocal{0.0f};
    glm::vec2 lastAnchored{0.0f};
    glm::mat4 world{1.0f};
    glm::vec2 rectMin{0.0f}, rectSize{0.0f};
    uint64_t stamp = 0;  // the layout that last placed it
  };
  // The element's state from the latest layout; nullptr when it was not laid out then.
  const NodeState* LaidOut(const RectTransform& rect) const;

 private:
  struct Frame {
    glm::mat4 world;
    glm::vec2 rectMin, rectSize;
    float clip[4];
  };
  struct Item {
    Graphic* graphic;
    glm::mat4 world;
    glm::vec2 rectMin, rectSize;
    float clip[4];
  };
  struct Pointer {
    int id = 0;
    Ref<GameObject> press;  // the element that took the pointer-down
    glm::vec2 pressPosition{0.0f};
    glm::vec2 position{0.0f};
    bool dragging = false;
    bool over = false;  // still over the pressed element
    bool seen = false;  // reported by the input this frame
    bool released = false;
  };

  NodeState& State(RectTransform* rect);
  void LayoutCanvas(Canvas& canvas);
  void LayoutChildren(Transform& parent, const Frame& frame);
  void Visit(RectTransform& rect, NodeState& state, const Frame& frame);
  void SweepDeadNodes();
  void HitTest(glm::vec2 point, std::vector<RaycastResult>& hits) const;  // on the last layout

  GameObject* TopHit(glm::vec2 point);
  static GameObject* FindHandler(GameObject* hit);
  void Send(const Ref<GameObject>& handler, EventTriggerType type, PointerEventData& data);
  PointerEventData EventData(const Pointer& p, glm::vec2 delta) const;
  Pointer& Track(int id);
  void Press(int id, glm::vec2 position);
  void Move(int id, glm::vec2 position);
  void Release(Pointer& p, glm::vec2 position);
  void Cancel(Pointer& p);  // the press ends without a click; the pointer is ignored until up
  void SetPressedVisual(GameObject* element, bool pressed);

  World& world_;
  std::vector<Canvas*> canvases_;  // enabled, in enable order
  std::vector<Canvas*> sorted_;    // this layout's root canvases in drawing order
  std::unordered_map<const RectTransform*, NodeState> nodes_;
  std::vector<Item> items_;  // graphics of this layout, back to front
  uint64_t layoutStamp_ = 0;
  size_t nodesVisited_ = 0;
  bool layoutStale_ = true;  // a callback ran since the last layout

  std::vector<Pointer> pointers_;
  std::vector<RaycastResult> hits_;
  int64_t inputFrame_ = -1;
  bool dispatching_ = false;
};

}  // namespace engine::ui
