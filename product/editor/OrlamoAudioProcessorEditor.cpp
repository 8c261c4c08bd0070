#include "product/editor/OrlamoAudioProcessorEditor.h"

#include "framework/lookandfeel/IconPaths.h"
#include "framework/services/PluginSettings.h"
#include "framework/services/PreferencesStateManager.h"
#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoLogoPath.h"
#include "product/editor/OrlamoPrefsComp.h"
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

// The product look-and-feel keeps its theme's accent under this id.
constexpr int themeAccentColourId = quorin::ColourIds::headerIconDownColourId;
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
    l.halfKnobSize =
        trunc(1.05f * static_cast<float>(trunc(0.5f * static_cast<float>(trunc(0.0633f * pwf)))));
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
    : quorin::PluginEditor(processorToEdit), productProcessor(&processorToEdit), aboutBox(processorToEdit)
{
    using Keys = quorin::PluginSettings::Keys;

    productHeaderLookAndFeel.setColour(quorin::ColourIds::headerSeparatorColourId, juce::Colour(0x00ffffff));
    setOpaque(true);
    setLookAndFeel(&productLookAndFeel);
    numberSliderLookAndFeel.regularFont = productLookAndFeel.regularFont.withHeight(12.0f);

    background = std::make_unique<OrlamoBackgroundComponent>(*this, processorToEdit);
    addAndMakeVisible(*background);
    controls = std::make_unique<OrlamoWidgetsComp>(*this, processorToEdit);
    addAndMakeVisible(*controls);
    controls->setLookAndFeel(&productLookAndFeel);

    header->setRightLogoPath(quorin::IconPaths::iconPath01());
    header->setLeftLogoPath(OrlamoLogoPath::load());
    header->setLookAndFeel(&productHeaderLookAndFeel);
    footer->setLookAndFeel(&productHeaderLookAndFeel);

    windowsHolder->tabBarDepthProportion = 0.06f;
    windowsHolder->titleBarHeightProportion = 0.04f;
    windowsHolder->aboutWindowSize = {0.4f, 0.55f};
    windowsHolder->freezerWindowSize = {0.3f, 0.55f};
    windowsHolder->savePresetWindowSize = {0.5f, 0.7f};
    windowsHolder->browserWindowSize = {0.65f, 0.7f};
    windowsHolder->confirmWindowSize = {0.5f, 0.3f};

    addChildComponent(aboutBox);
    aboutBox.setAlwaysOnTop(true);
    header->onLeftLogoClicked = [this] { aboutBox.setVisible(true); };
    header->onRightLogoClicked = header->onLeftLogoClicked;

    tapTempoHidden = readSetting(Keys::hideTapTempo, "0") == "1";
    instancePreferences = processorToEdit.getPreferences();
    defaultThemeIsDark = readSetting(Keys::defaultTheme, "1") == "0";
    const juce::String themeByDefault = defaultThemeIsDark ? "0" : "1";
    themeIsDark =
        (instancePreferences != nullptr
             ? instancePreferences->getValue(quorin::PreferencesStateManager::Keys::theme, themeByDefault)
             : themeByDefault) == "0";
    controls->notesStyle = readSetting(Keys::syncTimesStyle, {}) == "1";
    controls->updateVisibility();

    prefsPage = new OrlamoPrefsComp(*this);
    tipsPage = new quorin::TipsComponent();
    tipsPage->fontProportion = 0.06f;
    for (const char* tip :
         {"When the delay modulation rate is 0, then the modulation 'depth' value is added to "
          "the delay time.",
          "When switching from 'sync' to 'free' mode the delay times are conserved.",
          "Delay times can also be set by dragging the displayed values (in free mode) or "
          "through menus by clicking the ratios/notes (in sync mode)"})
        tipsPage->addTip(TRANS(tip), true, true);
    windowsHolder->addTab(TRANS("Preferences"), juce::Colour(0xffd3d3d3), prefsPage);
    windowsHolder->addTab(TRANS("Tips"), juce::Colour(0xffd3d3d3), tipsPage);

    const auto savedOrDefault = [this](int saved, const char* key, int fallback)
    {
        if (saved >= 1)
            return saved;
        const int stored = readSetting(key, "-1").getIntValue();
        return stored >= 1 ? stored : fallback;
    };
    setSize(savedOrDefault(processorToEdit.editorWidth, Keys::defaultWidth, 900),
            savedOrDefault(processorToEdit.editorHeight, Keys::defaultHeight, 450));

    setCurrentTheme(themeIsDark);
}

