#pragma once
// The developer level page: eight buttons, "Level 1" to "Level 8", each searching opponents for a
// four-car match on its level and starting it, or showing the no-connection popup when the search fails.
// Reached from the settings' developer button, which only development builds show.
//
// Lifetime: a popup (see Popup); its level buttons are its children. Main thread only.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class CanvasGroup;
class GameObject;
class Text;

class DevPagePopup : public Popup {
  public:
    static constexpr int LEVEL_COUNT = 8;
    static constexpr int PARTICIPANTS = 4;

    // The search and the match start; the template's builder wires MatchMakingController.
    struct Links {
        std::function<void(std::function<void(bool success)> callback, int participantCount, int level)> findOpponents;
        std::function<void()> startMatch;
    };
    Links links;

    static constexpr const char* LEVEL_ELEMENT_TEMPLATE = "Popups/DevPageLevelElement";
    std::string DevPageLevelElement = LEVEL_ELEMENT_TEMPLATE;  // template of one level button
    Ref<GameObject> ContentArea;
    Ref<zk::CanvasGroup> CanvasGroup;
    // Where the view puts level `level`'s button in ContentArea (anchored position). Unset: where the
    // template puts it.
    std::function<Vec2(int level)> LevelButtonPosition;

    // Creates the eight level buttons under ContentArea.
    void Start() override;
    void OnCloseButtonClicked();
    void SetInteractable(bool interactable);
    // What a level button does with its search's outcome.
    void ShowNoConnectionPopup();
    void Close();
};

class DevPageLevelElement : public Component {
  public:
    Ref<Text> ButtonText;

    // Remembers both; the label reads "Level " and the number.
    void Init(DevPagePopup& devPagePopup, int level);
    // Blocks the page and searches opponents for a four-car match on this level.
    void OnButtonClicked();
    // Failure: the no-connection popup (which replaces the page); success: the match starts, the page closes.
    void OnOpponentReceived(bool success);

    int Level() const { return _level; }

  private:
    int _level = 0;
    Ref<DevPagePopup> _devPagePopup;
};

}  // namespace zk
