#pragma once
// Country flags by lower-case two-letter code, for every view that shows a player. The pictures are
// rendered into assets/flags by the build; loading them into a map and the look-up are later work, so the
// operation that will fill the map is a hook and no look-up is offered yet (account set-up then accepts
// any non-empty code the geolocation service reports).
//
// A component of the controller hub. Main thread only.

#include "engine/core/component.h"

namespace zk {

class CountryFlagController : public Component {
  public:
    // Hook: loads assets/flags/<code>.png for every code into the flag map, with the neutral flag for
    // unknown codes; then GetCountryFlag(code) and HasCountry(code) answer from it.
    void LoadFlags();
};

}  // namespace zk
