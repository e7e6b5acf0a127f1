#include "content/scene/GameScene.h"

#include <glm/gtc/quaternion.hpp>

#include "content/meshes/Primitives.h"
#include "content/scene/ContentComponents.h"
#include "content/scene/FillLine.h"
#include "content/scene/GameAudio.h"
#include "content/scene/Hud.h"
#include "content/scene/PaintingStage.h"
#include "content/scene/PayoffMoments.h"
#include "content/scene/Pennant.h"
#include "content/scene/Ripples.h"
#include "content/scene/SaveNotice.h"
#include "content/scene/SceneParts.h"
#include "content/scene/SceneTuning.h"
#include "content/scene/SurfaceEffects.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/mixing/Overflow.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "game/progress/CoinsStack.h"
#include "game/progress/PlayerData.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/VibrationManager.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ProceduralSprites.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using MaterialPtr = std::shared_ptr<engine::Material>;
using MeshPtr = std::shared_ptr<engine::Mesh>;
using namespace TintoryGame;
using namespace TintoryGame::Managers;

// Scene layout (world units). The vessel stands at the origin; the pipes hang over its mouth.
namespace layout {
constexpr float kVesselInnerBottom = 0.06f;
constexpr float kPipeY = 2.7f;
constexpr float kPipeX = 0.42f;
constexpr glm::vec3 kObjectStand{0.0f, 1.5f, 3.2f};  // behind and above the vessel's mouth
// The reward coins' heap lands half a unit nearer than this: 2.6 units in front of the
// painting camera, a little below the middle of its view.
constexpr glm::vec3 kRewardSpawn{0.0f, 1.74f, 1.93f};
}  // namespace layout

struct SceneKit {
  engine::AssetStore* assets = nullptr;  // where the overlay's procedural sprites are kept
  MeshPtr liquidMesh, pipeMesh, standMesh, backgroundMesh, coinMesh;
  MaterialPtr liquid, pipeLeft, pipeRight, pipeCenter, pipeStart, pipeBonus, stand, background,
      vesselBonus, liquidBonus, backgroundBonus, standBonus, outline, transparent, coin, stream,
      fog, line, brush, spark;
  const engine::Sprite* circleSprite = nullptr;  // soft-edged disc (overfill circle, sparkles, fog)
  engine::Template fireworks, bonusPipe, rewardCoins, overfillCircle, shineSparkle;
};

namespace {

MaterialPtr MakeMaterial(const char* shader, const char* name, Color color) {
  auto m = std::make_shared<engine::Material>(shader, name);
  m->SetColor(color);
  return m;
}

void AddMesh(GameObject* go, const MeshPtr& mesh, const MaterialPtr& material) {
  TintoryContent::AddMesh(*go, mesh, material);
}

GameObject* Child(GameObject* parent, const char* name, glm::vec3 localPosition) {
  return AddChild(*parent, name, localPosition);
}

// A stream of drops falling from a pipe's mouth; only its landings on the liquid count.
engine::ParticleSystem* AddStream(GameObject* go, const SceneKit& kit) {
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.looping = true;
  ps->main.startLifetime = 3.0f;
  ps->main.startSpeed = 1.2f;
  ps->main.startSize = 0.07f;
  ps->main.gravityModifier = 0.6f;
  ps->main.maxParticles = 400;
  ps->emission.rateOverTime = SceneMixRules().emissionRate;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 2.0f;
  ps->shape.radius = 0.03f;
  ps->collision.enabled = true;
  ps->collision.killOnCollision = true;
  auto* r = go->AddComponent<engine::ParticleSystemRenderer>();
  r->SetSharedMaterial(kit.stream);
  // The drops are drawn joined into one ribbon of liquid from the mouth down.
  r->renderMode = engine::ParticleSystemRenderMode::Stream;
  r->streamWidthScale = 2.4f;  // about half the pipe's bore
  r->streamSmoothing = 5;      // the cone's scatter is half a drop wide
  return ps;
}

// The mixing numbers come from SceneTuning.h, where the level checker reads them too.
Flow* TuneStream(Flow* flow) {
  const TintoryGame::Mixing::MixRules rules = SceneMixRules();
  flow->outflowSpeed = rules.outflowSpeed;
  flow->startEmitTime = rules.startEmitTime;
  flow->autoEmittingDuration = rules.autoEmittingDuration;
  flow->autoEmittingPause = rules.autoEmittingPause;
  return flow;
}

void TuneLiquid(Liquid* liquid) {
  const TintoryGame::Mixing::MixRules rules = SceneMixRules();
  liquid->mixingSpeed = rules.mixingSpeed;
  liquid->fillingSpeed = rules.fillingSpeed;
  liquid->vesselHeight = rules.vesselHeight;
  liquid->vesselDiameter = rules.vesselDiameter;
  liquid->bottomFillSpeedCoef = rules.bottomFillSpeedCoef;
}

// A pipe with its stream as a child, the stream pointing down.
Flow* AddPipe(GameObject* pipe, const SceneKit& kit, const MaterialPtr& material) {
  AddMesh(pipe, kit.pipeMesh, material);
  GameObject* mouth = Child(pipe, "Stream", {0.0f, -0.05f, 0.0f});
  mouth->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // forward is down
  AddStream(mouth, kit);
  return TuneStream(mouth->AddComponent<Flow>());
}

// The vessel's collider is there for the drops: the streams' drops break on its glass. A tall
// vessel (the flask, the bottle) also stands between the painting camera and the lower part of
// the object, where the paint ray would meet its glass instead. The collider goes once the brush
// has arrived to paint: by then the streams have stopped and the drops have landed, and the
// scene is built afresh for every level.
class VesselColliderSwitch : public engine::Component {
 public:
  engine::Ref<Brush> brush;

