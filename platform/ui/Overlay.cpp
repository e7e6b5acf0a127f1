/*
 * Places overlay elements on the screen, builds the draw list from them and answers pointer hit
 * tests. Layout goes through the root canvases by sort order; LayoutCanvas fits each to the
 * screen, LayoutChildren places the elements below it, and Visit stores every element's result and
 * appends its graphics to items_. Build draws that list forwards, while HitTest reads it backwards
 * to find the topmost first. The Overlay functions pass calls on to the current world's module,
 * and those that report geometry run a layout before they answer.
 */
#include "platform/ui/Overlay.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/OverlayModule.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace engine::ui {

namespace {

// The modules of the live worlds. The frame system holds the owning reference, so an entry
// expires with its world.
std::vector<std::weak_ptr<OverlayModule>>& Modules() {
  static std::vector<std::weak_ptr<OverlayModule>> modules;
  return modules;
}

// The ray caster the toolkit installs into the event system while any module lives; it asks
// the current world's overlay.
struct OverlayRaycaster {
  // The world is looked up on each call, so one installed ray caster serves all modules. Its own
  // named type lets the module destructor recognise it.
  std::vector<RaycastResult> operator()(const PointerEventData& data) const {
    std::vector<RaycastResult> hits;
    if (OverlayModule* m = OverlayModule::Find(World::CurrentOrNull()))
      m->Raycast(data.position, hits);
    return hits;
  }
};
int g_liveModules = 0;
EventSystem::Raycaster g_previousRaycaster;

glm::mat4 LocalMatrix(const Transform& t) {
  // Read from right to left: scale first, then rotate, then move.
  return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(glm::mat4(1.0f), t.localScale());
}

bool Finite(glm::vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

glm::vec2 Project(const glm::mat4& m, glm::vec2 p) {
  const glm::vec4 s = m * glm::vec4(p, 0.0f, 1.0f);
  return {s.x, s.y};
}

// Inverts the x-y part of an overlay element's matrix (the plane z = 0 seen head on).
bool Unproject(const glm::mat4& m, glm::vec2 screen, glm::vec2& local) {
  // glm indexes by column first, so a and b are the first column, where the local x axis lands on
  // screen.
  const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
  const float det = a * d - b * c;
  // A zero scale on either axis flattens the element to a line or point, and no local position can
  // be recovered.
  if (std::abs(det) < 1e-12f) return false;
  const glm::vec2 r = screen - glm::vec2(m[3][0], m[3][1]);
  // With scale 2 and offset (10, 0), screen point (30, 8) gives r = (20, 8), det = 4 and local
  // (10, 4).
  local = {(d * r.x - c * r.y) / det, (-b * r.x + a * r.y) / det};
  return true;
}

bool InsideClip(const float clip[4], glm::vec2 p) {
  // A negative width stands for no clip at all; points on the edge count as inside.
  return clip[2] < 0 ||
         (p.x >= clip[0] && p.x <= clip[0] + clip[2] && p.y >= clip[1] && p.y <= clip[1] + clip[3]);
}

void IntersectClip(float clip[4], const glm::mat4& world, glm::vec2 min, glm::vec2 size) {
  // Clips are upright screen rectangles, so a rotated mask clips to the box around its four
  // corners.
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (const glm::vec2 corner :
       {min, min + glm::vec2(size.x, 0), min + size, min + glm::vec2(0, size.y)}) {
    const glm::vec2 s = Project(world, corner);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  // Narrows an existing clip: 0 to 100 met by a mask from 60 to 160 leaves x = 60 and width 40.
  if (clip[2] >= 0) {
    lo = glm::max(lo, glm::vec2(clip[0], clip[1]));
    hi = glm::min(hi, glm::vec2(clip[0] + clip[2], clip[1] + clip[3]));
  }
  // A negative width left here would read as no clip and show everything.
  hi = glm::max(hi, lo);  // an empty intersection clips everything away
  clip[0] = lo.x;
  clip[1] = lo.y;
  clip[2] = hi.x - lo.x;
  clip[3] = hi.y - lo.y;
}

}  // namespace

// ------------------------------------------------------------------ module lifetime

OverlayModule::OverlayModule(World& world) : world_(world) {
  // Only the first module saves the earlier ray caster; a later save would overwrite it with the
  // overlay's own.
  if (g_liveModules++ == 0) g_previousRaycaster = EventSystem::SetRaycaster(OverlayRaycaster{});
}

OverlayModule::~OverlayModule() {
  if (--g_liveModules == 0) {
    // Put back what was there, unless someone installed their own ray caster since.
    EventSystem::Raycaster current = EventSystem::SetRaycaster({});
    EventSystem::SetRaycaster(current.target<OverlayRaycaster>() ? std::move(g_previousRaycaster)
                                                                 : std::move(current));
    g_previousRaycaster = {};
  }
}

std::shared_ptr<OverlayModule> OverlayModule::For(World& world) {
  auto& modules = Modules();
  // Entries of ended worlds are dropped here, before the search for a module that already serves
  // this world.
  std::erase_if(modules, [](const auto& m) { return m.expired(); });
  for (const auto& weak : modules)
    if (auto m = weak.lock(); m && &m->world_ == &world) return m;
  auto module = std::make_shared<OverlayModule>(world);
  // After LateUpdate: the input step for frames in which no canvas updated.
  world.AddSystem(FrameStage::Animation, [module] { module->ProcessInput(); });
  modules.push_back(module);
  return module;
}

OverlayModule* OverlayModule::Find(const World* world) {
  if (!world) return nullptr;
  // The lock ends on return, so the raw pointer is good only as long as the world keeps its
  // module.
  for (const auto& weak : Modules())
    if (auto m = weak.lock(); m && &m->world_ == world) return m.get();
  return nullptr;
}

void OverlayModule::AddCanvas(Canvas* canvas) {
  // A canvas listed twice would be laid out, drawn and hit twice.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
    canvases_.push_back(canvas);
}

void OverlayModule::RemoveCanvas(Canvas* canvas) {
  std::erase(canvases_, canvas);
}

// ------------------------------------------------------------------ layout

OverlayModule::NodeState& OverlayModule::State(RectTransform* rect) {
  // States are keyed by address, which a later element may reuse, so the stored reference is
  // checked as well.
  auto [it, inserted] = nodes_.try_emplace(rect);
  NodeState& st = it->second;
  if (!inserted && st.ref.Get() != rect) st = NodeState{};  // a new element at an old address
  // The reference is tied while the state is fresh; the layout methods clear that flag once they
  // have recorded a position.
  if (st.fresh) st.ref = rect;
  return st;
}

const OverlayModule::NodeState* OverlayModule::LaidOut(const RectTransform& rect) const {
  auto it = nodes_.find(&rect);
  // An element the latest pass did not reach, for example an inactive one, still carries an older
  // stamp and counts as not laid out.
  if (it == nodes_.end() || it->second.ref.Get() != &rect || it->second.stamp != layoutStamp_)
    return nullptr;
  return &it->second;
}

void OverlayModule::Layout() {
  // A new stamp outdates every stored result at once, without walking the map.
  ++layoutStamp_;
  nodesVisited_ = 0;
  items_.clear();
  sorted_.clear();
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // Stable insertion by sort order (few canvases; no allocation).
    sorted_.push_back(c);
    // The strict comparison keeps canvases of equal order as they were added: orders 5, 1, 5
    // become 1, 5, 5 with the first 5 still ahead of the second.
    for (size_t i = sorted_.size() - 1; i > 0 && sorted_[i - 1]->sortOrder > c->sortOrder; --i)
      std::swap(sorted_[i - 1], sorted_[i]);
  }
  for (Canvas* c : sorted_) LayoutCanvas(*c);
  layoutStale_ = false;
  // Sweeping walks the whole map, so it waits until the map has clearly outgrown the pass: with
  // 100 elements visited, it takes 457 entries.
  if (nodes_.size() > 2 * nodesVisited_ + 256) SweepDeadNodes();
}

void OverlayModule::SweepDeadNodes() {
  // Living but hidden elements keep their entries, since their last positions are needed when they
  // are shown again.
  std::erase_if(nodes_, [](const auto& entry) { return entry.second.ref.Get() == nullptr; });
}

void OverlayModule::LayoutCanvas(Canvas& canvas) {
  auto* rt = dynamic_cast<RectTransform*>(canvas.transform());
  if (!rt) {
    Log::Warning("Canvas '", canvas.name(), "' is not on an overlay element; nothing laid out");
    // Disabled canvases are skipped by Layout, so the warning is not repeated on every pass.
    canvas.SetEnabled(false);
    return;
  }
  const float s = canvas.scaleFactor();
  const glm::vec2 screen(static_cast<float>(std::max(world_.screenWidth, 0)),
                         static_cast<float>(std::max(world_.screenHeight, 0)));
  // A 1920 by 1080 screen at scale 2 gives a rect of 960 by 540 canvas units.
  const glm::vec2 size = screen / s;
  rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
  rt->sizeDelta = size;
  // The canvas covers the screen: its pivot at the matching pixel, its scale the canvas scale.
  glm::vec3 parentScale(1.0f);
  if (Transform* p = rt->parent()) parentScale = p->lossyScale();
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
  // Dividing by the parent's scale leaves the canvas with scale s in the world, whatever it hangs
  // under. A zero parent scale is ignored rather than divided by.
  rt->SetLocalScale({divide(s, parentScale.x), divide(s, parentScale.y), divide(1, parentScale.z)});
  rt->SetRotation(glm::quat(1, 0, 0, 0));
  // With a centred pivot on a 1920 wide screen this is x = 960; the rect starts 480 units to the
  // left, which at scale 2 is pixel 0.
  rt->SetPosition(glm::vec3(rt->pivot * screen, 0.0f));

  NodeState& st = State(rt);
  st.fresh = false;
  st.lastLocal = glm::vec2(rt->localPosition());
  st.lastAnchored = rt->anchoredPosition;
  // The clip width of -1 means that nothing is clipped until a mask is met.
  Frame frame{rt->localToWorldMatrix(), -rt->pivot * size, size, {0, 0, -1, -1}};
  Visit(*rt, st, frame);
}

void OverlayModule::LayoutChildren(Transform& parent, const Frame& frame) {
  for (int i = 0; i < parent.childCount(); ++i) {
    auto* rt = dynamic_cast<RectTransform*>(parent.GetChild(i));
    // Only Visit goes deeper, so skipping a child skips its whole subtree.
    if (!rt || !rt->gameObject()->activeSelf()) continue;  // plain transforms are not overlay
    NodeState& st = State(rt);

    // Checked before any arithmetic, because one NaN would spread into the size and matrix of
    // everything below.
    if (!Finite(rt->anchoredPosition) || !Finite(rt->sizeDelta) || !Finite(rt->anchorMin) ||
        !Finite(rt->anchorMax) || !Finite(rt->pivot)) {
      Log::Warning("Overlay element '", rt->name(),
                   "': non-finite anchors, pivot, size or position replaced by defaults");
      if (!Finite(rt->anchoredPosition)) rt->anchoredPosition = st.lastAnchored;
      if (!Finite(rt->sizeDelta)) rt->sizeDelta = glm::vec2(0.0f);
      if (!Finite(rt->anchorMin)) rt->anchorMin = glm::vec2(0.5f);
      if (!Finite(rt->anchorMax)) rt->anchorMax = glm::vec2(0.5f);
      if (!Finite(rt->pivot)) rt->pivot = glm::vec2(0.5f);
    }
    // In a parent 800 wide, anchors 0 and 1 with a sizeDelta of -20 give 780; equal anchors give
    // sizeDelta alone.
    const glm::vec2 size = (rt->anchorMax - rt->anchorMin) * frame.rectSize + rt->sizeDelta;
    const glm::vec2 anchorLo = frame.rectMin + rt->anchorMin * frame.rectSize;
    const glm::vec2 anchorHi = frame.rectMin + rt->anchorMax * frame.rectSize;
    // The point that anchoredPosition is measured from: the pivot's share of the way between the
    // two anchors.
    const glm::vec2 reference = anchorLo + (anchorHi - anchorLo) * rt->pivot;

    glm::vec3 local = rt->localPosition();
    const glm::vec2 local2(local);
    // Code may move an element through anchoredPosition or through its transform, and this decides
    // which one to follow. A changed anchoredPosition wins; otherwise a transform moved since the
    // last pass is kept. If neither changed, the anchors are applied again, so the element follows
    // a resized parent. A fresh element at local (50, 0) with a zero anchoredPosition stays where
    // it is.
    bool fromAnchors;
    if (st.fresh)  // placed through its transform before it was ever laid out, or authored
      fromAnchors = !(rt->anchoredPosition == glm::vec2(0.0f) && local2 != glm::vec2(0.0f));
    else if (rt->anchoredPosition != st.lastAnchored)
      fromAnchors = true;
    else
      fromAnchors = local2 == st.lastLocal;
    if (!Finite(local2)) fromAnchors = true;
    if (fromAnchors) {
      local.x = reference.x + rt->anchoredPosition.x;
      local.y = reference.y + rt->anchoredPosition.y;
      rt->SetLocalPosition(local);
    } else {
      // Brings the anchored position in line with the transform: local x 50 with the reference at
      // 20 is stored as 30.
      rt->anchoredPosition = local2 - reference;
    }
    st.fresh = false;
    // Recorded after placing, so that the next pass sees only moves made outside layout as
    // changes.
    st.lastLocal = glm::vec2(rt->localPosition());
    st.lastAnchored = rt->anchoredPosition;

    Frame child;
    // Must follow the placement above, as it reads the final local position.
    child.world = frame.world * LocalMatrix(*rt);
    child.rectSize = size;
    child.rectMin = -rt->pivot * size;
    std::copy(frame.clip, frame.clip + 4, child.clip);
    Visit(*rt, st, child);
  }
}

void OverlayModule::Visit(RectTransform& rt, NodeState& st, const Frame& frame) {
  ++nodesVisited_;
  // The state is filled in before the children are visited and not touched afterwards, because
  // their visits can add entries to the same map.
  st.world = frame.world;
  st.rectMin = frame.rectMin;
  st.rectSize = frame.rectSize;
  st.stamp = layoutStamp_;

  // A mask narrows this copy, so it clips the element's own graphics and its descendants but not
  // its siblings.
  Frame inner = frame;
  GameObject* go = rt.gameObject();
  for (const auto& owned : go->components()) {
    Component* c = owned.get();
    if (!c->IsAlive() || !c->enabled()) continue;
    // Sliders and tints are updated before graphics are gathered and children placed, so that
    // their changes count in this pass.
    if (auto* slider = dynamic_cast<Slider*>(c)) slider->UpdateVisuals();
    if (auto* selectable = dynamic_cast<Selectable*>(c)) selectable->ApplyTint();
    if (dynamic_cast<RectMask2D*>(c))
      IntersectClip(inner.clip, frame.world, frame.rectMin, frame.rectSize);
  }
  // A second loop, so that a mask applies to the element's graphics whatever the order of its
  // components.
  for (const auto& owned : go->components()) {
    auto* g = dynamic_cast<Graphic*>(owned.get());
    if (!g || !g->IsAlive() || !g->enabled()) continue;
    Item item{g, frame.world, frame.rectMin, frame.rectSize, {}};
    std::copy(inner.clip, inner.clip + 4, item.clip);
    items_.push_back(item);
  }
  // Children come after their parent's graphics in items_, so they are drawn on top.
  LayoutChildren(rt, inner);
}

// ------------------------------------------------------------------ drawing and hit tests

void OverlayModule::Build(DrawList2D& out) {
  out.Clear();
  Layout();
  // One sink serves the whole list, which lets neighbouring elements with the same state share a
  // draw command.
  GeometrySink sink(out);
  for (const Item& item : items_) {
    sink.SetTransform(item.world);
    sink.SetClip(item.clip);
    item.graphic->Populate(sink, item.rectMin, item.rectSize);
  }
}

void OverlayModule::Raycast(glm::vec2 point, std::vector<RaycastResult>& hits) {
  // Elements may have moved since the last pass, so hits are tested against a new one.
  Layout();
  HitTest(point, hits);
}

void OverlayModule::HitTest(glm::vec2 point, std::vector<RaycastResult>& hits) const {
  hits.clear();
  // The test comes before the decrement, so an empty list ends at once and the unsigned index
  // never wraps inside the loop.
  for (size_t i = items_.size(); i-- > 0;) {
    const Item& item = items_[i];
    if (!item.graphic->raycastTarget || item.rectSize.x <= 0 || item.rectSize.y <= 0) continue;
    if (!InsideClip(item.clip, point)) continue;
    glm::vec2 local;
    if (!Unproject(item.world, point, local)) continue;
    const glm::vec2 max = item.rectMin + item.rectSize;
    if (local.x < item.rectMin.x || local.y < item.rectMin.y || local.x > max.x || local.y > max.y)
      continue;
    GameObject* go = item.graphic->gameObject();
    // Visit adds an element's graphics side by side, so comparing with the last hit is enough to
    // report each object once.
    if (!hits.empty() && hits.back().gameObject.Get() == go) continue;
    hits.push_back({go});
  }
}

// ------------------------------------------------------------------ Overlay

namespace {
OverlayModule* Current() {
  return OverlayModule::Find(World::CurrentOrNull());
}
}  // namespace

void Overlay::Layout() {
  if (OverlayModule* m = Current()) m->Layout();
}

void Overlay::Build(DrawList2D& out) {
  if (OverlayModule* m = Current())
    m->Build(out);
  else
    out.Clear();
}

void Overlay::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& hits) {
  hits.clear();
  if (OverlayModule* m = Current()) m->Raycast(screenPoint, hits);
}

