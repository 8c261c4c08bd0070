/*
 * Builds the preferences page from captioned combo-box rows and two animated toggles, and stores
 * each change straight into OrlamoPreferences from the page's button and combo-box callbacks.
 * While the page is built, every control except the synced-times box is filled from the
 * preferences without notification. Choosing a language stores its code and, when a notice text
 * exists for that code, shows the restart notice, then lays the page out again so the notice is
 * refitted. The destructor detaches the listeners and animators the constructor attached.
 */
#include "product/editor/OrlamoPrefsComp.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "product/editor/OrlamoPreferences.h"

namespace
{
// Builds the string from UTF-8 bytes, so the non-ASCII literals below are read as UTF-8 and not as
// plain ASCII.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

// The share of a row's space after the gap that its control takes.
constexpr float controlWidthRatio = 0.6f;
constexpr int toggleAnimationMs = 120;
} // namespace

//==================================================================================================
OrlamoPrefsComp::SettingComp::SettingComp(const juce::String& captionText, juce::Component* controlToShow,
                                          float widthRatio)
    : control(controlToShow), controlWidthRatio(widthRatio)
{
    caption.setText(captionText, juce::dontSendNotification);
    caption.setBorderSize({0, 0, 0, 0});
    caption.setJustificationType(juce::Justification::centredRight);
    caption.setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    addAndMakeVisible(caption);
    addAndMakeVisible(control);
}

void OrlamoPrefsComp::SettingComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // Worked for 400 x 30: the control side gets 240 and the caption 160; the gap is 15, and the
    // control is min(225, 135) = 135 wide at x 175.
    const int controlSpace = juce::jmin(w, (int)((float)w * 0.6f));
    caption.setBounds(0, 0, w - controlSpace, h);
    const int gap = juce::jmin(controlSpace, h / 2);
    const int controlWidth =
        juce::jmin(controlSpace - gap, (int)((float)(controlSpace - gap) * controlWidthRatio));
    control->setBounds(w - controlSpace + gap, 0, controlWidth, h);
}

//==================================================================================================
OrlamoPrefsComp::OrlamoPrefsComp(OrlamoPreferences& preferencesToShow) : preferences(preferencesToShow)
{
    // Each row registers the page as the box's listener and adds a translated caption; the row
    // holds a pointer to the box, which stays a member of the page.
    const auto row = [this](const char* caption, juce::ComboBox& box)
    {
        box.addListener(this);
        auto comp = std::make_unique<SettingComp>(TRANS(caption) + " :", &box, controlWidthRatio);
        addAndMakeVisible(*comp);
        return comp;
    };
    for (auto* box : {&defaultThemeBox, &currentThemeBox})
    {
        // Id 1 is dark and id 2 is light; the selections below and comboBoxChanged rely on that
        // mapping.
        box->addItem(TRANS("Dark"), 1);
        box->addItem(TRANS("Light"), 2);
    }
    defaultThemeRow = row("Default theme", defaultThemeBox);
    currentThemeRow = row("Current theme", currentThemeBox);
    defaultThemeBox.setSelectedId(preferences.isDefaultThemeDark() ? 1 : 2, juce::dontSendNotification);
    currentThemeBox.setSelectedId(preferences.isCurrentThemeDark() ? 1 : 2, juce::dontSendNotification);

    languageNames = {"English", utf8("Espa\xc3\xb1ol"),
                     utf8("Fran\xc3\xa7"
                          "ais"),
                     utf8("Portugu\xc3\xaas (br)")};
    // Ids are list positions plus one, so languageNames must stay in the order of the code list
    // further down; an empty name is skipped but still takes up its id.
    for (int i = 0; i < languageNames.size(); ++i)
        if (languageNames[i].isNotEmpty())
            languageBox.addItem(languageNames[i], i + 1);
    languageRow = row("Language", languageBox);

    restartNotice.setJustificationType(juce::Justification::centredBottom);
    // Black as the captions: the grey drawn thin on the page's light grey read fainter than 3:1.
    restartNotice.setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    restartNotice.setFont(restartNotice.getFont().withHeight(12.0f));
    restartNotice.setMinimumHorizontalScale(1.0f);
    addChildComponent(restartNotice);

    const auto language = preferences.getLanguage();
    // An unknown code gives index -1 and id 0, which leaves no language selected.
    const int languageId = juce::StringArray{"en", "es", "fr", "pt"}.indexOf(language) + 1;
    if (languageId > 0)
        languageBox.setSelectedId(languageId, juce::dontSendNotification);

    syncedTimesBox.addItem(TRANS("Ratios"), 1);
    syncedTimesBox.addItem(TRANS("Notes"), 2);
    syncedTimesRow = row("Synced times", syncedTimesBox);
    // Stores the style once more, soon after the page is built.
    syncedTimesBox.setSelectedId(preferences.getSyncTimesStyle() ? 2 : 1, juce::sendNotificationAsync);

    // The state is set before the listener is added and without notification, so building a toggle
    // never writes a preference.
    const auto toggle = [this](const char* text, bool state)
    {
        auto button = std::make_unique<AnimatedToggle>(" " + TRANS(text));
        addAndMakeVisible(*button);
        button->setToggleState(state, juce::dontSendNotification);
        button->addListener(this);
        button->animator.attachTo(button.get(), toggleAnimationMs);
        return button;
    };
    hideTapTempoToggle = toggle("Hide Tap Tempo buttons", preferences.isTapTempoHidden());
    checkVersionToggle =
        toggle("Automatically check for new versions", preferences.getCheckVersionOnStartup());

    restartNotice.setVisible(false);
}

