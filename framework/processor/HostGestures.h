#pragma once

#include <cstdint>
#include <set>

namespace quorin
{
/**
    The gestures a VST3 host heard begin (beginEdit), so that it hears an end for each of them and
    no other. A begin reaches the host only where the host may be called; an end wherever the
    host's UI thread runs, also during a state load, so a load on another thread that starts
    between a begin and its end cannot leave the host with a begin without an end (or the
    reverse). Touched on the host's UI thread only.
*/
class HostGestures
{
public:
    /** A gesture of the parameter begins: tell (the host's beginEdit) runs when the host may be
        called and no gesture of the parameter is open with it. */
    template <typename Tell> void begin(std::uint32_t id, bool mayCallHost, Tell&& tell)
    {
        if (mayCallHost && open.insert(id).second)
            tell();
    }

    /** A gesture of the parameter ends: tell (the host's endEdit) runs on the host's UI thread
        when the host heard the gesture begin. */
    template <typename Tell> void end(std::uint32_t id, bool onHostUiThread, Tell&& tell)
    {
        if (onHostUiThread && open.erase(id) > 0)
            tell();
    }

    bool isOpen(std::uint32_t id) const { return open.count(id) > 0; }

private:
    std::set<std::uint32_t> open;
};
} // namespace quorin
