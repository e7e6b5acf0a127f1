/*
 * Checks a folder of game content without playing it and reports what would go wrong.
 * RunContentCheck turns the outcome into a status code, CheckContent prints it, and
 * CheckContentFolder has a Checker do the work. The Checker loads the catalogues of each build
 * type, looks at them alone and against each other, asks the mix planner for a recipe for each
 * normal level, and last builds the game scene to compare its numbers with those the planner used.
 * Findings gather as text in one shared report, so a fault in one file or level normally leaves
 * the rest to be checked. All of this runs in a temporary world with a temporary preferences
 * store, and the previous store is put back at the end.
 */
#include "content/check/ContentChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <system_error>

#include "content/ContentAssets.h"
#include "content/scene/GameScene.h"
#include "content/scene/SceneTuning.h"
#include "game/core/CatalogueLoader.h"
#include "game/core/LevelManager.h"
#include "game/mixing/ColorMath.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/mixing/MixPlanner.h"
#include "game/painting/BonusObjectsController.h"
#include "platform/World.h"
#include "platform/painting/PaintSurface.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/PlayerPrefs.h"

namespace TintoryContent {

namespace fs = std::filesystem;
using engine::Color;
using TintoryGame::CatalogueError;
using TintoryGame::Mixing::MixRules;
using TintoryGame::Mixing::PlanMix;
using TintoryGame::Mixing::Recipe;

namespace {

constexpr float kOneStep = 1.0f / 255.0f;  // the smallest difference an 8-bit texel can show
// The bonus catalogue must hold at least this many objects, while the scene's turntable must have
// exactly this many stands.
constexpr int kBonusStands = TintoryGame::kBonusObjectsPerLevel;

std::string Quote(const std::string& text) {
  return "\"" + text + "\"";
}

// Keeps three significant digits and drops trailing zeros: 1.0 gives "1" and 1/255 gives
// "0.00392". Two floats that differ only further down therefore print alike.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
  return text;
}

// Keeps three decimals even when they are zeros, so 0.05 gives "0.050" where Number gives "0.05".
// A huge value is cut off by snprintf at the buffer's size, not written past it.
std::string Fixed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  return text;
}

std::string ColourText(Color c) {
  return "(" + Number(c.r) + ", " + Number(c.g) + ", " + Number(c.b) + ")";
}

// Measures with the game's own colour comparison, which hands the difference back through d, so
// the limits used in this check are on the same scale as the game's.
float Distance(Color a, Color b) {
  float d = 0.0f;
  TintoryGame::Utilities::Utils::CompareColors(a, b, d, 0.0f);
  return d;
}

// Where a line is about: a file and, in it, one record and one field (as catalogue errors say).
struct Where {
  std::string file;
  std::string list;
  // -1 means the file as a whole; Line then leaves out the list and the record name.
  int index = -1;
  std::string name;

  Where(std::string f, std::string l = {}, int i = -1, std::string n = {})
      : file(std::move(f)), list(std::move(l)), index(i), name(std::move(n)) {}

  // With file "levels_1.json", list "levels", index 3, name "Rose" and field "targetColor", the
  // line starts: levels_1.json: levels[3] "Rose": field "targetColor": and the text follows. An
  // empty name or field is left out with its punctuation, which is how the recipe lines and the
  // gallery problems are written.
  std::string Line(const std::string& field, const std::string& text) const {
    std::string line = file + ": ";
    if (index >= 0) {
      line += list + "[" + std::to_string(index) + "]";
      if (!name.empty()) line += " " + Quote(name);
      line += ": ";
    }
    if (!field.empty()) line += "field " + Quote(field) + ": ";
    return line + text;
  }
  // Returns a new Where and leaves this one alone, so a loop can keep one file-level Where and
  // derive each record's from it.
  Where Record(int i, const std::string& recordName) const { return {file, list, i, recordName}; }
};

// Good for one run: Run moves the report out at its end, and the counters are not set back.
class Checker {
 public:
  explicit Checker(fs::path dir) : dir_(std::move(dir)) {}

