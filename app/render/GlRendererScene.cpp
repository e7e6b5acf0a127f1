/*
 * Flattens the world's live components into draw lists, then draws those lists for a camera.
 * CollectDrawItems rebuilds opaque_, transparent_, projectors_ and particleData_; UploadParticles
 * copies the particle floats into the instance buffer; DrawCamera clears, sorts pointers into the
 * two item lists, passes them to DrawItemNow and ends with DrawProjectors. They must run in that
 * order, because a particle item holds only an offset into the uploaded buffer. Items also keep
 * raw material pointers, so the components' materials must outlive the drawing.
 */
#include "app/render/GlRendererInternal.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/World.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryApp {

using engine::Color;
using engine::Material;

namespace {

// Boxes apart on any one axis do not overlap. The comparisons are inclusive, so boxes that just
// touch, such as 0..1 and 1..2, still count.
bool BoxesOverlap(glm::vec3 aMin, glm::vec3 aMax, glm::vec3 bMin, glm::vec3 bMax) {
  return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y &&
         aMin.z <= bMax.z && aMax.z >= bMin.z;
}

}  // namespace

// --- the frame ---------------------------------------------------------------------------

void GlRenderer::CollectDrawItems(engine::World& world) {
  opaque_.clear();
  transparent_.clear();
  projectors_.clear();
  particleData_.clear();
  bool haveLight = false;
  // Fallback light, kept when no enabled directional light is found. Like the value set below, it
  // points from the surface towards the light.
  view_.lightDir = glm::normalize(glm::vec3(-0.3f, 0.8f, -0.5f));
  view_.lightColor = glm::vec3(0.6f);

  for (engine::GameObject* go : world.objects()) {
    if (!go->IsAlive() || !go->activeInHierarchy() || go->isPrototype()) continue;
    for (const auto& component : go->components()) {
      engine::Component* c = component.get();
      if (!c->IsAlive() || !c->enabled()) continue;

      if (auto* light = dynamic_cast<engine::Light*>(c)) {
        // The first directional light met wins; later ones and other light types add nothing.
        if (!haveLight && light->type == engine::LightType::Directional) {
          haveLight = true;
          // Negated because the lighting shader dots the surface normal with the direction to the
          // light, while forward() is the way the light shines.
          view_.lightDir = -glm::normalize(light->transform()->forward());
          view_.lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) *
                             light->intensity * kSunScale;
        }
        continue;
      }
      if (auto* projector = dynamic_cast<engine::Projector*>(c)) {
        if (!projector->material) continue;
        ProjectorItem p;
        p.material = projector->material.get();
        p.program = projector->material->shader == "FillLine"
                        ? fillLineProgram_
                        : SurfaceProgram(projector->material->shader);
        // Projectors draw with the FillLine program whatever shader their material names; the
        // material still supplies the uniforms.
        if (p.program->def->name != "FillLine") p.program = fillLineProgram_;
        p.view = projector->viewMatrix();
        p.proj = projector->projectionMatrix();
        p.dir = glm::normalize(projector->transform()->forward());
        p.farPlane = projector->farClipPlane;
        // Takes clip-space corners back to world space, to find the world box around the
        // projector's volume.
        const glm::mat4 inv = glm::inverse(p.proj * p.view);
        // Starts inside out, so the first corner replaces both limits.
        p.boxMin = glm::vec3(1e30f);
        p.boxMax = glm::vec3(-1e30f);
        // The bits of k pick the sign on each axis: k = 5 (binary 101) gives the corner (1, -1,
        // 1).
        for (int k = 0; k < 8; ++k) {
          const glm::vec4 ndc((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f,
                              (k & 4) ? 1.0f : -1.0f, 1.0f);
          glm::vec4 w = inv * ndc;
          // The divide by w is needed for a perspective projection, whose inverse leaves w
          // different from 1.
          const glm::vec3 pt = glm::vec3(w) / w.w;
          p.boxMin = glm::min(p.boxMin, pt);
          p.boxMax = glm::max(p.boxMax, pt);
        }
        projectors_.push_back(p);
        continue;
      }
      auto* renderer = dynamic_cast<engine::Renderer*>(c);
      if (!renderer) continue;

      DrawItem item;
      if (auto* meshRenderer = dynamic_cast<engine::MeshRenderer*>(renderer)) {
        const auto* filter = go->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh() || filter->sharedMesh()->triangleCount() == 0)
          continue;
        item.kind = ItemKind::Mesh;
        item.model = go->transform()->localToWorldMatrix();
        const float det = glm::determinant(glm::mat3(item.model));
        // Written as a negated comparison so that a NaN determinant is dropped too. The survivors
        // have an invertible matrix, which the normal matrix needs when drawing.
        if (!(std::abs(det) > 1e-12f)) continue;  // flattened to nothing (or not finite)
        // A negative determinant means an odd number of flipped axes, which reverses the triangle
        // winding: scale (-1, 1, 1) is mirrored, (-1, -1, 1) is not.
        item.mirrored = det < 0.0f;
        item.mesh = MeshFor(filter->sharedMesh());
        const engine::Bounds b = meshRenderer->bounds();
        item.boundsMin = b.min();
        item.boundsMax = b.max();
        bool firstSlot = true;
        // One item per material, and each draws the whole mesh. Empty slots are passed over before
        // firstSlot is cleared, so exactly one item of a mesh with a material carries the flag,
        // and DrawProjectors uses it to visit the mesh once.
        for (const auto& material : renderer->sharedMaterials()) {
          if (!material) continue;
          DrawItem slot = item;
          slot.material = material.get();
          slot.program = SurfaceProgram(material->shader);
          // A program with another vertex layout would read the wrong attributes from a mesh, so
          // it gives way to the standard one.
          if (slot.program->def->layout != VertexLayout::Mesh) slot.program = standardProgram_;
          slot.queue = material->renderQueue;
          // The geometry queue counts as "not chosen" for a see-through shader: a Glass material
          // left there moves to the transparent queue, while any other queue is respected.
          // Paintable and Liquid blend but are not transparent by default, so they stay where they
          // are.
          if (slot.program->def->transparentByDefault && slot.queue == Material::kGeometryQueue)
            slot.queue = Material::kTransparentQueue;
          slot.cull = CullFor(*slot.program->def, slot.material);
          slot.firstSlot = firstSlot;
          firstSlot = false;
          (slot.queue >= Material::kTransparentQueue ? transparent_ : opaque_).push_back(slot);
        }
        continue;
      }
      if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer)) {
        const glm::vec2 size = sprite->localSize();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        item.kind = ItemKind::Sprite;
        // The shared quad is scaled to the sprite's size. A flip is a negative scale, so one flip
        // changes the winding and two cancel out, which the determinant below picks up.
        item.model = go->transform()->localToWorldMatrix() *
                     glm::scale(glm::mat4(1.0f), glm::vec3(sprite->flipX ? -size.x : size.x,
                                                           sprite->flipY ? -size.y : size.y, 1.0f));
        const float det = glm::determinant(glm::mat3(item.model));
        if (!(std::abs(det) > 1e-12f)) continue;
        item.mirrored = det < 0.0f;
        item.mesh = MeshFor(spriteQuad_);
        item.tint = ToVec4(sprite->color);
        item.mainTexture = sprite->sprite->texture;
        item.sortingOrder = sprite->sortingOrder;
        item.material = sprite->sharedMaterial().get();
        item.program = item.material ? SurfaceProgram(item.material->shader) : spriteProgram_;
        if (item.program->def->layout != VertexLayout::Mesh) item.program = spriteProgram_;
        item.cull = CullFor(*item.program->def, item.material);
        item.queue = Material::kTransparentQueue;
        // A material's own queue wins, except a see-through shader left in the geometry queue. A
        // sprite whose material uses Unlit in the geometry queue therefore keeps that queue.
        if (item.material && !(item.program->def->transparentByDefault &&
                               item.material->renderQueue == Material::kGeometryQueue))
          item.queue = item.material->renderQueue;
        const engine::Bounds b = sprite->bounds();
        item.boundsMin = b.min();
        item.boundsMax = b.max();
        (item.queue >= Material::kTransparentQueue ? transparent_ : opaque_).push_back(item);
        continue;
      }
      if (auto* particles = dynamic_cast<engine::ParticleSystemRenderer*>(renderer)) {
        const int count = particles->particleCount();
        if (count <= 0) continue;
        const auto positions = particles->positions();
        item.kind = ItemKind::Particles;
        item.material = particles->sharedMaterial().get();
        item.program = item.material ? SurfaceProgram(item.material->shader) : particleProgram_;
        if (item.program->def->layout != VertexLayout::Particle) item.program = particleProgram_;
        item.queue = Material::kTransparentQueue;
        // A material can only move particles later; a lower queue is ignored, and particles go to
        // transparent_ in every case.
        if (item.material && item.material->renderQueue > Material::kTransparentQueue)
          item.queue = item.material->renderQueue;
        // Counted in instances, not floats, and taken before this system's data is appended: with
        // twelve floats each, 36 floats already stored give 3.
        item.firstParticle = static_cast<int>(particleData_.size() / kParticleFloats);
        if (particles->renderMode == engine::ParticleSystemRenderMode::Stream) {
          // One instance per ribbon piece, drawn by the stream shader in a single call.
          if (item.program->def->name != "Stream") item.program = SurfaceProgram("Stream");
          // Nothing has been appended yet, so leaving here keeps particleData_ in step with the
          // items.
          if (particles->BuildStream(streamSegments_) == 0) continue;
          item.particleCount = static_cast<int>(streamSegments_.size());
          // A width given negative marks an end of a run of pieces, which the shader rounds
          // off; the pieces inside a run just meet, so no pixel of the ribbon is drawn twice.
          for (size_t i = 0; i < streamSegments_.size(); ++i) {
            const engine::StreamSegment& sg = streamSegments_[i];
            // Joints are compared exactly. For pieces A-B, B-C and D-E, the widths at A, C, D and
            // E turn negative and both widths at B stay positive.
            const bool first = i == 0 || streamSegments_[i - 1].to != sg.from;
            const bool last =
                i + 1 == streamSegments_.size() || streamSegments_[i + 1].from != sg.to;
            particleData_.insert(
                particleData_.end(),
                {sg.from.x, sg.from.y, sg.from.z, first ? -sg.fromWidth : sg.fromWidth, sg.color.r,
                 sg.color.g, sg.color.b, sg.color.a, sg.to.x, sg.to.y, sg.to.z,
                 last ? -sg.toWidth : sg.toWidth});
          }
          const engine::Bounds b = particles->bounds();
          // The box is stretched to take in the emitter's position, which also shifts the centre
          // that the distance sort uses.
          item.boundsMin = glm::min(b.min(), particles->transform()->position());
          item.boundsMax = glm::max(b.max(), particles->transform()->position());
          transparent_.push_back(item);
          continue;
        }
        item.particleCount = count;
        const auto velocities = particles->velocities();
        const float stretch = particles->velocityScale;
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
          const glm::vec3 p = positions[i];
          const Color col = particles->DrawnColor(i);
          // The vertex shader draws a round billboard when the trail is under a twentieth of the
          // particle's size, otherwise a streak. A velocityScale of 0 therefore gives round drops.
          const glm::vec3 trail = velocities[i] * stretch;
          // Same twelve-float layout as a stream piece: position and size, colour, then trail with
          // one unused float, so both kinds share one buffer and one set of attributes.
          particleData_.insert(particleData_.end(),
                               {p.x, p.y, p.z, particles->DrawnSize(i), col.r, col.g, col.b, col.a,
                                trail.x, trail.y, trail.z, 0.0f});
        }
        const engine::Bounds b = particles->bounds();
        item.boundsMin = b.min();
        item.boundsMax = b.max();
        transparent_.push_back(item);
        continue;
      }
    }
  }
}

