#pragma once

#include "HostInterfaces.h"

#include <string>

namespace quorin::aaxhost
{
// A string the host hands to the plug-in to be filled, built with the same layout as the
// plug-in's own strings.
class FakeString : public HostString
{
public:
    FakeString() = default;
    explicit FakeString(std::string initial) : text(std::move(initial)) {}

    uint32_t Length() const override { return static_cast<uint32_t>(text.size()); }
    uint32_t MaxLength() const override { return 0xFFFFFFFEu; }
    const char* Get() const override { return text.c_str(); }
    void Set(const char* value) override { text = value != nullptr ? value : ""; }
    HostString& operator=(const char* value) override
    {
        Set(value);
        return *this;
    }
    HostString& operator=(const HostString& other) override
    {
        Set(other.Get());
        return *this;
    }

    const std::string& str() const { return text; }

private:
    std::string text;
};
} // namespace quorin::aaxhost
