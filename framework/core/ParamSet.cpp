#include "framework/core/ParamSet.h"

#include <cmath>

namespace quorin
{
namespace
{
// Meta parameters missing from a section are set to this and so clamped to their range.
constexpr double missingMetaValue = -999.0;
} // namespace

ParamSet::ParamSet(const juce::String& tag) : PresetStateManager(tag, {}) {}

ParamSet::~ParamSet()
{
    paramRegistrations.clear();
    for (int i = params.size(); --i >= 0;)
        params.remove(i, true);
}

void ParamSet::addParam(Param* param)
{
    ids.add(param->id);
    params.add(param);
    paramRegistrations.push_back(param->addListener(this));
}

Param* ParamSet::getParam(const juce::String& id) const
{
    const int index = ids.indexOf(id, false);
    return index >= 0 ? params[index] : nullptr;
}

void ParamSet::writeStateToXml(juce::XmlElement& element)
{
    for (auto* param : params)
        if (param->saved)
            element.setAttribute(param->id, formatValue(param->getValue()));
}

void ParamSet::readStateFromXml(juce::XmlElement& element)
{
    readPass(element, true);
    readPass(element, false);
}

void ParamSet::readPass(const juce::XmlElement& element, bool metaPass)
{
    for (auto* param : params)
    {
        if (param->meta != metaPass || !param->saved || param->frozen)
            continue;
        const double fallback = metaPass ? missingMetaValue : param->defaultValue;
        const double v = element.hasAttribute(param->id) ? element.getDoubleAttribute(param->id) : fallback;
        param->setValue((float)v, ChangeSource::load, nullptr);
    }
}

void ParamSet::readDefaultValues(const juce::XmlElement& section)
{
    for (auto* param : params)
    {
        if (!param->saved)
            continue;
        // Read at single precision, and kept within the range: the host normalises the default.
        // A value that is no finite number leaves the default as it is.
        double v = param->defaultValue;
        if (section.hasAttribute(param->id))
            if (const double read = section.getDoubleAttribute(param->id); std::isfinite(read))
                v = read;
        param->defaultValue = juce::jlimit(juce::jmin(param->minimum, param->maximum),
                                           juce::jmax(param->minimum, param->maximum), (double)(float)v);
    }
}

void ParamSet::paramValueChanged(Param*, double, double, int)
{
    sendStateChanged();
}
} // namespace quorin
