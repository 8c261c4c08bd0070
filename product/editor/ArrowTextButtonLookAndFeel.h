#pragma once

#include "framework/lookandfeel/QuorinLookAndFeel.h"

/** A text button followed by a small down arrow: the filter-type list's button. */
class ArrowTextButtonLookAndFeel : public quorin::QuorinLookAndFeel
{
public:
    ArrowTextButtonLookAndFeel() = default;
};