  ContentCheck Run() {
    // The scene's profile lives in a throwaway store for the whole check (the profile saves
    // when the world quits): the player's save is never opened.
    engine::KeyValueStore* previous = engine::PlayerPrefs::Store();
    // Order of declaration matters in this block. Locals are destroyed in reverse, so the world
    // goes first, then the kit and the catalogues its objects point into, and last the store that
    // PlayerPrefs was given.
    try {
      engine::KeyValueStore memory(":memory:");
      engine::PlayerPrefs::Use(&memory);
      // The scene's catalogues and kit outlive the world whose objects point into them.
      TintoryGame::Catalogues sceneCatalogues;
      SceneKitPtr kit;
      engine::World world;
      // Comes before the catalogues because their loaders are handed this same asset store to work
      // with.
      RegisterPlaceholderAssets(world.assets());
      CheckCatalogues(world);
      CheckScene(world, sceneCatalogues, kit);
      world.Quit();
    } catch (const std::exception& e) {
      // Problems found before the exception stay in the report, and this line is added after them.
      report_.problems.push_back(dir_.string() + ": the check stopped: " + e.what());
    }
    // Placed after the try block so that it runs both when the check finishes and when an
    // exception was caught above; otherwise PlayerPrefs would keep pointing at the store destroyed
    // with that block.
    engine::PlayerPrefs::Use(previous);
    // Built last, when the counts are final, for example "1 problem in content; 41 of 42 levels
    // mixable". Bonus levels are in neither level count, as they are not put to the planner.
    report_.summary = std::to_string(report_.problems.size()) +
                      (report_.problems.size() == 1 ? " problem" : " problems") + " in " +
                      dir_.string() + "; " + std::to_string(proven_) + " of " +
                      std::to_string(mixed_) + " levels mixable";
    // The move is written out because a member, unlike a local variable, is not moved implicitly
    // by return.
    return std::move(report_);
  }

 private:
  void Problem(const Where& where, const std::string& field, const std::string& text) {
    report_.problems.push_back(where.Line(field, text));
  }

  // Loads one file; a file the loader refuses is one problem, named as the loader names it but
  // by file name, and the checks that need it are skipped.
  template <class T>
  bool Load(const std::string& fileName, T& into, const std::function<T(const fs::path&)>& load) {
    const fs::path file = dir_ / "catalogues" / fileName;
    try {
      // Assigned only when the load succeeds. After a throw the target keeps what it held, so
      // callers must look at the returned bool before using it.
      into = load(file);
      return true;
    } catch (const CatalogueError& e) {
      std::string message = e.what();
      const std::string full = file.string();
      // rfind with position 0 matches only at the very start, so just a leading path is shortened:
      // "/data/catalogues/levels_2.json: bad" becomes "levels_2.json: bad". A message that starts
      // otherwise is kept whole.
      if (message.rfind(full, 0) == 0) message = fileName + message.substr(full.size());
      report_.problems.push_back(message);
    } catch (const std::exception& e) {
      report_.problems.push_back(fileName + ": " + e.what());
    }
    return false;
  }

  void CheckCatalogues(engine::World& world) {
    const engine::AssetStore& assets = world.assets();
    ::VesselsData vessels;
    // The type argument has to be spelled out here and below: a lambda is not a std::function, so
    // the compiler could not deduce T from it.
    if (Load<::VesselsData>("vessels.json", vessels, [&](const fs::path& f) {
          return TintoryGame::LoadVesselsFile(f, assets);
        }))
      CheckVessels({"vessels.json", "vessels"}, vessels);
    // Build types count from 1, so the first set is levels_1.json, bonus_objects_1.json and
    // gallery_1.json. All three are loaded before any comparison, so each refused file is reported
    // even if another one failed too.
    for (int k = 1; k <= TintoryGame::kBuildTypeCount; ++k) {
      const std::string suffix = "_" + std::to_string(k) + ".json";
      LevelsData levels;
      ::BonusObjectsData bonus;
      ::GalleryItemsData gallery;
      const bool levelsOk = Load<LevelsData>("levels" + suffix, levels, [&](const fs::path& f) {
        return TintoryGame::LoadLevelsFile(f, assets);
      });
      const bool bonusOk = Load<::BonusObjectsData>(
          "bonus_objects" + suffix, bonus,
          [&](const fs::path& f) { return TintoryGame::LoadBonusObjectsFile(f, assets); });
      const bool galleryOk = Load<::GalleryItemsData>(
          "gallery" + suffix, gallery,
          [&](const fs::path& f) { return TintoryGame::LoadGalleryFile(f, assets); });
      if (bonusOk) CheckBonusObjects({"bonus_objects" + suffix, "bonusObjects"}, bonus);
      // The bonus objects are checked before this point because they can be judged without levels;
      // everything below compares something with the level list.
      if (!levelsOk) continue;
      const Where levelsFile{"levels" + suffix, "levels"};
      // A null gallery tells CheckLevels to skip the picture indices, since without the gallery
      // there is no count to hold them against.
      CheckLevels(levelsFile, levels, galleryOk ? &gallery : nullptr);
      if (bonusOk)
        CheckBonusCount(levelsFile, levels, {"bonus_objects" + suffix, "bonusObjects"}, bonus);
      if (galleryOk)
        CheckGallery({"gallery" + suffix, "galleryItems"}, gallery, levelsFile, levels);
    }
  }

