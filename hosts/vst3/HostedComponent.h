#pragma once

#include "hosts/vst3/HeadlessHost.h"

#include <pluginterfaces/vst/ivstcomponent.h>

namespace quorin::host
{
/** The plug-in's component as JUCE's hosting holds it, for states and streams handed to it
    directly (null when the plug-in is not a VST3 one). */
inline Steinberg::Vst::IComponent* hostedVst3Component(const HeadlessHost& host)
{
    struct Finder : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;
    host.plugin()->getExtensions(finder);
    return finder.component;
}
} // namespace quorin::host
