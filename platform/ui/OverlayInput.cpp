// The overlay's pointer dispatch: each pointer (the mouse as pointer -1, each finger by its id)
// that goes down is ray-cast against the overlay; the topmost element with a handler (a trigger,
// button or slider on the element hit or one of its parents) takes the pointer-down and keeps
// the pointer until it is released: the pointer-up goes to it wherever the pointer is then, and
// a click follows when the pointer is still over it.
//
// While an object holds the input capture (platform/Input.h), only elements under it take
// presses, and a press held on any other element is cancelled: it gets its pointer-up (and its
// end of drag) but no click.
#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/World.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/OverlayModule.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

namespace {

constexpr int kMousePointer = -1;
constexpr float kDragThreshold = 10.0f;  // pixels a press must move before it is a drag

// Whether the capture, if any, lets `handler` take pointers.
bool Reachable(const GameObject* handler, const GameObject* captureOwner) {
  return !captureOwner || !handler || handler->transform()->IsChildOf(captureOwner->transform());
}

bool IsHandler(const Component* c) {
  return (dynamic_cast<const EventTrigger*>(c) || dynamic_cast<const Selectable*>(c)) &&
         c->IsAlive() && c->isActiveAndEnabled();
}

}  // namespace

GameObject* OverlayModule::TopHit(glm::vec2 point) {
  if (layoutStale_) Layout();
  HitTest(point, hits_);
  return hits_.empty() ? nullptr : hits_.front().gameObject.Get();
}

GameObject* OverlayModule::FindHandler(GameObject* hit) {
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    for (const auto& c : go->components())
      if (IsHandler(c.get())) return go;
  }
  return nullptr;
}

void OverlayModule::Send(const Ref<GameObject>& handler, EventTriggerType type,
                         PointerEventData& data) {
  // By index, and with the object checked each time: a callback may add components to the
  // object or destroy it.
  for (size_t i = 0; handler && i < handler->components().size(); ++i) {
    Component* c = handler->components()[i].get();
    if (!c->IsAlive()) continue;
    if (auto* trigger = dynamic_cast<EventTrigger*>(c)) {
      trigger->Dispatch(type, data);
    } else if (auto* s = dynamic_cast<Selectable*>(c); s && s->isActiveAndEnabled()) {
      switch (type) {
        case EventTriggerType::PointerDown:
          s->OnPointerDown(data);
          break;
        case EventTriggerType::PointerUp:
          s->OnPointerUp(data);
          break;
        case EventTriggerType::PointerClick:
          s->OnPointerClick(data);
          break;
        case EventTriggerType::Drag:
          s->OnDrag(data);
          break;
        default:
          break;
      }
    }
  }
  layoutStale_ = true;  // the callbacks may have moved, shown or hidden elements
}

PointerEventData OverlayModule::EventData(const Pointer& p, glm::vec2 delta) const {
  PointerEventData data;
  data.position = p.position;
  data.delta = delta;
  data.pressPosition = p.pressPosition;
  data.pointerId = p.id;
  data.button = PointerButton::Left;
  return data;
}

OverlayModule::Pointer& OverlayModule::Track(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id && !p.released) return p;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

void OverlayModule::SetPressedVisual(GameObject* element, bool pressed) {
  if (!element) return;
  for (const auto& c : element->components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsAlive())
      s->SetPressedState(pressed);
}

void OverlayModule::Press(int id, glm::vec2 position) {
  Pointer* p = &Track(id);
  if (p->press) Release(*p, p->position);  // its release never came: finish that press first
  p = &Track(id);
  p->seen = true;
  p->position = p->pressPosition = position;
  p->dragging = false;
  GameObject* found = FindHandler(TopHit(position));
  const Ref<GameObject> handler = Reachable(found, world_.input().captureOwner()) ? found : nullptr;
  p->press = handler;
  p->over = static_cast<bool>(handler);
  if (!handler) return;
  PointerEventData data = EventData(*p, glm::vec2(0.0f));
  Send(handler, EventTriggerType::PointerDown, data);
}

