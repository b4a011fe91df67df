// "StarterScene": the controller hub, the splash picture in the game's flat look, the loading bar and the
// start-up sequence.
//
//   controller  StarterSceneController           game/core/present/starter_scene_controller.h
//   hub         CreateControllerHub              game/core/present/hub_assembly.h
//               (every controller, the popup layer and the scene-switch curtain, kept across scene loads)
//   views       the splash (below), LoadingUI    game/core/present/loading_ui.h
//   next        "MenuScene", or "GameplayScene" for the first-start tutorial race

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/core/present/hub_assembly.h"
#include "game/core/present/loading_ui.h"
#include "game/core/present/starter_scene_controller.h"
#include "game/core/present/ultra_wide_screen_scaler.h"
#include "game/scenes/game_scenes.h"

namespace zk {

namespace {

namespace palette = art::palette;

const Vec2 ANCHOR_CENTRE{0.5f, 0.5f};

Color C(gfx::Rgba8 c) {
    return FromRgba8(c);
}

// A stretched part of the splash between normalised corners, so that it follows the splash's size.
Image& Part(GameObject& parent, const char* name, Vec2 min, Vec2 max, Sprite sprite, Color color) {
    RectTransform& rect = ui::CreateStretched(parent, name, min, max);
    Image& image = ui::AddImage(rect.Owner(), std::move(sprite), color);
    image.raycastTarget = false;
    return image;
}

// The splash: sky, sun, three rows of rolling hills, a road with the car on it, the title. Drawn 16:9 and
// fitted to cover the canvas, so every part is placed in fractions of the picture.
RectTransform& BuildSplash(GameObject& canvas) {
    RectTransform& splash = ui::CreateRect(canvas, "SplashImage", ANCHOR_CENTRE, {}, {1280, 720});
    GameObject& s = splash.Owner();
    const Color skyTop = C(palette::SKY_TOP);
    const Color skyBottom = C(palette::SKY_BOTTOM);
    // The sky in four flat bands, lighter towards the horizon.
    for (int band = 0; band < 4; ++band) {
        const float low = 0.2f + 0.2f * static_cast<float>(band);
        Part(s, "Sky", {0, low}, {1, band == 3 ? 1.0f : low + 0.21f}, Sprite::Rect(),
             Color::Lerp(skyBottom, skyTop, static_cast<float>(band) / 3.0f));
    }
    Part(s, "Sun", {0.8f, 0.66f}, {0.9f, 0.838f}, Sprite::Circle(), C(palette::GOLD_LIGHT));
    Part(s, "Cloud1", {0.08f, 0.72f}, {0.22f, 0.78f}, Sprite::RoundedRect(22), Color(1, 1, 1, 0.85f));
    Part(s, "Cloud2", {0.12f, 0.76f}, {0.19f, 0.82f}, Sprite::RoundedRect(22), Color(1, 1, 1, 0.85f));
    Part(s, "Cloud3", {0.6f, 0.78f}, {0.72f, 0.83f}, Sprite::RoundedRect(18), Color(1, 1, 1, 0.7f));
    // Rolling hills: wide ellipses whose lower halves the ground hides.
    Part(s, "HillFar1", {-0.3f, 0.02f}, {0.5f, 0.6f}, Sprite::Circle(), C(palette::Shade(palette::GRASS, 0.72f)));
    Part(s, "HillFar2", {0.35f, 0.0f}, {1.25f, 0.56f}, Sprite::Circle(), C(palette::Shade(palette::GRASS, 0.78f)));
    Part(s, "HillNear1", {-0.2f, -0.15f}, {0.6f, 0.42f}, Sprite::Circle(), C(palette::Shade(palette::GRASS, 0.9f)));
    Part(s, "HillNear2", {0.5f, -0.2f}, {1.4f, 0.38f}, Sprite::Circle(), C(palette::GRASS));
    Part(s, "Soil", {0, 0}, {1, 0.2f}, Sprite::Rect(), C(palette::SOIL));
    Part(s, "Road", {0, 0.17f}, {1, 0.23f}, Sprite::Rect(), C(palette::Shade(palette::SOIL, 0.6f)));
    Part(s, "RoadEdge", {0, 0.225f}, {1, 0.235f}, Sprite::Rect(), C(palette::Shade(palette::GRASS, 0.6f)));
    Image& car = Part(s, "Car", {0.4f, 0.2f}, {0.6f, 0.45f}, Sprite::FromIcon(art::Icon::Car), Color::White());
    car.preserveAspect = true;

    RectTransform& shadow = ui::CreateRect(s, "TitleShadow", {0.5f, 0.66f}, {4, -6}, {900, 150});
    ui::AddText(shadow.Owner(), "ZIPKART", 120, Color(0, 0, 0, 0.25f), TextAnchor::MiddleCenter, true);
    RectTransform& title = ui::CreateRect(s, "Title", {0.5f, 0.66f}, {}, {900, 150});
    ui::AddText(title.Owner(), "ZIPKART", 120, C(palette::INK), TextAnchor::MiddleCenter, true);
    RectTransform& tagline = ui::CreateRect(s, "Tagline", {0.5f, 0.54f}, {}, {900, 50});
    ui::AddText(tagline.Owner(), "One button. Every hill.", 34, C(palette::INK_DARK), TextAnchor::MiddleCenter, true);
    return splash;
}

}  // namespace

void BuildStarterScene(Engine& engine, GameServices& services) {
    CreateControllerHub(engine, services);

    Canvas& canvas = ui::CreateCanvas(engine, "StarterCanvas", 0);
    GameObject& root = canvas.Owner();
    // The scaler first: it must decide the canvas's size before the loading bar measures it.
    root.AddComponent<UltraWideScreenScaler>();
    RectTransform& background = ui::CreateStretched(root, "Background", {0, 0}, {1, 1});
    ui::AddImage(background.Owner(), Sprite::Rect(), C(palette::NIGHT)).raycastTarget = false;
    RectTransform& splash = BuildSplash(root);

    // The bar along the foot of the screen, over a dark track; the label in its middle.
    RectTransform& track =
        ui::CreateRect(root, "LoadingTrack", {0.5f, 0}, {0, LoadingUI::BAR_HEIGHT / 2}, {0, LoadingUI::BAR_HEIGHT});
    track.SetAnchors({0, 0}, {1, 0});
    track.SetSizeDelta({0, LoadingUI::BAR_HEIGHT});
    ui::AddImage(track.Owner(), Sprite::Rect(), Color(0, 0, 0, 0.45f)).raycastTarget = false;
    RectTransform& bar =
        ui::CreateRect(track.Owner(), "LoadingBar", {0, 0.5f}, {}, {0, LoadingUI::BAR_HEIGHT}, {0, 0.5f});
    ui::AddImage(bar.Owner(), Sprite::Rect(), C(palette::GOLD)).raycastTarget = false;
    RectTransform& label = ui::CreateRect(track.Owner(), "LoadingText", ANCHOR_CENTRE, {}, {300, 60});
    Text& text = ui::AddText(label.Owner(), "0%", 36, C(palette::INK), TextAnchor::MiddleCenter, true);

    auto& loading = root.AddComponent<LoadingUI>();
    loading.Canvas = root.GetComponent<RectTransform>();
    loading.LoadingBar = &bar;
    loading.SplashImage = &splash;
    loading.LoadingText = &text;

    engine.CreateObject("StarterSceneController").AddComponent<StarterSceneController>().LoadingUI = &loading;
}

}  // namespace zk