  // --- levels -----------------------------------------------------------------------------

  void CheckLevels(const Where& file, const LevelsData& catalogue,
                   const ::GalleryItemsData* gallery) {
    const LevelsList& levels = catalogue.levels;
    // Sub-level counts as the game wires them: a sub-level belongs to the first level that
    // carries its main level's name (the loader has refused every other family fault).
    std::vector<int> subLevels(static_cast<size_t>(levels.Count()), 0);
    // Fills subLevels so that entry j counts the sub-levels headed by level j. For a main level A
    // followed by two sub-levels naming A, the result is {2, 0, 0}.
    for (int i = 0; i < levels.Count(); ++i) {
      if (!levels[i]->isSubLevel) continue;
      for (int j = 0; j < levels.Count(); ++j) {
        if (levels[j]->name != levels[i]->mainLevelName) continue;
        ++subLevels[static_cast<size_t>(j)];
        // Only a normal sub-level under a bonus level is reported; a bonus sub-level there passes
        // this test.
        if (levels[j]->isBonusLevel && !levels[i]->isBonusLevel) {
          Problem(file.Record(i, levels[i]->name), "mainLevelName",
                  Quote(levels[i]->mainLevelName) + " (levels[" + std::to_string(j) +
                      "]) is a bonus level; a bonus level cannot head a family");
        }
        // Stops at the first level of that name, so a sub-level is counted for one head only, even
        // if the name occurs again later.
        break;
      }
    }
    // The HUD shows its two- and three-colour popups on the first level with exactly one and
    // the first with exactly two sub-levels; without such a family a popup never shows.
    for (int n : {1, 2}) {
      // The match is exact: a family of three sub-levels satisfies neither search, and both sizes
      // have to occur somewhere in this file.
      if (std::find(subLevels.begin(), subLevels.end(), n) == subLevels.end()) {
        Problem(file, "levels",
                "no level has exactly " + std::string(n == 1 ? "one sub-level" : "two sub-levels") +
                    "; the HUD's " + (n == 1 ? "two" : "three") +
                    "-colour popup is shown on the first such level and would never appear");
      }
    }
    const MixRules scene = SceneMixRules();
    for (int i = 0; i < levels.Count(); ++i) {
      const LevelData& level = *levels[i];
      const Where at = file.Record(i, level.name);
      if (gallery) {
        const int pictures = gallery->galleryItems.Count();
        // With 4 pictures, 0 to 3 and -1 are accepted, while 4 and -2 are reported. The -1 test
        // comes first because -1 would otherwise fail the range test.
        if (level.galleryItemIndex != -1 &&
            (level.galleryItemIndex < 0 || level.galleryItemIndex >= pictures)) {
          Problem(at, "galleryItemIndex",
                  std::to_string(level.galleryItemIndex) + " names no picture of the gallery (" +
                      std::to_string(pictures) + " pictures); -1 means none");
        }
      }
      // A bonus level leaves the loop here with just its report line. The gallery index above is
      // checked for it too, but the object, colour and mixing checks are for normal levels.
      if (level.isBonusLevel) {
        report_.levels.push_back(at.Line("", "bonus level: the vessel completes at the brim"));
        continue;
      }
      CheckObject(at, level);
      MixRules rules = scene;
      // Set on a per-level copy of the rules, so the wider threshold does not carry over to the
      // next level. As i restarts with each levels file, every build type has its own first level.
      rules.firstLevel = i == 0;  // the very first level is played with twice the threshold
      CheckColours(at, level, rules);
      CheckMixing(at, level, rules);
    }
  }

