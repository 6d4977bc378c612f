// The adult's pursuit: alert, chase, give-up, catch and the distraction walk; the chase voices,
// the one-time chase sound, the place that wins or loses a level, and the noise that draws adults.
#include "game/characters/NeighbourController.h"

#include "game/core/GameHelpers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/PatrolSteps.h"
#include "game/characters/Perception.h"
#include "game/characters/VoiceOver.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/References.h"
#include "game/player/CameraCollision.h"
#include "game/player/CameraFollowExample.h"
#include "game/player/Controller3DExample.h"
#include "game/player/SecondaryCam.h"
#include "game/ui/HUD.h"

// Takes an adult from an alert through the chase to a catch or a give-up, and plays the sounds and
// level results that go with it. Alert stops the patrol and starts chasePlayer, a coroutine whose
// passes end in catchPlayer, in OnPlayerEscapeTheRange or when Target or isAlert_ is cleared.
// SetAIState announces each change of state, and VoiceoversController picks its clip from the old
// and new state. Apart from the chase, DistractAI sends an adult to a point through
// OnDistractPlayer, and CatchPlayer wins or fails the level when an adult enters its volume.
const std::vector<std::string>& AIStateNames() {
    static const std::vector<std::string> names = {"Default", "Chasing", "Caught", "Distracted"};
    return names;
}

namespace {

const char* AIStateName(AIState state) {
    return ph::EnumName(AIStateNames(), state);
}

// A moment within the adult's AI state (alert, giving up, distracted): the state it stays in is
// its "previous", so every "ai" event has the same fields.
void TraceAi(const AIController& c, const char* moment) {
    c.gameObject()
        .world()
        .trace()
        .event("ai")
        .str("object", c.gameObject().name())
        .str("state", moment)
        .str("previous", AIStateName(c.aiState()));
}

// Turns a clip name into the source's clip; an unknown name is logged and leaves it unchanged.
bool SetClip(ph::AudioSource& source, const std::string& name) {
    ph::AudioClipPtr clip = source.gameObject().world().subsystem<ph::AudioLibrary>().find(name);
    if (!clip) {
        ph::Log::Warning(source.gameObject().path() + ": no audio clip \"" + name + "\"");
        // The source still holds its former clip, so a caller that plays at once has to test the
        // result, as onStateChanged does.
        return false;
    }
    source.clip = clip;
    return true;
}

// Drops the height so that a direction gives a turn on the ground only. Two points one above the
// other give a zero vector, hence the length tests before LookRotation at the callers.
ph::Vec3 Flat(ph::Vec3 v) {
    return {v.x, 0, v.z};
}

// The adult's own patrol, looked up when it was not set yet (a call before the first frame).
WayPointMovement* PatrolOf(NeighbourController& c) {
    if (!c.wayPointMovement) c.wayPointMovement = c.GetComponent<WayPointMovement>();
    return c.wayPointMovement.get();
}

}  // namespace

// ---------------------------------------------------------------- AIController

PH_DEFINE_COMPONENT(AIController) {}

void AIController::SetAIState(AIState state) {
    // The old state is stored first and the listeners are called last, because they read both
    // values. Equal states are not filtered: setting Chasing twice raises twice, the second time
    // with Chasing as the previous state too.
    previousAiState_ = aiState_;
    aiState_ = state;
    gameObject()
        .world()
        .trace()
        .event("ai")
        .str("object", gameObject().name())
        .str("state", AIStateName(state))
        .str("previous", AIStateName(previousAiState_));
    onStateChange.raise();
}

// ---------------------------------------------------------------- NeighbourController

bool NeighbourController::isHide = false;
// Static, so there is one list for all adults: a listener is called whichever adult is alerted.
ph::BasicCallBack NeighbourController::OnAlert;

