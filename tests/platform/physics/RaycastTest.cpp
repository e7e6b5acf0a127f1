// Ray casts against boxes, spheres and meshes, alone and over the scene: the paint stroke reads
// the hit's texture coordinate, the tutorial brush and ripples cast against one collider.
#include <gtest/gtest.h>

#include "platform/GeometryTestHelpers.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"

using namespace engine;
using test_geometry::ExpectVec;
using test_geometry::Quad;

namespace {

// Looks along +z from z = -10, so an object's distance is the z of its near side plus 10. A
// default box at the origin, with its face at -0.5, is hit at 9.5.
const Ray kForward({0, 0, -10}, {0, 0, 1});

// Each test starts with an empty world, so a scene cast can meet only the colliders the test adds.
// The helpers return the component, and its object is reached through it.
class RaycastTest : public ::testing::Test {
 protected:
  template <class C>
  C* Add(const char* name, glm::vec3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    return go->AddComponent<C>();
  }
  MeshCollider* AddQuad(const char* name, glm::vec3 position) {
    auto* c = Add<MeshCollider>(name, position);
    c->SetSharedMesh(quad);
    return c;
  }
  World world;
  // One mesh serves every collider made by AddQuad. As the casts below show, it spans -0.5 to 0.5
  // in x and y, its front faces -z and its uv is the local position plus 0.5.
  std::shared_ptr<Mesh> quad = Quad();
};

TEST_F(RaycastTest, EachShapeReportsPointNormalAndDistance) {
  auto* box = Add<BoxCollider>("Box", {0, 0, 0});
  box->size = {2, 2, 2};
  auto* sphere = Add<SphereCollider>("Sphere", {0, 5, 0});
  sphere->radius = 1.0f;
  auto* mesh = AddQuad("Quad", {0, -5, 0});

  // Distances follow from the surfaces: the box of size 2 has its face at x = 1, so a ray from x =
  // 5 travels 4. The sphere of radius 1 at y = 5 is met from above at y = 6, also 4 from its
  // start.
  struct Case {
    const Collider* collider;
    Ray ray;
    glm::vec3 point, normal;
    float distance;
  } cases[] = {
      {box, kForward, {0, 0, -1}, {0, 0, -1}, 9},
      {box, Ray({5, 0.5f, 0}, {-1, 0, 0}), {1, 0.5f, 0}, {1, 0, 0}, 4},
      {sphere, Ray({0, 5, -10}, {0, 0, 1}), {0, 5, -1}, {0, 0, -1}, 9},
      {sphere, Ray({0, 10, 0}, {0, -1, 0}), {0, 6, 0}, {0, 1, 0}, 4},
      {mesh, Ray({0.25f, -5, -3}, {0, 0, 1}), {0.25f, -5, 0}, {0, 0, -1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collider->name());
    RaycastHit hit;
    ASSERT_TRUE(c.collider->Raycast(c.ray, hit));
    EXPECT_EQ(hit.collider, c.collider);
    ExpectVec(hit.point, c.point);
    ExpectVec(hit.normal, c.normal);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_FALSE(c.collider->Raycast(c.ray, hit, c.distance - 0.01f));  // out of reach
    // A miss also clears the hit, so the result of the successful cast above doesn't linger in it.
    EXPECT_EQ(hit.collider, nullptr);
  }
}

TEST_F(RaycastTest, RaysFromInsideOrPointingAwayMiss) {
  auto* box = Add<BoxCollider>("Box", {0, 0, 0});
  auto* sphere = Add<SphereCollider>("Sphere", {0, 0, 0});
  RaycastHit hit;
  for (const Collider* c :
       {static_cast<const Collider*>(box), static_cast<const Collider*>(sphere)}) {
    SCOPED_TRACE(c->name());
    // Three ways to miss: starting inside, pointing away, and passing at x = 3, well outside the
    // half width of 0.5.
    EXPECT_FALSE(c->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_FALSE(c->Raycast(Ray({0, 0, -10}, {0, 0, -1}), hit));
    EXPECT_FALSE(c->Raycast(Ray({3, 0, -10}, {0, 0, 1}), hit));
  }
}

TEST_F(RaycastTest, MeshHitInterpolatesTheTriangleUv) {
  auto* mesh = AddQuad("Quad", {0, 0, 0});
  // On the unscaled quad, uv is position plus 0.5: (0.4, -0.3) gives (0.9, 0.2). The last case
  // sits right on a corner, which must still count as a hit.
  struct Case {
    glm::vec2 at;  // x, y on the quad
    glm::vec2 uv;
  } cases[] = {{{0, 0}, {0.5f, 0.5f}},
               {{-0.25f, 0.25f}, {0.25f, 0.75f}},
               {{0.4f, -0.3f}, {0.9f, 0.2f}},
               {{-0.5f, -0.5f}, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    RaycastHit hit;
    ASSERT_TRUE(mesh->Raycast(Ray({c.at.x, c.at.y, -1}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-5f);
    const glm::vec3 w = hit.barycentricCoordinate;
    EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5f);
    // Either triangle will do, because the centre lies on the edge that both share.
    EXPECT_TRUE(hit.triangleIndex == 0 || hit.triangleIndex == 1);
  }
}

TEST_F(RaycastTest, MeshFollowsScaleRotationAndMirroring) {
  auto* mesh = AddQuad("Quad", {1, 2, 3});
  Transform* t = mesh->transform();
  // The quad is now 4 wide and 2 high. After the turn it covers z from 1 to 5 and y from 1 to 3,
  // so z = 4.5 hits and z = 5.5 misses.
  t->SetLocalScale({4, 2, 1});
  t->SetEulerAngles({0, 90, 0});  // now faces -x, 4 wide along world z
  RaycastHit hit;
  ASSERT_TRUE(mesh->Raycast(Ray({-9, 2.5f, 4.5f}, {1, 0, 0}), hit));
  ExpectVec(hit.point, {1, 2.5f, 4.5f});
  ExpectVec(hit.normal, {-1, 0, 0});
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);  // world distance, not the scaled local one
  // Local x runs along world -z: x = (3 - z) / 4 = -0.375, local y = 0.25: uv (0.125, 0.75).
  EXPECT_NEAR(hit.textureCoord.x, 0.125f, 1e-5f);
  EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-5f);
  EXPECT_FALSE(mesh->Raycast(Ray({-9, 2, 5.5f}, {1, 0, 0}), hit));     // beyond the scaled edge
  EXPECT_FALSE(mesh->Raycast(Ray({9, 2.5f, 4.5f}, {-1, 0, 0}), hit));  // the back face

  // Mirrored: the front stays where the normals point (-z), as a mirrored object is drawn.
  t->SetEulerAngles({0, 0, 0});
  // A negative scale reverses the winding of the triangles as seen in the world. Without allowing
  // for that, front and back would swap and both of the following casts would give the opposite
  // result.
  t->SetLocalScale({-1, 1, 1});
  ASSERT_TRUE(mesh->Raycast(Ray({1.25f, 2, -7}, {0, 0, 1}), hit));
  ExpectVec(hit.normal, {0, 0, -1});
  EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-5f);  // world +x is local -x
  EXPECT_FALSE(mesh->Raycast(Ray({1.25f, 2, 13}, {0, 0, -1}), hit));

  // Scaled flat to nothing: no surface.
  t->SetLocalScale({0, 0, 0});
  // A scale of zero can't be inverted, so the ray has no counterpart in the mesh's space and the
  // cast must report a miss.
  EXPECT_FALSE(mesh->Raycast(Ray({1, 2, -7}, {0, 0, 1}), hit));
}

TEST_F(RaycastTest, BackFacesCountWhenQueriesAskForThem) {
  auto* mesh = AddQuad("Quad", {0, 0, 0});
  RaycastHit hit;
  const Ray fromBehind({0, 0, 5}, {0, 0, -1});
  EXPECT_FALSE(mesh->Raycast(fromBehind, hit));
  Physics::queriesHitBackfaces = true;
  // The result is kept and the global switch put back before the ASSERT, because a failure there
  // returns at once and would leave back faces enabled for later tests.
  const bool hitBack = mesh->Raycast(fromBehind, hit);
  Physics::queriesHitBackfaces = false;
  ASSERT_TRUE(hitBack);
  ExpectVec(hit.normal, {0, 0, 1});  // facing the ray
}

TEST_F(RaycastTest, SceneCastFindsTheNearestAndSkipsWhatIsOff) {
  auto* nearBox = Add<BoxCollider>("Near", {0, 0, 0});
  auto* farSphere = Add<SphereCollider>("Far", {0, 0, 5});
  auto* farQuad = AddQuad("Back", {0, 0, 10});
  farQuad->gameObject()->SetTag("LiquidSurface");

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, nearBox);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

  std::vector<RaycastHit> all = Physics::RaycastAll(kForward);
  // All hits come nearest first, at distances 9.5, 14.5 and 20. A reach of 15 therefore leaves out
  // only the quad.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, nearBox);
  EXPECT_EQ(all[1].collider, farSphere);
  EXPECT_EQ(all[2].collider, farQuad);
  EXPECT_EQ(Physics::RaycastAll(kForward, 15.0f).size(), 2u);

  // Two different ways of being off: the component alone is disabled here, while the next line
  // deactivates the whole object. Scene casts must pass over both.
  nearBox->SetEnabled(false);
  farSphere->gameObject()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, farQuad);
  EXPECT_EQ(hit.collider->tag(), "LiquidSurface");
  EXPECT_FALSE(Physics::Raycast(kForward, hit, 19.0f));
  EXPECT_FALSE(nearBox->Raycast(kForward, hit));  // a disabled collider alone misses too

