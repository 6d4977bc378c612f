// Level building: which level, its template, the player and the adults in place, the opening.
#include "game/core/Level.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Retarget.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Toast.h"
#include "game/characters/DoorManual.h"
#include "game/characters/VoiceOver.h"
#include "game/characters/WayPoint.h"
#include "game/core/Constant.h"
#include "game/core/GameParts.h"
#include "game/core/Objectives.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/core/UserPrefs.h"
#include "game/player/Interactable.h"
#include "game/ui/HUD.h"

// Turns a stored or replayed level number into a playable scene, and holds the components that
// shape that level. LevelSpawner settles the number in Awake; Start then builds the matching
// template, swaps in the house and adults it names, places the player, and either sets the adults
// walking or hands over to a cinematic. The built LevelData is kept in currentLevelObject, which
// the timed and adult steps read again when they run. The other components lock doors, end the
// level when the player arrives, and open the end point after the items are picked.
int LevelSpawner::currentLevel = 1;

PH_DEFINE_COMPONENT(LevelData) {
    c.field("PlayerStartPosition", &LevelData::PlayerStartPosition)
        .field("MomStartPosition", &LevelData::MomStartPosition)
        .field("DadStartPosition", &LevelData::DadStartPosition)
        .field("MomWaitBeforeWaypointMovement", &LevelData::MomWaitBeforeWaypointMovement)
        .field("DadWaitBeforeWaypointMovement", &LevelData::DadWaitBeforeWaypointMovement)
        .field("isStartCinematicOn", &LevelData::isStartCinematicOn)
        .field("shouldMomEnableInLevel", &LevelData::shouldMomEnableInLevel)
        .field("shouldDadEnableInLevel", &LevelData::shouldDadEnableInLevel)
        .field("shouldMomMoveRandomly", &LevelData::shouldMomMoveRandomly)
        .field("shouldDadMoveRandomly", &LevelData::shouldDadMoveRandomly)
        .field("MomWaypointLoopMovement", &LevelData::MomWaypointLoopMovement)
        .field("DadWaypointLoopMovement", &LevelData::DadWaypointLoopMovement)
        .field("MomlevelWayPoints", &LevelData::MomlevelWayPoints)
        .field("DadlevelWayPoints", &LevelData::DadlevelWayPoints)
        .field("selfTalkOnStart", &LevelData::selfTalkOnStart)
        .field("selfTalkStartTime", &LevelData::selfTalkStartTime)
        .field("house", &LevelData::house)
        .field("mom", &LevelData::mom)
        .field("dad", &LevelData::dad)
        .field("objective", &LevelData::objective);
}

// PlaySelfTalk and BackToMenu are also the strings passed to Invoke below, so renaming either
// means changing both places.
PH_DEFINE_COMPONENT(LevelSpawner) {
    c.field("levelEp1", &LevelSpawner::levelEp1)
        .field("levelEp2", &LevelSpawner::levelEp2)
        .field("levelEp3", &LevelSpawner::levelEp3)
        .field("Mom", &LevelSpawner::Mom)
        .field("Dad", &LevelSpawner::Dad)
        .field("Player", &LevelSpawner::Player)
        .field("playerCam", &LevelSpawner::playerCam)
        .field("house", &LevelSpawner::house)
        .field("momCatchClip", &LevelSpawner::momCatchClip)
        .field("dadCatchClip", &LevelSpawner::dadCatchClip)
        .field("momCatchClipVoice", &LevelSpawner::momCatchClipVoice)
        .method("CreateLevel", &LevelSpawner::CreateLevel)
        .method("EnableMomDad", &LevelSpawner::EnableMomDad)
        .method("CreateExploreLevel", &LevelSpawner::CreateExploreLevel)
        .method("PlaySelfTalk", &LevelSpawner::PlaySelfTalk)
        .method("BackToMenu", &LevelSpawner::BackToMenu);
}

PH_DEFINE_COMPONENT(LevelBoundedArea) {
    c.field("doorsGameObjects", &LevelBoundedArea::doorsGameObjects)
        .field("doorsGameObjects2", &LevelBoundedArea::doorsGameObjects2)
        .field("doorsGameObjects3", &LevelBoundedArea::doorsGameObjects3)
        .field("doorsGameObjects4", &LevelBoundedArea::doorsGameObjects4);
}

PH_DEFINE_COMPONENT(CheckPoint) {
    c.field("flashCam", &CheckPoint::flashCam).method("EnableFlash", &CheckPoint::EnableFlash);
}

