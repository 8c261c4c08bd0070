#include "product/processor/OrlamoLocalisedStringsManager.h"

#include <OrlamoTranslations.h>

namespace
{
juce::String productTranslations(const juce::String& code)
{
    using namespace OrlamoTranslations;
    if (code == "en")
        return juce::String::fromUTF8(product_en_txt, product_en_txtSize);
    if (code == "fr")
        return juce::String::fromUTF8(product_fr_txt, product_fr_txtSize);
    if (code == "es")
        return juce::String::fromUTF8(product_es_txt, product_es_txtSize);
    return {};
}
} // namespace

OrlamoLocalisedStringsManager::OrlamoLocalisedStringsManager(quorin::PluginSettings* settings)
    : LocalisedStringsManager(settings)
{
    // The base constructor's choice could not reach the override below.
    chooseLanguage();
}

void OrlamoLocalisedStringsManager::addProductTranslations(const juce::String& code)
{
    const auto text = productTranslations(code);
    if (text.isNotEmpty())
        addToCurrentMappings(text);
}