PH_DEFINE_COMPONENT(NeighbourController) {
    c.field("canChasePlayer", &NeighbourController::canChasePlayer)
        .field("myLineOfSight", &NeighbourController::myLineOfSight)
        .field("isSit", &NeighbourController::isSit)
        .field("NavAgent", &NeighbourController::NavAgent)
        .field("Target", &NeighbourController::Target)
        .field("animController", &NeighbourController::animController)
        .field("mainCamera", &NeighbourController::mainCamera)
        .field("playerCam", &NeighbourController::playerCam)
        .field("alert", &NeighbourController::alert)
        .field("stunned", &NeighbourController::stunned)
        .field("secondaryCam", &NeighbourController::secondaryCam)
        .field("bossDialogue", &NeighbourController::bossDialogue)
        .field("escapeRange", &NeighbourController::escapeRange)
        .field("caughtDistance", &NeighbourController::caughtDistance)
        .field("searchForPlayerTime", &NeighbourController::searchForPlayerTime)
        .field("blendShapeSkin", &NeighbourController::blendShapeSkin)
        .field("lipSync", &NeighbourController::lipSync)
        .field("BGsound", &NeighbourController::BGsound)
        .field("currentVoiceOnCatch", &NeighbourController::currentVoiceOnCatch)
        .field("wayPointMovement", &NeighbourController::wayPointMovement)
        .field("lastPlayerSeenTime", &NeighbourController::lastPlayerSeenTime)
        .field("lastUpdateTime", &NeighbourController::lastUpdateTime)
        .method("OnPlayerInvisible", &NeighbourController::OnPlayerInvisible)
        .method("OnPlayerEscapeTheRange", &NeighbourController::OnPlayerEscapeTheRange)
        .method("OnReachToTarget", &NeighbourController::OnReachToTarget)
        .method("SetPlayerToNormalState", &NeighbourController::SetPlayerToNormalState)
        .method("PlayVoiceOnCatch", &NeighbourController::PlayVoiceOnCatch)
        .method("onLevelFailed", &NeighbourController::onLevelFailed)
        .method("LookAtPlayer", &NeighbourController::LookAtPlayer)
        .method("StartChasing", &NeighbourController::StartChasing)
        .method("StopChasing", &NeighbourController::StopChasing)
        .method("onTargetActive", &NeighbourController::onTargetActive);
}

void NeighbourController::Start() {
    ph::World& world = gameObject().world();
    BGsound = TaggedObjects(world, "BGsound");
    // The flag is static and outlives the component, so a value left from before would otherwise
    // still hold here.
    isHide = false;
    mainCamera = world.FindWithTag("MainCamera");
    if (!animController) animController = GetComponent<EnemyAnimationController>();
    wayPointMovement = GetComponent<WayPointMovement>();
}

void NeighbourController::Alert(ph::GameObject* pTarget) {
    // Further alerts during a chase are dropped, which keeps the current Target and the running
    // coroutine.
    if (isAlert_) return;
    // Both this flag and Target must be set before the coroutine starts, since its first pass
    // breaks out of the loop without them.
    isAlert_ = true;
    Target = pTarget;
    if (WayPointMovement* patrol = PatrolOf(*this)) patrol->setEnabled(false);
    TraceAi(*this, "alert");
    if (OnAlert.hasListeners()) OnAlert.raise();
    if (EnemyAnimationController* anim = animController.get())
        anim->ChnageAnimationState(Enemy_States::Run);
    // Chasing is entered before the chase's first pass, which runs at once and may already
    // catch the player (an adult held in place within reach): Caught must not be overwritten.
    SetAIState(AIState::Chasing);
    // After a catch the old loop may still be in its 0.2 s wait. With isAlert_ true again it would
    // go on beside the new one, and two loops would steer the same agent.
    StopCoroutine("chasePlayer");
    StartCoroutine("chasePlayer", chasePlayer());
}