  void CheckColours(const Where& at, const LevelData& level, const MixRules& rules) {
    // The HUD places its colour sliders by dividing by the pipes' difference.
    const float pipes = Distance(level.leftFlowColor, level.rightFlowColor);
    // Less than one 8-bit step apart counts as equal, so colours that differ only by float
    // rounding are caught as well as identical ones.
    if (pipes < kOneStep) {
      Problem(at, "rightFlowColor",
              ColourText(level.rightFlowColor) + " is the left pipe's colour " +
                  ColourText(level.leftFlowColor) +
                  "; the pipes must differ (the HUD divides by their difference)");
    }
    // Unpainted texels are white: a target within the threshold of white would count an
    // unpainted object as painted.
    const float threshold = std::clamp(rules.Threshold(), 0.0f, 1.0f);
    const float fromWhite = Distance(level.targetColor, Color::White());
    // The extra step leaves room for 8-bit rounding. With a threshold of 0.1, a target up to about
    // 0.104 from white is reported. On the first level the limit grows with its larger threshold,
    // so a pale target may pass elsewhere and fail there.
    if (fromWhite <= threshold + kOneStep) {
      Problem(at, "targetColor",
              ColourText(level.targetColor) + " is only " + Number(fromWhite) +
                  " from white in every channel; it must be more than the threshold " +
                  Number(threshold) + " + 1/255, or unpainted texels would pass for paint");
    }
  }

  void CheckMixing(const Where& at, const LevelData& level, const MixRules& rules) {
    // Counted before planning, so levels without a recipe are included in the summary's total.
    ++mixed_;
    const Recipe recipe = PlanMix(level, rules);
    if (!recipe.found) {
      std::string streams = "left and right pipes";
      if (level.addFlowOnStart || level.addAutoFlow) streams += " (with the automatic streams)";
      Problem(at, "targetColor",
              ColourText(level.targetColor) + " cannot be mixed: no pour of the " + streams +
                  " comes within " + Number(std::clamp(rules.Threshold(), 0.0f, 1.0f)) +
                  " of it at or above the line before the vessel overflows");
      // The level gets a line in the level list as well as its problem, so the list shows levels
      // with and without a recipe.
      report_.levels.push_back(at.Line("", "no recipe"));
      return;
    }
    ++proven_;
    // A recipe that was found but has no steps means the target is reached without the player
    // pouring, so there is nothing to list.
    const std::string how =
        recipe.steps.empty() ? "the automatic streams alone" : recipe.ToString();
    report_.levels.push_back(at.Line("", how + " (margin " + Fixed(recipe.colorMargin) + ", " +
                                             std::to_string(recipe.dropsToSpare) +
                                             " drops to spare)"));
  }

