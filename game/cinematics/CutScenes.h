// Hooks that sit inside cinematic objects: the end cut scene chosen by what the player carries,
// the main camera's return, a speaking character's lip sync and a face turned toward Mom.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/player/Inventory.h"

namespace ph {
class LipSync;
}

enum class LogicalOperation : int { and_ = 0, or_ = 1 };
// The names of the logical operations ("and", "or"), by value.
const std::vector<std::string>& LogicalOperationNames();

// On enable: the succeeding cut scene when the player holds every condition's item, else the
// failing one, with the level lost for `failtureReason`.
class CutSceneSelector : public ph::Behaviour {
    PH_COMPONENT(CutSceneSelector, ph::Behaviour)
  public:
    struct SceneCondition {
        Vellum::InventorySystem::ItemType type = Vellum::InventorySystem::ItemType::None;
        LogicalOperation importance = LogicalOperation::and_;  // carried, not consulted
    };

    ph::Ref<ph::GameObject> cutScene1;  // the failing cut scene
    ph::Ref<ph::GameObject> cutScene2;  // the succeeding cut scene
    std::vector<SceneCondition> conditions;
    std::string failtureReason;
    // The data's form of `conditions`: each condition's item, and its importance by index (a
    // missing entry is `and`).
    std::vector<Vellum::InventorySystem::ItemType> conditionTypes;
    std::vector<LogicalOperation> conditionImportance;

    void Awake() override;
    void OnEnable() override;
};

class CutSceneHandler : public ph::Behaviour {
    PH_COMPONENT(CutSceneHandler, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> cutSceneData;  // switched off when the main camera returns

    void EnableMainCamera();
};

class TimelineEventHandler : public ph::Behaviour {
    PH_COMPONENT(TimelineEventHandler, ph::Behaviour)
  public:
    ph::Ref<ph::LipSync> lipSync;  // the speaking character's

    void OnEnable() override;
    void PlayDialogue();
};

class LookTowardsMomCin : public ph::Behaviour {
    PH_COMPONENT(LookTowardsMomCin, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;

    void Update() override;
};
