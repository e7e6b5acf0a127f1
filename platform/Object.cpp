/*
 * Implements the behaviour of components, transforms and game objects, and hands scheduling,
 * creation and destruction to the World. Transforms store local values and derive world values
 * through their parents, with the world matrix cached until the move count changes. Changes to the
 * enabled flag, the active flag or the parent are stored first and then reported to the World.
 * SendMessage reaches components through the named functions they registered.
 */
#include "platform/Object.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <typeinfo>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

// ---------------------------------------------------------------- rotation helpers

glm::quat QuaternionEuler(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // z first, then x, then y
}

glm::vec3 QuaternionToEuler(glm::quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
  // Column 2 is the rotated z axis, (sin y cos x, -sin x, cos y cos x): its middle entry gives x
  // alone, the other two give y.
  const float m12 = m[2][1];
  float x, y, z;
  // Near the limit cos x is almost 0, and the atan2 calls for y and z would work on rounding
  // noise.
  if (std::fabs(m12) < 0.99999f) {
    x = std::asin(-m12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: put the whole turn into y
    x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Angles are reported from 0 up to 360, so -90 reads as 270.
    if (e[i] < 0.0f) e[i] += 360.0f;
    // Rounding noise around 0 would otherwise read back as 359.9999 and keep turning routines
    // that compare against 0 from ever arriving.
    if (e[i] >= 360.0f - 1e-4f) e[i] = 0.0f;
  }
  return e;
}

// ---------------------------------------------------------------- Component

Transform* Component::transform() const {
  // Needs an attached component, since the object pointer is followed directly.
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->CompareTag(t);
}

bool Component::isActiveAndEnabled() const {
  // Components of a prototype never count as active, whatever their flags say.
  return enabled_ && gameObject_ && !gameObject_->isPrototype() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  // Setting the same value again returns here, so the World hears only of real changes.
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject_ && gameObject_->world_) gameObject_->world_->OnEnabledChanged(this);
}

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The demangled text is copied before its buffer is freed; if demangling fails, the raw type
  // name is used.
  std::string full = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // The search for the last "::" stops at the first '<', so namespaces inside template arguments
  // are ignored: engine::Pool<engine::Ball> becomes Pool<engine::Ball>.
  const size_t template_start = full.find('<');
  const size_t colon = full.rfind("::", template_start);
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string Component::TypeName() const {
  return ShortTypeName(typeid(*this));
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // The component is passed as the routine's owner, which is how StopAllCoroutines later names the
  // routines to stop.
  return World::Current().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(const RoutineHandle& handle) {
  World::Current().StopRoutine(handle);
}
void Component::StopAllCoroutines() {
  World::Current().StopRoutinesOf(this);
}

void Component::Invoke(std::string_view method, float delay) {
  World::Current().Invoke(this, method, delay, -1.0f);
}
void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  World::Current().Invoke(this, method, delay, repeatRate);
}
void Component::CancelInvoke() {
  World::Current().CancelInvokes(this, {});
}
void Component::CancelInvoke(std::string_view method) {
  // An empty name stands for all invokes in the overload above, so it is ignored here instead of
  // cancelling everything.
  if (!method.empty()) World::Current().CancelInvokes(this, method);
}
bool Component::IsInvoking(std::string_view method) const {
  return World::Current().IsInvoking(this, method);
}

void Component::RegisterMethod(std::string n, std::function<void()> fn) {
  for (Method& m : methods_) {
    if (m.name == n) {
      // Names stay unique: registering one again replaces its function.
      m.fn = std::move(fn);
      return;
    }
  }
  methods_.push_back({std::move(n), std::move(fn)});
}

bool Component::HasMethod(std::string_view method) const {
  for (const Method& m : methods_)
    if (m.name == method) return true;
  return false;
}

