#pragma once

#include "framework/core/SafeXml.h"
#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

namespace quorin::test
{
/** Attribute text " k0=\"0\" k1=\"0\" ..." with that many distinct names: 300,000 of them fill
    about 3.5 MB, under the size a document may have, and took JUCE's name pool close to a minute.
    Names of another prefix are used by no other text. */
inline juce::String manyDistinctNames(int count = 300000, const juce::String& prefix = "k")
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
        out << " " << prefix << i << "=\"0\"";
    return out.toString();
}

/** A preset document of that many attribute names of the prefix, in sections of the most attributes
    an element may have: with more than the distinct names a document may have it passes every other
    bound, so it is read up to that bound before it is refused. */
inline juce::String documentOfDistinctNames(const juce::String& prefix,
                                            int count = (int)SafeXml::maxDistinctNames + 4)
{
    juce::MemoryOutputStream out;
    out << "<sorvel>";
    for (int i = 0; i < count; ++i)
    {
        if (i % SafeXml::maxAttributesPerElement == 0)
            out << (i == 0 ? "<PARAMS" : "/><PARAMS");
        out << " " << prefix << "_" << i << "=\"0.5\"";
    }
    out << "/>";
    return out.toString() + "</sorvel>";
}
} // namespace quorin::test
