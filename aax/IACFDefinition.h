#pragma once

#include "IACFUnknown.h"

constexpr acfIID IID_IACFDefinition = {
    0xE51741F1, 0x7FCF, 0x11D6, {0xAA, 0xC3, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24}};
constexpr acfIID IID_IACFPluginDefinition = {
    0x00EEF015, 0x7FD0, 0x11D6, {0x84, 0x85, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24}};

// Host definitions: the binding only queries for them and hands them on, so no method of them is
// ever called from here.
class IACFDefinition : public IACFUnknown
{
};

class IACFPluginDefinition : public IACFDefinition
{
};
