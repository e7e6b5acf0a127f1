#include "platform/particles/ParticleSystemRenderer.h"

#include "platform/Time.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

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

size_t ParticleSystemRenderer::BuildStream(std::vector<StreamSegment>& out) const {
  out.clear();
  const ParticleSystem* ps = particleSystem();
  const int count = ps ? ps->particleCount() : 0;
  if (count <= 0) return 0;
  const auto pos = positions();
  const auto vel = velocities();
  const auto life = remainingLifetimes();
  order_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order_[static_cast<size_t>(i)] = i;
  // Youngest first: the same lifetime for every drop, so the most life left is the newest.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    return life[static_cast<size_t>(a)] > life[static_cast<size_t>(b)];
  });

  const float rate = ps->emission.rateOverTime;
  const float maxAgeGap = rate > 0.0f ? 4.0f / rate : 1e30f;
  const float startSpeed = std::max(ps->main.startSpeed, 0.0f);
  const auto widthOf = [&](size_t i) {
    float share = 1.0f;
    const float speed = glm::length(vel[i]);
    if (startSpeed > 0.0f && speed > startSpeed)
      share = std::max(std::sqrt(startSpeed / speed), std::clamp(streamMinWidthShare, 0.0f, 1.0f));
    return DrawnSize(i) * share * streamWidthScale;
  };

  // While pouring, the ribbon leaves from the mouth itself rather than from the newest drop.
  path_.clear();
  widths_.clear();
  pathColors_.clear();
  const size_t youngest = static_cast<size_t>(order_.front());
  if (ps->isPlaying() &&
      ps->main.startLifetime - life[youngest] < 2.0f * std::min(maxAgeGap, 1.0f)) {
    path_.push_back(transform()->position());
    widths_.push_back(DrawnSize(youngest) * streamWidthScale);
    pathColors_.push_back(DrawnColor(youngest));
  }

  const int smooth = std::clamp(streamSmoothing, 0, 8);
  // The height the drops break at, from this step's landings near the oldest drop or, for a
  // few frames without one, the last seen: the tail then runs on to it.
  const auto landingBelow = [&](glm::vec3 tail, float& y) {
    bool found = false;
    for (const ParticleCollisionEvent& e : ps->collisionEvents()) {
      const glm::vec3 at = e.intersection;
      if (at.y > tail.y + 0.01f || std::hypot(at.x - tail.x, at.z - tail.z) > streamMaxGap ||
          tail.y - at.y > streamMaxGap)
        continue;
      if (!found || at.y > y) y = at.y;
      found = true;
    }
    const double now = Time::time();
    if (found) {
      landingY_ = y;
      landingTime_ = now;
      return true;
    }
    y = landingY_;
    return now - landingTime_ < 0.25 && y <= tail.y + 0.01f && tail.y - y < streamMaxGap;
  };
  const auto flush = [&](bool oldest) {
    const size_t n = path_.size();
    if (n >= 2) {
      // The head stays put; the drops after it are averaged with their neighbours, so the cone's
      // scatter reads as a gentle waver rather than a zig-zag. Towards the tail the window runs
      // out: there the sideways place is still averaged over the drops above, but the height
      // is the drop's own, so the tail neither kinks to the last drop's scatter nor rises.
      raw_.assign(path_.begin(), path_.end());
      for (size_t i = 1; i < n; ++i) {
        const size_t k = std::min(static_cast<size_t>(smooth), i);
        const size_t ky = std::min(k, n - 1 - i);
        glm::vec3 sum(0.0f);
        size_t taken = 0;
        for (size_t j = i - k; j <= std::min(i + k, n - 1); ++j, ++taken) sum += raw_[j];
        float sumY = 0.0f;
        for (size_t j = i - ky; j <= i + ky; ++j) sumY += raw_[j].y;
        path_[i] = sum / static_cast<float>(taken);
        path_[i].y = sumY / static_cast<float>(2 * ky + 1);
      }
      float landY = 0.0f;
      if (oldest && landingBelow(raw_.back(), landY)) {
        // Straight on from the tail along the last pieces' direction, down to the surface.
        const glm::vec3 tail = path_.back();
        glm::vec3 dir = tail - path_[n - 2];
        if (!(dir.y < -1e-4f)) dir = {0.0f, -1.0f, 0.0f};
        const float drop = tail.y - landY;
        if (drop > 1e-4f) {
          path_.push_back(tail + dir * (drop / -dir.y));
          widths_.push_back(widths_.back());
          pathColors_.push_back(pathColors_.back());
        }
      }
      // Near the mouth the drops are close together: a piece there spans several of them, so
      // the ribbon has fewer joints where its pieces turn (each a faint seam) and fewer pieces.
      const std::vector<glm::vec3>& p = path_;
      size_t from = 0;
      for (size_t i = 1; i < p.size(); ++i) {
        const bool end = i + 1 == p.size();
        if (!end && glm::length(p[i] - p[from]) < 0.35f * widths_[from]) continue;
        out.push_back({p[from], widths_[from], p[i], widths_[i], pathColors_[from]});
        from = i;
      }
    }
    path_.clear();
    widths_.clear();
    pathColors_.clear();
  };

  float lastAge = -1.0f;
  for (int index : order_) {
    const auto i = static_cast<size_t>(index);
    const float age = ps->main.startLifetime - life[i];
    if (!path_.empty()) {
      const bool far = glm::length(pos[i] - path_.back()) > streamMaxGap;
      const bool late = lastAge >= 0.0f && age - lastAge > maxAgeGap;
      if (far || late) flush(false);
    }
    path_.push_back(pos[i]);
    widths_.push_back(widthOf(i));
    pathColors_.push_back(DrawnColor(i));
    lastAge = age;
  }
  flush(true);
  return out.size();
}

Bounds ParticleSystemRenderer::bounds() const {
  const ParticleSystem* ps = particleSystem();
  return ps ? ps->particleBounds() : Bounds(transform()->position(), glm::vec3(0.0f));
}

}  // namespace engine
