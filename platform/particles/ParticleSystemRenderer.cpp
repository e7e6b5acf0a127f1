#include "platform/particles/ParticleSystemRenderer.h"

#include "platform/particles/ParticleSystem.h"

#include <algorithm>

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

std::span<const glm::vec3> ParticleSystemRenderer::velocities() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->velocities() : std::span<const glm::vec3>();
}

std::span<const float> ParticleSystemRenderer::remainingLifetimes() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->remainingLifetimes() : std::span<const float>();
}

namespace {
float FadeShare(float remaining, float fadeSeconds) {
  if (fadeSeconds <= 0.0f) return 1.0f;
  return std::clamp(remaining / fadeSeconds, 0.0f, 1.0f);
}
}  // namespace

Color ParticleSystemRenderer::DrawnColor(size_t index) const {
  Color c = colors()[index];
  c.a *= FadeShare(remainingLifetimes()[index], fadeOutSeconds);
  return c;
}

float ParticleSystemRenderer::DrawnSize(size_t index) const {
  const float f = FadeShare(remainingLifetimes()[index], fadeOutSeconds);
  return sizes()[index] * (0.4f + 0.6f * f);
}

Bounds ParticleSystemRenderer::bounds() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->particleBounds() : Bounds(transform()->position(), glm::vec3(0.0f));
}

}  // namespace engine