// One pass steers, tests for escape, turns and tests for a catch, then waits 0.2 s. canChasePlayer
// chooses between two modes: when true, sight and path length decide whether the adult gives up;
// when false, neither is looked at, and the chase lasts until a catch or until Target or the alert
// is gone.
ph::Routine NeighbourController::chasePlayer() {
    while (true) {
        if (!isAlert_) break;
        if (SecondaryCam* cam = secondaryCam.get()) cam->gameObject().SetActive(true);
        ph::NavMeshAgent* agent = NavAgent.get();
        if (agent) agent->speed = chaseSpeed;

        bool seesPlayer = false;
        if (canChasePlayer) {
            LineOfSight* sight = myLineOfSight.get();
            const bool hit = sight && sight->isRayHit(hitInfo);
            ph::GameObject* first = hit ? hitInfo.gameObject.get() : nullptr;
            // Only the first object the sight ray meets counts, so a wall in front of the player
            // gives false, as does a missing LineOfSight.
            seesPlayer = first && first->CompareTag(Constant::TAG::PLAYER);
            // Reset before the time is added, so the count includes the step since the last pass.
            // With passes 0.25 s apart, a pass that sees the player leaves 0.25, and the next two
            // that don't leave 0.5 and 0.75, until searchForPlayerTime is exceeded.
            if (seesPlayer) lastPlayerSeenTime = 0;
            const auto now = static_cast<float>(gameObject().world().time());
            // The value -1 marks the first pass of a chase. Without it the whole time since the
            // previous chase would count as time without seeing the player.
            if (lastUpdateTime != -1) lastPlayerSeenTime += now - lastUpdateTime;
            lastUpdateTime = now;
        }

        agent = NavAgent.get();
        if (agent && agent->isActiveAndEnabled()) {
            if (ph::GameObject* target = Target.get())
                agent->SetDestination(target->transform().position());
            // Puts a frame between setting the new destination and reading remainingDistance
            // below. Without an active agent there is no wait, and the pass goes straight on to
            // the distance test.
            co_await ph::NextFrame();
        }
        // Fetched after the possible wait, because OnPlayerInvisible may have cleared Target or
        // the object may have gone in that frame.
        ph::GameObject* target = Target.get();
        if (!target || !isAlert_) break;  // the player became invisible, or the chase ended

        agent = NavAgent.get();
        if (canChasePlayer && agent && agent->isActiveAndEnabled()) {
            // The finite test matters: an infinite length would compare as greater than
            // escapeRange and end the chase, although it gives no real distance.
            const float remaining = agent->remainingDistance();
            if (lastPlayerSeenTime > searchForPlayerTime ||
                (std::isfinite(remaining) && remaining > escapeRange)) {
                agent->speed = normalSpeed;
                co_await ph::NextFrame();
                OnPlayerEscapeTheRange();
                // This branch returns without passing the lines after the loop, so it has to reset
                // the mark itself for the next chase.
                lastUpdateTime = -1;
                co_await ph::Wait(0.2f);
                co_return;
            }
        }

        TurnTowardOnGround(transform(), target->transform().position(),
                           static_cast<float>(gameObject().world().deltaTime()));

        // Straight-line distance, not path length. The pointer is still good here, as nothing on
        // this way through the pass has waited since it was fetched.
        const float distance = ph::Distance(transform().position(), target->transform().position());
        // With canChasePlayer set, being near is not enough: a player within caughtDistance but
        // behind a wall is not caught. The other mode goes by distance alone. A catch clears
        // isAlert_, so the loop leaves at the start of its next pass.
        if (distance <= caughtDistance && (!canChasePlayer || seesPlayer)) catchPlayer();
        co_await ph::Wait(0.2f);
    }
    // Reached through either break; the next chase then starts its time count afresh.
    lastUpdateTime = -1;
    co_await ph::Wait(0.2f);
}

