#include "platform/ui/Overlay.h"

namespace engine::ui {

void Overlay::Build(DrawList2D& out) { out.Clear(); }

}  // namespace engine::ui
