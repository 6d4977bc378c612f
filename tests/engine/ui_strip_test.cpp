// A scrolled strip of buttons: a paged view laid out side by side, drags that start on one of
// its buttons moving the strip instead of clicking, and mouse-wheel turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UI.h"
#include "tests/engine/UiElement.h"

using namespace ph;

namespace {

// The strip's handler: notes drags and wheel steps.
class StripProbe : public Behaviour, public PointerHandler, public ScrollHandler {
    PH_COMPONENT(StripProbe, Behaviour)
  public:
    void OnBeginDrag(const PointerEventData& e) override {
        events.push_back("begin@" + std::to_string(static_cast<int>(e.pressX)));
    }
    void OnEndDrag(const PointerEventData& e) override {
        events.push_back("end@" + std::to_string(static_cast<int>(e.x)));
    }
    void OnScroll(const PointerEventData& e) override {
        events.push_back("wheel " + std::to_string(static_cast<int>(e.deltaY)));
    }
    std::vector<std::string> events;
};

PH_DEFINE_COMPONENT(StripProbe) {}

using phtest::Element;

class UiStrip : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* canvas = w.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = Element(w, "View", canvas, {0, 100, 1280, 200});
        view->AddComponent<Image>();
        probe = view->AddComponent<StripProbe>();
        GameObject* tile = Element(w, "Tile", view, {100, 20, 150, 150});
        tile->AddComponent<Image>();
        tile->AddComponent<Button>()->onClick.add([this] { ++clicks; });
    }
    World w;
    StripProbe* probe = nullptr;
    int clicks = 0;
};

TEST_F(UiStrip, ADragFromAButtonGoesToTheStripAndDoesNotClick) {
    UI::PointerDown(w, 200, 200);
    UI::PointerMove(w, 260, 200);
    UI::PointerMove(w, 600, 200);
    UI::PointerUp(w, 600, 200);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"begin@200", "end@600"}));
    EXPECT_EQ(clicks, 0);
    // A press and release without a drag is still the button's click, and no drag of the strip.
    UI::PointerDown(w, 200, 200);
    UI::PointerUp(w, 201, 200);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->events.size(), 2u);
}

TEST_F(UiStrip, TheWheelReachesTheStripThroughItsButtonsAndNothingElsewhere) {
    EXPECT_TRUE(UI::Wheel(w, 200, 200, 0, -1)) << "over the tile";
    EXPECT_TRUE(UI::Wheel(w, 900, 200, 0, 2)) << "over the strip itself";
    EXPECT_FALSE(UI::Wheel(w, 900, 600, 0, 1)) << "over nothing";
    EXPECT_EQ(probe->events, (std::vector<std::string>{"wheel -1", "wheel 2"}));
}

// A strip of three pages 1000 px apart: every page stays shown, the view moves, and a strip put
// back at a saved position carries on from the page there.
TEST(UiPagingStrip, PagesLieSideBySideAndTheCurrentPageFollowsThePosition) {
    World w;
    GameObject* strip = w.CreateGameObject("Strip", nullptr, false);  // wakes as data would
    for (const char* page : {"Page1", "Page2", "Page3"}) w.CreateGameObject(page, strip);
    auto* view = strip->AddComponent<PagingView>();
    view->slideWidth = 1000;
    strip->SetActive(true);
    const auto x = [&] { return strip->transform().localPosition().x; };

    struct Step {
        const char* what;
        std::function<void()> run;
        int page;
        float x;
    };
    const Step steps[] = {
        {"next", [&] { view->next(); }, 1, -1000},
        {"next", [&] { view->next(); }, 2, -2000},
        {"next at the end stays", [&] { view->next(); }, 2, -2000},
        {"put back at a saved x",
         [&] {
             strip->transform().setLocalPosition({-1000, 5, 0});
         },
         2, -1000},
        {"previous from there", [&] { view->previous(); }, 0, 0},
        {"by name", [&] { view->goToPage("Page3"); }, 2, -2000},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(view->currentPage, s.page) << s.what;
        EXPECT_EQ(x(), s.x) << s.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(strip->transform().GetChild(i)->gameObject().activeSelf()) << s.what;
    }
    EXPECT_EQ(strip->transform().localPosition().y, 5) << "the strip keeps its height";
}

}  // namespace
