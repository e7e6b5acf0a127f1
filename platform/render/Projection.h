// Matrices shared by cameras and projectors. Eye space is left-handed like the world: x right,
// y up, looking along +z. Clip space is OpenGL's (depth -1 at the near plane, +1 at the far),
// so front faces, clockwise in the world, stay clockwise on screen (a mirroring transform,
// negative determinant, reverses its object's winding: swap the culled side to draw it).
#pragma once

#include <glm/mat4x4.hpp>

namespace engine {

class Transform;

// World to eye space of a transform's position and rotation (its scale does not distort the view).
glm::mat4 EyeViewMatrix(const Transform& eye);
glm::mat4 PerspectiveProjection(float fieldOfViewDegrees, float aspect, float nearPlane,
                                float farPlane);
// `halfHeight` is half the visible height in world units.
glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane);

}  // namespace engine
