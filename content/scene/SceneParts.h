// Small building blocks the scene assembly and the object templates share.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent {

// A drawn mesh on `go`; with `collider` it can also be hit by ray casts.
inline void AddMesh(engine::GameObject& go, const std::shared_ptr<engine::Mesh>& mesh,
                    const std::shared_ptr<engine::Material>& material, bool collider = false) {
  go.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  if (collider) go.AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
}

// A new object under `parent`, placed in the parent's space.
inline engine::GameObject* AddChild(engine::GameObject& parent, const std::string& name,
                                    glm::vec3 localPosition = glm::vec3(0.0f)) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent.transform(), false);
  go->transform()->SetLocalPosition(localPosition);
  return go;
}

}  // namespace TintoryContent