  // The object to paint: a paintable surface whose main texture the paint texture copies, and
  // a mask of that texture's size with something paintable on it.
  void CheckObject(const Where& at, const LevelData& level) {
    if (!level.levelObj) return;  // the loader refuses a normal level without one
    // Works on a copy placed in the world, which must be destroyed at the end of this method.
    // Nothing between here and there returns early; a new early return would have to destroy the
    // copy first.
    engine::GameObject* copy = engine::Instantiate(*level.levelObj);
    // A transparent tutorial level gets an outline copy: level loading switches off its
    // collider and recolours its root renderer.
    if (level.isTransparent && level.hasTutorial &&
        (!copy->GetComponent<engine::MeshRenderer>() ||
         !copy->GetComponentInChildren<engine::MeshCollider>(true))) {
      Problem(at, "levelObj",
              Quote(level.levelObj->name) +
                  " needs a mesh renderer on its root and a mesh collider for its outline copy "
                  "(the level is transparent with a tutorial)");
    }
    engine::PaintSurface* surface = copy->GetComponentInChildren<engine::PaintSurface>(true);
    // Stays null when the surface or its texture is lacking. That has its own problem line, and
    // the size comparison below is then skipped instead of reporting the same cause twice.
    const engine::Texture* main = nullptr;
    if (!surface) {
      Problem(at, "levelObj", Quote(level.levelObj->name) + " has no paintable surface");
    } else {
      const std::vector<std::string> names = surface->materialNames();
      // Only the first material's main texture is looked at; it is the one the mask's size is
      // compared with.
      if (!names.empty()) main = surface->GetMainTexture(names.front());
      if (!main) {
        Problem(at, "levelObj",
                Quote(level.levelObj->name) +
                    "'s paintable surface has no main texture; the paint texture takes its size "
                    "from it");
      }
    }
    if (const engine::Texture* mask = level.paintTextureMask) {
      engine::DrawDeferred(mask);
      if (main && (mask->width != main->width || mask->height != main->height)) {
        Problem(at, "paintTextureMask",
                Quote(mask->name) + " is " + Size(*mask) + ", but the object's main texture " +
                    Quote(main->name) + " is " + Size(*main) +
                    "; the painted share is measured texel by texel");
      }
      // The search ends at the first texel that is not exactly Color::Clear(). A texel with zero
      // alpha but some colour therefore counts as paintable, and a mask without texels counts as
      // having none.
      bool paintable = false;
      for (size_t i = 0; i < mask->texelCount() && !paintable; ++i)
        paintable = !(mask->Texel(i) == Color::Clear());
      if (!paintable) {
        Problem(at, "paintTextureMask",
                Quote(mask->name) + " has no paintable texel (all transparent black)");
      }
    } else if (level.paintCompleteThreshold <= 0.01f) {
      // Painting completes at share >= threshold - 0.01: before the first stroke.
      Problem(at, "paintCompleteThreshold",
              Number(level.paintCompleteThreshold) + " completes painting before the first stroke");
    }
    engine::DestroyImmediate(copy);
  }

  static std::string Size(const engine::Texture& t) {
    return std::to_string(t.width) + "x" + std::to_string(t.height);
  }

  // --- vessels ----------------------------------------------------------------------------

  // A vessel lends the scene's vessel its root mesh and materials.
  void CheckVessels(const Where& file, const ::VesselsData& vessels) {
    for (int i = 0; i < vessels.vessels.Count(); ++i) {
      const ::VesselData& vessel = *vessels.vessels[i];
      if (!vessel.gamePrefab) continue;  // the loader refuses a vessel without one
      const engine::GameObject* proto = engine::Prototype(*vessel.gamePrefab);
      const auto* filter = proto ? proto->GetComponent<engine::MeshFilter>() : nullptr;
      // The order of these tests matters: a null prototype leaves filter null, so the last test is
      // reached only when proto can be followed.
      if (!filter || !filter->sharedMesh() || !proto->GetComponent<engine::MeshRenderer>()) {
        Problem(file.Record(i, vessel.name), "gamePrefab",
                Quote(vessel.gamePrefab->name) +
                    " has no mesh and renderer on its root for the scene's vessel to take");
      }
    }
  }

  // --- bonus objects ------------------------------------------------------------------------

  void CheckBonusObjects(const Where& file, const ::BonusObjectsData& bonus) {
    const auto& list = bonus.bonusObjects;
    for (int i = 0; i < list.Count(); ++i) {
      const ::BonusObjectData& object = *list[i];
      const Where at = file.Record(i, object.name);
      // Uses the same 0.01 limit as CheckObject has for a level without a mask: 0.01 is reported
      // and 0.02 passes.
      if (object.paintThreshold <= 0.01f) {
        Problem(
            at, "paintThreshold",
            Number(object.paintThreshold) + " counts the object painted before the first stroke");
      }
      if (!object.gameObjectPrefab) continue;  // the loader refuses an object without one
      const engine::GameObject* proto = engine::Prototype(*object.gameObjectPrefab);
      // Looks at the root only, whereas CheckObject also accepts a surface on a child of a level's
      // object.
      if (!proto || !proto->GetComponent<engine::PaintSurface>()) {
        Problem(at, "gameObjectPrefab",
                Quote(object.gameObjectPrefab->name) + " has no paintable surface on its root");
      }
    }
  }

