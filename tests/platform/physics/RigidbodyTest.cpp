// Rigid bodies fall in the physics steps and tell both parties when a contact begins, lasts and
// ends, after every body has moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

// Writes down every contact notice its object receives.
class ContactLog : public Component {
 public:
  std::vector<std::string> seen;
  std::vector<Collision> enters;
  std::vector<glm::vec3> otherVelocityOnEnter;  // of the other's rigid body, as told

 protected:
  void OnCollisionEnter(const Collision& c) override {
    seen.push_back("enter");
    enters.push_back(c);
    otherVelocityOnEnter.push_back(c.rigidbody ? c.rigidbody->velocity : glm::vec3(0.0f));
  }
  void OnCollisionStay(const Collision&) override {
    if (seen.empty() || seen.back() != "stay") seen.push_back("stay");
  }
  void OnCollisionExit(const Collision&) override { seen.push_back("exit"); }
};

TEST(RigidbodyTest, AFallingBodyEntersStaysOnAndExitsAColliderAndBothPartiesHear) {
  World world;
  HeadlessRunner run{world, 0.02f};
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<BoxCollider>()->size = {4.0f, 0.1f, 4.0f};
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* drop = GameObject::Create("Drop");
  drop->transform()->SetPosition({0.5f, 1.0f, 0.0f});
  auto* body = drop->AddComponent<Rigidbody>();
  body->radius = 0.02f;
  auto* dropLog = drop->AddComponent<ContactLog>();

  run.Step(20);  // 0.4 s: still in the air (it falls 0.78 of the 0.93 to the floor)
  EXPECT_TRUE(dropLog->seen.empty());
  run.Step(20);
  ASSERT_EQ(dropLog->seen, (std::vector<std::string>{"enter", "stay"}));
  EXPECT_EQ(floorLog->seen, (std::vector<std::string>{"enter", "stay"}));
  // The body stops on the floor; the news of the impact carries the speed it came in with.
  EXPECT_NEAR(drop->transform()->position().y, 0.05f + body->radius, 1e-4f);
  EXPECT_EQ(dropLog->enters[0].gameObject, floor);
  EXPECT_EQ(dropLog->enters[0].rigidbody, nullptr);
  EXPECT_LT(dropLog->enters[0].relativeVelocity.y, -4.0f);
  EXPECT_EQ(floorLog->enters[0].gameObject, drop);
  EXPECT_EQ(floorLog->enters[0].rigidbody, body);
  EXPECT_LT(floorLog->otherVelocityOnEnter[0].y, -4.0f);
  EXPECT_EQ(body->velocity.y, 0.0f);
  EXPECT_EQ(body->contactCount(), 1);

  floor->GetComponent<BoxCollider>()->SetEnabled(false);  // the floor goes: the contact ends
  run.Step(1);
  EXPECT_EQ(dropLog->seen.back(), "exit");
  EXPECT_EQ(floorLog->seen.back(), "exit");
  EXPECT_EQ(body->contactCount(), 0);
  const float y = drop->transform()->position().y;
  run.Step(5);
  EXPECT_LT(drop->transform()->position().y, y);  // and it falls on
}

TEST(RigidbodyTest, AKinematicBodyNeitherFallsNorMeetsAnything) {
  World world;
  HeadlessRunner run{world, 0.02f};
  GameObject::Create("Floor")->AddComponent<BoxCollider>();
  GameObject* drop = GameObject::Create("Drop");
  drop->transform()->SetPosition({0.0f, 1.0f, 0.0f});
  drop->AddComponent<Rigidbody>()->isKinematic = true;
  auto* log = drop->AddComponent<ContactLog>();
  run.Step(50);
  EXPECT_EQ(drop->transform()->position().y, 1.0f);
  EXPECT_TRUE(log->seen.empty());
}

}  // namespace
