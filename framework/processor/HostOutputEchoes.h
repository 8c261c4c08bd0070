#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <optional>

namespace quorin
{
/**
    The values of the plug-in's own changes that went out last to a VST3 host, per parameter, in
    the output parameter changes of a block. Hosts hand those values back to the controller a while
    later (setParamNormalized): such an echo is no change of the host's, and one that comes back
    after the parameter has moved on must not set it back. Any other value is the host's own; from
    then on the value sent out before is the host's own again. Written on the audio thread, read on
    the host's threads.
*/
class HostOutputEchoes
{
public:
    explicit HostOutputEchoes(int numParameters);

    /** The block's output carried this value of the parameter. */
    void sentOut(int index, float value) noexcept;
    /** The host heard a newer value of the parameter (a report, its own change). */
    void forget(int index) noexcept;
    /** Whether this is the value of the parameter sent out last. */
    bool isEcho(int index, double value) const noexcept;

    /** What a value a host hands the controller is, decided once. */
    struct FromHost
    {
        /** Not the value sent out last: the host's own, which stands over anything the plug-in
            still has to report of the parameter. */
        bool hostsOwn = true;
        /** An echo of a value the parameter has changed from since: its current value, which the
            controller takes instead and sends out again (a late echo must not set it back). */
        std::optional<float> current;
    };

    /** The value of the parameter at this index a host hands the controller, while the parameter
        holds current. A value of the host's own makes the one sent out no echo any more. */
    FromHost fromHost(int index, double hostValue, float current) noexcept;

    /** fromHost, and the current value of a late echo goes out again: sendAgain (index, value). */
    template <typename SendAgain>
    FromHost takeFromHost(int index, double hostValue, float current, SendAgain&& sendAgain);

private:
    static constexpr float none = std::numeric_limits<float>::quiet_NaN();

    const int numParameters;
    std::unique_ptr<std::atomic<float>[]> lastSent;
};

inline HostOutputEchoes::HostOutputEchoes(int numParametersToUse)
    : numParameters(numParametersToUse > 0 ? numParametersToUse : 0),
      lastSent(std::make_unique<std::atomic<float>[]>((size_t)numParameters))
{
    for (int i = 0; i < numParameters; ++i)
        lastSent[(size_t)i] = none;
}

inline void HostOutputEchoes::sentOut(int index, float value) noexcept
{
    if (index >= 0 && index < numParameters)
        lastSent[(size_t)index] = value;
}

inline void HostOutputEchoes::forget(int index) noexcept
{
    if (index >= 0 && index < numParameters)
        lastSent[(size_t)index] = none;
}

inline bool HostOutputEchoes::isEcho(int index, double value) const noexcept
{
    // NaN equals nothing: a parameter with nothing sent out has no echo.
    return index >= 0 && index < numParameters && lastSent[(size_t)index].load() == (float)value;
}

inline HostOutputEchoes::FromHost HostOutputEchoes::fromHost(int index, double hostValue,
                                                             float current) noexcept
{
    if (!isEcho(index, hostValue))
    {
        forget(index);
        return {};
    }
    if (current == (float)hostValue)
        return {false, std::nullopt};
    return {false, current};
}

template <typename SendAgain>
HostOutputEchoes::FromHost HostOutputEchoes::takeFromHost(int index, double hostValue, float current,
                                                          SendAgain&& sendAgain)
{
    const auto taken = fromHost(index, hostValue, current);
    if (taken.current)
        sendAgain(index, *taken.current);
    return taken;
}
} // namespace quorin