// Ends the chase in a fixed order: voice and background sound, then the camera and the adult's
// heading, then the state change and the level result. The camera, its components and the head may
// each be missing, and the later steps still run.
void NeighbourController::catchPlayer() {
    ph::World& world = gameObject().world();
    PlayVoiceOnCatch();
    for (const auto& bg : BGsound)
        if (ph::GameObject* g = bg.get()) g->SetActive(false);
    if (!mainCamera) mainCamera = world.FindWithTag("MainCamera");
    ph::GameObject* cam = mainCamera.get();
    if (cam)
        if (auto* follow = cam->GetComponent<CameraFollowExample>()) follow->setEnabled(false);

    const LineOfSight* sight = myLineOfSight.get();
    // Without a LineOfSight the tag falls back to "DadHead".
    ph::GameObject* head = world.FindWithTag(sight && sight->isMom ? "MomHead" : "DadHead");
    if (cam && head) {
        // Nothing solid between the camera and the face: the view comes in along its boom first.
        if (auto* view = cam->GetComponent<CameraCollision>())
            view->FrameTarget(*head, &gameObject());
        // Measured after FrameTarget, which may have moved the camera; a direction taken earlier
        // would miss the face.
        const ph::Vec3 toHead = head->transform().position() - cam->transform().position();
        // The limit is on the squared length, so it stands for 0.0001 units. Below that there is
        // no usable direction for LookRotation.
        if (toHead.sqrMagnitude() > 1e-8f)
            ph::Tween::RotateTo(
                *cam,
                ph::TweenArgs().rotation(ph::Quat::LookRotation(toHead).eulerAngles()).time(1));
        // The opposite direction, from head to camera and without height: the adult turns to the
        // camera at once and stays upright, while the camera's own turn takes its time.
        const ph::Vec3 facing = Flat(cam->transform().position() - head->transform().position());
        if (facing.sqrMagnitude() > 1e-8f) transform().setRotation(ph::Quat::LookRotation(facing));
    }

    isAlert_ = false;
    SetAIState(AIState::Caught);
    const HUD* hud = HUD::Instance.get();
    // A level already won is not failed by a late catch. With no HUD instance the failure still
    // runs.
    if (!hud || !hud->isLevelWon) onLevelFailed();
}

void NeighbourController::PlayVoiceOnCatch() {
    if (References* refs = References::Instance.get())
        if (ph::AudioSource* walk = refs->Walk.get()) walk->mute = true;
    // The clip was put on the source by SetOnCaughtVoiceOver; here the matching face weights and
    // lip-sync settings are applied before it plays. With no voice set, the source plays with the
    // settings as they are.
    if (const VoiceOver* voice = currentVoiceOnCatch.get()) {
        if (ph::SkinnedMeshRenderer* skin = blendShapeSkin.get()) {
            skin->SetBlendShapeWeight(HappyBlendShapeIndex, voice->happy);
            skin->SetBlendShapeWeight(AngryBlendShapeIndex, voice->angry);
        }
        if (ph::LipSync* lips = lipSync.get()) {
            lips->saySmallTrigger = voice->saySmallTrigger;
            lips->sayMediumTrigger = voice->sayMediumTrigger;
            lips->sayLargeTrigger = voice->sayLargeTrigger;
            lips->audioUpdateDelay = voice->audioUpdateDelay;
            lips->blendSpeed = voice->blendSpeed;
            lips->rangeOfMotion = voice->rangeOfMotion;
        }
    }
    if (ph::AudioSource* dialogue = bossDialogue.get()) dialogue->Play();
}

void NeighbourController::onLevelFailed() {
    ph::World& world = gameObject().world();
    if (EnemyAnimationController* anim = animController.get())
        anim->ChnageAnimationState(Enemy_States::LevelEndYelling);
    // Switched off so that the agent no longer moves the adult while it yells.
    if (ph::NavMeshAgent* agent = NavAgent.get()) agent->setEnabled(false);
    if (ph::GameObject* hudObject = world.FindWithTag(Constant::TAG::HUD)) {
        if (auto* hud = hudObject->GetComponent<HUD>()) hud->LevelFailed(4);
    } else {
        ph::Log::Warning("NeighbourController: no object tagged HUD to fail the level");
    }
    Controller3DExample* mover = nullptr;
    // Target is tried first, but it may be empty or lack the component, so the search of the world
    // is the fallback. Clearing isActive comes after the HUD call and happens even when no HUD was
    // found.
    if (ph::GameObject* target = Target.get()) mover = target->GetComponent<Controller3DExample>();
    if (!mover) mover = world.FindObjectOfType<Controller3DExample>();
    if (mover) mover->isActive = false;
    // After a catch this is a second turn: the adult already faces the main camera, and playerCam,
    // if set, decides the final heading.
    LookAtPlayer();
}

