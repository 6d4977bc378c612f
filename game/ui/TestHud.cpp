// The interaction button's switch and the draining bar.
#include "game/ui/TestHud.h"

#include "engine/core/Log.h"

PH_DEFINE_COMPONENT(TestHud) {
    c.field("interactionBtn", &TestHud::interactionBtn)
        .field("filledImage", &TestHud::filledImage)
        .method("ShowInteractionBtn", &TestHud::ShowInteractionBtn)
        .method("HideInteractionBtn", &TestHud::HideInteractionBtn)
        .method("ImageFilling", &TestHud::ImageFilling);
}

void TestHud::ShowInteractionBtn() {
    if (interactionBtn) interactionBtn->SetActive(true);
}

void TestHud::HideInteractionBtn() {
    if (interactionBtn) interactionBtn->SetActive(false);
}

void TestHud::ImageFilling() {
    // An unset bar is reported once here, with the object's path, and no coroutine starts.
    if (!filledImage) {
        ph::Log::Warning("TestHud on '" + gameObject().path() + "': no filledImage to drain");
        return;
    }
    StartCoroutine("ImageFilling", Drain());
}

ph::Routine TestHud::Drain() {
    // A full bar takes about 100 steps of 0.01. The limit is slightly above zero because repeated
    // float subtraction rarely lands on exactly 0, and a tiny remainder would cost another step.
    // The image is tested again each round since it can disappear during the wait.
    while (filledImage && filledImage->fillAmount() > kEmpty) {
        filledImage->setFillAmount(filledImage->fillAmount() - kDrainStep);
        co_await ph::Wait(kDrainInterval);
    }
    // Reached once the loop ends, so the event carries the final fill amount. A bar that was
    // already empty reports at once.
    if (filledImage)
        gameObject()
            .world()
            .trace()
            .event("fill")
            .str("object", filledImage->gameObject().name())
            .num("value", filledImage->fillAmount());
}