PH_DEFINE_COMPONENT(CheckpointManager) {
    c.field("Checkpoints", &CheckpointManager::Checkpoints)
        .field("Interactables", &CheckpointManager::Interactables)
        .field("Endpoint", &CheckpointManager::Endpoint);
}

PH_DEFINE_COMPONENT(ExploreLevelData) {
    c.field("PlayerStartPosition", &ExploreLevelData::PlayerStartPosition);
}

// ---------------------------------------------------------------- LevelSpawner

namespace {

// `built` stands in for `standing`: every reference of the world into `standing` leads to the
// object of the same path in `built`; `standing` is switched off now (a bake leaves it out) and
// gone at the end of the frame.
void TakePlaceOf(ph::World& world, ph::GameObject& standing, ph::GameObject& built) {
    // Redirecting comes first, while both hierarchies are still there to be matched path by path.
    // Destroy only takes effect at the end of the frame, so the old object is switched off to keep
    // the two from standing active together until then.
    ph::RetargetReferences(world, standing, built);
    standing.SetActive(false);
    world.Destroy(&standing);
}

}  // namespace

void LevelSpawner::Awake() {
    // The level's furniture is part of the floor plan: the mesh is baked once it is built.
    gameObject().world().subsystem<ph::NavMesh>().holdSceneBake();
    // A replay request is used once: clearing it sends the next load back to the stored level.
    // With ReplayLevel 3 and a stored level of 7, this scene plays 3 and the next one plays 7,
    // unless a new replay is asked for.
    if (Constant::ReplayLevel > 0) {
        currentLevel = Constant::ReplayLevel;
        Constant::CurrLevel = Constant::ReplayLevel;
        Constant::ReplayLevel = 0;
    } else {
        currentLevel = PreferenceManager::getCurrentLevel();
        Constant::CurrLevel = currentLevel;
    }
    // A stored level past the episode's templates (the result screens offer up to 25) builds
    // the last one; a level below 1 (a damaged store) builds the first. The level played is
    // then that one from the start: its objective, its hints, its result.
    const auto& levels = episodeLevels();
    // An empty list is left alone here, because std::clamp needs its upper bound to be no lower
    // than its lower one, and 0 is below 1. instantiateLevel deals with that case.
    if (!levels.empty() && (currentLevel < 1 || size_t(currentLevel) > levels.size())) {
        const int built = std::clamp(currentLevel, 1, int(levels.size()));
        ph::Log::Warning("LevelSpawner: episode " + std::to_string(Constant::CurrEP) + " has " +
                         std::to_string(levels.size()) + " levels, no level " +
                         std::to_string(currentLevel) + "; building '" +
                         levels[size_t(built - 1)].name + "'");
        currentLevel = built;
        Constant::CurrLevel = built;
    }
}

void LevelSpawner::Start() {
    UserPrefs::isLevelEndCutSceneStarted = false;
    // The spray is taken anew in each level.
    PreferenceManager::paintSpray = false;
    // The ambient sounds are unmuted after this call even if no level could be built, since
    // CreateLevel reports nothing back.
    CreateLevel();
    if (AmbientSounds* sounds = FindPart<AmbientSounds>(gameObject().world()))
        sounds->UnMuteAllSound();
}

const std::vector<ph::TemplateRef>& LevelSpawner::episodeLevels() const {
    if (Constant::CurrEP == 3) return levelEp3;
    if (Constant::CurrEP == 2) return levelEp2;
    return levelEp1;
}

std::string LevelSpawner::objectiveOf(int episode) const {
    // Before a level is built the fallback text is empty, so only the objective table can supply a
    // line.
    const LevelData* data = currentLevelObject.get();
    return AssistantText::Objective(episode, currentLevel, data ? data->objective : "");
}

