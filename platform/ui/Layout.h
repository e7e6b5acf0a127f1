// Small builders for laying out UI elements in code: an element anchored at a point of its
// parent, and one that covers its parent.
#pragma once

#include <glm/vec2.hpp>

#include "platform/Object.h"

namespace engine::ui {

inline RectTransform* Rect(GameObject* go) {
  return static_cast<RectTransform*>(go->transform());
}

// An element anchored at `anchor` (fractions of the parent), its centre `pos` canvas units from
// there, `size` canvas units large.
inline GameObject* Element(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size) {
  GameObject* go = GameObject::CreateUI(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* r = Rect(go);
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return go;
}

// An element that covers its parent.
inline GameObject* Fill(const char* name, GameObject* parent) {
  GameObject* go = GameObject::CreateUI(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* r = Rect(go);
  r->anchorMin = {0.0f, 0.0f};
  r->anchorMax = {1.0f, 1.0f};
  r->sizeDelta = {0.0f, 0.0f};
  return go;
}

}  // namespace engine::ui