void OverlayModule::Move(int id, glm::vec2 position) {
  // Callbacks cannot reach the pointer list (dispatch does not nest), so `p` stays valid.
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [&](const Pointer& q) { return q.id == id && !q.released; });
  if (it == pointers_.end()) return;  // held since before the overlay saw it go down
  Pointer& p = *it;
  p.seen = true;
  const glm::vec2 delta = position - p.position;
  p.position = position;
  const Ref<GameObject> handler = p.press;
  if (!handler) return;
  p.over = FindHandler(TopHit(position)) == handler.Get();
  if (delta == glm::vec2(0.0f)) return;
  if (!p.dragging && glm::distance(position, p.pressPosition) >= kDragThreshold) {
    p.dragging = true;
    PointerEventData begin = EventData(p, delta);
    Send(handler, EventTriggerType::BeginDrag, begin);
  }
  if (p.dragging) {
    PointerEventData drag = EventData(p, delta);
    Send(handler, EventTriggerType::Drag, drag);
  }
}

void OverlayModule::Release(Pointer& p, glm::vec2 position) {
  const glm::vec2 delta = position - p.position;
  p.position = position;
  p.released = true;
  p.seen = true;
  const Ref<GameObject> handler = p.press;
  p.press.Reset();
  if (!handler) return;
  SetPressedVisual(handler.Get(), false);
  PointerEventData data = EventData(p, delta);
  const bool dragging = p.dragging;
  Send(handler, EventTriggerType::PointerUp, data);
  if (handler && FindHandler(TopHit(position)) == handler.Get())
    Send(handler, EventTriggerType::PointerClick, data);
  if (dragging) Send(handler, EventTriggerType::EndDrag, data);
}

void OverlayModule::Cancel(Pointer& p) {
  const Ref<GameObject> handler = p.press;
  p.press.Reset();
  p.over = false;
  if (!handler) return;
  SetPressedVisual(handler.Get(), false);
  PointerEventData data = EventData(p, glm::vec2(0.0f));
  const bool dragging = p.dragging;
  p.dragging = false;
  Send(handler, EventTriggerType::PointerUp, data);
  if (dragging) Send(handler, EventTriggerType::EndDrag, data);
}

void OverlayModule::ProcessInput() {
  const int64_t frame = world_.time().frameCount;
  if (frame == inputFrame_ || dispatching_) return;
  inputFrame_ = frame;
  dispatching_ = true;
  Layout();

  // Pressed looks are worked out afresh from the pointers still held at the end.
  for (Pointer& p : pointers_) {
    SetPressedVisual(p.press.Get(), false);
    p.seen = false;
  }

  const InputState& in = world_.input();
  if (const GameObject* owner = in.captureOwner()) {
    for (size_t i = 0; i < pointers_.size(); ++i)
      if (pointers_[i].press && !Reachable(pointers_[i].press.Get(), owner)) Cancel(pointers_[i]);
  }
  if (in.GetMouseButtonDown(0)) {
    Press(kMousePointer, in.mousePosition());
  } else if (in.GetMouseButton(0)) {
    Move(kMousePointer, in.mousePosition());
  } else if (in.GetMouseButtonUp(0)) {
    for (Pointer& p : pointers_)
      if (p.id == kMousePointer && !p.released) {
        Release(p, in.mousePosition());
        break;
      }
  }
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch touch = in.GetTouch(i);
    switch (touch.phase) {
      case TouchPhase::Began:
        Press(touch.fingerId, touch.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Move(touch.fingerId, touch.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        for (Pointer& p : pointers_)
          if (p.id == touch.fingerId && !p.released) {
            Release(p, touch.position);
            break;
          }
        break;
    }
  }
  // A pointer that is no longer reported let go while nothing was listening (focus lost, a
  // frame without the overlay): its element still gets the pointer-up.
  for (size_t i = 0; i < pointers_.size(); ++i)
    if (!pointers_[i].seen && !pointers_[i].released) Release(pointers_[i], pointers_[i].position);
  std::erase_if(pointers_, [](const Pointer& p) { return p.released; });

  for (Pointer& p : pointers_)
    if (p.over) SetPressedVisual(p.press.Get(), true);
  dispatching_ = false;
}

}  // namespace engine::ui
