#pragma once

#include "framework/services/LocalisedStringsManager.h"

/** The delay's localisation: the framework's languages plus the delay's own texts in English,
    French and Spanish. */
class OrlamoLocalisedStringsManager : public quorin::LocalisedStringsManager
{
public:
    /** Chooses the language again once the product's texts can be reached. */
    explicit OrlamoLocalisedStringsManager(quorin::PluginSettings* settings);

protected:
    void addProductTranslations(const juce::String& code) override;
};
