// An invisible GL context for renderer tests: SDL's offscreen driver (EGL on Mesa's software
// rasteriser), so the tests need no display. One per test; the renderer is made after it.
// StartRenderer and AddOrthographicCamera are the set-up the renderer tests share.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/render/GlApi.h"
#include "app/render/GlRenderer.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace TintoryAppTest {

class GlTestContext {
 public:
  // A `width` x `height` default framebuffer with depth, OpenGL 3.3 core or OpenGL ES 3.0.
  GlTestContext(int width, int height, bool es) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("SDL: ") + SDL_GetError();
      return;
    }
    started_ = true;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error_ = std::string("no GL context: ") + SDL_GetError();
      return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    const std::string missing = TintoryApp::gl::Load();
    if (!missing.empty()) error_ = "missing " + missing;
  }
  ~GlTestContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

// The renderer started on `context` (`es`: the ES profile) as the graphics device, for a
// `size` x `size` screen. The test gives the device up again (engine::Graphics::Use(nullptr)).
inline ::testing::AssertionResult StartRenderer(const GlTestContext& context,
                                                TintoryApp::GlRenderer& renderer, bool es,
                                                int size) {
  if (!context.ok()) return ::testing::AssertionFailure() << context.error();
  std::string error;
  if (!renderer.Init(es, error)) return ::testing::AssertionFailure() << error;
  engine::Graphics::Use(&renderer);
  engine::Screen::SetSize(size, size);
  return ::testing::AssertionSuccess();
}

// An orthographic camera at z = -5 looking at the origin, one unit up and down, clearing to a
// solid colour.
inline engine::Camera* AddOrthographicCamera() {
  engine::GameObject* go = engine::GameObject::Create("Camera");
  go->transform()->SetPosition({0, 0, -5});
  auto* camera = go->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1.0f;
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  return camera;
}

}  // namespace TintoryAppTest