OrlamoPrefsComp::~OrlamoPrefsComp()
{
    // Listeners and animators are detached first, so no toggle or box calls back into a page that
    // is being destroyed.
    for (auto* toggle : {checkVersionToggle.get(), hideTapTempoToggle.get()})
    {
        toggle->removeListener(this);
        toggle->animator.attachTo(nullptr, 0);
    }
    for (auto* box : {&languageBox, &syncedTimesBox, &currentThemeBox, &defaultThemeBox})
        box->removeListener(this);
}

//==================================================================================================
void OrlamoPrefsComp::resized()
{
    // Everything is sized from a tenth of the page height; at 500 pixels rows are 50, half rows 25
    // and margins 12.
    const int rowH = juce::roundToInt((float)getHeight() * 0.1f);
    const int halfRow = rowH / 2;
    const int margin = halfRow / 2;
    auto area = getLocalBounds().reduced(margin);
    area.setSize(juce::jmax(0, area.getWidth()), juce::jmax(0, area.getHeight()));
    const int areaWidth = area.getWidth();

    area.removeFromTop(halfRow);
    languageRow->setBounds(area.removeFromTop(rowH));
    restartNotice.setBounds(area.removeFromTop(juce::roundToInt((float)rowH * 0.7f)));
    fitRestartNotice();
    area.removeFromTop(margin);
    defaultThemeRow->setBounds(area.removeFromTop(rowH));
    area.removeFromTop(margin);
    currentThemeRow->setBounds(area.removeFromTop(rowH));
    area.removeFromTop(halfRow);
    syncedTimesRow->setBounds(area.removeFromTop(rowH));
    area.removeFromTop(margin);
    auto tapStrip = area.removeFromTop(rowH);
    // The tap-tempo toggle starts at 40% of the inner width, and the version toggle 10% in from
    // its strip's left edge.
    hideTapTempoToggle->setBounds(tapStrip.withLeft((int)((float)areaWidth * 0.4f)));
    area.removeFromTop(halfRow);
    auto versionStrip = area.removeFromTop(rowH);
    checkVersionToggle->setBounds(versionStrip.withTrimmedLeft((int)((float)areaWidth * 0.1f)));
}

void OrlamoPrefsComp::buttonClicked(juce::Button* button)
{
    if (button == checkVersionToggle.get())
        preferences.setCheckVersionOnStartup(button->getToggleState());
    else if (button == hideTapTempoToggle.get())
        preferences.setTapTempoHidden(button->getToggleState());
}

void OrlamoPrefsComp::comboBoxChanged(juce::ComboBox* box)
{
    // Dark is id 1 and Notes is id 2, so each selected id turns straight into the stored flag.
    if (box == &defaultThemeBox)
        preferences.setDefaultTheme(box->getSelectedId() == 1);
    else if (box == &currentThemeBox)
        preferences.setCurrentTheme(box->getSelectedId() == 1);
    else if (box == &syncedTimesBox)
        preferences.setSyncTimesStyle(box->getSelectedId() == 2);
    else if (box == &languageBox)
        languageChosen();
}

void OrlamoPrefsComp::fitRestartNotice()
{
    // One line, 12 pixels or as large as the label's width and height allow: squeezed into the
    // label, the text came out some 8 pixels high at the default editor size.
    const auto area = restartNotice.getBorderSize().subtractedFrom(restartNotice.getLocalBounds());
    const auto& text = restartNotice.getText();
    // An empty area or an empty text leaves the font as it is.
    if (area.isEmpty() || text.isEmpty())
        return;
    const auto font = restartNotice.getLookAndFeel().getLabelFont(restartNotice);
    int height = quorin::QuorinLookAndFeel::fitFontHeightToWidth(font, area.getWidth(),
                                                                 juce::jmin(12, area.getHeight()), text);
    // The fitted height is then stepped down one pixel at a time until the text fits the width,
    // stopping at 1.
    while (height > 1 && font.withHeight((float)height).getStringWidthFloat(text) > (float)area.getWidth())
        --height;
    restartNotice.setFont(restartNotice.getFont().withHeight((float)height));
}

juce::String OrlamoPrefsComp::getRestartNoticeText(const juce::String& code)
{
    if (code == "en")
        return "The language will change when Sorvel will be restarted";
    if (code == "es")
        return utf8("El idioma cambiar\xc3\xa1 cuando se reiniciar\xc3\xa1 Sorvel");
    if (code == "fr")
        return utf8("La langue sera mise \xc3\xa0 jour \xc3\xa0 la prochaine ouverture de Sorvel");
    if (code == "pt")
        return utf8("O idioma ser\xc3\xa1 alterado quando Sorvel for reciniciado");
    // Codes without a text get an empty string, which keeps the notice hidden.
    return {};
}

void OrlamoPrefsComp::languageChosen()
{
    const auto name = languageNames[languageBox.getSelectedId() - 1].toLowerCase();
    // The code is the first two letters of the lower-case name, or pt for a name containing port,
    // and must match the code list in the constructor.
    const auto code = name.contains("port") ? juce::String("pt") : name.substring(0, 2);
    preferences.setLanguage(code);
    if (const auto notice = getRestartNoticeText(code); notice.isNotEmpty())
    {
        restartNotice.setText(notice, juce::dontSendNotification);
        restartNotice.setVisible(true);
    }
    // Laying the page out again refits the notice's font to its new text.
    resized();
}
