/*
 * Tracks whether the assigned mesh is this filter's own copy by comparing the two pointers, own_
 * and shared_.
 */
#include "platform/render/MeshFilter.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  shared_ = std::move(mesh);
  if (shared_ != own_) own_.reset();
}

Mesh* MeshFilter::mesh() {
  // Two null pointers compare equal, so the missing mesh needs its own test.
  if (!shared_ || shared_ != own_) {
    own_ = shared_ ? std::make_shared<Mesh>(*shared_) : std::make_shared<Mesh>();
    shared_ = own_;
  }
  return own_.get();
}

}  // namespace engine
