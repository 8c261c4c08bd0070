#pragma once

#include "framework/processor/HostOutputEchoes.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace quorin
{
/**
    What a VST3 controller does when the host itself sets a parameter's value (setParamNormalized);
    the controller's own updates set the value through the base class and go nowhere near this.

    A value of a processor parameter is the host's own unless it is the value the processor sent
    out last (HostOutputEchoes): the host's own stands, so no older report of the parameter reaches
    the handler after it, also from inside this call. An echo handed back after the parameter moved
    on would set it back: the controller takes the current value instead.

    A value of the program-change parameter is a host program choice, on any thread and whether or
    not the value changes, which the processor then expects back as an echo in the process data
    (HostProgramChoices). On the host's UI thread the message thread loads the program while the
    call waits (HostProgramChoiceLoader), so its values reach the host before the call returns.

    The call ends by sending the reports that wait for the host's UI thread (HostReportDelivery).
*/
class HostParameterSetter
{
public:
    /** The controller's side: what it knows of the parameter and the calls the setter makes. */
    struct Controller
    {
        enum class Kind
        {
            other,              // no processor (terminated), or a parameter it does not know
            processorParameter, // any other parameter, while there is a processor
            programChoice       // the program-change parameter that chooses host programs
        };

        virtual ~Controller() = default;
        virtual Kind kindOf(std::uint32_t id) = 0;

        /** What the processor takes this value for, decided once: the host's own or an echo, and
            the value to take instead, if any. */
        virtual HostOutputEchoes::FromHost takeValueFromHost(std::uint32_t id, double value) = 0;
        /** The host's own value stands over any report of the parameter still waiting. */
        virtual void hostValueStands(std::uint32_t id, double value) = 0;

        /** Sets the controller's value only (its base class); returns VST3's result. */
        virtual std::int32_t setControllerValue(std::uint32_t id, double value) = 0;

        virtual void noteHostProgramChoice(double value) = 0;
        /** Loads the chosen program: posted to the message thread while the call waits, or here. */
        virtual void loadHostProgramChoice(std::uint32_t id, double value, bool onMessageThread) = 0;
        virtual void endHostProgramChoice() = 0;

        /** Whether the host may be called now (HostReportDelivery::mayCallHost). */
        virtual bool mayCallHost() const = 0;
        /** Sends the reports that wait for the host's UI thread, where the host may be called. */
        virtual void flushReports() = 0;
    };

    static constexpr std::int32_t resultTrue = 0; // VST3's kResultTrue

    explicit HostParameterSetter(Controller& controllerToUse) : controller(controllerToUse) {}

    /** What the parameter with this id is to a controller with this processor (none once it has
        been terminated), which tells its program-change parameter's id (getProgramParamID). Only
        that id asks isProgramChoice () whether the controller's parameter of it chooses host
        programs. */
    template <typename Processor, typename IsProgramChoice>
    static Controller::Kind kindOf(const Processor* processor, std::uint32_t id,
                                   IsProgramChoice&& isProgramChoice)
    {
        if (processor == nullptr)
            return Controller::Kind::other;
        if (id != processor->getProgramParamID())
            return Controller::Kind::processorParameter;
        return isProgramChoice() ? Controller::Kind::programChoice : Controller::Kind::other;
    }

    /** The host's setParamNormalized; returns what the controller's base class answered. */
    std::int32_t set(std::uint32_t id, double value)
    {
        const auto kind = controller.kindOf(id);

        if (kind == Controller::Kind::processorParameter)
        {
            const auto taken = controller.takeValueFromHost(id, value);
            if (taken.current)
                value = *taken.current;

            // An echo's report still goes to the handler: some hosts hear of the value only so.
            if (taken.hostsOwn)
                controller.hostValueStands(id, value);
        }

        const auto result = controller.setControllerValue(id, value);

        if (result == resultTrue && kind == Controller::Kind::programChoice)
        {
            controller.noteHostProgramChoice(value);
            // The message thread runs the load at once; there it could not wait for itself.
            controller.loadHostProgramChoice(
                id, value, controller.mayCallHost() && !juce::MessageManager::existsAndIsCurrentThread());
            controller.endHostProgramChoice();
        }

        controller.flushReports();
        return result;
    }

private:
    Controller& controller;
};
} // namespace quorin
