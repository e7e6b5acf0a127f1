#include "platform/particles/ParticleSystemRenderer.h"

#include "platform/particles/ParticleSystem.h"

namespace engine {

ParticleSystem* ParticleSystemRenderer::particleSystem() const {
  if (!system_) system_ = GetComponent<ParticleSystem>();
  return system_.Get();
}

int ParticleSystemRenderer::particleCount() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->particleCount() : 0;
}

std::span<const glm::vec3> ParticleSystemRenderer::positions() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->positions() : std::span<const glm::vec3>();
}

std::span<const Color> ParticleSystemRenderer::colors() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->colors() : std::span<const Color>();
}

std::span<const float> ParticleSystemRenderer::sizes() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->sizes() : std::span<const float>();
}

Bounds ParticleSystemRenderer::bounds() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->particleBounds() : Bounds(transform()->position(), glm::vec3(0.0f));
}

}  // namespace engine