  // An inactive parent hides its children's colliders as well.
  farQuad->transform()->SetParent(farSphere->transform());
  // The quad's own object was never switched off; only its new parent is inactive. With the other
  // two already off, nothing is left to hit.
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
}

// Casts come many to a frame and the scene's colliders are gathered once between changes: each
// change shows in the very next cast, within the frame.
TEST_F(RaycastTest, EveryChangeToTheSceneShowsInTheNextCast) {
  RaycastHit hit;
  // Casting into the empty scene first means that a gathered list exists, and is empty, before the
  // first collider arrives. The casts between later changes serve the same end: each would expose
  // a list that was not renewed.
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
  auto* back = Add<BoxCollider>("Back", {0, 0, 5});
  ASSERT_TRUE(Physics::Raycast(kForward, hit));  // added
  EXPECT_EQ(hit.collider, back);

  auto* front = Add<BoxCollider>("Front", {0, 0, 0});
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, front);
  front->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, back);
  front->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, front);

  front->gameObject()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, back);
  front->gameObject()->SetActive(true);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, front);

  // A collider added to an object already in the scene.
  GameObject* plain = GameObject::Create("Plain");
  // Cast while the object has no collider, so the sphere added next must bring about a new
  // gathering by itself. At z = -2 it stands in front of both boxes.
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  plain->transform()->SetPosition({0, 0, -2});
  plain->AddComponent<SphereCollider>();
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->gameObject(), plain);
  DestroyImmediate(plain);

  // Made from a template: hit as soon as it is in the scene.
  Template wall;
  wall.name = "Wall";
  wall.build = [](GameObject& root) { root.AddComponent<BoxCollider>(); };
  GameObject* copy = Instantiate(wall);
  // Moved after it was created, so the cast must use the current position, not the one at
  // creation. At z = -5 the copy is the nearest collider.
  copy->transform()->SetPosition({0, 0, -5});
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->gameObject(), copy);

  DestroyImmediate(copy);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, front);
  // Unlike DestroyImmediate, this takes effect only when the frame below runs. The object stays in
  // the scene without its collider, so the cast goes through to the box behind.
  Destroy(front);  // the component alone, at the end of the frame's step
  world.Frame(0.02f);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, back);
  DestroyImmediate(back->gameObject());
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
}