bool LevelSpawner::instantiateLevel() {
    // Baked from the house and the level together, whatever of the level got built.
    struct BakeOnLeave {
        ph::World& world;
        // Awake held back the scene's own bake, so each way out of this function has to bake, the
        // failed ones included. A destructor covers all the returns, and runs after the swaps
        // below have switched the replaced house off, which keeps it out of the mesh.
        ~BakeOnLeave() { world.subsystem<ph::NavMesh>().bake(); }
    } bake{gameObject().world()};
    const auto& levels = episodeLevels();
    if (levels.empty()) {
        ph::Log::Error("LevelSpawner: episode " + std::to_string(Constant::CurrEP) +
                       " has no levels; nothing is built");
        // Nothing to play here: the player is told and taken back to the menu while the HUD's
        // opening cover still hides the empty house.
        ph::Toast::Show("Episode " + std::to_string(Constant::CurrEP) + " is coming soon!",
                        kComingSoonToast);
        Invoke("BackToMenu", kBackToMenuDelay);
        return false;
    }
    // currentLevel is a public static and can change after Awake, so the clamp is what keeps the
    // index inside the list. Level 3 gives index 2; level 12 of 10 gives index 9. The empty list
    // has already returned, so the upper bound is at least 1.
    const size_t index = static_cast<size_t>(std::clamp(currentLevel, 1, int(levels.size())) - 1);
    ph::GameObject* built = gameObject().world().Instantiate(levels[index]);
    LevelData* data = built ? built->GetComponent<LevelData>() : nullptr;
    if (!data) {
        ph::Log::Error("LevelSpawner: level template '" + levels[index].name +
                       "' did not build a LevelData");
        return false;
    }
    // Set before placePlayer, which reads the start position through it. Placing the player comes
    // after the swaps, so a start position inside a replaced house would already lead to its
    // counterpart in the new one.
    currentLevelObject = data;
    useHouse(data->house);
    // Only Mom's result is kept: CreateLevel uses it to leave the caught voice of an adult the
    // level brought untouched. Dad's caught clip is set whoever plays him, so his result is not
    // needed.
    levelsOwnMom_ = useAdult(Mom, data->mom, "Mom");
    useAdult(Dad, data->dad, "Dad");
    gameObject()
        .world()
        .trace()
        .event("level")
        .integer("episode", Constant::CurrEP)
        .integer("level", currentLevel)
        .str("template", levels[index].name);
    placePlayer();
    return true;
}

void LevelSpawner::useHouse(const ph::TemplateRef& wanted) {
    ph::GameObject* standing = house.get();
    // The comparison is by object name, so a standing house that already bears the template's name
    // is kept and nothing is built.
    if (wanted.name.empty() || (standing && standing->name() == wanted.name)) return;
    ph::World& world = gameObject().world();
    ph::GameObject* built = world.Instantiate(wanted);
    if (!built) {
        ph::Log::Error("LevelSpawner: the level's house '" + wanted.name +
                       "' is not a template; the level stands in the house the scene holds");
        return;
    }
    // The scene's references into its house (the doors, the kitchen's door volume) lead to the
    // same objects of the level's house.
    if (standing) TakePlaceOf(world, *standing, *built);
    // This is what fills the slot when no house stood before, as no reference was redirected in
    // that case.
    house = built;
}

// False covers three cases: the level names nobody, the scene has no adult to replace, or the
// template cannot be built. In each of them the slot is left as it was.
bool LevelSpawner::useAdult(ph::Ref<ph::GameObject>& slot, const ph::TemplateRef& wanted,
                            const char* part) {
    if (wanted.name.empty()) return false;
    ph::GameObject* standing = slot.get();
    if (!standing) {
        ph::Log::Error(std::string("LevelSpawner: the level names '") + wanted.name + "' for " +
                       part + "'s part but the scene has no " + part + " to replace");
        return false;
    }
    ph::World& world = gameObject().world();
    ph::GameObject* built = world.Instantiate(wanted);
    if (!built) {
        ph::Log::Error(std::string("LevelSpawner: '") + wanted.name + "' for " + part +
                       "'s part is not a template; the scene's " + part + " plays it");
        return false;
    }
    built->transform().SetPositionAndRotation(standing->transform().position(),
                                              standing->transform().rotation());
    // Off like the one replaced until the level switches its adults on.
    built->SetActive(standing->activeSelf());
    // Has to follow the copying of pose and active flag. It switches the old adult off, so
    // activeSelf read afterwards would be false and the new adult would start switched off
    // whatever the scene had set.
    TakePlaceOf(world, *standing, *built);
    slot = built;
    world.trace().event("adult").str("part", part).str("as", built->name());
    return true;
}

void LevelSpawner::placePlayer() {
    LevelData* data = currentLevelObject.get();
    ph::GameObject* start = data ? data->PlayerStartPosition.get() : nullptr;
    if (!start) {
        ph::Log::Warning("LevelSpawner: the level has no PlayerStartPosition; the player stays");
        return;
    }
    const ph::Vec3 position = start->transform().position();
    const ph::Quat rotation = start->transform().rotation();
    if (ph::GameObject* player = Player.get())
        player->transform().SetPositionAndRotation(position, rotation);
    // The rig only takes the rotation, so that it faces the way the player does; its position is
    // not touched here.
    if (ph::GameObject* rig = playerCam.get()) rig->transform().setRotation(rotation);
}

