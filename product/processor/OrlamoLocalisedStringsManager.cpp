/*
 * Supplies the delay's own texts, embedded per language code for English, French and Spanish, to
 * the framework's localisation, and runs the language choice again once this class's override can
 * answer.
 */
#include "product/processor/OrlamoLocalisedStringsManager.h"

#include <OrlamoTranslations.h>

OrlamoLocalisedStringsManager::OrlamoLocalisedStringsManager(quorin::PluginSettings* settings)
    : LocalisedStringsManager(settings)
{
    // The base constructor's choice could not reach the override below.
    chooseLanguage();
}

void OrlamoLocalisedStringsManager::addProductTranslations(const juce::String& code)
{
    using namespace OrlamoTranslations;
    const auto text = findText(code, {{"en", product_en_txt, product_en_txtSize},
                                      {"fr", product_fr_txt, product_fr_txtSize},
                                      {"es", product_es_txt, product_es_txtSize}});
    // An empty result leaves the current mappings as they are.
    if (text.isNotEmpty())
        addToCurrentMappings(text);
}