  void CheckBonusCount(const Where& levelsFile, const LevelsData& levels, const Where& file,
                       const ::BonusObjectsData& bonus) {
    const int count = bonus.bonusObjects.Count();
    // Having more objects than stands is fine. Having fewer is a problem only if this build type
    // has a bonus level, which the loop below looks for.
    if (count >= kBonusStands) return;
    for (int i = 0; i < levels.levels.Count(); ++i) {
      if (!levels.levels[i]->isBonusLevel) continue;
      Problem(file, "bonusObjects",
              "holds " + std::to_string(count) + " objects, but " + levelsFile.file +
                  " has a bonus level (levels[" + std::to_string(i) + "] " +
                  Quote(levels.levels[i]->name) + ") and a bonus level needs " +
                  std::to_string(kBonusStands));
      // One line is enough, naming the first bonus level found; the shortage is the same for the
      // others.
      return;
    }
  }

  // --- gallery ------------------------------------------------------------------------------

  // A picture fills by one share per main or single level won; sub-levels add nothing.
  void CheckGallery(const Where& file, const ::GalleryItemsData& gallery, const Where& levelsFile,
                    const LevelsData& levels) {
    for (int j = 0; j < gallery.galleryItems.Count(); ++j) {
      // filling counts the levels that can fill picture j, and subOnly keeps the index of the
      // first sub-level naming it, or -1. If levels 4 (a sub-level) and 7 (a main level) name the
      // picture, filling is 1 and it passes; with level 4 alone, subOnly is 4 and the message
      // names it.
      int filling = 0, subOnly = -1;
      for (int i = 0; i < levels.levels.Count(); ++i) {
        const LevelData& level = *levels.levels[i];
        if (level.galleryItemIndex != j) continue;
        if (level.isSubLevel) {
          if (subOnly < 0) subOnly = i;
        } else {
          ++filling;
        }
      }
      if (filling > 0) continue;
      const Where at = file.Record(j, gallery.galleryItems[j]->name);
      if (subOnly >= 0) {
        Problem(at, "",
                "only sub-levels name this picture (" + levelsFile.file + " levels[" +
                    std::to_string(subOnly) + "] " + Quote(levels.levels[subOnly]->name) +
                    "), and sub-levels never fill a picture; it can never fill");
      } else {
        Problem(at, "",
                "no level of " + levelsFile.file + " fills this picture; it can never fill");
      }
    }
  }

  // --- the scene ----------------------------------------------------------------------------

  // Builds the game scene without catalogues (no level loads) and reads what level loading
  // and the planner rely on: five bonus stands, the bonus goal colour, the mixing numbers.
  void CheckScene(engine::World& world, TintoryGame::Catalogues& empty, SceneKitPtr& kit) {
    // Has its own handler, so a scene that cannot be built becomes one problem and Run still goes
    // on to quit the world.
    try {
      // Gives every build type's list one level made by AddLevel, so that none is empty when the
      // scene is built from them.
      for (auto& levels : empty.levelsDataVariants) levels.AddLevel();
      kit = MakeSceneKit(world.assets());
      // The builder captures by reference. That holds because kit and catalogues belong to Run and
      // are destroyed after the world that keeps this function.
      world.RegisterScene("ContentCheck", [&] { BuildGameScene(*kit, empty, false); });
      world.LoadSceneNow("ContentCheck");
      CheckSceneParts();
    } catch (const std::exception& e) {
      report_.problems.push_back("scene: cannot be built: " + std::string(e.what()));
    }
  }

