/*
 * Builds the delay's editor on the framework frame. It reads the stored preferences first, creates
 * the background and control panels with the shared looks and layout, styles the header, footer
 * and tool windows, then sizes itself and applies the theme. resized recomputes the layout that
 * both panels hold by reference, places the header, footer and panels inside the content bounds,
 * and rebuilds the black region that paint fills. Each preference setter stores its choice in the
 * processor's settings or the instance preferences and passes it to the panels that show it. The
 * destructor detaches every look-and-feel before the looks member is destroyed.
 */
#include "product/editor/OrlamoAudioProcessorEditor.h"

#include "framework/lookandfeel/IconPaths.h"
#include "framework/services/LocalisedStringsManager.h"
#include "framework/services/PluginSettings.h"
#include "framework/services/PreferencesStateManager.h"
#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoLogoPath.h"
#include "product/editor/OrlamoPrefsComp.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "product/processor/OrlamoAudioProcessor.h"

namespace
{
// The product look-and-feel keeps its theme's accent under this id.
constexpr int themeAccentColourId = quorin::ColourIds::headerIconDownColourId;
} // namespace

void OrlamoAudioProcessorEditor::registerWithProcessor()
{
    // The factory is static, so it builds this editor for every processor created after this call.
    OrlamoAudioProcessor::setEditorFactory([](OrlamoAudioProcessor& processor) -> quorin::PluginEditor*
                                           { return new OrlamoAudioProcessorEditor(processor); });
}

OrlamoAudioProcessorEditor::OrlamoAudioProcessorEditor(OrlamoAudioProcessor& processorToEdit)
    : quorin::PluginEditor(processorToEdit), productProcessor(&processorToEdit),
      instancePreferences(processorToEdit.getPreferences()), aboutBox(processorToEdit)
{
    using Keys = quorin::PluginSettings::Keys;

    // Read before the panels are built: they show the synced-time style and the tap buttons.
    tapTempoHidden = readSetting(Keys::hideTapTempo, "0") == "1";
    // In both theme settings "0" means dark. If the setting is missing, "1" is read, so the
    // default theme is light and themeByDefault becomes "1".
    defaultThemeIsDark = readSetting(Keys::defaultTheme, "1") == "0";
    const juce::String themeByDefault = defaultThemeIsDark ? "0" : "1";
    // The per-instance theme wins over the default. With no preferences, or no stored theme, the
    // default decides.
    themeIsDark =
        (instancePreferences != nullptr
             ? instancePreferences->getValue(quorin::PreferencesStateManager::Keys::theme, themeByDefault)
             : themeByDefault) == "0";
    // An empty default means the notes style is on only when the stored value is exactly "1".
    notesStyle = readSetting(Keys::syncTimesStyle, {}) == "1";

    setOpaque(true);
    // The product looks are set on the editor before the panels are added, so the panels inherit
    // them.
    setLookAndFeel(&looks.product);

    // The background keeps a reference to layout, which resized replaces later. The layout member
    // must therefore outlive the panel.
    background = std::make_unique<OrlamoBackgroundComponent>(processorToEdit, layout);
    addAndMakeVisible(*background);
    controls = std::make_unique<OrlamoWidgetsComp>(*this, processorToEdit, looks, layout, *this);
    addAndMakeVisible(*controls);
    controls->setLookAndFeel(&looks.product);

    header->setRightLogoPath(quorin::IconPaths::iconPath01());
    header->setLeftLogoPath(OrlamoLogoPath::load());
    header->setLookAndFeel(&looks.header);
    footer->setLookAndFeel(&looks.header);

    windowsHolder->tabBarDepthProportion = 0.06f;
    windowsHolder->titleBarHeightProportion = 0.04f;
    windowsHolder->aboutWindowSize = {0.4f, 0.55f};
    windowsHolder->freezerWindowSize = {0.3f, 0.55f};
    windowsHolder->savePresetWindowSize = {0.5f, 0.7f};
    windowsHolder->browserWindowSize = {0.65f, 0.7f};
    windowsHolder->confirmWindowSize = {0.5f, 0.3f};

    addChildComponent(aboutBox);
    aboutBox.setAlwaysOnTop(true);
    // The same lambda is copied to the right logo, so clicking either logo shows the about box.
    header->onLeftLogoClicked = [this] { aboutBox.setVisible(true); };
    header->onRightLogoClicked = header->onLeftLogoClicked;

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

    // For each dimension it first takes the processor's saved size, then a stored default, then a
    // fixed fallback. Example: editorWidth 0 and no stored width gives "-1", which parses to -1,
    // so the width is 900.
    const auto savedOrDefault = [this](int saved, const char* key, int fallback)
    {
        if (saved >= 1)
            return saved;
        const int stored = readSetting(key, "-1").getIntValue();
        return stored >= 1 ? stored : fallback;
    };
    setSize(savedOrDefault(processorToEdit.editorWidth, Keys::defaultWidth, 900),
            savedOrDefault(processorToEdit.editorHeight, Keys::defaultHeight, 450));

    // This must come after the panels and header exist, because setCurrentTheme dereferences all
    // of them. It also writes the chosen theme back to the instance preferences.
    setCurrentTheme(themeIsDark);
}

// Recursively clears the look-and-feel of a component and all of its descendants, so none of them
// keeps a pointer to looks.
static void releaseLooks(juce::Component& component)
{
    component.setLookAndFeel(nullptr);
    for (auto* child : component.getChildren())
        releaseLooks(*child);
}