void LevelSpawner::sendStart() {
    // Awake writes the clamped number to CurrLevel as well, so a stored level past the list is
    // reported as the level that was built.
    Constant::LogProgressionEvent("Start", Constant::World, Constant::Point,
                                  Constant::Phase + std::to_string(Constant::CurrLevel), 0);
}

void LevelSpawner::CreateLevel() {
    // A level that fails to build ends here, with no hints, opening line, adults or start event.
    // Past this point currentLevelObject is set, which the dereference below relies on.
    if (!instantiateLevel()) return;
    LevelData& data = *currentLevelObject;

    Constant::HintCount = -1;
    if (ph::GameObject* hint = gameObject().world().FindWithTag(Constant::TAG::HINT))
        if (LevelHints* hints = PartOn<LevelHints>(hint)) hints->ShowLevelHint();

    Invoke("PlaySelfTalk", data.selfTalkStartTime);

    // The scene's caught lines are Mom's own: an adult the level brings keeps her template's.
    // The line is drawn either way, so what follows in the level (a key laid out at random)
    // draws the same numbers whoever plays Mom.
    if (!momCatchClip.empty()) {
        // The strings in momCatchClip act only as a switch: the line itself comes from
        // momCatchClipVoice, so both lists must be filled for Mom's voice to change.
        if (momCatchClipVoice.empty()) {
            if (!levelsOwnMom_)
                ph::Log::Warning(
                    "LevelSpawner: momCatchClip is set but momCatchClipVoice is empty; "
                    "Mom keeps her caught voice");
        } else {
            const auto pick =
                size_t(gameObject().world().random().Range(0, int(momCatchClipVoice.size())));
            VoiceOver* voice = momCatchClipVoice[pick].get();
            CatchVoice* mom = PartOn<CatchVoice>(Mom.get());
            if (voice && mom && !levelsOwnMom_) mom->SetOnCaughtVoiceOver(*voice);
        }
    }
    if (!dadCatchClip.empty()) {
        // The number is drawn before Dad's voice is looked up, so a Dad without one uses up the
        // same draw. The result indexes the list directly, so Range's upper bound has to be
        // exclusive: three clips must give 0, 1 or 2.
        const auto pick = size_t(gameObject().world().random().Range(0, int(dadCatchClip.size())));
        if (CatchVoice* dad = PartOn<CatchVoice>(Dad.get()))
            if (ph::AudioSource* source = dad->catchDialogue())
                source->clip =
                    gameObject().world().subsystem<ph::AudioLibrary>().find(dadCatchClip[pick]);
    }

    // Without a cinematic the adults are set going at once. With one, the callback passed is empty
    // and nothing here enables them, so they stay as they are until EnableMomDad is called.
    if (!data.isStartCinematicOn) {
        EnableMomDad();
    } else if (LevelCinematics* cinematics = FindPart<LevelCinematics>(gameObject().world())) {
        cinematics->ShowCinematic(CinematicType::Start, {});
    } else {
        ph::Log::Warning(
            "LevelSpawner: the level opens with a cinematic but the scene has no "
            "cinematic controller; the adults stay as they are");
    }
    sendStart();
}

void LevelSpawner::EnableMomDad() {
    LevelData* data = currentLevelObject.get();
    if (!data) return;
    // Gathers one adult's settings so that Mom and Dad go through the same loop. The route is a
    // reference into the LevelData, so an entry must not outlive it.
    struct Adult {
        ph::GameObject* object;
        bool enable;
        ph::GameObject* start;
        const std::vector<ph::Ref<WayPoint>>& route;
        float wait;
        bool loop, random;
    };
    const Adult adults[] = {
        {Mom.get(), data->shouldMomEnableInLevel, data->MomStartPosition.get(),
         data->MomlevelWayPoints, data->MomWaitBeforeWaypointMovement,
         data->MomWaypointLoopMovement, data->shouldMomMoveRandomly},
        {Dad.get(), data->shouldDadEnableInLevel, data->DadStartPosition.get(),
         data->DadlevelWayPoints, data->DadWaitBeforeWaypointMovement,
         data->DadWaypointLoopMovement, data->shouldDadMoveRandomly},
    };
    for (const Adult& a : adults) {
        if (!a.object) continue;
        if (!a.enable) {
            a.object->SetActive(false);
            continue;
        }
        // The pose is set before the patrol is initialised, so that the walk begins from the start
        // position. An adult with no start object sets off from where he or she stands.
        if (a.start)
            a.object->transform().SetPositionAndRotation(a.start->transform().position(),
                                                         a.start->transform().rotation());
        a.object->SetActive(true);
        if (PatrolRoute* patrol = PartOn<PatrolRoute>(a.object))
            patrol->Init(a.route, a.wait, a.loop, a.random);
    }
    // The doors are closed whether or not an adult was enabled, but only when this method runs: a
    // level that opens with a cinematic does not get it from CreateLevel.
    if (References* refs = References::Instance.get())
        for (const auto& door : refs->allDoors)
            if (DoorManual* d = door.get()) d->CloseDoorOnStart();
}

