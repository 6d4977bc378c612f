// Each level of a LevelSpawner in a scene of the build list (the gameplay scene's, and those of a
// test scene of levels), built as the menu starts it (game::StartLevelIn and one frame, so the
// spawner's Start builds the level in its house, places the player and bakes the navigation mesh
// from both), and every end condition (an end trigger, a final item, a reaction, a checkpoint set,
// a prop that wins when used) walked to on that mesh from the player's start. A goal is reachable
// when the walk ends where the body that sets it off (the player; the adult for a reaction)
// overlaps its trigger volume.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/sim/check/CheckContext.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "game/cinematics/LevelStartWithCinematic.h"
#include "game/core/Constant.h"
#include "game/core/GameLayers.h"
#include "game/core/Level.h"
#include "game/core/LevelEnd.h"
#include "game/core/LevelStart.h"
#include "game/core/UserPrefs.h"
#include "game/events/LevelEvents.h"
#include "game/player/Interactable.h"
#include "game/pranks/EnemyInteraction.h"
#include "game/pranks/MessReactions.h"
#include "game/pranks/RunOffReactions.h"
#include "game/pranks/ScareReactions.h"
#include "game/pranks/TrapReactions.h"
#include "game/props/OpenableProps.h"
#include "game/props/UsableProps.h"

namespace phcheck {

namespace {

constexpr double kFrame = 1.0 / 60.0;  // s, the one frame that builds the level
// m: the mesh surface lies up to a voxel above the floor it was baked from, so a walk may end
// that much higher than the body's feet would be; below, only rounding is allowed for.
constexpr float kAboveFloor = 0.25f;
constexpr float kBelowFloor = 0.05f;

enum class Reacher { Player, Adult };

struct Goal {
    ph::Component* component;
    Reacher by;
    std::string field;  // what makes it a goal: "CheckPoint", "Interactable.showLevelComplete"
};

// Game-wide values a level start writes, put back afterwards.
class GameValues {
  public:
    GameValues()
        : level_(Constant::CurrLevel),
          episode_(Constant::CurrEP),
          replay_(Constant::ReplayLevel),
          done_(Constant::LevelWinFailDone),
          hints_(Constant::HintCount),
          cutScene_(UserPrefs::isLevelEndCutSceneStarted),
          spawned_(LevelSpawner::currentLevel) {}
    ~GameValues() {
        Constant::CurrLevel = level_;
        Constant::CurrEP = episode_;
        Constant::ReplayLevel = replay_;
        Constant::LevelWinFailDone = done_;
        Constant::HintCount = hints_;
        UserPrefs::isLevelEndCutSceneStarted = cutScene_;
        LevelSpawner::currentLevel = spawned_;
    }
    GameValues(const GameValues&) = delete;
    GameValues& operator=(const GameValues&) = delete;

