#pragma once
// Finding an object of a given class in a window's chain: class procedures that may run twice for
// one window (once by a control that needs the object at once, once by the creation hook) attach
// their objects only once.

#include "platform/ui/behaviour.h"

class QWidget;

namespace qx::controls {

template <class T>
T* FindSubclass(const QWidget* window)
{
    for (qx::ui::Behaviour* b = qx::ui::BehaviourChain::head(window); b; b = b->nextHook())
        if (auto* found = dynamic_cast<T*>(b))
            return found;
    return nullptr;
}

} // namespace qx::controls