// Sends the particles of all systems in one upload; each item later finds its part through
// firstParticle.
void GlRenderer::UploadParticles() {
  if (particleData_.empty()) return;
  const size_t bytes = particleData_.size() * sizeof(float);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
  if (bytes > particleInstanceBytes_) {
    // Room to grow, so a stream that keeps pouring does not reallocate every frame.
    const size_t capacity = std::max(bytes * 2, size_t{64 * 1024});
    // A null pointer only reserves storage; the data follows in the BufferSubData call, which runs
    // whether or not the buffer grew.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    particleInstanceBytes_ = capacity;
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleData_.data());
}

void GlRenderer::DrawItemNow(DrawItem& item) {
  Program& p = *item.program;
  // If the program cannot be used, the item is skipped and not counted as a draw call.
  if (!UseProgram(p)) return;
  // Particle items never have their cull field filled in when collected, so the program's own
  // setting is used.
  ApplyState(*p.def, item.kind == ItemKind::Particles ? p.def->cull : item.cull, item.mirrored);
  const GLint* u = p.engine;
  // A negative location means the program has no such uniform; the other checks on u work the same
  // way.
  if (u[kTint] >= 0) gl::Uniform4f(u[kTint], item.tint.x, item.tint.y, item.tint.z, item.tint.w);
  if (item.kind == ItemKind::Particles) {
    SetMaterialUniforms(p, item.material, nullptr);
    gl::BindVertexArray(particleVao_);
    // Must be bound before the attribute pointers are set, because each pointer records the buffer
    // bound at that moment.
    gl::BindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
    const auto stride = static_cast<GLsizei>(kParticleFloats * sizeof(float));
    // The pointers are moved to the item's first instance, since OpenGL ES 3.0 has no draw call
    // with a base instance. With twelve floats each, instance 100 starts at byte 4800.
    const size_t base = static_cast<size_t>(item.firstParticle) * kParticleFloats * sizeof(float);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + 4 * sizeof(float)));
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + 8 * sizeof(float)));
    // Four strip corners make one quad, repeated for each particle or stream piece.
    gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, item.particleCount);
    ++stats_.drawCalls;
    return;
  }
  if (u[kModel] >= 0) gl::UniformMatrix4fv(u[kModel], 1, GL_FALSE, glm::value_ptr(item.model));
  if (u[kNormalMatrix] >= 0) {
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // halves the normal's x.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    gl::UniformMatrix3fv(u[kNormalMatrix], 1, GL_FALSE, glm::value_ptr(normal));
  }
  // The liquid shader takes x as the lowest local y and y as the height, to find how far up the
  // body a vertex lies.
  if (u[kLocalSpanY] >= 0)
    gl::Uniform2f(u[kLocalSpanY], item.mesh->localSpanY.x, item.mesh->localSpanY.y);
  SetMaterialUniforms(p, item.material, item.mainTexture);
  gl::BindVertexArray(item.mesh->vao);
  gl::DrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

