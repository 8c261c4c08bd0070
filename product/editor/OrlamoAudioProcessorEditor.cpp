#include "product/editor/OrlamoAudioProcessorEditor.h"

#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "product/processor/OrlamoAudioProcessor.h"

namespace
{
// The layout rounds and truncates single-precision products, as the panels were drawn with them.
int nearest(float x)
{
    return juce::roundToInt(x);
}

int trunc(float x)
{
    return static_cast<int>(x);
}
} // namespace

OrlamoAudioProcessorEditor::Layout OrlamoAudioProcessorEditor::Layout::compute(int width, int height)
{
    const auto h = static_cast<float>(height);
    Layout l;
    l.panelWidth = width - 20;
    l.panelHeight = height - nearest(0.06f * h) - nearest(0.13f * h);

    const int pw = l.panelWidth;
    const int ph = l.panelHeight;
    const auto pwf = static_cast<float>(pw);
    const auto phf = static_cast<float>(ph);

    l.stripHeight = trunc(0.08f * phf);
    l.upperHeight = trunc(0.5267f * phf);
    l.upperHalf = trunc(0.5f * static_cast<float>(l.upperHeight));
    l.upperThird = trunc(static_cast<float>(l.upperHeight) / 3.0f);
    l.upperQuarter = trunc(0.25f * static_cast<float>(l.upperHeight));
    l.middleStripY = l.stripHeight + l.upperHeight;
    l.middleStripHeight = l.stripHeight;
    l.lowerHeight = ph - l.upperHeight - 2 * l.stripHeight;

    const int u1 = trunc(0.16f * pwf), u2 = trunc(0.19f * pwf), u3 = trunc(0.17f * pwf);
    const int upper[5] = {u1, u2, u3, u1, pw - 2 * u1 - u2 - u3};
    const int l1 = trunc(0.17f * pwf), l2 = trunc(0.185f * pwf), l3 = trunc(0.15f * pwf);
    const int lower[5] = {l1, l2, l3, l3, pw - 2 * l3 - l2 - l1};

    l.upperStripArea = {0, 0, pw, l.stripHeight};
    l.upperArea = {0, l.stripHeight, pw, l.upperHeight};
    l.middleStripArea = {0, l.middleStripY, pw, l.stripHeight};
    l.lowerArea = {0, l.middleStripY + l.stripHeight, pw, l.lowerHeight};

    for (int i = 0, upperX = 0, lowerX = 0; i < 5; ++i)
    {
        l.upperColumnWidths[i] = upper[i];
        l.upperColumns[i] = {{upperX, 0, upper[i], l.stripHeight},
                             {upperX, l.stripHeight, upper[i], l.upperHeight}};
        upperX += upper[i];

        l.lowerColumnWidths[i] = lower[i];
        l.lowerColumns[i] = {{lowerX, l.middleStripY, lower[i], l.stripHeight},
                             {lowerX, l.middleStripY + l.stripHeight, lower[i], l.lowerHeight}};
        lowerX += lower[i];
    }

    l.upperQuarterY = l.stripHeight + l.upperQuarter;
    l.upperThreeQuarterY = l.stripHeight + l.upperQuarter + l.upperHalf;
    l.threeQuarterY = trunc(0.75f * phf);
    l.labelHeight = trunc(0.057f * phf);
    l.sideLabelHeight = trunc(0.076f * phf);
    l.titleHeight = trunc(0.0857f * phf);
    l.buttonWidth = trunc(0.022f * pwf);
    l.buttonHeight = trunc(0.85f * static_cast<float>(l.buttonWidth));
    l.smallButtonWidth = trunc(0.022f * pwf);
    l.smallButtonHeight = trunc(0.045f * phf);
    l.smallKnobSize = trunc(1.05f * static_cast<float>(trunc(0.0467f * pwf)));
    l.knobSize = trunc(1.05f * static_cast<float>(trunc(0.0633f * pwf)));
    l.largeKnobSize = static_cast<int>(1.1 * l.knobSize);
    l.halfKnobSize = trunc(1.05f * static_cast<float>(trunc(0.5f * static_cast<float>(trunc(0.0633f * pwf)))));
    l.bigKnobSize = trunc(1.05f * static_cast<float>(trunc(0.085f * pwf)));
    l.bottomRowY = ph - trunc(0.25f * static_cast<float>(l.lowerHeight));
    return l;
}