void Overlay::ProcessInput() {
  if (OverlayModule* m = Current()) m->ProcessInput();
}

bool Overlay::GetLocalRect(const RectTransform& rect, glm::vec2& min, glm::vec2& size) {
  OverlayModule* m = Current();
  if (!m) return false;
  m->Layout();
  const OverlayModule::NodeState* st = m->LaidOut(rect);
  // On failure min and size are left as the caller had them.
  if (!st) return false;
  min = st->rectMin;
  size = st->rectSize;
  return true;
}

bool Overlay::GetScreenCorners(const RectTransform& rect, glm::vec2 (&corners)[4]) {
  OverlayModule* m = Current();
  if (!m) return false;
  m->Layout();
  const OverlayModule::NodeState* st = m->LaidOut(rect);
  if (!st) return false;
  const glm::vec2 lo = st->rectMin, hi = st->rectMin + st->rectSize;
  // The order is min corner, then up, across and back down: clockwise when y points up.
  corners[0] = Project(st->world, lo);
  corners[1] = Project(st->world, {lo.x, hi.y});
  corners[2] = Project(st->world, hi);
  corners[3] = Project(st->world, {hi.x, lo.y});
  return true;
}

bool Overlay::ScreenPointToLocal(const RectTransform& rect, glm::vec2 screenPoint,
                                 glm::vec2& local) {
  OverlayModule* m = Current();
  if (!m) return false;
  m->Layout();
  const OverlayModule::NodeState* st = m->LaidOut(rect);
  // Points outside the rect are converted too; it fails only for an element that was not laid out
  // or is scaled flat.
  return st && Unproject(st->world, screenPoint, local);
}

}  // namespace engine::ui