TEST_F(RaycastTest, TriggersAreHitUnlessQueriesLeaveThemOut) {
  auto* trigger = Add<BoxCollider>("Trigger", {0, 0, 0});
  trigger->isTrigger = true;
  auto* solid = Add<BoxCollider>("Solid", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, trigger);
  // With triggers left out, the cast must go on to the solid box behind rather than stop with no
  // hit. The switch is global and is restored before the ASSERT can return.
  Physics::queriesHitTriggers = false;
  const bool found = Physics::Raycast(kForward, hit);
  Physics::queriesHitTriggers = true;
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider, solid);
}

TEST_F(RaycastTest, LinecastStopsAtTheSegmentEnd) {
  Add<SphereCollider>("Drop", {0, 0, 0});
  RaycastHit hit;
  // The sphere's near side is at z = -0.5. A segment ending at -0.6 falls short of it, and one
  // ending at -0.4 reaches it.
  EXPECT_FALSE(Physics::Linecast({0, 0, -3}, {0, 0, -0.6f}));
  ASSERT_TRUE(Physics::Linecast({0, 0, -3}, {0, 0, -0.4f}, hit));
  ExpectVec(hit.point, {0, 0, -0.5f});
  EXPECT_FALSE(Physics::Linecast({0, 0, -3}, {0, 0, -3}));  // an empty segment
}

TEST_F(RaycastTest, ARayWithoutDirectionIsRefusedWithAWarning) {
  Add<BoxCollider>("Box", {0, 0, 0});
  RaycastHit hit;
  Log::SetEcho(false);
  // The count may already be above zero, so the test checks for exactly one more than before.
  const int warnings = Log::WarningCount();
  const bool found = Physics::Raycast(Ray({0, 0, -10}, {0, 0, 0}), hit);
  Log::SetEcho(true);
  EXPECT_FALSE(found);
  EXPECT_EQ(Log::WarningCount(), warnings + 1);
  EXPECT_NE(Log::LastLine().find("direction"), std::string::npos);
}

TEST_F(RaycastTest, MeshColliderTakesTheFilterMeshWhenAddedBesideIt) {
  GameObject* go = GameObject::Create("Vessel");
  // The filter and its mesh must be in place before the collider is added, since the collider
  // takes the mesh over from the filter beside it without SetSharedMesh being called.
  go->AddComponent<MeshFilter>()->SetSharedMesh(quad);
  auto* collider = go->AddComponent<MeshCollider>();
  EXPECT_EQ(collider->sharedMesh(), quad);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(kForward, hit));
}

}  // namespace
