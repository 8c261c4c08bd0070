#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quorin
{
/**
    Tells a host's program choice from a MIDI program change on a VST3 plug-in's program-change
    parameter. A host that chooses a program (setParamNormalized on the controller) sends the same
    value to the processor with a block that starts while the choice loads or with the first block
    after the call returned: that point is the choice's echo, not a MIDI program change. A host that
    never sends it leaves nothing behind: a later block no longer takes it for an echo. Blocks are
    counted on the audio thread; choices come on any thread.
*/
class HostProgramChoices
{
public:
    /** The program number a value of the parameter stands for, as hosts compute it: the value
        times the last program (at least 1), rounded, within 0 to 127. */
    static int programForValue(double value, int numPrograms) noexcept;

    /** A block starts; returns its number. Call once per process call, parameter flushes too. */
    std::uint32_t startBlock() noexcept;
    /** The host chose this program; its call is running. */
    void choose(int program) noexcept;
    /** The host's call that made the choice has returned. */
    void choiceReturned() noexcept;
    /** Whether this program in the block of this number is the echo of the last choice, which it
        then consumes. */
    bool takeEcho(int program, std::uint32_t block) noexcept;

    /** The MIDI program changes among the points of the program-change parameter in the block of
        this number, from a queue like VST3's IParamValueQueue (getPointCount, and getPoint (i,
        offset, value) answering 0 for a point it gave): add (offset, program) for each, at its
        sample (at least 0), except the echo of the last choice. */
    template <typename Queue, typename Add>
    void takeProgramChanges(Queue& queue, int numPrograms, std::uint32_t block, Add&& add);

    /** takeProgramChanges for the points of the parameter with this id: only the program-change
        parameter's (programId) are program changes. */
    template <typename Queue, typename Add>
    void takeProgramChangesOf(std::uint32_t id, std::uint32_t programId, Queue& queue, int numPrograms,
                              std::uint32_t block, Add&& add)
    {
        if (id == programId)
            takeProgramChanges(queue, numPrograms, block, std::forward<Add>(add));
    }

private:
    static constexpr std::uint32_t inProgress = 0xffffffff;

    std::atomic<std::uint32_t> blocksStarted{0};
    // (program + 1) in the high half, the blocks started before the choice in the low one; 0 for none.
    std::atomic<std::uint64_t> choice{0};
    std::atomic<std::uint32_t> choiceEnd{inProgress};
};

inline int HostProgramChoices::programForValue(double value, int numPrograms) noexcept
{
    const auto lastProgram = std::max(1, numPrograms - 1);
    const auto clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return std::clamp((int)std::lround(clamped * lastProgram), 0, 127);
}

inline std::uint32_t HostProgramChoices::startBlock() noexcept
{
    return blocksStarted.fetch_add(1) + 1;
}

inline void HostProgramChoices::choose(int program) noexcept
{
    choiceEnd.store(inProgress);
    choice.store(((std::uint64_t)(program + 1) << 32) | (std::uint64_t)blocksStarted.load());
}

inline void HostProgramChoices::choiceReturned() noexcept
{
    choiceEnd.store(blocksStarted.load());
}

inline bool HostProgramChoices::takeEcho(int program, std::uint32_t block) noexcept
{
    auto current = choice.load();
    if (current == 0 || (current >> 32) != (std::uint64_t)(program + 1))
        return false;
    const auto blocksBefore = (std::uint32_t)current;
    const auto end = choiceEnd.load();
    const auto startedAfterChoice = (std::int32_t)(block - blocksBefore) >= 1;
    const auto notLaterThanNext = end == inProgress || (std::int32_t)(block - end) <= 1;
    return startedAfterChoice && notLaterThanNext && choice.compare_exchange_strong(current, 0);
}

template <typename Queue, typename Add>
void HostProgramChoices::takeProgramChanges(Queue& queue, int numPrograms, std::uint32_t block, Add&& add)
{
    constexpr auto pointGiven = 0; // VST3's kResultTrue
    for (decltype(queue.getPointCount()) point = 0; point < queue.getPointCount(); ++point)
    {
        std::int32_t offset = 0;
        double value = 0.0;
        if (queue.getPoint(point, offset, value) != pointGiven)
            continue;

        const auto program = programForValue(value, numPrograms);
        if (!takeEcho(program, block))
            add(std::max<std::int32_t>(0, offset), program);
    }
}
} // namespace quorin
