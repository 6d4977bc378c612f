// The footprint trail's swap, blinking and hand-over.
#include "game/player/Footprints.h"

#include "engine/core/Log.h"

// Runs footprint trails through object activity: one behaviour swaps footstep objects when it is
// enabled or disabled, one moves a single highlight from print to print on a timer, and one shows
// the next trail once a related object is gone. They share no state.
PH_DEFINE_COMPONENT(ChangeFootSteps) {
    c.field("FootStep1", &ChangeFootSteps::FootStep1)
        .field("FootStep2", &ChangeFootSteps::FootStep2)
        .field("HighlightedFootSteps", &ChangeFootSteps::HighlightedFootSteps)
        .field("OnActive", &ChangeFootSteps::OnActive);
}

PH_DEFINE_COMPONENT(FootprintsBlinking) {
    c.field("footprints", &FootprintsBlinking::footprints)
        .field("highlightedFootstep", &FootprintsBlinking::highlightedFootstep);
}

PH_DEFINE_COMPONENT(FootprintsDisable) {
    c.field("relatedObject", &FootprintsDisable::relatedObject)
        .field("nextFootprints", &FootprintsDisable::nextFootprints);
}

// ---------------------------------------------------------------- swap

void ChangeFootSteps::OnEnable() {
    // OnActive picks the one event that swaps: enabling when true, disabling when false.
    if (OnActive) swapFootSteps();
}

void ChangeFootSteps::OnDisable() {
    if (!OnActive) swapFootSteps();
}

void ChangeFootSteps::swapFootSteps() {
    if (FootStep1) FootStep1->SetActive(false);
    if (FootStep2) FootStep2->SetActive(true);
    if (HighlightedFootSteps) HighlightedFootSteps->SetActive(false);
}

// ---------------------------------------------------------------- blinking

void FootprintsBlinking::OnEnable() {
    if (footprints.empty() || !highlightedFootstep) {
        ph::Log::Warning("FootprintsBlinking on '" + gameObject().path() +
                         "': no footprints or no highlightedFootstep, nothing blinks");
        return;
    }
    StartCoroutine("Blink", Blink());
}

// The wait comes first, so the highlight stays where it is for one interval. With three prints it
// then visits 0, 1, 2 and 0 again.
ph::Routine FootprintsBlinking::Blink() {
    size_t counter = 0;
    while (gameObject().activeInHierarchy()) {
        co_await ph::Wait(kStepInterval);
        if (footprints.empty()) co_return;  // emptied by code while blinking
        // The list may have shrunk during the wait: a counter of 4 with three prints left restarts
        // at 0.
        if (counter >= footprints.size()) counter = 0;
        ph::GameObject* print = footprints[counter].get();
        // An empty entry still uses up its interval, and the highlight stays on the previous
        // print.
        if (print && highlightedFootstep) {
            const ph::Transform& at = print->transform();
            highlightedFootstep->transform().SetPositionAndRotation(at.position(), at.rotation());
        }
        if (++counter >= footprints.size()) counter = 0;
    }
}

// ---------------------------------------------------------------- hand-over

void FootprintsDisable::Update() {
    // An unset field never hands over; a destroyed object counts as gone.
    const bool wasSet = static_cast<bool>(relatedObject.id());
    // A reference to a destroyed object tests false but keeps its id, which tells it from a field
    // never set. A live object counts as gone when it or a parent is inactive.
    const bool gone = relatedObject ? !relatedObject->activeInHierarchy() : wasSet;
    if (!gone) return;
    if (nextFootprints) nextFootprints->SetActive(true);
    // Switching itself off stops further updates, so the hand-over runs once per activation.
    gameObject().SetActive(false);
}
