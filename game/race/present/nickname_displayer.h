#pragma once
// A racer's flag and nickname, centred together once the name has been laid out (the find-opponent
// popup shows one per racer). Transparent until then, so it never shows off-centre.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/present/gfx/sprite.h"

namespace zk {

class CanvasGroup;
class Image;
class RectTransform;
class Routine;
class Text;

class NicknameDisplayer : public Component {
  public:
    static constexpr float FLAG_AND_GAP_WIDTH = 63.03f;  // canvas units left of the name

    // `parent` holds the flag and the name; `group` sets the transparency of the whole display.
    void Bind(RectTransform& parent, Image& flag, Text& name, CanvasGroup& group);
    void Start() override;
    // The flag picture of a country code (the country-flag controller's look-up); unset, the flag keeps its
    // picture.
    std::function<Sprite(const std::string& countryCode)> FlagOf;

    // Sets the name and the flag of `countryCode`, then centres and shows them.
    void InitUser(const std::string& nickname, const std::string& countryCode);

  private:
    Routine CentreWhenLaidOut();

    RectTransform* Parent = nullptr;
    Image* FlagImage = nullptr;
    Text* NameText = nullptr;
    CanvasGroup* Group = nullptr;
};

}  // namespace zk
