#pragma once

namespace quorin
{
/**
    The host run loops a VST3 plug-in's open views were given, one count per view. Hosts such as
    Ardour give every view the same loop, so a closing view forgets its own count only: erasing
    every count of its loop would leave the other open editors with no message loop at all.
*/
class HostRunLoops
{
public:
    /** Forgets one count of the loop in a multiset of loops, if it holds one. */
    template <typename Loops, typename Loop> static void forgetOne(Loops& loops, const Loop& loop)
    {
        if (const auto found = loops.find(loop); found != loops.end())
            loops.erase(found);
    }

    HostRunLoops() = delete;
};
} // namespace quorin
