// UI frame cost: a HUD of 300 elements (images, some filled, texts, buttons) under one canvas plus
// four OnGUI drawers of radar-like textures; per frame the layout is rebuilt into the element
// list and the immediate-mode draw list is refilled. Items per second are UI elements.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UI.h"

namespace {

using namespace ph;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPanels = 30;
constexpr int kPerPanel = 10;  // elements per panel, the panel's own image included

// A radar-like drawer: a background and a few blips every frame.
class BlipDrawer : public Behaviour, public GuiDrawer {
    PH_COMPONENT(BlipDrawer, Behaviour)
  public:
    void OnGUI() override {
        GUI::DrawTexture({1000, 500, 256, 256}, background);
        for (int i = 0; i < 8; ++i)
            GUI::DrawTexture({1100.0f + static_cast<float>(i) * 10, 600, 9, 9}, blip);
    }
    Texture2D background{256, 256, "radar"};
    Texture2D blip{9, 9, "blip"};
};
PH_DEFINE_COMPONENT(BlipDrawer) {}

GameObject* Placed(World& w, const std::string& name, GameObject* parent, float x, float y,
                   float width, float height) {
    GameObject* g = w.CreateGameObject(name, parent);
    auto* r = g->AddComponent<UIRect>();
    r->anchorMin = r->anchorMax = r->pivot = Vec3{0, 0, 0};
    r->size = {width, height, 0};
    g->transform().setLocalPosition({x, y, 0});
    return g;
}

// 300 elements: per panel one background image, three images (one filled), three texts and
// three buttons with an image each.
void BuildHud(World& w) {
    GameObject* canvas = w.CreateGameObject("HUD");
    canvas->AddComponent<Canvas>();
    for (int p = 0; p < kPanels; ++p) {
        GameObject* panel =
            Placed(w, "Panel" + std::to_string(p), canvas, static_cast<float>(p % 6) * 200,
                   static_cast<float>(p / 6) * 140, 190, 130);
        panel->AddComponent<Image>()->sprite = "panel";
        for (int i = 0; i < kPerPanel - 1; ++i) {
            GameObject* e =
                Placed(w, "E" + std::to_string(i), panel, static_cast<float>(i % 3) * 60,
                       static_cast<float>(i / 3) * 40, 55, 35);
            switch (i / 3) {
                case 0: {
                    auto* image = e->AddComponent<Image>();
                    image->sprite = "icon";
                    if (i == 0) {
                        image->imageType = ImageType::Filled;
                        image->setFillAmount(0.5f);
                    }
                    break;
                }
                case 1:
                    e->AddComponent<Text>()->text = "Level " + std::to_string(i);
                    break;
                default:
                    e->AddComponent<Image>()->sprite = "button";
                    e->AddComponent<Button>();
                    break;
            }
        }
    }
    for (int d = 0; d < 4; ++d)
        w.CreateGameObject("Radar" + std::to_string(d))->AddComponent<BlipDrawer>();
}

// A whole frame of the UI world (the engine's own frame work is small next to it here).
void BM_UiFrame(benchmark::State& state) {
    World w;
    BuildHud(w);
    w.step(kFrame);
    for (auto _ : state) {
        w.step(kFrame);
        benchmark::DoNotOptimize(UI::System(w).elements().data());
    }
    if (UI::System(w).elements().size() != kPanels * kPerPanel ||
        UI::System(w).guiDraws().size() != 4 * 9)
        state.SkipWithError("the HUD did not build as expected");
    state.SetItemsProcessed(state.iterations() * kPanels * kPerPanel);
}
BENCHMARK(BM_UiFrame);

// Layout alone: the element list rebuilt from the hierarchy.
void BM_UiLayout(benchmark::State& state) {
    World w;
    BuildHud(w);
    UiSystem& ui = UI::System(w);
    for (auto _ : state) {
        ui.rebuildElements();
        benchmark::DoNotOptimize(ui.elements().data());
    }
    state.SetItemsProcessed(state.iterations() * kPanels * kPerPanel);
}
BENCHMARK(BM_UiLayout);

// A press and release on a button (two hit tests over the whole HUD and the click).
void BM_UiPointerClick(benchmark::State& state) {
    World w;
    BuildHud(w);
    for (auto _ : state) {
        UI::PointerDown(w, 130, 100);
        UI::PointerUp(w, 130, 100);
    }
    state.SetItemsProcessed(state.iterations() * kPanels * kPerPanel);
}
BENCHMARK(BM_UiPointerClick);

}  // namespace