 protected:
  void OnEnable() override {
    if (Brush* b = brush.Get())
      b->PaintingEnabled.Add(this, &VesselColliderSwitch::OnPaintingEnabled);
  }
  void OnDisable() override {
    if (Brush* b = brush.Get())
      b->PaintingEnabled.Remove(this, &VesselColliderSwitch::OnPaintingEnabled);
  }

 private:
  void OnPaintingEnabled() {
    if (auto* collider = GetComponent<engine::MeshCollider>()) collider->SetEnabled(false);
  }
};

}  // namespace

SceneKitPtr MakeSceneKit(engine::AssetStore& assets) {
  SceneKitPtr kit(new SceneKit());
  SceneKit& k = *kit;
  k.assets = &assets;
  k.liquidMesh = Meshes::Cylinder("liquid", 0.5f, 2.0f, 40);
  {  // centred in y: the liquid grows up and down around its position
    std::vector<glm::vec3> centred = k.liquidMesh->positions();
    for (glm::vec3& p : centred) p.y -= 1.0f;
    k.liquidMesh->SetPositions(std::move(centred));
  }
  k.pipeMesh = Meshes::Cylinder("pipe", 0.09f, 0.9f, 20);
  k.standMesh = Meshes::Cylinder("stand", 1.3f, 0.15f, 48);
  // Tall enough that the tallest phone sees no sky colour below it in a bonus level.
  k.backgroundMesh = Meshes::Quad("background", {32.0f, 48.0f});
  k.coinMesh = Meshes::Cylinder("coin", 0.12f, 0.03f, 24);

  k.liquid = MakeMaterial("Liquid", "liquid", Color(1, 1, 1, 0.9f));
  // Each landed drop stirs the surface at this scale; it calms over two seconds once the
  // pouring stops.
  k.liquid->SetFloat("_WaveScale", 1.2f);
  k.pipeLeft = MakeMaterial("Standard", "pipe_left", Color::White());
  k.pipeRight = MakeMaterial("Standard", "pipe_right", Color::White());
  k.pipeCenter = MakeMaterial("Standard", "pipe_center", Color::White());
  k.pipeStart = MakeMaterial("Standard", "pipe_start", Color::White());
  k.pipeBonus = MakeMaterial("Standard", "pipe_bonus", Color(1.0f, 0.78f, 0.2f));
  for (const MaterialPtr& m : {k.pipeLeft, k.pipeRight, k.pipeCenter, k.pipeStart, k.pipeBonus})
    m->SetColor("_EmissionColor", m->color() * 0.5f);
  k.stand = MakeMaterial("Standard", "stand", Color(0.93f, 0.9f, 0.86f));
  k.background = MakeMaterial("Unlit", "background", Color(0.78f, 0.88f, 0.97f));
  k.vesselBonus = MakeMaterial("Glass", "vessel_bonus", Color(1.0f, 0.85f, 0.35f, 0.45f));
  k.vesselBonus->renderQueue = engine::Material::kTransparentQueue;
  k.liquidBonus = MakeMaterial("Liquid", "liquid_bonus", Color(1.0f, 0.8f, 0.1f, 0.95f));
  k.liquidBonus->SetFloat("_WaveScale", 1.2f);
  k.backgroundBonus = MakeMaterial("Unlit", "background_bonus", Color(0.36f, 0.2f, 0.55f));
  k.standBonus = MakeMaterial("Standard", "stand_bonus", Color(0.95f, 0.75f, 0.25f));
  k.outline = MakeMaterial("Outline", "outline", Color(0.2f, 0.2f, 0.25f));
  k.transparent = MakeMaterial("Transparent", "transparent", Color(1, 1, 1, 0.35f));
  k.coin = MakeMaterial("Standard", "coin", Color(1.0f, 0.72f, 0.1f));
  k.coin->SetColor("_EmissionColor", Color(0.12f, 0.08f, 0.0f));  // lit, so face and rim differ
  k.coin->SetFloat("_Glossiness", 0.85f);
  k.stream = MakeMaterial("Stream", "stream", Color::White());
  k.spark = MakeMaterial("Spark", "spark", Color::White());
  k.fog = MakeMaterial("Sprite", "fog", Color::White());
  k.line = FillLineMaterial(FillLineTexture(assets, "fill_line_dashes"));
  k.brush = MakeMaterial("Standard", "brush", Color(0.16f, 0.42f, 0.9f));  // lacquered handles
  k.brush->SetFloat("_Glossiness", 0.8f);

  k.circleSprite = engine::ui::ProceduralSprites::Circle(assets, "circle", 64, 2.0f);

  SceneKit* kp = kit.get();
  k.fireworks.name = "Fireworks";
  k.fireworks.build = [kp](GameObject& root) { BuildFireworks(root, kp->spark); };
  k.bonusPipe.name = "BonusPipe";
  k.bonusPipe.build = [kp](GameObject& root) {
    Flow* flow = AddPipe(&root, *kp, kp->pipeBonus);
    flow->SetFlowColor(kp->liquidBonus->color());
  };
  k.rewardCoins.name = "RewardCoins";
  k.rewardCoins.build = [kp](GameObject& root) {
    auto* stack = root.AddComponent<CoinsStack>();
    for (int i = 0; i < 6; ++i) {
      GameObject* coin = Child(&root, "Coin", {0.0f, 0.035f * static_cast<float>(i), 0.0f});
      AddMesh(coin, kp->coinMesh, kp->coin);
      stack->coins.push_back(coin);
    }
    // The coins fly up towards the money counter's corner of the screen and vanish there.
    stack->coinsTarget = Child(&root, "CoinsTarget", {1.6f, 3.2f, 0.0f})->transform();
    TuneRewardCoins(root);
  };
  k.overfillCircle.name = "OverfillCircle";
  k.overfillCircle.build = [kp](GameObject& root) {
    root.transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});  // lies flat over the brim
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = kp->circleSprite;
    root.AddComponent<Overflow>();
  };
  k.shineSparkle.name = "ShineSparkle";
  // One is asked for every painted frame: only a few show, small and quickly gone, so the
  // object raced for stays in sight.
  auto lastSparkle = std::make_shared<double>(-1.0);
  k.shineSparkle.build = [kp, lastSparkle](GameObject& root) {
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = kp->circleSprite;
    root.AddComponent<AutoDestroy>()->lifetime = 0.5f;
    TuneSparkle(root, lastSparkle);
  };
  return kit;
}

