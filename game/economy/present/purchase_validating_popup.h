#pragma once
// Shown while the backend validates a gold purchase started from the store; no controls of its own. The
// menu closes it when the validation's answer arrives.

#include "game/ui/present/popup.h"

namespace zk {

class PurchaseValidatingPopup : public Popup {};

}  // namespace zk
