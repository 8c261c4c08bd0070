/*
 * Writes and reads one named section of the state XML, and formats values for it. writeToParent
 * appends an element that the subclass fills. readFromParent finds the section by tag, ignoring
 * case, or by the parent's type attribute. It passes the section, or an edited copy, to the
 * subclass and then tells the listeners. formatValue turns a double into the shortest text that
 * reads back to the same 32-bit float, in JUCE's number style.
 */
#include "framework/core/PresetStateManager.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace quorin
{
namespace
{
// The decimal parts of a float: sign, significant digits without trailing zeros, and the power of
// ten of the first digit. 0.00125 is digits "125" with exponent -3.
struct DecimalDigits
{
    bool negative = false;
    juce::String digits; // significant digits, no point
    int exponent = 0;    // value = d.ddd x 10^exponent
};

// Splits std::to_chars' scientific form ("-1.25e-06") into its parts; precision < 0 means shortest.
DecimalDigits toDecimalDigits(float value, int precision)
{
    // 64 bytes hold a float in scientific form at every precision used here, at most 9.
    char buffer[64];
    const auto result =
        precision < 0
            ? std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific)
            : std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, precision);
    const juce::String text(buffer, (size_t)(result.ptr - buffer));

    DecimalDigits d;
    d.negative = text.startsWithChar('-');
    // "-1.250e-06" gives the mantissa "1250" and then the digits "125"; an all-zero mantissa
    // becomes "0".
    const auto mantissa = text.upToFirstOccurrenceOf("e", false, false).removeCharacters("-.");
    d.digits = mantissa.trimCharactersAtEnd("0");
    if (d.digits.isEmpty())
        d.digits = "0";
    d.exponent = text.fromFirstOccurrenceOf("e", false, false).getIntValue();
    return d;
}

// JUCE's number style for XML: plain decimals with at least one fractional digit, and
// "1.5e7"-style exponents for magnitudes from 1e6 up or up to 1e-5.
juce::String toJuceStyle(const DecimalDigits& d, double magnitude)
{
    juce::String text = d.negative ? "-" : "";
    const bool zero = d.digits == "0";

    // The exponent form, as in "1.5e7" or "1.0e-5", keeps at least one digit after the point.
    if (!zero && (magnitude >= 1.0e6 || magnitude <= 1.0e-5))
    {
        text << d.digits.substring(0, 1) << '.' << (d.digits.length() > 1 ? d.digits.substring(1) : "0");
        return text << 'e' << d.exponent;
    }

    if (zero)
        return text << "0.0";

    if (d.exponent >= 0)
    {
        // Digits "125" with exponent 4 give whole "12500" and an empty fraction, so the text is
        // "12500.0"; exponent 1 gives "12.5".
        auto whole = d.digits.substring(0, d.exponent + 1).paddedRight('0', d.exponent + 1);
        auto fraction = d.digits.substring(d.exponent + 1);
        return text << whole << '.' << (fraction.isEmpty() ? "0" : fraction);
    }

    // A negative exponent puts zeros after the point: digits "125" with exponent -3 give
    // "0.00125".
    return text << "0." << juce::String::repeatedString("0", -d.exponent - 1) << d.digits;
}
} // namespace

juce::String PresetStateManager::formatValue(double value)
{
    const float single = (float)value;
    // Infinity and NaN skip the digit search and take var's text.
    if (!std::isfinite(single))
        return juce::var(value).toString();

    // The shortest digits normally read back to the same float; more digits settle the rare case
    // where reading through a double rounds the other way.
    for (int precision : {-1, 7, 8, 9})
    {
        // Each try is read back at double and narrowed to float, which is how the reader takes it.
        const auto text = toJuceStyle(toDecimalDigits(single, precision), std::abs((double)single));
        if ((float)text.getDoubleValue() == single)
            return text;
    }
    // When no precision reads back to the same float, var's text of the float is used.
    return juce::var((double)single).toString();
}

//==============================================================================
PresetStateManager::PresetStateManager(const juce::String& tagToUse, const juce::String& typeToUse)
    : tag(tagToUse.toUpperCase()), type(typeToUse.toUpperCase())
{
}

PresetStateManager::~PresetStateManager()
{
    // Clears the weak references, so registrations that outlive this manager find it gone.
    masterReference.clear();
}

bool PresetStateManager::canReadFrom(const juce::XmlElement& parent)
{
    // A child with this tag matches first; otherwise the parent counts when its type attribute
    // equals the non-empty type.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return true;
    return isSectionType(parent.getStringAttribute("type"));
}

bool PresetStateManager::canReadFrom(const SafeXmlOutline& document) const
{
    // Index 0 is the root, so the root's children are the elements whose parent is 0.
    for (int i = 1; i < document.getNumElements(); ++i)
        if (document.getParent(i) == 0 && document.hasNameIgnoringCase(i, tag))
            return true;
    const auto* value = document.findAttribute(0, "type");
    return value != nullptr && isSectionType(juce::String::fromUTF8(value->data(), (int)value->size()));
}

void PresetStateManager::writeToParent(juce::XmlElement& parent)
{
    // The parent takes ownership of this element once it is added.
    auto* section = new juce::XmlElement(tag);
    writeStateToXml(*section);
    if (type.isNotEmpty())
        section->setAttribute("type", type);
    parent.addChildElement(section);
}

bool PresetStateManager::readFromParent(const juce::XmlElement& parent)
{
    if (canReadFrom(parent))
    {
        for (auto* child : parent.getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase(tag))
            {
                readSection(*child);
                return true;
            }
        }

        // A parent of matching type is the section's container, and its first child is read. A
        // parent with no children still counts as read, and the listeners are not told.
        if (type.isNotEmpty() && parent.getStringAttribute("type") == type)
        {
            if (auto* first = parent.getFirstChildElement())
                readSection(*first);
            return true;
        }
    }

    // A subclass that accepts missing state reports success and its listeners are still told.
    if (acceptsMissingState())
    {
        sendStateChanged();
        return true;
    }
    return false;
}

void PresetStateManager::readSection(juce::XmlElement& section)
{
    if (xmlTransformer)
    {
        // The transformer edits a copy, so the caller's element stays unchanged.
        juce::XmlElement copy(section);
        xmlTransformer(copy);
        readStateFromXml(copy);
    }
    else
    {
        readStateFromXml(section);
    }
    sendStateChanged();
}

void PresetStateManager::sendStateChanged()
{
    // Each listener receives this manager, so one listener can serve several sections.
    listeners.call([this](Listener& l) { l.stateChanged(this); });
}

ListenerRegistration PresetStateManager::addListener(Listener* listener)
{
    // Message thread only, like every registration. A state section may go before its listeners.
    return ListenerRegistration::addToWeak(listeners, listener, *this,
                                           [](PresetStateManager& m, Listener* l) { m.removeListener(l); });
}

void PresetStateManager::removeListener(Listener* listener)
{
    listeners.remove(listener);
}
} // namespace quorin
