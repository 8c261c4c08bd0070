#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

namespace quorin::test
{
/** Attribute text " k0=\"0\" k1=\"0\" ..." with that many distinct names: 300,000 of them fill
    about 3.5 MB, under the size a document may have, and took JUCE's name pool close to a minute. */
inline juce::String manyDistinctNames(int count = 300000)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
        out << " k" << i << "=\"0\"";
    return out.toString();
}

/** Generous: only catches a stall. What reading such a document costs is measured by the
    damaged-input benchmarks. */
constexpr double stallMs = 2000.0 * timeScale;
} // namespace quorin::test