void NeighbourController::LookAtPlayer() {
    ph::GameObject* cam = playerCam.get();
    if (!cam) return;
    const ph::Vec3 to = Flat(cam->transform().position() - transform().position());
    if (to.sqrMagnitude() < 1e-8f) return;  // standing on the camera: no direction to turn to
    const ph::Vec3 before = transform().eulerAngles();
    const float yaw = ph::Quat::LookRotation(to).eulerAngles().y;
    // Only the yaw is replaced. Angles of {10, 40, 0} with the camera at yaw 90 become {10, 90,
    // 0}.
    transform().setEulerAngles({before.x, yaw, before.z});
}

void NeighbourController::OnPlayerEscapeTheRange() {
    // Traced before the state changes, so that "previous" still shows the state being left,
    // Chasing when the chase gives up.
    TraceAi(*this, "giveUp");
    // Going from Chasing to Default is the pair for which onStateChanged plays endChasingClip.
    SetAIState(AIState::Default);
    isAlert_ = false;
    if (SecondaryCam* cam = secondaryCam.get()) cam->gameObject().SetActive(true);
    Target = nullptr;
    ph::NavMeshAgent* agent = NavAgent.get();
    if (agent) agent->stoppingDistance = 0;
    if (WayPointMovement* patrol = PatrolOf(*this)) {
        patrol->setEnabled(true);
        patrol->redowayPointsMovement();
    }
    if (AlertComponent* a = alert.get()) a->StartLookingForTarget();
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(transform().position());
}

// Does not stop the coroutine: the chase finds Target empty or isAlert_ false at its next test and
// ends by itself.
void NeighbourController::OnPlayerInvisible() {
    Target = nullptr;
    isAlert_ = false;
    if (ph::NavMeshAgent* agent = NavAgent.get()) agent->stoppingDistance = 0;
    SetAIState(AIState::Default);
}

void NeighbourController::OnDistractPlayer(ph::Vec3 position) {
    // An adult in a chase ignores noises; otherwise the distraction would compete with the chase
    // for the agent.
    if (isAlert_) return;
    WayPointMovement* patrol = PatrolOf(*this);
    if (!patrol) return;
    TraceAi(*this, "distracted");
    // The callback runs on arrival, when this adult may no longer exist. It therefore holds a Ref
    // and tests it, where a captured "this" could dangle.
    ph::Ref<NeighbourController> self = this;
    patrol->MoveToCustomTarget(position, [self] {
        if (NeighbourController* c = self.get()) c->OnReachToTarget();
    });
}

void NeighbourController::OnReachToTarget() {
    // The adult stays at the point for 3 s before SetPlayerToNormalState ends the distraction and
    // sends it to its next waypoint.
    Invoke("SetPlayerToNormalState", 3);
}

void NeighbourController::SetPlayerToNormalState() {
    WayPointMovement* patrol = PatrolOf(*this);
    if (!patrol) return;
    patrol->isDistracted = false;
    patrol->MoveToNextPosition();
}

void NeighbourController::SetOnCaughtVoiceOver(const VoiceOver& voiceOver) {
    // An unknown clip name is logged and leaves the former clip on the source. The voice's
    // settings are kept in either case, for PlayVoiceOnCatch to apply.
    if (ph::AudioSource* dialogue = bossDialogue.get()) SetClip(*dialogue, voiceOver.clip);
    currentVoiceOnCatch = ph::Ref<VoiceOver>::fromId(voiceOver.id());
}