//==================================================================================================
// Defined beside the editor so that the processor's sources never include the editor.
quorin::PluginEditor* OrlamoAudioProcessor::createPluginEditor()
{
    return new OrlamoAudioProcessorEditor(*this);
}

OrlamoAudioProcessorEditor::OrlamoAudioProcessorEditor(OrlamoAudioProcessor& processorToEdit)
    : quorin::PluginEditor(processorToEdit), productProcessor(&processorToEdit)
{
    setOpaque(true);
    setLookAndFeel(&productLookAndFeel);

    background = std::make_unique<OrlamoBackgroundComponent>(*this, processorToEdit);
    addAndMakeVisible(*background);
    controls = std::make_unique<OrlamoWidgetsComp>(*this, processorToEdit);
    addAndMakeVisible(*controls);
    controls->setLookAndFeel(&productLookAndFeel);

    setSize(900, 450);
}

OrlamoAudioProcessorEditor::~OrlamoAudioProcessorEditor()
{
    controls.reset();
    setLookAndFeel(nullptr);
    for (auto* widget : widgets)
        widget->setLookAndFeel(nullptr);
    background.reset();
}

//==================================================================================================
void OrlamoAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff000000));
    for (const auto& area : blackRegion)
        g.fillRect(area);
}

void OrlamoAudioProcessorEditor::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    productLookAndFeel.editorHeight = height;
    productLookAndFeel.editorWidth = width;

    const int headerHeight = juce::roundToInt(0.13f * static_cast<float>(height));
    const int footerHeight = juce::roundToInt(0.06f * static_cast<float>(height));
    layout = Layout::compute(width, height);

    const int h1 = juce::jmin(height, headerHeight);
    header->setBounds(0, 0, width, h1);
    const int f1 = juce::jmin(height - h1, footerHeight);
    footer->setBounds(0, height - f1, width, f1);

    const juce::Rectangle<int> panels(10, headerHeight, layout.panelWidth, layout.panelHeight);
    background->setBounds(panels);
    controls->setBounds(panels);

    blackRegion.clear();
    blackRegion.add(getLocalBounds());
    blackRegion.subtract(background->getBounds());
    blackRegion.subtract(header->getBounds());
}

//==================================================================================================
juce::String OrlamoAudioProcessorEditor::getReleaseNotesUrl()
{
    return "https://www.brenvo.com/releaseNotes/sorvel";
}

juce::String OrlamoAudioProcessorEditor::getProductPageUrl()
{
    return "https://www.brenvo.com/product/sorvel";
}

void OrlamoAudioProcessorEditor::setMidiLearnMode(bool learning)
{
    quorin::PluginEditor::setMidiLearnMode(learning);
    controls->setNumberSlidersEnabled(!learning);
}

void OrlamoAudioProcessorEditor::setHiResDrawing(bool hiRes)
{
    juce::ignoreUnused(hiRes);
    repaint();
}

void OrlamoAudioProcessorEditor::setCurrentTheme(bool dark)
{
    themeIsDark = dark;
    productLookAndFeel.setThemeColours(!dark);
    controls->applyTheme(dark);
    repaint();
}

void OrlamoAudioProcessorEditor::setDefaultTheme(bool dark)
{
    defaultThemeIsDark = dark;
}

void OrlamoAudioProcessorEditor::setTapTempoHidden(bool hidden)
{
    tapTempoHidden = hidden;
    controls->resized();
    background->repaint();
}

bool OrlamoAudioProcessorEditor::getSyncTimesStyle() const
{
    return controls->notesStyle;
}

void OrlamoAudioProcessorEditor::setSyncTimesStyle(bool notes)
{
    controls->notesStyle = notes;
    controls->syncChanged = true;
    controls->filterSyncChanged = true;
}
