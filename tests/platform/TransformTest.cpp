/*
 * Checks the rotation conventions and parent-child placement of transforms by setting values and
 * comparing what is read back within a small tolerance. The Euler tests turn angles into a
 * quaternion and read them back, or apply one to an axis vector. The hierarchy tests link objects
 * in a World of their own and compare world and local values after a change. The last one runs a
 * list of steps on a single three-level chain, so an expected position depends on the steps before
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "platform/World.h"

using namespace engine;

namespace {

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Euler angles read back the way the authoring engine reports them: each in [0, 360), x folded
// into [-90, 90]. Brush and turntable code compares against these values.
TEST(EulerTest, ReadBackFollowsTheAuthoringEngine) {
  // An x beyond the fold becomes 180 - x with y and z turned by 180: -160 gives 340, and 100 gives
  // 80, both with (180, 180) after it.
  struct Case {
    glm::vec3 in, out;
  } cases[] = {
      {{-160, 0, 0}, {340, 180, 180}},    {{0, -30, 0}, {0, 330, 0}}, {{10, 20, 30}, {10, 20, 30}},
      {{100, 0, 0}, {80, 180, 180}},      {{0, 0, 370}, {0, 0, 10}},  {{45, 90, 0}, {45, 90, 0}},
      {{-45, 200, -10}, {315, 200, 350}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    ExpectVec(QuaternionToEuler(QuaternionEuler(c.in)), c.out, 2e-3f);
  }
}

TEST(EulerTest, AppliesZThenXThenYInALeftHandedYUpFrame) {
  // Yaw of 90 turns forward (+z) to right (+x); pitch of 90 turns forward down.
  ExpectVec(QuaternionEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectVec(QuaternionEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // z first: roll 90 takes right to up, then yaw 90 leaves up alone.
  ExpectVec(QuaternionEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(TransformTest, WorldAndLocalPlacementThroughAParent) {
  World world;
  Transform* parent = GameObject::Create("P")->transform();
  Transform* child = GameObject::Create("C")->transform();
  parent->SetPosition({1, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 0, 1});
  // (0, 0, 1) doubled is (0, 0, 2), the yaw turns it to (2, 0, 0), and the parent's x of 1 makes
  // 3.
  ExpectVec(child->position(), {3, 0, 0});
  ExpectVec(child->forward(), {1, 0, 0});

  child->SetPosition({1, 5, 0});
  // The child is 5 above the parent in the world; divided by the scale of 2 that is 2.5.
  ExpectVec(child->localPosition(), {0, 2.5f, 0});

  // Keeping world placement when the parent changes.
  Transform* other = GameObject::Create("O")->transform();
  other->SetPosition({-4, 0, 0});
  child->SetParent(other, true);
  ExpectVec(child->position(), {1, 5, 0});
  // The new parent has no turn or scale, so the old parent's scale and yaw must now sit in the
  // child's own values.
  ExpectVec(child->localScale(), {2, 2, 2});
  ExpectVec(child->eulerAngles(), {0, 90, 0});
}

TEST(TransformTest, RefusesToParentUnderItsOwnChild) {
  World world;
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  b->SetParent(a);
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

// World matrices are kept between moves: a child's must follow every change above it, read
// right after the change.
TEST(TransformTest, AWorldMatrixFollowsEveryChangeAboveIt) {
  World world;
  Transform* grand = GameObject::Create("Grand")->transform();
  Transform* parent = GameObject::Create("Parent")->transform();
  Transform* child = GameObject::Create("Child")->transform();
  parent->SetParent(grand);
  child->SetParent(parent);
  child->SetLocalPosition({1, 0, 0});
  // Reads the matrix itself, with w = 1 so that its translation counts; a stale stored matrix
  // would show here.
  const auto at = [&] { return glm::vec3(child->localToWorldMatrix() * glm::vec4(0, 0, 0, 1)); };
  ExpectVec(at(), {1, 0, 0});

  struct Step {
    const char* what;
    std::function<void()> change;
    glm::vec3 expected;
  } steps[] = {
      {"grandparent moved",
       [&] {
         grand->SetPosition({0, 10, 0});
       },
       {1, 10, 0}},
      {"grandparent scaled",
       [&] {
         grand->SetLocalScale({2, 2, 2});
       },
       {2, 10, 0}},
      {"parent turned",
       [&] {
         // The yaw turns the child's +x offset to -z, and the grandparent's scale doubles it to
         // -2.
         parent->SetLocalEulerAngles({0, 90, 0});
       },
       {0, 10, -2}},
      {"parent rotated",
       [&] {
         parent->Rotate({0, -90, 0});
       },
       {2, 10, 0}},
      {"parent translated",
       [&] {
         // One world unit, not scaled by the grandparent's 2: x goes from 2 to 3.
         parent->Translate({1, 0, 0});
       },
       {3, 10, 0}},
      {"child moved in the world",
       [&] {
         child->SetPosition({0, 0, 0});
       },
       {0, 0, 0}},
      {"parent unparented, the child staying put", [&] { parent->SetParent(nullptr); }, {0, 0, 0}},
      {"parent moved",
       [&] {
         // The parent stood at (1, 10, 0) and the child at the origin, so the child keeps an
         // offset of (-1, -10, 0).
         parent->SetLocalPosition({0, 0, 3});
       },
       {-1, -10, 3}},
      {"parent destroyed", [&] { DestroyImmediate(parent->gameObject()); }, {0, 0, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Tested before the matrix is read, since a destroyed child has no placement to compare. A
    // child lost in an earlier step fails on the step's name.
    if (!child->gameObject()->IsAlive()) {
      EXPECT_STREQ(step.what, "parent destroyed");  // the child goes with it
      break;
    }
    ExpectVec(at(), step.expected);
    ExpectVec(child->position(), step.expected);
  }
}

}  // namespace