// Draws the meshes inside each projector's box a second time with its program, over what the
// camera has already drawn.
void GlRenderer::DrawProjectors() {
  if (projectors_.empty()) return;
  // The same surfaces are drawn again at about the same depth, so equal depth has to pass; the
  // polygon offset also pulls them slightly towards the eye.
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(-1.0f, -2.0f);
  for (const ProjectorItem& proj : projectors_) {
    Program& p = *proj.program;
    if (!UseProgram(p)) continue;
    ApplyState(*p.def, p.def->cull, false);
    const GLint* u = p.engine;
    if (u[kProjectorView] >= 0)
      gl::UniformMatrix4fv(u[kProjectorView], 1, GL_FALSE, glm::value_ptr(proj.view));
    if (u[kProjectorProj] >= 0)
      gl::UniformMatrix4fv(u[kProjectorProj], 1, GL_FALSE, glm::value_ptr(proj.proj));
    if (u[kProjectorDir] >= 0) gl::Uniform3f(u[kProjectorDir], proj.dir.x, proj.dir.y, proj.dir.z);
    if (u[kProjectorFar] >= 0) gl::Uniform1f(u[kProjectorFar], proj.farPlane);
    // Uniforms keep their last value in a program, so the tint is set back to white.
    if (u[kTint] >= 0) gl::Uniform4f(u[kTint], 1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialUniforms(p, proj.material, nullptr);
    // Both lists are walked, so see-through meshes such as glass receive the projection too.
    for (std::vector<DrawItem>* list : {&opaque_, &transparent_}) {
      for (const DrawItem& item : *list) {
        // Without the firstSlot test, a mesh with two materials would get the blended projection
        // twice.
        if (item.kind != ItemKind::Mesh || !item.firstSlot) continue;
        // The box is larger than the slanted volume it encloses, so this is only a quick
        // rejection; the shader discards what falls outside the projection.
        if (!BoxesOverlap(item.boundsMin, item.boundsMax, proj.boxMin, proj.boxMax)) continue;
        if (u[kModel] >= 0)
          gl::UniformMatrix4fv(u[kModel], 1, GL_FALSE, glm::value_ptr(item.model));
        if (u[kNormalMatrix] >= 0) {
          const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
          gl::UniformMatrix3fv(u[kNormalMatrix], 1, GL_FALSE, glm::value_ptr(normal));
        }
        gl::BindVertexArray(item.mesh->vao);
        gl::DrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
      }
    }
  }
  // Puts back the state DrawCamera works with, so the next camera does not inherit the offset or
  // the looser depth test.
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::DepthFunc(GL_LESS);
}

void GlRenderer::DrawCamera(const engine::Camera& camera, int width, int height) {
  const engine::Transform* t = camera.transform();
  view_.viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  view_.cameraPos = t->position();
  view_.cameraRight = t->right();
  view_.cameraUp = t->up();
  view_.stamp = ++viewCounter_;

  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(viewportX_, viewportY_, width, height);
  // Clears stay inside the game's viewport (the letterbox keeps its colour).
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(viewportX_, viewportY_, width, height);
  // Clears obey the write masks, so a mask left off by an earlier draw would leave old colour or
  // depth behind.
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::DepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    // A skybox camera is filled with its plain background colour, just like a solid colour one.
    case engine::CameraClearFlags::Skybox:
    case engine::CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      gl::ClearColor(c.r, c.g, c.b, 1.0f);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    // Keeps the colours already drawn, so this camera's picture lands on top of them.
    case engine::CameraClearFlags::Depth:
      gl::Clear(GL_DEPTH_BUFFER_BIT);
      break;
    case engine::CameraClearFlags::Nothing:
      break;
  }
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);

  for (std::vector<DrawItem>* list : {&opaque_, &transparent_}) {
    for (DrawItem& item : *list) {
      const glm::vec3 d = (item.boundsMin + item.boundsMax) * 0.5f - view_.cameraPos;
      // Squared distance from the eye to the box's centre, enough for ordering without a square
      // root: an offset of (3, 0, 4) gives 25. It is worked out anew for each camera.
      item.distance = glm::dot(d, d);
    }
  }
  // Opaque: near to far, so hidden surfaces fail the depth test before shading.
  sorted_.clear();
  // sorted_ points into the item list, so that list must not grow or shrink until the items are
  // drawn.
  for (DrawItem& item : opaque_) sorted_.push_back(&item);
  // Within a queue, solid items come first, near to far, then blended ones, far to near, so that
  // these blend over what lies behind them. Solid items at 9 and 4 with blended ones at 1 and 16
  // are drawn as 4, 9, 16, 1.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->queue != b->queue) return a->queue < b->queue;
    const bool ab = a->program->def->blend != BlendMode::Opaque;
    const bool bb = b->program->def->blend != BlendMode::Opaque;
    if (ab != bb) return ab < bb;
    return ab ? a->distance > b->distance : a->distance < b->distance;
  });
  for (DrawItem* item : sorted_) DrawItemNow(*item);

  sorted_.clear();
  for (DrawItem& item : transparent_) sorted_.push_back(&item);
  // Queue and then sortingOrder outrank distance, so a sprite with order 1 covers one with order 0
  // even when it is farther away. Ties keep the order in which they were collected.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->queue != b->queue) return a->queue < b->queue;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->distance > b->distance;  // back to front
  });
  for (DrawItem* item : sorted_) DrawItemNow(*item);

  // Comes last, so the projected marks blend over the finished surfaces.
  DrawProjectors();
  gl::DepthMask(GL_TRUE);
}

}  // namespace TintoryApp
