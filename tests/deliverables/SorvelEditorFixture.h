#pragma once

#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/XErrorGuard.h"

#include <gtest/gtest.h>

#ifdef SORVEL_VST3_BUNDLE

namespace quorin::host::test
{
/** The built Sorvel64.vst3 loaded in a headless host, for tests that open its editor in a host
    window on the test display (run under xvfb-run); skipped without a display. */
class SorvelEditorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HostEditorWindow::hasDisplay())
            GTEST_SKIP() << "no display";
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    }

    void TearDown() override { EXPECT_EQ(XErrorGuard::count(), 0); }

    /** The editor size the processor's part of the state block holds. */
    static juce::Point<int> savedEditorSize(const HeadlessHost& from)
    {
        const auto state = HeadlessHost::withoutWrapperData(from.getState());
        const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
        if (xml == nullptr)
            return {};
        return {xml->getIntAttribute("pluginEditorWidth"), xml->getIntAttribute("pluginEditorHeight")};
    }

    HeadlessHost host;
};
} // namespace quorin::host::test

#endif
