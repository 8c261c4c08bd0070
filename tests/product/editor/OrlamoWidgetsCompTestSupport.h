#pragma once

#include "framework/controls/ButtonsDropDownListWidget.h"
#include "framework/controls/Fader.h"
#include "framework/controls/TabWidget.h"
#include "framework/controls/Toggle.h"
#include "product/editor/OrlamoDuckingComp.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace orlamo::test
{
/** The editor open, its control panel at hand; the panel's timer is driven by the test. */
class OrlamoWidgetsCompTest : public OrlamoEditorFixture
{
protected:
    OrlamoWidgetsComp& openPanel()
    {
        auto& e = openEditor();
        for (auto* child : e.getChildren())
            if (auto* found = dynamic_cast<OrlamoWidgetsComp*>(child))
                panel = found;
        EXPECT_NE(panel, nullptr);
        panel->stopTimer();
        e.stopTimer();
        tick();
        return *panel;
    }

    /** One tick of the panel's timer and of the editor's widget refresh. */
    void tick()
    {
        panel->timerCallback();
        editor->timerCallback();
    }

    quorin::Param& param(const char* id) { return *processor->getParam(juce::String(id)); }

    /** A change as a host makes it, shown at the next tick. */
    void setParam(const char* id, double value)
    {
        param(id).setValue(value, quorin::ChangeSource::host);
        tick();
    }

    /** The control of a parameter, as the frame's widget list holds it. */
    template <typename Widget = juce::Component> Widget* widget(const juce::String& parameterId)
    {
        for (auto* candidate : editor->widgets)
            if (auto* param = candidate->getParam(); param != nullptr && param->id == parameterId)
                return dynamic_cast<Widget*>(candidate);
        ADD_FAILURE() << "no widget of " << parameterId;
        return nullptr;
    }

    OrlamoWidgetsComp* panel = nullptr;
};

/** A child of the parent by its component ID or, failing that, by its name. */
template <typename Child = juce::Label> Child* child(juce::Component& parent, const juce::String& idOrName)
{
    for (auto* candidate : parent.getChildren())
        if (candidate->getComponentID() == idOrName || candidate->getName() == idOrName)
            return dynamic_cast<Child*>(candidate);
    ADD_FAILURE() << "no child " << idOrName;
    return nullptr;
}
} // namespace orlamo::test