// Restarts the passes without setting Target or isAlert_, so it needs an adult that is already
// alerted; otherwise chasePlayer leaves its loop at the first test.
void NeighbourController::StartChasing() {
    SetAIState(AIState::Chasing);
    StopCoroutine("chasePlayer");
    StartCoroutine("chasePlayer", chasePlayer());
}

void NeighbourController::StopChasing() {
    if (SecondaryCam* cam = secondaryCam.get()) cam->gameObject().SetActive(true);
    // Only the coroutine ends. Target, isAlert_ and the AI state stay, which is what lets
    // StartChasing take the chase up again.
    StopCoroutine("chasePlayer");
}

void NeighbourController::onTargetActive() {
    WayPointMovement* patrol = PatrolOf(*this);
    if (!patrol) return;
    auto& route = patrol->wayPointsData;
    // Also guards the subtraction below: size() is unsigned, and with one entry size() - 2 would
    // wrap to a huge index.
    if (route.size() < 2) {
        ph::Log::Warning("NeighbourController: " + gameObject().path() +
                         ": onTargetActive needs a route of two waypoints or more");
        return;
    }
    // A route A, B, C, D becomes C, C, C, C: its length stays, but every stop is now the same
    // waypoint.
    const ph::Ref<WayPoint> secondToLast = route[route.size() - 2];
    for (auto& entry : route) entry = secondToLast;
}

// ---------------------------------------------------------------- VoiceoversController

PH_DEFINE_COMPONENT(VoiceoversController) {
    c.field("startChasingClip", &VoiceoversController::startChasingClip)
        .field("endChasingClip", &VoiceoversController::endChasingClip)
        .field("defaultClip", &VoiceoversController::defaultClip)
        .field("voiceOverAudioSource", &VoiceoversController::voiceOverAudioSource)
        .field("controller", &VoiceoversController::controller);
}

void VoiceoversController::OnEnable() {
    if (AIController* c = controller.get())
        token_ = c->onStateChange.add([this] { onStateChanged(); }, this);
}

void VoiceoversController::OnDisable() {
    if (AIController* c = controller.get()) c->onStateChange.remove(token_);
    token_ = {};
}

void VoiceoversController::onStateChanged() {
    AIController* c = controller.get();
    ph::AudioSource* source = voiceOverAudioSource.get();
    // A line that is still playing is not cut off, and the change that came during it gets no
    // voice later.
    if (!c || !source || source->isPlaying()) return;
    const std::string* clip = nullptr;
    // Only two changes have a voice: Default to Chasing and Chasing to Default. Chasing to Caught
    // matches neither, and a repeated Chasing stays silent too.
    if (c->aiState() == AIState::Chasing && c->previousAiState() == AIState::Default)
        clip = &startChasingClip;
    else if (c->aiState() == AIState::Default && c->previousAiState() == AIState::Chasing)
        clip = &endChasingClip;
    if (clip && SetClip(*source, *clip)) source->Play();
}

// ---------------------------------------------------------------- NeighborChase

PH_DEFINE_COMPONENT(NeighborChase) {
    c.field("distance", &NeighborChase::distance)
        .field("target", &NeighborChase::target)
        .field("enemyChase", &NeighborChase::enemyChase)
        .field("foundPlayer", &NeighborChase::foundPlayer)
        .field("interval", &NeighborChase::interval)
        .field("alert", &NeighborChase::alert);
}

void NeighborChase::Start() {
    ph::World& world = gameObject().world();
    target = world.FindWithTag(Constant::TAG::PLAYER);
    alert = world.FindObjectOfType<AlertComponent>();
    StartCoroutine(LookForTarget());
}

