// Small geometry helpers shared by the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>

#include "platform/render/Mesh.h"

namespace test_geometry {

inline void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// A unit quad in the x-y plane facing -z, uv (0,0) at the bottom left to (1,1) at the top right.
inline std::shared_ptr<engine::Mesh> Quad() {
  auto m = std::make_shared<engine::Mesh>("Quad");
  m->SetPositions({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  m->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  return m;
}

}  // namespace test_geometry
