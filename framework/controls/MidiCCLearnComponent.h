#pragma once

// The learn call-out's content belongs to the editor frame.
#include "framework/editor/MidiCCLearnComponent.h"
