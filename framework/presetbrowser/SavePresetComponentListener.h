#pragma once

namespace quorin
{
class SavePresetComponent;

/** Told when the save-preset form is done: saved or cancelled (not when a save failed). */
class SavePresetComponentListener
{
public:
    virtual ~SavePresetComponentListener() = default;
    virtual void savePresetComponentClosed(SavePresetComponent* form) = 0;
};
} // namespace quorin