  void CheckSceneParts() {
    using TintoryGame::Managers::LevelManager;
    // Can be asked for only after LoadSceneNow has built the scene. Without a level controller
    // there is nothing to compare, so the method ends there.
    LevelManager* lm = LevelManager::Instance();
    if (!lm) {
      report_.problems.push_back("scene: has no level controller");
      return;
    }
    const Where scene{"scene"};
    if (lm->bonusObjectsController) {
      const size_t stands = lm->bonusObjectsController->bonusStands.size();
      if (stands != static_cast<size_t>(kBonusStands)) {
        Problem(scene, "bonusStands",
                "the bonus turntable has " + std::to_string(stands) +
                    " stands; a bonus level fills "
                    "exactly " +
                    std::to_string(kBonusStands));
      }
    }
    // Compared exactly, without a tolerance, so even a slight change to one of the two colours is
    // reported.
    if (lm->liquidBonusMaterial && !(lm->goalBonusColor == lm->liquidBonusMaterial->color())) {
      Problem(scene, "goalBonusColor",
              ColourText(lm->goalBonusColor) + " is not the bonus liquid's colour " +
                  ColourText(lm->liquidBonusMaterial->color()) +
                  ", which a bonus level takes as its target");
    }
    // The planner proves levels with SceneMixRules(); the scene must play with the same.
    const MixRules r = SceneMixRules();
    // Exact float comparison is meant here: a small difference would already make the planner's
    // proof about another game than the one played. Because Number rounds to three digits, a tiny
    // difference can be reported with two equal-looking values.
    auto same = [&](const char* field, float actual, float expected) {
      if (actual != expected)
        Problem(scene, field,
                Number(actual) + " in the scene, but levels are proven with " + Number(expected));
    };
    same("similarColorsThreshold", lm->similarColorsThreshold, r.similarColorsThreshold);
    same("minLiquidLevel", lm->minLiquidLevel, r.minLiquidLevel);
    // These numbers are read from the liquid in the built scene, so a value changed while building
    // is noticed as well. Of the start scale only x and y are compared.
    if (const TintoryGame::Liquid* liquid = lm->liquid) {
      same("mixingSpeed", liquid->mixingSpeed, r.mixingSpeed);
      same("fillingSpeed", liquid->fillingSpeed, r.fillingSpeed);
      same("vesselHeight", liquid->vesselHeight, r.vesselHeight);
      same("vesselDiameter", liquid->vesselDiameter, r.vesselDiameter);
      same("bottomFillSpeedCoef", liquid->bottomFillSpeedCoef, r.bottomFillSpeedCoef);
      const glm::vec3 s = liquid->transform()->localScale();
      same("startScale.x", s.x, r.startScale.x);
      same("startScale.y", s.y, r.startScale.y);
    }
    // MixRules holds one set of stream numbers, so all four flows must agree with it. A value that
    // is off on several flows gives one line for each of them.
    for (const TintoryGame::Flow* flow :
         {lm->leftFlow, lm->rightFlow, lm->centerFlow, lm->startFlow}) {
      if (!flow) continue;
      same("outflowSpeed", flow->outflowSpeed, r.outflowSpeed);
      same("startEmitTime", flow->startEmitTime, r.startEmitTime);
      same("autoEmittingDuration", flow->autoEmittingDuration, r.autoEmittingDuration);
      same("autoEmittingPause", flow->autoEmittingPause, r.autoEmittingPause);
      if (const auto* ps = flow->GetComponent<engine::ParticleSystem>())
        same("emissionRate", ps->emission.rateOverTime, r.emissionRate);
    }
  }

  fs::path dir_;
  ContentCheck report_;
  // Totals over all build types: normal levels put to the planner, and those of them with a
  // recipe. proven_ cannot exceed mixed_, and the difference is the number of "no recipe" lines.
  int mixed_ = 0, proven_ = 0;
};

}  // namespace

ContentCheck CheckContentFolder(const fs::path& dir) {
  // Each call makes a new Checker, so neither problems nor counts carry over from one folder to
  // the next.
  return Checker(dir).Run();
}

// Prints problems first, then the level lines, then the summary, and returns the number of
// problems, 0 meaning none were found.
int CheckContent(const fs::path& dir, std::ostream& out) {
  const ContentCheck check = CheckContentFolder(dir);
  for (const std::string& line : check.problems) out << line << "\n";
  for (const std::string& line : check.levels) out << line << "\n";
  out << check.summary << "\n";
  return static_cast<int>(check.problems.size());
}

int RunContentCheck(const fs::path& dir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // The overload with an error code does not throw; a path that is missing or cannot be read gives
  // false and ends in the message below.
  if (!fs::is_directory(dir, ec)) {
    err << "tintory content check: " << dir.string()
        << " is not a folder; give the content folder that holds catalogues/\n";
    return 2;
  }
  // Returns 0 for no problems, 1 for some and 2 above for a wrong folder. The count itself is not
  // passed on: many systems keep only the low 8 bits of an exit status, so 256 problems would look
  // like success.
  return CheckContent(dir, out) == 0 ? 0 : 1;
}

}  // namespace TintoryContent