ph::Routine NeighborChase::LookForTarget() {
    // Tests once per interval and ends for good when the player is found, which is why the sound
    // plays once.
    while (!foundPlayer) {
        co_await ph::Wait(interval);
        ph::GameObject* player = target.get();
        AlertComponent* relay = alert.get();
        // Both were looked up once in Start, so this goes on polling but does not search for them
        // again.
        if (!player || !relay) continue;
        const ph::Vec3 own = transform().position();
        const ph::Vec3 to = player->transform().position() - own;
        // The cheap range test comes before the ray. The second part drops a player at the same
        // point, where there is no direction to normalize.
        if (to.magnitude() >= distance || to.sqrMagnitude() < 1e-12f) continue;
        ph::RaycastHit hit;
        if (!gameObject().world().subsystem<ph::PhysicsWorld>().raycast(
                own, to.normalized(), hit, std::numeric_limits<float>::infinity(),
                ph::LayerMask::DefaultRaycast()))
            continue;
        ph::GameObject* first = hit.gameObject.get();
        // The ray must meet the player first, and the AlertComponent must have found the player as
        // well; nearness with a clear view is not enough.
        if (first && first->CompareTag(Constant::TAG::PLAYER) && relay->foundPlayer) {
            foundPlayer = true;
            if (ph::AudioSource* s = enemyChase.get()) s->Play();
        }
    }
}

// ---------------------------------------------------------------- CatchPlayer

PH_DEFINE_COMPONENT(CatchPlayer) {
    c.field("player", &CatchPlayer::player).method("Finish", &CatchPlayer::Finish);
}

void CatchPlayer::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    ph::GameObject* p = player.get();
    const auto* check = p ? p->GetComponent<CheckPlayer>() : nullptr;
    if (!check) {
        ph::Log::Warning("CatchPlayer: " + gameObject().path() +
                         ": player has no CheckPlayer; the arrival is ignored");
        return;
    }
    // IsPlayer decides the result of the arrival: true wins the level at once, false shows the
    // attack and fails the level 3 s later through Finish.
    if (check->IsPlayer) {
        if (HUD* hud = HUD::Instance.get()) hud->ShowLevelWin();
        return;
    }
    if (ph::GameObject* enemy = gameObject().world().FindWithTag(Constant::TAG::ENEMY))
        if (auto* anim = enemy->GetComponent<EnemyAnimationController>())
            anim->ChnageAnimationState(Enemy_States::Attack);
    Invoke("Finish", 3);
}

void CatchPlayer::Finish() {
    if (HUD* hud = HUD::Instance.get()) hud->LevelFailed(0);
}

// ---------------------------------------------------------------- DistractAI

PH_DEFINE_COMPONENT(DistractAI) {
    c.field("target", &DistractAI::target)
        .field("coll", &DistractAI::coll)
        .method("OnInteraction", &DistractAI::OnInteraction)
        .method("DisableCollider", &DistractAI::DisableCollider);
}

void DistractAI::Start() {
    if (!coll) coll = GetComponent<ph::Collider>();
    // The collider starts switched off, so adults walking through do not react before an
    // interaction.
    DisableCollider();
    if (!target) target = &gameObject();
}

void DistractAI::OnInteraction() {
    if (!gameObject().activeInHierarchy()) return;
    // Opens a window of 0.3 s in which an adult entering the collider is drawn to the target.
    if (ph::Collider* c = coll.get()) c->setEnabled(true);
    Invoke("DisableCollider", 0.3f);
}

void DistractAI::DisableCollider() {
    if (ph::Collider* c = coll.get()) c->setEnabled(false);
}

void DistractAI::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& entered = other.gameObject();
    if (!entered.CompareTag(Constant::TAG::ENEMY)) return;
    auto* controller = entered.GetComponent<NeighbourController>();
    if (!controller) return;
    ph::GameObject* point = target.get();
    // If the target has gone since Start, this object's own position takes its place. An adult
    // that is already alerted ignores the call.
    controller->OnDistractPlayer(point ? point->transform().position() : transform().position());
}
