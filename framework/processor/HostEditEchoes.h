#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace quorin
{
/**
    The plug-in's own changes a VST3 host heard as edits (performEdit), which a host that passes
    its controls' values to the processor (as VST3 asks) sends back in the process data of its next
    block. An edit the host heard before it handed over a state is news from before that state: its
    value coming back in the first block after the state call would set the processor back to what
    came before, while the host shows the state. Such a value, once, is dropped. An edit heard
    before a block started went out with that block and comes back no more; a newer edit or a value
    of the host's own replaces the one heard. Edits are heard on the host's threads, blocks run on
    the audio thread; nothing here allocates or waits once the parameters are counted.
*/
class HostEditEchoes
{
public:
    explicit HostEditEchoes(int numParameters);

    /** A block starts; returns its number. Call once per process call, parameter flushes too. */
    std::uint32_t startBlock() noexcept;
    /** The host heard this value of the parameter at this index as an edit. */
    void heard(int index, float value) noexcept;
    /** The host set the parameter at this index itself: what it sends back is its own. */
    void hostSet(int index) noexcept;
    /** The host's state call has returned: each edit it heard since the last block started comes
        back, if at all, as news from before the state. */
    void stateHandedOver() noexcept;
    /** Whether this value of the parameter at this index, in the block of this number, is an
        edit from before the last state coming back; it is then consumed. */
    bool takeStaleEcho(int index, double value, std::uint32_t block) noexcept;

private:
    static constexpr float none = std::numeric_limits<float>::quiet_NaN();

    bool isIndex(int index) const noexcept { return index >= 0 && index < numParameters; }

    const int numParameters;
    std::atomic<std::uint32_t> blocksStarted{0};
    std::unique_ptr<std::atomic<float>[]> heardValue;            // none when the host sent it back
    std::unique_ptr<std::atomic<std::uint32_t>[]> heardInBlocks; // blocksStarted when heard
    std::unique_ptr<std::atomic<float>[]> staleValue;            // none when nothing stale waits
    std::atomic<std::uint32_t> handedOverAt{0};                  // blocksStarted when the call returned
};

inline HostEditEchoes::HostEditEchoes(int numParametersToUse)
    : numParameters(numParametersToUse > 0 ? numParametersToUse : 0),
      heardValue(std::make_unique<std::atomic<float>[]>((size_t)numParameters)),
      heardInBlocks(std::make_unique<std::atomic<std::uint32_t>[]>((size_t)numParameters)),
      staleValue(std::make_unique<std::atomic<float>[]>((size_t)numParameters))
{
    for (int i = 0; i < numParameters; ++i)
    {
        heardValue[(size_t)i] = none;
        heardInBlocks[(size_t)i] = 0;
        staleValue[(size_t)i] = none;
    }
}

inline std::uint32_t HostEditEchoes::startBlock() noexcept
{
    return blocksStarted.fetch_add(1) + 1;
}

inline void HostEditEchoes::heard(int index, float value) noexcept
{
    if (!isIndex(index))
        return;
    staleValue[(size_t)index] = none;
    heardInBlocks[(size_t)index] = blocksStarted.load();
    heardValue[(size_t)index] = value;
}

inline void HostEditEchoes::hostSet(int index) noexcept
{
    if (!isIndex(index))
        return;
    staleValue[(size_t)index] = none;
    heardValue[(size_t)index] = none;
}

inline void HostEditEchoes::stateHandedOver() noexcept
{
    const auto now = blocksStarted.load();
    for (int i = 0; i < numParameters; ++i)
    {
        const auto value = heardValue[(size_t)i].exchange(none);
        // A block that started since the edit carried it back already; a state handed over just
        // before this one leaves its edit waiting for the same block.
        if (heardInBlocks[(size_t)i].load() != now)
            staleValue[(size_t)i] = none;
        else if (!std::isnan(value))
            staleValue[(size_t)i] = value;
    }
    handedOverAt = now;
}

inline bool HostEditEchoes::takeStaleEcho(int index, double value, std::uint32_t block) noexcept
{
    if (!isIndex(index))
        return false;
    auto stale = staleValue[(size_t)index].load();
    // NaN equals nothing: no edit from before the state waits for this parameter.
    if (stale != (float)value)
        return false;
    // The host sends what it heard with the first block after the call at the latest.
    if ((std::int32_t)(block - handedOverAt.load()) > 1)
        return false;
    return staleValue[(size_t)index].compare_exchange_strong(stale, none);
}
} // namespace quorin
