#pragma once
// The system icons that tips and information marks name by number.

#include "platform/ui/message.h"

namespace qx::controls {

constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;

} // namespace qx::controls
