// Screen rays and projection: the paint stroke and the ripple drop both start from a camera
// ray through a touch point.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

// Compares axis by axis, so a failure names the component that is off; tol is an absolute distance
// on each axis.
void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  // The camera is moved and turned off the axes so that a forgotten translation or rotation shows
  // up; tests that need simple numbers reset the pose themselves. The 540 by 960 portrait screen
  // gives an aspect of 0.5625. Setting the size here also undoes the 0x0 screen that one test
  // leaves behind.
  void SetUp() override {
    Screen::SetSize(540, 960);
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({1, 2, -10});
    go->transform()->SetEulerAngles({20, 30, 0});
    camera = go->AddComponent<Camera>();
  }
  World world;
  Camera* camera = nullptr;
};

// Pixel (270, 480) is half of 540 by 960, so its offset from the axis is zero in both projections.
// The 0.3 is the near distance the camera has without being told, so a new default would break
// this test and the orthographic one.
TEST_F(CameraTest, RayThroughTheScreenCentreGoesAlongForward) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    camera->orthographic = ortho;
    const Ray ray = camera->ScreenPointToRay({270, 480});
    ExpectVec(ray.direction, camera->transform()->forward());
    // It starts on the near plane, straight ahead.
    ExpectVec(ray.origin, camera->transform()->position() + camera->transform()->forward() * 0.3f);
  }
}

// The field of view is the full vertical angle and the width follows from the aspect. With 60
// degrees, tanHalf is tan 30 = 0.577, so the top right ray climbs 0.577 and moves sideways 0.577 *
// 0.5625 = 0.325 per unit of depth.
TEST_F(CameraTest, CornerRaysSpanTheFieldOfViewAndAspect) {
  // With the identity rotation, camera axes equal world axes, so the ray's components can be read
  // as camera-space slopes.
  camera->transform()->SetRotation(glm::quat(1, 0, 0, 0));
  camera->fieldOfView = 60.0f;
  const float tanHalf = std::tan(glm::radians(30.0f));
  const float aspect = 540.0f / 960.0f;
  struct Case {
    glm::vec2 pixel;
    glm::vec2 slope;  // x / z and y / z of the ray in camera space
  } cases[] = {
      {{0, 0}, {-tanHalf * aspect, -tanHalf}},    // bottom left
      {{540, 960}, {tanHalf * aspect, tanHalf}},  // top right
      {{540, 480}, {tanHalf * aspect, 0}},        // right edge, middle
      {{270, 0}, {0, -tanHalf}},                  // bottom edge, middle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y);
    const glm::vec3 d = camera->ScreenPointToRay(c.pixel).direction;
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
    // Dividing by z removes the effect of normalising the direction.
    EXPECT_NEAR(d.x / d.z, c.slope.x, 1e-4f);
    EXPECT_NEAR(d.y / d.z, c.slope.y, 1e-4f);
  }
}

// orthographicSize is half the visible height. The top right corner is therefore 4 up and 4 * 540
// / 960 = 2.25 right of the camera, which puts the origin at (3.25, 6, -9.7).
TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheSize) {
  camera->transform()->SetRotation(glm::quat(1, 0, 0, 0));
  camera->orthographic = true;
  camera->orthographicSize = 4.0f;
  const Ray ray = camera->ScreenPointToRay({540, 960});
  ExpectVec(ray.direction, {0, 0, 1});
  ExpectVec(ray.origin, glm::vec3(1, 2, -10) + glm::vec3(4.0f * 540 / 960, 4.0f, 0.3f));
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheScreenRayAndAgreesWithTheMatrices) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    camera->orthographic = ortho;
    for (glm::vec2 pixel : {glm::vec2(10, 20), glm::vec2(500, 900), glm::vec2(270, 480)}) {
      const glm::vec3 world = camera->ScreenPointToRay(pixel).GetPoint(7.0f);
      const glm::vec3 screen = camera->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.x, pixel.x, 2e-2f);
      EXPECT_NEAR(screen.y, pixel.y, 2e-2f);
      const glm::vec3 eye = camera->transform()->InverseTransformPoint(world);
      // The third screen component is the depth along the camera's forward axis, not the 7 units
      // travelled along the ray; the two differ for off-centre perspective rays.
      EXPECT_NEAR(screen.z, eye.z, 1e-3f);

      // The renderer's matrices must put the point on the same pixel, with depth in -1..1.
      const glm::vec4 clip =
          camera->projectionMatrix() * camera->worldToCameraMatrix() * glm::vec4(world, 1.0f);
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      // Maps -1..1 onto the screen: pixel x = 10 corresponds to ndc.x = 2 * 10 / 540 - 1, about
      // -0.963.
      EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.0f, pixel.x, 2e-2f);
      EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960.0f, pixel.y, 2e-2f);
      EXPECT_GT(ndc.z, -1.0f);
      EXPECT_LT(ndc.z, 1.0f);
    }
  }
}

TEST_F(CameraTest, ProjectionDepthRunsFromNearToFarPlane) {
  camera->transform()->SetRotation(glm::quat(1, 0, 0, 0));
  camera->transform()->SetPosition({0, 0, 0});
  const glm::mat4 pv = camera->projectionMatrix() * camera->worldToCameraMatrix();
  auto depth = [&](float z) {
    const glm::vec4 clip = pv * glm::vec4(0, 0, z, 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(depth(camera->nearClipPlane), -1.0f, 1e-4f);
  EXPECT_NEAR(depth(camera->farClipPlane), 1.0f, 1e-4f);
  EXPECT_LT(depth(5.0f), depth(6.0f));  // farther is deeper, in front (+z)
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), camera);

  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // This camera is created before the tagged one, so a lookup that ignored the tag would return
  // it.
  GameObject* untagged = GameObject::Create("Side");
  untagged->AddComponent<Camera>();
  GameObject* second = GameObject::Create("Second");
  second->SetTag("MainCamera");
  Camera* secondCamera = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), secondCamera);

  // The earlier camera wins again once it is enabled, even though the second was main in between.
  camera->SetEnabled(true);
  EXPECT_EQ(Camera::main(), camera);
  // The component stays enabled here; the inactive object alone must rule it out.
  camera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), secondCamera);
}

TEST_F(CameraTest, AnEmptyScreenGivesTheCentreRayAndAWarning) {
  Screen::SetSize(0, 0);
  // Silences the expected warning on the console; LastLine still has to record it.
  Log::SetEcho(false);
  const Ray ray = camera->ScreenPointToRay({100, 100});
  Log::SetEcho(true);
  ExpectVec(ray.direction, camera->transform()->forward());
  EXPECT_NE(Log::LastLine().find("0x0"), std::string::npos);
}

}  // namespace
