#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>

namespace quorin
{
/** The hash of tables keyed by text from outside (the reader's table of a document's names): SipHash
    1-3 under a key drawn once per process. std::hash of a string is one fixed function anyone can
    run, so names chosen to share its buckets would make each look-up read through all of them; one
    whose key is unknown cannot be steered. */
struct TextHash
{
    size_t operator()(std::string_view text) const noexcept
    {
        static const Key key = drawKey();
        std::uint64_t v0 = 0x736f6d6570736575ull ^ key.k0, v1 = 0x646f72616e646f6dull ^ key.k1;
        std::uint64_t v2 = 0x6c7967656e657261ull ^ key.k0, v3 = 0x7465646279746573ull ^ key.k1;
        const auto round = [&]
        {
            v0 += v1, v1 = rotate(v1, 13), v1 ^= v0, v0 = rotate(v0, 32);
            v2 += v3, v3 = rotate(v3, 16), v3 ^= v2;
            v0 += v3, v3 = rotate(v3, 21), v3 ^= v0;
            v2 += v1, v1 = rotate(v1, 17), v1 ^= v2, v2 = rotate(v2, 32);
        };
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const size_t whole = text.size() & ~size_t{7};
        for (size_t i = 0; i < whole; i += 8)
        {
            std::uint64_t m = 0;
            for (int k = 0; k < 8; ++k)
                m |= (std::uint64_t)p[i + (size_t)k] << (8 * k);
            v3 ^= m, round(), v0 ^= m;
        }
        std::uint64_t last = (std::uint64_t)text.size() << 56;
        for (size_t k = 0; whole + k < text.size(); ++k)
            last |= (std::uint64_t)p[whole + k] << (8 * k);
        v3 ^= last, round(), v0 ^= last;
        v2 ^= 0xff;
        round(), round(), round();
        return (size_t)(v0 ^ v1 ^ v2 ^ v3);
    }

private:
    struct Key
    {
        std::uint64_t k0, k1;
    };
    static Key drawKey()
    {
        try
        {
            std::random_device device;
            const auto draw = [&] { return ((std::uint64_t)device() << 32) ^ device(); };
            return {draw(), draw()};
        }
        catch (...)
        {
            // No entropy source to be had (a sandboxed host): the clock still keeps the key unknown
            // ahead, and a throw here would end the host.
            const auto now = (std::uint64_t)std::chrono::steady_clock::now().time_since_epoch().count();
            return {now, rotate(now, 29) ^ (std::uint64_t)(std::uintptr_t)&now};
        }
    }
    static std::uint64_t rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }
};
} // namespace quorin