  private:
    int level_, episode_, replay_;
    bool done_;
    int hints_;
    bool cutScene_;
    int spawned_;
};

std::string Point(ph::Vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return text;
}

template <class T>
bool Is(const ph::Component& c) {
    return c.classInfo().isA(T::StaticClass());
}

void Collect(const ph::GameObject& object, std::vector<ph::Component*>& out) {
    for (const auto& c : object.components()) out.push_back(c.get());
    for (ph::Transform* child : object.transform().children()) Collect(child->gameObject(), out);
}

// What ends the level, with the checkpoint sets' own problems reported on the way.
std::vector<Goal> FindGoals(CheckContext& ctx, const std::string& file, ph::GameObject& root) {
    std::vector<ph::Component*> components;
    Collect(root, components);
    std::vector<Goal> goals;
    std::set<const ph::Component*> seen;
    auto add = [&](ph::Component* c, Reacher by, std::string field) {
        if (seen.insert(c).second) goals.push_back({c, by, std::move(field)});
    };
    for (ph::Component* c : components) {
        const std::string name = c->classInfo().name();
        if (Is<CheckPoint>(*c) || Is<LevelEndOnTrigger>(*c) || Is<LevelEndWithCinematic>(*c) ||
            Is<FreezerScript>(*c) || Is<ControlTerminal>(*c)) {
            add(c, Reacher::Player, name);
        } else if (Is<Interactable>(*c) && static_cast<Interactable*>(c)->showLevelComplete) {
            add(c, Reacher::Player, name + ".showLevelComplete");
        } else if ((Is<EnemyInteraction>(*c) && !Is<BurningEffect>(*c)) || Is<PinReaction>(*c) ||
                   Is<VandalizeFloorReaction>(*c) || Is<BlanketTrigger>(*c) || Is<Finish>(*c) ||
                   Is<Gravity>(*c)) {
            add(c, Reacher::Adult, name);
        } else if (Is<CheckpointManager>(*c)) {
            auto* set = static_cast<CheckpointManager*>(c);
            const std::string path = c->gameObject().path();
            for (size_t i = 0; i < set->Interactables.size(); ++i) {
                const std::string field = name + ".Interactables[" + std::to_string(i) + "]";
                if (Interactable* item = set->Interactables[i].get())
                    add(item, Reacher::Player, field);
                else
                    ctx.report(file, path, field, "not set: the checkpoint set never completes");
            }
            if (!set->Endpoint)
                ctx.report(file, path, name + ".Endpoint",
                           "not set: completing the checkpoints opens no end");
        }
    }
    return goals;
}

// The trigger volume that sets the goal off, on the goal's own object.
const ph::Collider* TriggerOf(const ph::Component& goal) {
    for (const auto& c : goal.gameObject().components())
        if (auto* collider = dynamic_cast<const ph::Collider*>(c.get()))
            if (collider->isTrigger) return collider;
    return nullptr;
}

// Where a body's colliders reach around its position: `up`/`down` the highest and lowest point
// above it, `across` the farthest sideways (it turns, so every side is the same).
struct Reach {
    float across = 0.3f, down = 0, up = 1.8f;  // m
};

Reach ReachOf(const ph::GameObject* body) {
    Reach r;
    if (!body) return r;
    std::vector<ph::Component*> components;
    Collect(*body, components);
    const ph::Vec3 at = body->transform().position();
    bool any = false;
    for (ph::Component* c : components) {
        auto* collider = dynamic_cast<ph::Collider*>(c);
        if (!collider || collider->gameObject().layer() == game::kSightLayer) continue;
        const ph::Collider::Bounds b = collider->bounds();
        const float across = std::max({std::abs(b.min.x - at.x), std::abs(b.max.x - at.x),
                                       std::abs(b.min.z - at.z), std::abs(b.max.z - at.z)});
        if (!any) r = {across, b.min.y - at.y, b.max.y - at.y};
        r = {std::max(r.across, across), std::min(r.down, b.min.y - at.y),
             std::max(r.up, b.max.y - at.y)};
        any = true;
    }
    return r;
}

const ph::GameObject* FirstTagged(const ph::World& world, const char* tag) {
    for (const auto& g : world.allObjects())
        if (g && !g->isDestroyPending() && g->tag() == tag) return g.get();
    return nullptr;
}

void CheckGoal(CheckContext& ctx, const std::string& file, const ph::NavMesh& nav, ph::Vec3 start,
               const Goal& goal, const Reach& reach) {
    const std::string path = goal.component->gameObject().path();
    const ph::Collider* trigger = TriggerOf(*goal.component);
    if (!trigger) {
        ctx.report(file, path, goal.field,
                   "no trigger volume on this object: nothing can arrive at it");
        return;
    }
    // The floor points from which the body overlaps the trigger.
    const ph::Collider::Bounds b = trigger->bounds();
    const ph::Vec3 lo{b.min.x - reach.across, b.min.y - reach.up - kBelowFloor,
                      b.min.z - reach.across};
    const ph::Vec3 hi{b.max.x + reach.across, b.max.y - reach.down + kAboveFloor,
                      b.max.z + reach.across};
    const ph::Vec3 center = (lo + hi) * 0.5f, extents = (hi - lo) * 0.5f;
    ph::Vec3 reached;
    const ph::NavPathStatus status = nav.walkToward(start, center, extents, reached);
    auto inside = [&](ph::Vec3 p) {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    };
    const char* who = goal.by == Reacher::Player ? "the player" : "the adult";
    if (status == ph::NavPathStatus::OffMesh) {
        ctx.report(file, path, goal.field,
                   std::string("no walkable floor from which ") + who + " reaches its trigger " +
                       Point(b.min) + "-" + Point(b.max));
    } else if (status != ph::NavPathStatus::Complete || !inside(reached)) {
        const ph::Vec3 nearest{std::clamp(reached.x, lo.x, hi.x), std::clamp(reached.y, lo.y, hi.y),
                               std::clamp(reached.z, lo.z, hi.z)};
        char gap[32];
        std::snprintf(gap, sizeof gap, "%.2f", static_cast<double>(ph::Distance(nearest, reached)));
        ctx.report(file, path, goal.field,
                   std::string("unreachable on the navigation mesh from the player's start ") +
                       Point(start) + ": the walk ends at " + Point(reached) + ", " + gap +
                       " m short of where " + who + " reaches its trigger");
    }
}

// `list` is the level list of the scene `gameplay` that names the level's template.
void CheckLevel(CheckContext& ctx, int episode, int level, const std::string& name,
                const ph::ContentFileInfo& gameplay, const ph::ContentSettingInfo& list,
                const std::shared_ptr<ph::NavTileCache>& baked) {
    const ph::ContentFileInfo* tmpl = ctx.templateFile(name);
    if (!tmpl) return;  // an unknown template, reported by the loader
    const std::string& file = tmpl->file;
    const std::string where = std::to_string(episode) + ":" + std::to_string(level);

    GameValues keep;
    std::vector<std::string> logged;  // outlives the world, whose teardown may still log
    ph::World world;
    world.setContent(ctx.library());
    // Levels that bring nothing solid bake the same input as each other: built once for them all.
    world.subsystem<ph::NavMesh>().setTileCache(baked);
    ph::Log::SetSink([&](ph::LogLevel l, std::string_view text) {
        if (l == ph::LogLevel::Error) logged.emplace_back(text);
    });
    std::string error;
    if (!game::StartLevelIn(world, gameplay.name, episode, level, error)) {
        ctx.report(gameplay.file, list.objectPath,
                   list.label + "[" + std::to_string(level - 1) + "]",
                   "level " + where + " does not start: " + error);
        return;
    }
    world.step(kFrame);
    for (const std::string& text : logged)
        ctx.report(file, name, "", "starting level " + where + " logs an error: " + text);

    auto* spawner = world.FindObjectOfType<LevelSpawner>();
    LevelData* data = spawner ? spawner->currentLevelObject.get() : nullptr;
    if (!data) {
        ctx.report(file, name, "components", "level " + where + " builds no LevelData");
        return;
    }
    CheckLevelHints(ctx, world, gameplay, episode, level, name);
    ph::GameObject& root = data->gameObject();
    std::vector<Goal> goals = FindGoals(ctx, file, root);
    if (goals.empty()) {
        ctx.report(file, name, "components",
                   "no end condition: nothing in level " + where +
                       " wins it (an end trigger, a final item, a reaction or a checkpoint set)");
        return;
    }
    ph::GameObject* startObject = data->PlayerStartPosition.get();
    if (!startObject) {
        ctx.report(file, name, "LevelData.PlayerStartPosition",
                   "not set: the level has no start to walk from");
        return;
    }
    const bool hasReaction = std::any_of(goals.begin(), goals.end(),
                                         [](const Goal& g) { return g.by == Reacher::Adult; });
    const ph::GameObject* adult = world.FindWithTag(Constant::TAG::ENEMY);
    if (hasReaction && !adult)
        ctx.report(file, name, "LevelData",
                   "the level's reactions find the adult by the tag 'Enemy', but level " + where +
                       " switches no adult on (shouldMomEnableInLevel, shouldDadEnableInLevel)");

    auto& nav = world.subsystem<ph::NavMesh>();
    if (!nav.isBaked()) {
        ctx.report(file, name, "", "no navigation mesh once level " + where + " is built");
        return;
    }
    const ph::Vec3 start = startObject->transform().position();
    ph::Vec3 onMesh;
    if (!nav.nearestPoint(start, {1, 2, 1}, onMesh)) {
        ctx.report(file, startObject->path(), "LevelData.PlayerStartPosition",
                   "the player's start " + Point(start) + " is not on the navigation mesh");
        return;
    }
    const ph::GameObject* player = FirstTagged(world, Constant::TAG::PLAYER);
    const Reach playerReach = ReachOf(player);
    const Reach adultReach = adult ? ReachOf(adult) : playerReach;
    for (const Goal& goal : goals)
        CheckGoal(ctx, file, nav, start, goal,
                  goal.by == Reacher::Player ? playerReach : adultReach);
}

}  // namespace

void CheckLevels(CheckContext& ctx) {
    // The game builds levels only from content that loads.
    if (!ctx.loadedCleanly()) return;
    const ph::ContentFileInfo* gameplay = ctx.scene(Constant::SCENE::GAME_PLAY);
    if (!gameplay || !ctx.inBuild(gameplay->name)) return;  // reported with the code's names
    const ph::ClassInfo& spawner = LevelSpawner::StaticClass();
    const auto baked = std::make_shared<ph::NavTileCache>();
    const ph::FieldInfo* episodes[] = {spawner.findField("levelEp1"), spawner.findField("levelEp2"),
                                       spawner.findField("levelEp3")};
    // The gameplay scene first; a test scene that lists a template again in the same place
    // builds the same level, checked once.
    std::vector<const ph::ContentFileInfo*> scenes{gameplay};
    for (const std::string& name : ctx.library()->buildList())
        if (const ph::ContentFileInfo* scene = ctx.scene(name); scene && scene != gameplay)
            scenes.push_back(scene);
    std::set<std::string> checked;  // "EP:N template"
    for (const ph::ContentFileInfo* scene : scenes)
        for (const ph::ContentSettingInfo& s : scene->settings)
            for (int ep = 1; ep <= 3; ++ep) {
                if (s.field != episodes[ep - 1]) continue;
                for (size_t i = 0; i < s.values.size(); ++i) {
                    const std::string field = s.label + "[" + std::to_string(i) + "]";
                    if (s.values[i].empty()) {
                        ctx.report(
                            scene->file, s.objectPath, field,
                            "no template: level " + std::to_string(i + 1) + " builds nothing");
                        continue;
                    }
                    const std::string key =
                        std::to_string(ep) + ":" + std::to_string(i + 1) + " " + s.values[i];
                    if (!checked.insert(key).second) continue;
                    CheckLevel(ctx, ep, static_cast<int>(i) + 1, s.values[i], *scene, s, baked);
                }
            }
}

}  // namespace phcheck
