/*
 * Moves rigid bodies in the world's physics stage and tells components about their contacts.
 * Rigidbody's enable and disable hooks add and remove the body in one stepper per world, created
 * on first use. StepAll first runs Step on the enabled, non-kinematic bodies, which sets positions
 * and queues events and stops; it then delivers the events, and last applies the stops to the
 * velocities. Bodies and colliders are queued through Ref and looked up again before use, because
 * a callback may destroy them.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>

#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace engine {

// Steps a world's enabled rigid bodies in each physics step, in the order they were enabled,
// then delivers the contacts that began, lasted or ended.
class RigidbodyStepper {
 public:
  explicit RigidbodyStepper(World& world) : world_(&world) {}

  static void Register(Rigidbody& body) {
    World* world = World::CurrentOrNull();
    if (!world) return;
    std::shared_ptr<RigidbodyStepper> stepper = ForWorld(*world);
    if (!stepper) {
      stepper = std::make_shared<RigidbodyStepper>(*world);
      // The system's callback holds the stepper, while Steppers keeps only weak references, so the
      // stepper lives as long as that callback does.
      stepper->systemId_ = world->AddSystem(FrameStage::Physics, [stepper] { stepper->StepAll(); });
      Steppers().push_back(stepper);
    }
    stepper->bodies_.emplace_back(&body);
  }

  static void Unregister(Rigidbody& body) {
    World* world = World::CurrentOrNull();
    if (!world) return;
    if (std::shared_ptr<RigidbodyStepper> stepper = ForWorld(*world))
      for (Ref<Rigidbody>& b : stepper->bodies_)
        if (b.Get() == &body) b = nullptr;
  }

 private:
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    Ref<Rigidbody> body;
    Ref<Collider> other;
    glm::vec3 point, normal;
  };

  static std::vector<std::weak_ptr<RigidbodyStepper>>& Steppers() {
    static std::vector<std::weak_ptr<RigidbodyStepper>> steppers;
    return steppers;
  }
  static std::shared_ptr<RigidbodyStepper> ForWorld(World& world) {
    auto& all = Steppers();
    std::erase_if(all, [](const auto& s) { return s.expired(); });
    for (const auto& weak : all)
      if (auto s = weak.lock(); s && s->world_ == &world) return s;
    return nullptr;
  }

  static bool Touching(const Collider* c) {
    return c && c->IsAlive() && c->enabled() && c->gameObject()->activeInHierarchy();
  }

  void Step(Rigidbody& body, float dt) {
    Transform* t = body.transform();
    glm::vec3 pos = t->position();
    std::vector<Rigidbody::Contact>& contacts = body.contacts_;
    auto known = [&](const Collider* c) {
      return std::any_of(contacts.begin(), contacts.end(),
                         [c](const Rigidbody::Contact& k) { return k.collider.Get() == c; });
    };
    std::vector<const Collider*> touchedNow;
    if (body.useGravity) body.velocity.y += Rigidbody::kGravity * dt;
    const glm::vec3 move = body.velocity * dt;
    const float length = glm::length(move);
    // A shorter move gives no reliable direction to divide out, so the position stays as it is and
    // only the held contacts are checked below.
    if (length > 1e-7f) {
      const glm::vec3 dir = move / length;
      RaycastHit hit;
      const float reach = std::max(body.radius, 0.0f);
      // The cast reaches past the move by the radius, so the body's front meets the surface rather
      // than its centre. With radius 0.02 and a floor at y = 0, a body at 0.1 moving down 0.09
      // casts 0.11, hits at 0 and is placed at 0.02.
      if (Physics::Linecast(pos, pos + move + dir * reach, hit) && hit.collider &&
          hit.collider->gameObject() != body.gameObject()) {
        pos = hit.point - dir * reach;
        stops_.push_back({&body, hit.normal});  // after the news, which carries the impact speed
        touchedNow.push_back(hit.collider);
        if (!known(hit.collider)) {
          // A contact keeps the point and normal of its first touch; later Stay and Exit events
          // repeat them.
          contacts.push_back({hit.collider, hit.point, hit.normal});
          events_.push_back({Kind::Enter, &body, hit.collider, hit.point, hit.normal});
        }
      } else {
        pos += move;
      }
      t->SetPosition(pos);
    }
    // Contacts held from earlier steps last while the body still rests against them.
    for (size_t i = 0; i < contacts.size();) {
      Rigidbody::Contact& k = contacts[i];
      const Collider* c = k.collider.Get();
      bool still = std::find(touchedNow.begin(), touchedNow.end(), c) != touchedNow.end();
      if (!still && Touching(c)) {
        RaycastHit probe;
        // The probe starts just off the body's position and looks back against the normal for 1.5
        // radii plus a margin. At radius 0.02 the limit is 0.031, and a body resting 0.02 away
        // finds the surface at 0.021.
        const glm::vec3 down = -k.normal * (body.radius * 1.5f + 1e-3f);
        still = c->Raycast(Ray(pos + k.normal * 1e-3f, -k.normal), probe, glm::length(down));
      }
      still = still && Touching(c);
      // A contact begun in this step already has its Enter queued, so its first Stay waits for the
      // next step.
      const bool isNew = std::any_of(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == Kind::Enter && e.body.Get() == &body && e.other.Get() == c;
      });
      if (still) {
        if (!isNew) events_.push_back({Kind::Stay, &body, k.collider, k.point, k.normal});
        ++i;
      } else {
        // Queued before the erase, because k refers to the element being removed.
        events_.push_back({Kind::Exit, &body, k.collider, k.point, k.normal});
        contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }

  void StepAll() {
    const float dt = Time::fixedDeltaTime();
    std::erase_if(bodies_, [](const Ref<Rigidbody>& b) { return !b.Get(); });
    // Bodies enabled by a callback during this step join from the next one.
    const std::vector<Ref<Rigidbody>> bodies = bodies_;
    for (const Ref<Rigidbody>& ref : bodies) {
      Rigidbody* body = ref.Get();
      if (!body || !body->enabled() || !body->gameObject()->activeInHierarchy()) continue;
      if (body->isKinematic) continue;
      Step(*body, dt);
    }
    std::vector<Event> events;
    events.swap(events_);
    for (const Event& e : events) Deliver(e);
    std::vector<Stop> stops;
    stops.swap(stops_);
    for (const Stop& stop : stops)
      if (Rigidbody* body = stop.body.Get()) {
        const float into = glm::dot(body->velocity, stop.normal);
        // Only the part of the velocity going into the surface is removed: (1, -2, 0) against
        // normal (0, 1, 0) gives into = -2 and leaves (1, 0, 0). A body that a callback has
        // already turned away is left alone.
        if (into < 0.0f) body->velocity -= into * stop.normal;  // it stops on the surface
      }
  }

  static void Deliver(const Event& e) {
    Rigidbody* body = e.body.Get();
    Collider* other = e.other.Get();
    if (!body) return;
    // When the collider is gone, as an Exit may find, the body is still told, but with no object,
    // and the second send is skipped.
    GameObject* otherObject = other && other->IsAlive() ? other->gameObject() : nullptr;
    Rigidbody* otherBody = otherObject ? otherObject->GetComponent<Rigidbody>() : nullptr;
    const glm::vec3 otherVelocity = otherBody ? otherBody->velocity : glm::vec3(0.0f);
    // The body hears of the collider; the collider's object hears of the body.
    Collision toBody{otherObject, other,   otherBody, body->velocity - otherVelocity,
                     e.point,     e.normal};
    Collision toOther{body->gameObject(),
                      body->GetComponent<Collider>(),
                      body,
                      body->velocity - otherVelocity,
                      e.point,
                      -e.normal};
    Send(body->gameObject(), e.kind, toBody);
    if (otherObject && otherObject != body->gameObject()) Send(otherObject, e.kind, toOther);
  }

  static void Send(GameObject* go, Kind kind, const Collision& c) {
    // Callbacks may add, remove or destroy components, so the walk uses its own list and checks
    // each target again just before calling it.
    std::vector<Ref<Component>> targets;
    for (const auto& component : go->components()) targets.emplace_back(component.get());
    for (const Ref<Component>& ref : targets) {
      Component* comp = ref.Get();
      if (!comp || !comp->enabled() || !go->activeInHierarchy()) continue;
      switch (kind) {
        case Kind::Enter:
          comp->OnCollisionEnter(c);
          break;
        case Kind::Stay:
          comp->OnCollisionStay(c);
          break;
        case Kind::Exit:
          comp->OnCollisionExit(c);
          break;
      }
    }
  }

  World* world_;
  uint64_t systemId_ = 0;
  std::vector<Ref<Rigidbody>> bodies_;
  struct Stop {
    Ref<Rigidbody> body;
    glm::vec3 normal;
  };
  std::vector<Event> events_;
  std::vector<Stop> stops_;
};

void Rigidbody::OnEnable() {
  RigidbodyStepper::Register(*this);
}

void Rigidbody::OnDisable() {
  RigidbodyStepper::Unregister(*this);
  // Contacts are dropped without queueing events, so a collider met again after enabling is
  // reported with a new Enter.
  contacts_.clear();
}

}  // namespace engine