bool Component::CallMethod(std::string_view method) {
  for (const Method& m : methods_) {
    if (m.name == method) {
      std::function<void()> fn = m.fn;  // the call may register more methods
      fn();
      // The loop must end here, because a registration made during the call may have moved the
      // elements of methods_.
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- Transform

glm::mat4 Transform::localToWorldMatrix() const {
  // The cached matrix holds while worldAt_ equals moves_, so code that writes a local value
  // directly must call Moved() afterwards.
  if (worldAt_ == moves_) return world_;
  // Read from right to left: scale first, then rotate, then translate.
  glm::mat4 trs = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * trs : trs;
  worldAt_ = moves_;
  return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
  // The local position lies in the parent's space, so the parent's scale applies too: local x 3
  // under an unrotated parent at x 1 with scale 2 gives 7.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void Transform::SetPosition(glm::vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Moved();
}
glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(glm::quat q) {
  q = glm::normalize(q);
  // Removing the parent's rotation leaves the local part; normalizing keeps rounding errors from
  // building up over repeated turns.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  Moved();
}
glm::vec3 Transform::eulerAngles() const {
  return QuaternionToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 d) {
  SetRotation(QuaternionEuler(d));
}
glm::vec3 Transform::localEulerAngles() const {
  return QuaternionToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 d) {
  localRotation_ = QuaternionEuler(d);
  Moved();
}
glm::vec3 Transform::lossyScale() const {
  // Scales are multiplied axis by axis without regard to rotation, so the result is only
  // approximate for a rotated child under an unevenly scaled parent.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 d) const {
  // Only rotation is applied, so unlike TransformPoint this keeps the vector's length and ignores
  // position.
  return rotation() * d;
}

void Transform::Translate(glm::vec3 delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(glm::vec3 eulerDegrees, bool worldSpace) {
  // The side of the multiplication picks the axes: a turn on the left is about the world's (or
  // parent's) axes, one on the right about the object's own.
  if (worldSpace)
    SetRotation(QuaternionEuler(eulerDegrees) * rotation());
  else
    SetLocalRotation(localRotation_ * QuaternionEuler(eulerDegrees));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make every walk up the parents endless, so the request is logged and refused
  // before anything changes.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Error("SetParent: '", name(), "' cannot become a child of its own descendant '",
               newParent->name(), "'");
    return;
  }
  // The active state and world values are read before relinking, because all of them depend on the
  // current parent.
  const bool wasActive = gameObject()->activeInHierarchy();
  const glm::vec3 pos = position();
  const glm::quat rot = rotation();
  const glm::vec3 scale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  // Needed even when the local values stay as they are, since a new parent changes the world
  // matrix.
  Moved();
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 becomes 3
    // locally. An axis where the parent's scale is 0 takes the world value undivided.
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x,
                            ps.y != 0 ? scale.y / ps.y : scale.y,
                            ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  // Moving under or out of an inactive parent can switch the object on or off without touching its
  // own flag; the World is told only if the effective state differs.
  GameObject* go = gameObject();
  if (go->world_ && !go->isPrototype() && wasActive != go->activeInHierarchy())
    go->world_->OnActiveChanged(go, wasActive);
}

Transform* Transform::Find(std::string_view childName) const {
  // Looks at direct children only and returns the first match in sibling order.
  for (Transform* c : children_)
    if (c->name() == childName) return c;
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  // A root has no sibling list here and reports 0, the same as a first child.
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i] == this) return static_cast<int>(i);
  return 0;
}

bool Transform::IsChildOf(const Transform* other) const {
  // The walk starts at this transform, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World* world, std::string name, bool ui, bool prototype)
    : world_(world), name_(std::move(name)), prototype_(prototype) {
  // The transform is created with the object and is its first component; components_ owns it and
  // transform_ is a plain pointer to it.
  std::unique_ptr<Transform> t =
      ui ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->awoken_ = t->started_ = t->onEnableCalled_ = true;  // transforms have no lifecycle
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
  return World::Current().CreateObject(std::move(name), false);
}
GameObject* GameObject::CreateUI(std::string name) {
  return World::Current().CreateObject(std::move(name), true);
}
GameObject* GameObject::Find(std::string_view name) {
  // Inactive objects and those no longer alive are passed over, so null does not prove that the
  // name is unused.
  for (GameObject* go : AllObjects())
    if (go->IsAlive() && go->activeInHierarchy() && go->name_ == name) return go;
  return nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

bool GameObject::isPersistent() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  // Only the root's flag counts, so a child is persistent exactly when its topmost ancestor is.
  return t->gameObject()->persistent_;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Read before the flag changes, so the World can tell a real switch from one without effect
  // under an inactive parent.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = value;
  if (!prototype_ && world_) world_->OnActiveChanged(this, wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  // Ownership moves into the list before the World is notified; the raw pointer stays valid
  // because only the owning pointer moves.
  components_.push_back(std::move(component));
  if (!prototype_ && world_) world_->OnComponentAttached(raw);
}

void GameObject::SendMessage(std::string_view method) {
  bool received = false;
  // Indexing and rereading the size keep the loop valid if a called method attaches a component;
  // the newcomer is then visited too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // CallMethod stands first in the "or", so an earlier receiver does not stop later ones from
    // being called.
    if (c->IsAlive() && c->HasMethod(method)) received = c->CallMethod(method) || received;
  }
  if (!received) Log::Warning("SendMessage: no component of '", name_, "' has ", method, "()");
}

// ---------------------------------------------------------------- free functions

void Destroy(GameObject* object, float delay) {
  // A null object is accepted and ignored, as in the functions below that take a pointer to
  // destroy or keep.
  if (object) World::Current().Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
  if (component) World::Current().Destroy(component, delay);
}
void DestroyImmediate(GameObject* object) {
  if (object) World::Current().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
  if (object) World::Current().DontDestroyOnLoad(object);
}
GameObject* Instantiate(const Template& source, glm::vec3 position, glm::quat rotation,
                        Transform* parent) {
  GameObject* go = World::Current().Instantiate(source, position, rotation, parent);
  return go;
}
GameObject* Instantiate(const Template& source, Transform* parent) {
  // Passing nullopt tells the World that no position or rotation was given, which differs from
  // asking for zero.
  return World::Current().Instantiate(source, std::nullopt, std::nullopt, parent);
}
const GameObject* Prototype(const Template& source) {
  return World::Current().Prototype(source);
}
const std::vector<GameObject*>& AllObjects() {
  return World::Current().objects();
}

}  // namespace engine
