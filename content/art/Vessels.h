// The glasses the liquid is poured into: turned (and faceted, squared, fluted or handled) glass
// meshes registered as templates "vessel_<name>", and their shop icons.
//
// Every vessel holds the scene's liquid: a column of radius kLiquidRadius from kLiquidBottom up
// to kLiquidTop at the most, standing on the vessel's own origin. Above that, a neck stays wide
// enough for the pipes' streams (kStreamClearance).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace TintoryContent::Art {

inline constexpr float kLiquidRadius = 0.875f;    // the liquid's full width, 1.75 in diameter
inline constexpr float kLiquidBottom = 0.06f;     // the vessel's inner floor
inline constexpr float kLiquidTop = 1.26f;        // the liquid at its full height of 0.6 scale
inline constexpr float kStreamClearance = 0.55f;  // the streams fall 0.42 off the axis

struct VesselLook {
  std::string name;          // template "vessel_<name>", icon "icon_<name>"
  engine::Color glass;       // the glass's tint
  engine::Color iconLiquid;  // the liquid the shop icon shows inside
};

// Every vessel in shop order, as vessels.json lists them.
const std::vector<VesselLook>& VesselLooks();

// The glass mesh of vessel `name` (one of VesselLooks), made when first asked for and shared
// while anything holds it. Any thread.
std::shared_ptr<engine::Mesh> VesselMesh(const std::string& name);

// Adds the vessel templates: mesh filter and "Glass" renderer on the root, at the origin.
void RegisterVessels(engine::AssetStore& store);
// The look of a template RegisterVessels made; null for any other template.
const VesselLook* LookOf(const engine::Template& vesselTemplate);

// A shop icon: the mesh drawn as the given glass with a column of `liquid` inside, seen from a
// little above as in the game, on a clear background.
std::vector<engine::Color> RenderVesselIcon(const engine::Mesh& mesh, engine::Color glass,
                                            engine::Color liquid, int size);

}  // namespace TintoryContent::Art
