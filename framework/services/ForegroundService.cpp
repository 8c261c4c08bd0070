#include "framework/services/ForegroundService.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
namespace
{
class SystemForegroundService final : public ForegroundService
{
public:
    bool isProcessInForeground() const override { return juce::Process::isForegroundProcess(); }
};
} // namespace

const ForegroundService& ForegroundService::system()
{
    static const SystemForegroundService service;
    return service;
}
} // namespace quorin
