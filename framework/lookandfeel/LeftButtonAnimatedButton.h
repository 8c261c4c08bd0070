#pragma once

#include "framework/lookandfeel/ComponentMouseAnimator.h"
#include "framework/lookandfeel/LeftButtonOnly.h"

namespace quorin
{
/** An animated button that the right mouse button leaves alone: a right-button press neither
    presses it, clicks it nor animates it. */
template <class ButtonType>
class LeftButtonAnimatedButton : public AnimatedComponent<LeftButtonOnly<ButtonType>>
{
public:
    template <typename... Args>
    explicit LeftButtonAnimatedButton(Args&&... args)
        : AnimatedComponent<LeftButtonOnly<ButtonType>>(std::forward<Args>(args)...)
    {
        this->animator.setIgnoresRightButton(true);
    }
};
} // namespace quorin