// Shares the build and the start event with CreateLevel but leaves out the hints, the opening
// line, the caught voices and EnableMomDad, so the adults keep the active state they had.
void LevelSpawner::CreateExploreLevel() {
    if (!instantiateLevel()) return;
    sendStart();
}

void LevelSpawner::BackToMenu() {
    gameObject().world().LoadScene(Constant::SCENE::MAIN_MENU);
}

void LevelSpawner::PlaySelfTalk() {
    // The level is looked up again because this runs selfTalkStartTime seconds after the build; if
    // it is gone by then, nothing plays.
    LevelData* data = currentLevelObject.get();
    if (!data) return;
    if (ph::AudioSource* line = data->selfTalkOnStart.get()) {
        gameObject().world().trace().event("selftalk").str("object", line->gameObject().name());
        line->Play();
    }
}

// ---------------------------------------------------------------- level shapers

void LevelBoundedArea::Start() {
    if (Constant::CurrEP != 1) return;
    const std::vector<ph::Ref<ph::GameObject>>* sets[] = {&doorsGameObjects, &doorsGameObjects2,
                                                          &doorsGameObjects3, &doorsGameObjects4};
    const int stored = PreferenceManager::getCurrentLevel();
    // Keeps the index below within 0 to 3. The set is picked by the stored level: 2 takes
    // doorsGameObjects2, while 5 and up lock nothing here.
    if (stored < 1 || stored > 4) return;
    for (const auto& object : *sets[stored - 1])
        if (ph::GameObject* g = object.get())
            if (auto* door = g->GetComponent<DoorManual>()) door->isClosedDoor = true;
}

void CheckPoint::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    // With its box off, the checkpoint cannot be entered again through it and show the win twice.
    // The win shows at once; the flash follows a second later.
    if (auto* box = GetComponent<ph::BoxCollider>()) box->setEnabled(false);
    if (flashCam) Invoke("EnableFlash", 1.0f);
    if (HUD* hud = HUD::Instance.get()) hud->ShowLevelWin();
}

void CheckPoint::EnableFlash() {
    if (ph::GameObject* flash = flashCam.get()) flash->SetActive(true);
}

void CheckpointManager::Start() {
    checkedIndex_.clear();
    ph::Transform* parent = transform().parent();
    if (parent) {
        std::string name = parent->gameObject().name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return char(std::tolower(ch)); });
        // The name is lower-cased first, so the parent matches however its capitals are written.
        // The ladder's item goes to the end of the list and has to be picked like the others
        // before the end point opens.
        if (name.find("jumpontrampoline") != std::string::npos)
            if (ph::GameObject* ladder = gameObject().world().Find("LadderInteract"))
                if (auto* item = ladder->GetComponent<Interactable>())
                    Interactables.push_back(item);
    }
}

void CheckpointManager::Update() {
    for (size_t a = 0; a < Interactables.size(); ++a) {
        Interactable* item = Interactables[a].get();
        if (!item || !item->isPicked) continue;
        // isPicked is read every frame, so the index is remembered to count each item once.
        if (std::find(checkedIndex_.begin(), checkedIndex_.end(), a) != checkedIndex_.end())
            continue;
        // The list of items can be longer than the list of markers: with two of each, an added
        // ladder has index 2 and no marker to switch off, but is still counted.
        if (a < Checkpoints.size())
            if (ph::GameObject* marker = Checkpoints[a].get()) marker->SetActive(false);
        ++n_;
        checkedIndex_.push_back(a);
    }
    // With three items this holds when the third is counted; an empty list gives 0 == 0 and opens
    // the end point on the first update. An empty slot is part of the size without being counted.
    // Disabling the component then ends the polling.
    if (size_t(n_) == Interactables.size()) {
        if (ph::GameObject* end = Endpoint.get()) end->SetActive(true);
        setEnabled(false);
    }
}
