/*
 * Builds a flat car out of eight coloured UI images, placed by fractions of the owner's rectangle.
 * SetLook does all the work and keeps the images it made, so that the next call can remove them
 * before drawing again.
 */
#include "game/ui/present/car_picture.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk {

namespace {

// Takes the colour as 0xRRGGBB, each cast keeping the low eight bits: 0x3366CC gives 51, 102, 204.
// Alpha is always full.
Color FromRgb(std::uint32_t rgb) {
    return FromRgba8(gfx::Rgba8{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                static_cast<std::uint8_t>(rgb), 255});
}

}  // namespace

void CarPicture::SetLook(const CarLook& look) {
    _look = look;
    // _parts holds plain pointers, so it must be cleared together with the destruction of the
    // objects they point into.
    for (Image* part : _parts) GetEngine().Destroy(part->Owner());
    _parts.clear();

    const bool tall =
        look.shape == CarLook::Shape::Truck || look.shape == CarLook::Shape::Van || look.shape == CarLook::Shape::Jeep;
    const Color body = FromRgb(look.bodyColor);
    const Color accent = FromRgb(look.accentColor);
    const Color wheel = FromRgb(look.wheelColor);
    // Parts in fractions of the rectangle: anchor min and max, so the car scales with its box.
    struct Part {
        const char* name;
        Vec2 min, max;
        Sprite sprite;
        Color color;
    };
    // The roof line sets the top of both cabin and window. A tall car's cabin spans 0.45 to 0.95
    // with the window ending at 0.87; for other shapes the tops are 0.8 and 0.72.
    const float roof = tall ? 0.95f : 0.8f;
    const Part parts[] = {
        {"Cabin", {0.22f, 0.45f}, {0.62f, roof}, Sprite::RoundedRect(10), body},
        {"Window", {0.42f, 0.55f}, {0.58f, roof - 0.08f}, Sprite::RoundedRect(6), Color{0.75f, 0.9f, 1.0f, 1}},
        {"Body", {0.02f, 0.2f}, {0.98f, 0.55f}, Sprite::RoundedRect(14), body},
        {"Stripe", {0.1f, 0.33f}, {0.9f, 0.41f}, Sprite::Rect(), accent},
        {"WheelBack", {0.1f, 0.0f}, {0.32f, 0.4f}, Sprite::Circle(), wheel},
        {"WheelFront", {0.68f, 0.0f}, {0.9f, 0.4f}, Sprite::Circle(), wheel},
        {"HubBack", {0.17f, 0.13f}, {0.25f, 0.27f}, Sprite::Circle(), accent},
        {"HubFront", {0.75f, 0.13f}, {0.83f, 0.27f}, Sprite::Circle(), accent},
    };
    for (const Part& p : parts) {
        RectTransform& rect = ui::CreateStretched(Owner(), p.name, p.min, p.max);
        Image& image = ui::AddImage(rect.Owner(), p.sprite, p.color);
        // The picture is decoration, so its parts stay out of pointer hit tests.
        image.raycastTarget = false;
        _parts.push_back(&image);
    }
}

}  // namespace zk
