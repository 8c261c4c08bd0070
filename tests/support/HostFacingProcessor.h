/*
 * Builds a stub processor with parameters covering the shapes a host must be told about, and a
 * listener that records what a processor reports to its host. HostFacingProcessor creates eight
 * parameters in its paramSet and calls listenToParams only after all of them exist. HostListener
 * logs each value change as an index and value pair and each gesture begin or end as a coded
 * number, and can run onChange at the moment of each value change.
 */
#pragma once

#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"
#include "tests/support/StubProcessor.h"

#include <functional>
#include <utility>
#include <vector>

namespace quorin::test
{
/** A processor with one parameter of every shape the host interface must describe. */
struct HostFacingProcessor : StubProcessor
{
    HostFacingProcessor()
    {
        level = new ParamFloat("level", "Level", &paramSet, 0.0, -91.0, 0.0, 0.1, "dB");
        // The minimum, -91 dB, is given the text "-inf" in place of a number.
        level->setValueText(-91, "-inf");
        time = new ParamFloat("time", "Time", &paramSet, 500.0, 0.0, 2000.0, 1.0, "ms");
        // Only values 0, 1 and 3 get text below; value 2 has none set here.
        mode = new ParamInt("mode", "Mode", &paramSet, 1.0, 0.0, 3.0, {});
        mode->setValueText(0, "LP");
        mode->setValueText(1, "BP");
        mode->setValueText(3, "HP+LP");
        on = new ParamBool("on", "On", &paramSet, 1.0, {});
        tap = new ParamBool("tap", "Tap", &paramSet, 0.0, {});
        // tap is the one parameter marked not automatable.
        tap->automatable = false;
        link = new ParamBool("link", "Link", &paramSet, 0.0, {});
        // link is the one parameter flagged meta.
        link->meta = true;
        // free has a step of 0, unlike the other float parameters.
        free = new ParamFloat("free", "Free", &paramSet, 0.0, 0.0, 1.0, 0.0, {});
        // down is given 10 as its minimum and 0 as its maximum, with a default of 2.
        down = new ParamFloat("down", "Down", &paramSet, 2.0, 10.0, 0.0, 1.0, {});
        listenToParams();
    }

    Param *level, *time, *mode, *on, *tap, *link, *free, *down;
};

/** Stands in for the host's wrapper, which listens to the processor. */
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back({index, value});
        if (onChange)
            onChange();
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        // Begins are stored as index + 1000 and ends as index + 2000 in one list, so kind and
        // order show together: parameter 3 begun then ended gives 1003, 2003.
        gestures.push_back(index + 1000);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        gestures.push_back(index + 2000);
    }

    std::vector<std::pair<int, float>> changes;
    std::vector<int> gestures;
    std::function<void()> onChange;
};
} // namespace quorin::test
