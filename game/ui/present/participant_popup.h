#pragma once
// A popup set up with the number of racers of a match (the find-opponent popup's three layouts), so that the
// popup manager can open it without knowing the match views.

#include "game/ui/present/popup.h"

namespace zk {

class ParticipantPopup : public Popup {
  public:
    // Called by the popup manager right after it creates the popup, before it is shown.
    virtual void Init(int participantCount) = 0;
};

}  // namespace zk