OrlamoAudioProcessorEditor::~OrlamoAudioProcessorEditor()
{
    // The widgets outlive the panel (the base owns them) but not the look-and-feels below.
    controls.reset();
    setLookAndFeel(nullptr);
    for (auto* widget : widgets)
        widget->setLookAndFeel(nullptr);
    header->setLookAndFeel(&headerLookAndFeel);
    footer->setLookAndFeel(&headerLookAndFeel);
    // The about box and then the background panel follow as members.
}

juce::String OrlamoAudioProcessorEditor::readSetting(const char* key, const juce::String& defaultValue) const
{
    auto* settings = productProcessor->getSettings();
    return settings != nullptr ? settings->getValue(key, defaultValue) : defaultValue;
}

void OrlamoAudioProcessorEditor::writeSetting(const char* key, const juce::String& value)
{
    if (auto* settings = productProcessor->getSettings())
        settings->setValue(key, value);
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
    // The face keeps its ratio inside whatever size a host imposes; the black region takes the
    // margins around it, as it takes those beside the panels.
    const auto content = getContentBounds();
    const int width = content.getWidth();
    const int height = content.getHeight();
    productLookAndFeel.editorHeight = height;
    productLookAndFeel.editorWidth = width;

    const int headerHeight = juce::roundToInt(0.13f * static_cast<float>(height));
    const int footerHeight = juce::roundToInt(0.06f * static_cast<float>(height));
    aboutBox.setBounds(content);
    layout = Layout::compute(width, height);

    const int h1 = juce::jmin(height, headerHeight);
    header->setBounds(content.withHeight(h1));
    const int f1 = juce::jmin(height - h1, footerHeight);
    footer->setBounds(content.withTop(content.getBottom() - f1));

    const juce::Rectangle<int> panels(content.getX() + 10, content.getY() + headerHeight, layout.panelWidth,
                                      layout.panelHeight);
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
    for (quorin::QuorinLookAndFeel* lookAndFeel :
         {static_cast<quorin::QuorinLookAndFeel*>(&darkTogglesLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&lightTogglesLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&transparentButtonLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&arrowTextButtonLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&numberSliderLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&fixedTogglesLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&productLookAndFeel),
          static_cast<quorin::QuorinLookAndFeel*>(&productHeaderLookAndFeel)})
        lookAndFeel->hiResDrawing = hiRes;
    repaint();
}

void OrlamoAudioProcessorEditor::setCurrentTheme(bool dark)
{
    themeIsDark = dark;
    if (instancePreferences != nullptr)
        instancePreferences->setValue(quorin::PreferencesStateManager::Keys::theme, dark ? "0" : "1");
    productLookAndFeel.setThemeColours(!dark);
    // The header and footer take the theme's accent.
    const auto accent = productLookAndFeel.findColour(themeAccentColourId);
    headerLookAndFeel.setAccentColour(accent);
    productHeaderLookAndFeel.setAccentColour(accent);
    header->sendLookAndFeelChange();
    footer->sendLookAndFeelChange();
    controls->applyTheme(dark);
    // The background keeps a cached image that repainting the editor alone does not refresh.
    background->repaint();
    repaint();
}

void OrlamoAudioProcessorEditor::setDefaultTheme(bool dark)
{
    defaultThemeIsDark = dark;
    writeSetting(quorin::PluginSettings::Keys::defaultTheme, dark ? "0" : "1");
}

void OrlamoAudioProcessorEditor::setTapTempoHidden(bool hidden)
{
    tapTempoHidden = hidden;
    writeSetting(quorin::PluginSettings::Keys::hideTapTempo, hidden ? "1" : "0");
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
    writeSetting(quorin::PluginSettings::Keys::syncTimesStyle, notes ? "1" : "0");
}
