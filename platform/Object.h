// Scene objects, components and transforms.
//
// A GameObject has a name, a tag, an active flag, a Transform (always its first component) and
// further components. Game code derives from Component and overrides the lifecycle hooks; the
// World drives them in one fixed order (see World.h):
//   Awake -> OnEnable -> (next frame) Start -> Update / FixedUpdate / LateUpdate ...
//   -> OnDisable -> OnDestroy
// Engine properties read as camelCase accessors (`name()`, `enabled()`), operations are
// PascalCase (`SetActive`, `GetComponent`), as the game's code is written against them.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class ParticleSystem;
class RigidbodyStepper;
struct Collision;
struct Template;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);  // runs OnEnable / OnDisable as it changes
  bool isActiveAndEnabled() const;
  bool CompareTag(std::string_view tag) const;
  std::string TypeName() const;  // the class name, for log lines

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed routines (see Routine.h). Starting one on an inactive or disabled component fails
  // with a log line and an empty handle.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Delayed calls by method name on the game clock. An unknown name is logged, not a crash.
  // Pending calls keep running while the component is disabled and die with it.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Calls a registered method now (animation events, messages). False when it has none.
  bool CallMethod(std::string_view method);
  bool HasMethod(std::string_view method) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // A particle of a particle system on this object touched `other`'s collider this frame;
  // the events are read from the system with GetCollisionEvents.
  virtual void OnParticleCollision(GameObject* /*other*/) {}
  // A rigid body on this object, or one touching this object's collider, began, kept or ended a
  // contact in this physics step.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Makes a method callable by name (Invoke, CallMethod, animation events).
  void RegisterMethod(std::string name, std::function<void()> fn);
  template <class C>
  void RegisterMethod(std::string name, void (C::*method)()) {
    C* self = static_cast<C*>(this);
    RegisterMethod(std::move(name), [self, method] { (self->*method)(); });
  }

 private:
  friend class World;
  friend class GameObject;
  friend class ParticleSystem;    // delivers OnParticleCollision
  friend class RigidbodyStepper;  // delivers OnCollisionEnter, Stay and Exit

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  struct Method {
    std::string name;
    std::function<void()> fn;
  };
  std::vector<Method> methods_;
};

class Transform : public Component {
 public:
  // World placement.
  glm::vec3 position() const;
  void SetPosition(glm::vec3 p);
  glm::quat rotation() const;
  void SetRotation(glm::quat q);
  glm::vec3 eulerAngles() const;  // degrees, read back as the authoring engine reports
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 lossyScale() const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  // Local placement.
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    Moved();
  }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    Moved();
  }
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    Moved();
  }

  // Directions (left-handed, y up: forward is +z, right is +x).
  glm::vec3 forward() const;
  glm::vec3 up() const;
  glm::vec3 right() const;

  glm::vec3 TransformPoint(glm::vec3 p) const;
  glm::vec3 InverseTransformPoint(glm::vec3 p) const;
  glm::vec3 TransformDirection(glm::vec3 d) const;
  void Translate(glm::vec3 delta, bool worldSpace = false);
  void Rotate(glm::vec3 eulerDegrees, bool worldSpace = false);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
  Transform* Find(std::string_view childName) const;  // direct children by name
  Transform* root();
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform* other) const;

 private:
  friend class GameObject;
  friend class World;
  // Ray casts, strokes and layout ask for world matrices many times between moves, so each
  // transform keeps its last one until any transform anywhere moves or changes parent.
  static void Moved() { ++moves_; }
  static inline uint64_t moves_ = 1;
  mutable uint64_t worldAt_ = 0;
  mutable glm::mat4 world_{1.0f};
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// A transform of an overlay element; the UI toolkit lays it out in screen space.
class RectTransform : public Transform {
 public:
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};
};

// The unqualified class name of a type ("GameManager" for TintoryGame::Managers::GameManager).
std::string ShortTypeName(const std::type_info& type);

// Rotation helpers in the authoring engine's convention: Euler angles apply z, then x, then y.
glm::quat QuaternionEuler(glm::vec3 degrees);
glm::vec3 QuaternionToEuler(glm::quat q);  // each in [0, 360), x taken from [-90, 90]

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // Creates an object in the active scene (a RectTransform one for the overlay).
  static GameObject* Create(std::string name);
  static GameObject* CreateUI(std::string name);
  static GameObject* Find(std::string_view name);  // first active object with the name

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  Transform* transform() const { return transform_; }
  bool isPersistent() const;  // marked to survive scene loads
  bool isPrototype() const { return prototype_; }
  bool destroyPending() const { return destroyQueued_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  void SendMessage(std::string_view method);  // every component that registered it, in order
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World* world, std::string name, bool ui, bool prototype);
  void Attach(std::unique_ptr<Component> component);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool prototype_ = false;
  bool destroyQueued_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Object operations, as free functions so game code calls them unqualified.
void Destroy(GameObject* object, float delay = 0.0f);  // at the end of this frame's step
void Destroy(Component* component, float delay = 0.0f);
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);  // applies to the object's root
GameObject* Instantiate(const Template& source, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
const GameObject* Prototype(const Template& source);  // the stored tree, for reading only

// Every live object of the loaded scenes (scene and persistent), in creation order.
const std::vector<GameObject*>& AllObjects();

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (GameObject* go : AllObjects()) {
    if (!go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* go : AllObjects()) {
    if (!go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) continue;
    go->GetComponents(out);
  }
  return out;
}

// --- template definitions ---

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i) {
    if (T* t = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive))
      return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(const GameObject*)> walk = [&](const GameObject* go) {
    if (!includeInactive && !go->activeInHierarchy()) return;
    go->GetComponents(out);
    for (int i = 0; i < go->transform()->childCount(); ++i)
      walk(go->transform()->GetChild(i)->gameObject());
  };
  walk(this);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
