#pragma once

#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"

/** The framework header and footer with the delay's logo placement. */
class OrlamoPluginHeaderLookAndFeel : public quorin::PluginHeaderLookAndFeel
{
public:
    OrlamoPluginHeaderLookAndFeel() = default;
};