void DestroySceneKit(SceneKit* kit) {
  delete kit;
}

// The scene in authored order: the persistent managers first (GameManager before the profile,
// whose enabling asks for it), then the level controller, then everything that subscribes to
// its events when created.
void BuildGameScene(SceneKit& kit, TintoryGame::Catalogues& catalogues, bool testBuild) {
  auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  gm->testBuild = testBuild;
  gm->vesselsData = &catalogues.vesselsData;
  for (int k = 0; k < TintoryGame::kBuildTypeCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    gm->levelsDataVariants.push_back(&catalogues.levelsDataVariants[i]);
    gm->bonusObjectsVariants.push_back(&catalogues.bonusObjectsVariants[i]);
    gm->galleryItemsVariants.push_back(&catalogues.galleryItemsVariants[i]);
  }
  gm->levelsData = gm->levelsDataVariants[0];  // in force until the profile picks its variant
  gm->bonusObjectsData = gm->bonusObjectsVariants[0];
  gm->galleryItemsData = gm->galleryItemsVariants[0];
  GameObject::Create("PlayerData")->AddComponent<PlayerData>();
  GameObject::Create("AdsManager")->AddComponent<AdsManager>();
  GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
  GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();

  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.0f, 2.4f, -6.0f});
  cameraObject->transform()->SetEulerAngles({12.0f, 0.0f, 0.0f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->fieldOfView = 40.0f;
  cameraObject->AddComponent<FitWidthCamera>()->fieldOfView = camera->fieldOfView;
  camera->backgroundColor = Color(0.78f, 0.88f, 0.97f);
  GameObject* lightObject = GameObject::Create("Directional Light");
  lightObject->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
  lightObject->AddComponent<engine::Light>();

  GameObject* sceneRoot = GameObject::Create("Scene");
  lm->sceneParentObject = sceneRoot;
  GameObject* background = Child(sceneRoot, "Background", {0.0f, 2.0f, 8.0f});
  AddMesh(background, kit.backgroundMesh, kit.background);
  lm->backgroundObject = background;

  GameObject* vesselStand = Child(sceneRoot, "VesselStand", {0.0f, -0.15f, 0.0f});
  AddMesh(vesselStand, kit.standMesh, kit.stand);
  lm->vesselStand = vesselStand;
  GameObject* vessel = Child(sceneRoot, "Vessel", {0.0f, 0.0f, 0.0f});
  vessel->AddComponent<engine::MeshFilter>();
  vessel->AddComponent<engine::MeshRenderer>();
  vessel->AddComponent<engine::MeshCollider>();
  lm->vessel = vessel;

  // The liquid starts as a thin layer so that only the first drop sets its colour.
  GameObject* liquidObject =
      Child(sceneRoot, "Liquid", {0.0f, layout::kVesselInnerBottom + 0.01f, 0.0f});
  liquidObject->transform()->SetLocalScale(SceneMixRules().startScale);
  AddMesh(liquidObject, kit.liquidMesh, kit.liquid);
  GameObject* shine = Child(liquidObject, "Shine", {0.0f, 1.0f, 0.0f});
  auto* shineParticles = shine->AddComponent<engine::ParticleSystem>();
  shineParticles->main.startColor = Color(1.0f, 0.95f, 0.6f);
  shineParticles->main.startSize = 0.05f;
  shineParticles->emission.rateOverTime = 20.0f;
  TuneShine(*shine, kit.spark);
  GameObject* surface = Child(sceneRoot, "LiquidSurface", {0.0f, 0.1f, 0.0f});
  surface->SetTag("LiquidSurface");
  auto* surfaceBox = surface->AddComponent<engine::BoxCollider>();
  surfaceBox->size = {1.8f, 0.02f, 1.8f};
  auto* follower = surface->AddComponent<LiquidSurfaceFollower>();

  GameObject* objectStand = Child(sceneRoot, "LevelObjectStand", layout::kObjectStand);
  lm->levelObjectStand = objectStand;

  for (float x : {-3.5f, 3.5f}) {
    GameObject* fog = Child(sceneRoot, "Fog", {x, 0.4f, 3.0f});
    fog->transform()->SetLocalScale({4.0f, 2.0f, 1.0f});
    auto* sprite = fog->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = kit.circleSprite;
    sprite->color = Color(1, 1, 1, 0.5f);
    lm->fogObjects.push_back(fog);
  }
  GameObject* lineObject = Child(sceneRoot, "FillLine", {0.0f, 3.0f, 0.0f});
  lineObject->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
  // The projector places the line (and hides it with its object); the band drawn on the glass
  // is cut from the vessel's walls where the projector's far plane meets them.
  auto* projector = lineObject->AddComponent<engine::Projector>();
  projector->orthographic = true;
  projector->orthographicSize = 1.2f;
  // The ring is drawn at the far plane: where the liquid's top stands once it is high enough
  // to finish mixing (a third of its full height scale of 0.6 above its start).
  projector->farClipPlane = 3.0f - (layout::kVesselInnerBottom + 0.01f +
                                    SceneMixRules().minLiquidLevel * SceneMixRules().vesselHeight);
  AddMesh(lineObject, nullptr, kit.line);
  lineObject->AddComponent<FillLineBand>()->vessel = vessel;
  lm->lineProjector = projector;

  GameObject* leftPipe = Child(sceneRoot, "LeftPipe", {-layout::kPipeX, layout::kPipeY, 0.0f});
  GameObject* rightPipe = Child(sceneRoot, "RightPipe", {layout::kPipeX, layout::kPipeY, 0.0f});
  GameObject* centerPipe = Child(sceneRoot, "CenterPipe", {0.0f, layout::kPipeY + 0.25f, 0.15f});
  GameObject* startPipe = Child(sceneRoot, "StartPipe", {0.0f, layout::kPipeY + 0.1f, -0.2f});
  lm->leftFlow = AddPipe(leftPipe, kit, kit.pipeLeft);
  lm->rightFlow = AddPipe(rightPipe, kit, kit.pipeRight);
  lm->centerFlow = AddPipe(centerPipe, kit, kit.pipeCenter);
  lm->centerFlow->autoEmitting = true;
  // The start stream pours from above the screen: no pipe of its own, so hiding the stream (as
  // level loading does without a start flow) leaves nothing behind.
  startPipe->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  AddStream(startPipe, kit);
  lm->startFlow = TuneStream(startPipe->AddComponent<Flow>());
  lm->startFlow->emitOnStart = true;

  GameObject* coins = Child(sceneRoot, "CoinsStack", {0.0f, 0.0f, -1.0f});
  coins->AddComponent<CoinsStack>();
  lm->coinsStack = coins;
  GameObject* spawn = Child(sceneRoot, "RewardSpawn", layout::kRewardSpawn);
  lm->rewardSpawnPos = spawn->transform();

  lm->fireworksPrefab = &kit.fireworks;
  lm->bonusPipePrefab = &kit.bonusPipe;
  lm->rewardCoinsPrefab = &kit.rewardCoins;
  lm->shineSparklePrefab = &kit.shineSparkle;
  lm->leftPipeMaterial = kit.pipeLeft;
  lm->centerPipeMaterial = kit.pipeCenter;
  lm->rightPipeMaterial = kit.pipeRight;
  lm->vesselBonusMaterial = kit.vesselBonus;
  lm->liquidBonusMaterial = kit.liquidBonus;
  lm->backgroundBonusMaterial = kit.backgroundBonus;
  lm->vesselStandBonusMaterial = kit.standBonus;
  lm->outlineMaterial = kit.outline;
  lm->transparentMaterial = kit.transparent;
  lm->fogBonusColor = Color(1.0f, 0.85f, 0.4f, 0.6f);
  lm->goalBonusColor = kit.liquidBonus->color();
  lm->similarColorsThreshold = SceneMixRules().similarColorsThreshold;
  lm->minLiquidLevel = SceneMixRules().minLiquidLevel;

  // Components that subscribe to the level controller when created come after it.
  auto* liquid = liquidObject->AddComponent<Liquid>();
  liquid->overfillCirclePrefab = &kit.overfillCircle;
  liquid->shineParticles = shine;
  TuneLiquid(liquid);
  lm->liquid = liquid;
  follower->liquid = liquid;

  GameObject::Create("MousePainter")->AddComponent<MousePainter>();
  GameObject* bonus = GameObject::Create("BonusObjects");
  lm->bonusObjectsController = bonus->AddComponent<BonusObjectsController>();
  GameObject* brush = GameObject::Create("Brush");
  brush->transform()->SetPosition({3.0f, 3.0f, 1.0f});
  lm->brush = brush->AddComponent<Brush>();
  vessel->AddComponent<VesselColliderSwitch>()->brush = lm->brush;
  GameObject* tutorBrush = GameObject::Create("TutorBrush");
  lm->tutorBrush = tutorBrush;

  AddSurfaceEffects(*lm);
  AddLiquidRipples(*lm);
  AddMastPennant(*lm);
  AddPayoffMoments(*lm, kit.spark);
  AddPaintingStage(*lm, kit.brush);  // the brushes' look: handle, ferrule, bristles
  AddHud(*kit.assets, *lm);          // after the paint controller and the brush it subscribes to
  GameObject::Create("GameAudio")->AddComponent<GameAudio>()->levelManager = lm;
  AddSaveNotice(*kit.assets);
}

}  // namespace TintoryContent