OrlamoAudioProcessorEditor::~OrlamoAudioProcessorEditor()
{
    // The widgets outlive the panel (the base owns them) but not the look-and-feels below.
    controls.reset();
    // Whatever the frame still shows (tool windows, menus inside the editor) lets go of the looks.
    juce::PopupMenu::dismissAllActiveMenus();
    // Once controls is gone, the widgets it held are no longer in this tree. They are still in the
    // frame's widgets list, so the loop below releases them separately.
    releaseLooks(*this);
    for (auto* widget : widgets)
        widget->setLookAndFeel(nullptr);
    // The header and footer outlive this class, so they are switched to the frame's own
    // headerLookAndFeel instead of looks.header.
    header->setLookAndFeel(&headerLookAndFeel);
    footer->setLookAndFeel(&headerLookAndFeel);
    // The about box and then the background panel follow as members.
}

// With no settings object, the default is returned unchanged.
juce::String OrlamoAudioProcessorEditor::readSetting(const char* key, const juce::String& defaultValue) const
{
    auto* settings = productProcessor->getSettings();
    return settings != nullptr ? settings->getValue(key, defaultValue) : defaultValue;
}

// With no settings object, the write is silently dropped.
void OrlamoAudioProcessorEditor::writeSetting(const char* key, const juce::String& value)
{
    if (auto* settings = productProcessor->getSettings())
        settings->setValue(key, value);
}

//==================================================================================================
void OrlamoAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Only the black region is filled. The opaque background panel and the header cover the rest.
    g.setColour(juce::Colour(0xff000000));
    for (const auto& area : blackRegion)
        g.fillRect(area);
}

void OrlamoAudioProcessorEditor::resized()
{
    // The face keeps its ratio inside whatever size a host imposes; the black region takes the
    // margins around it, as it takes those beside the panels.
    const auto content = getContentBounds();
    // Both looks and layout take the content size, not the full editor size. Example: 800 x 400
    // content gives a header of 52 and a footer of 24, which leaves 324 pixels of panel height.
    const int width = content.getWidth();
    const int height = content.getHeight();
    looks.product.editorHeight = height;
    looks.product.editorWidth = width;

    const int headerHeight = juce::roundToInt(0.13f * static_cast<float>(height));
    const int footerHeight = juce::roundToInt(0.06f * static_cast<float>(height));
    aboutBox.setBounds(content);
    // The panels hold this layout by reference, so it is recomputed before they are given new
    // bounds.
    layout = OrlamoLayout::compute(width, height);

    // The header is capped at the content height, and the footer gets at most what the header
    // leaves. The footer is anchored to the bottom edge.
    const int h1 = juce::jmin(height, headerHeight);
    header->setBounds(content.withHeight(h1));
    const int f1 = juce::jmin(height - h1, footerHeight);
    footer->setBounds(content.withTop(content.getBottom() - f1));

    // The panels start 10 pixels in from the left and just below the header. compute makes them 20
    // pixels narrower than the content, which leaves a 10-pixel margin on each side.
    const juce::Rectangle<int> panels(content.getX() + 10, content.getY() + headerHeight, layout.panelWidth,
                                      layout.panelHeight);
    background->setBounds(panels);
    controls->setBounds(panels);

    // The black region is everything outside the background panel and the header: the side
    // margins, the space below the panels and any letterbox around the content.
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
    // Number sliders are disabled while learning, so a click on them can select a parameter
    // instead of dragging it.
    controls->setNumberSlidersEnabled(!learning);
}

void OrlamoAudioProcessorEditor::setHiResDrawing(bool hiRes)
{
    looks.setHiResDrawing(hiRes);
    repaint();
}

void OrlamoAudioProcessorEditor::setCurrentTheme(bool dark)
{
    // "0" is written for dark, matching the encoding read in the constructor.
    themeIsDark = dark;
    if (instancePreferences != nullptr)
        instancePreferences->setValue(quorin::PreferencesStateManager::Keys::theme, dark ? "0" : "1");
    looks.applyTheme(dark);
    // The header and footer take the theme's accent.
    const auto accent = looks.product.findColour(themeAccentColourId);
    headerLookAndFeel.setAccentColour(accent);
    looks.header.setAccentColour(accent);
    // The header and footer only pick up the new accent once they are told their look-and-feel
    // changed.
    header->sendLookAndFeelChange();
    footer->sendLookAndFeelChange();
    controls->applyTheme(dark);
    // The background keeps a cached image that repainting the editor alone does not refresh.
    background->repaint();
    repaint();
}

void OrlamoAudioProcessorEditor::setDefaultTheme(bool dark)
{
    // Only the stored default changes. The current theme stays as it is until setCurrentTheme is
    // called.
    defaultThemeIsDark = dark;
    writeSetting(quorin::PluginSettings::Keys::defaultTheme, dark ? "0" : "1");
}

void OrlamoAudioProcessorEditor::setTapTempoHidden(bool hidden)
{
    tapTempoHidden = hidden;
    writeSetting(quorin::PluginSettings::Keys::hideTapTempo, hidden ? "1" : "0");
    // The controls are laid out again because hiding the tap buttons changes their layout. The
    // background is cached as an image, so it is repainted explicitly.
    controls->resized();
    background->repaint();
}

void OrlamoAudioProcessorEditor::setSyncTimesStyle(bool notes)
{
    notesStyle = notes;
    // The panels are updated first, then the choice is stored in the settings. It is not kept in
    // the instance preferences.
    controls->syncTimesStyleChanged();
    writeSetting(quorin::PluginSettings::Keys::syncTimesStyle, notes ? "1" : "0");
}

juce::String OrlamoAudioProcessorEditor::getLanguage() const
{
    return productProcessor->getLocalisedStringsManager().getLanguage();
}

void OrlamoAudioProcessorEditor::setLanguage(const juce::String& code)
{
    productProcessor->getLocalisedStringsManager().setLanguage(code);
}
