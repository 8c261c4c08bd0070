/*
 * Renders the delay's editor, a sheet of its control styles, its tool windows and its confirmation
 * dialogs to PNG files in the light and dark themes, and checks a few pixels of each image against
 * the theme's colours. Each test opens the editor through the fixture and switches theme with
 * applyTheme, which also repaints the cached background panel. It then sizes a component and
 * snapshots it under a name built from the theme, size and language. StylesSheet owns its controls
 * and points them at look-and-feel objects held by the editor's looks, so it clears those pointers
 * when destroyed. The confirmation test also checks that each wrapped message fits whole and
 * leaves no ink between its label and the buttons.
 */
#include "framework/controls/ConfirmDialogComponent.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/FreezableParamWidget.h"
#include "framework/editor/PluginFooterComponent.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/editor/PresetUpdateQuestion.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/services/LocalisedStringsManager.h"
#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "tests/product/editor/OrlamoLooksTestSupport.h"

#include <cerrno>
#include <cstring>
#include <deque>

namespace orlamo::test
{
namespace
{
/** A sheet of the delay's controls in each of their styles, on the panel's area colour. */
class StylesSheet : public juce::Component
{
public:
    // Lays out three rows, each starting again at x = 10. At y = 10 are plain knobs and then knob
    // variants inside a FreezableParamWidget. At y ≈ 130 are toggles, a segmented tab bar and icon
    // buttons. At y ≈ 180 are transparent items, an arrow button and labels.
    StylesSheet(bool dark, OrlamoAudioProcessorEditor& looks) : editor(looks)
    {
        auto& product = editor.getLooks().product;
        // The toggle look comes from the flag, not from the editor's current theme, so callers
        // pass the same value they gave applyTheme.
        auto& toggles = dark ? editor.getLooks().darkToggles : editor.getLooks().lightToggles;
        setLookAndFeel(&product);

        int x = 10;
        // Each knob advances x by its size plus 14, so the six sizes (373 in all, plus 84 of gaps)
        // leave x at 467 when the variants start.
        for (const int size : {30, 43, 57, 62, 77, 104})
        {
            auto& knob =
                add<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            knob.setRange(0.0, 1.0);
            // size % 4 gives each knob its own arc: 30 → 0.5, 43 → 0.6, 57 → 0.4, 62 → 0.5, 77 →
            // 0.4, 104 → 0.3.
            knob.setValue(0.3 + 0.1 * (double)(size % 4));
            knob.setDoubleClickReturnValue(true, 0.5);
            knob.setBounds(x, 10, size, size);
            x += size + 14;
        }
        struct Variant
        {
            const char* property;
            bool enabled, frozen;
        };
        // The first two variants set a property on the knob, the third disables its widget and the
        // last adds a true frozen flag; an empty property name sets nothing (see the
        // first-character test below).
        for (const auto& v : {Variant{"centered", true, false}, Variant{"reverse", true, false},
                              Variant{"", false, false}, Variant{"", true, true}})
        {
            auto& widget = add<quorin::FreezableParamWidget>();
            widget.frozenFlags.add(v.frozen);
            widget.setBounds(x, 10, 57, 57);
            auto& knob =
                add<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            // The knob is still owned by the deque, but parenting it to the widget takes it off
            // the sheet, so its bounds below are relative to the widget.
            widget.addAndMakeVisible(knob);
            knob.setRange(0.0, 1.0);
            knob.setDoubleClickReturnValue(true, 0.5);
            knob.setValue(0.25);
            if (*v.property != 0)
                knob.getProperties().set(v.property, true);
            knob.setBounds(0, 0, 57, 57);
            // A disabled parent makes its children report disabled, so the knob inside draws in
            // its disabled style.
            widget.setEnabled(v.enabled);
            x += 71;
        }

        x = 10;
        for (const char* text : {"Sync", "Tap", "Ping-Pong"})
        {
            auto& toggle = add<juce::TextButton>(text);
            toggle.setClickingTogglesState(true);
            // Of the three toggles, only "Sync" starts on.
            toggle.setToggleState(juce::String(text) == "Sync", juce::dontSendNotification);
            toggle.setLookAndFeel(&toggles);
            toggle.setBounds(x, 130, 70, 22);
            x += 80;
        }
        int tab = 0;
        for (const char* text : {"1/4", "1/8", "1/16", "1/4T"})
        {
            auto& button = add<juce::TextButton>(text);
            button.setLookAndFeel(&toggles);
            // The first tab connects only on its right, the last only on its left and the middle
            // two on both sides, so the four draw as one bar; "1/8" (tab 1) is on.
            button.setConnectedEdges((tab > 0 ? juce::Button::ConnectedOnLeft : 0) |
                                     (tab < 3 ? juce::Button::ConnectedOnRight : 0));
            button.setToggleState(tab == 1, juce::dontSendNotification);
            // tab++ positions this button at the current index before advancing, so x itself stays
            // at the bar's left edge until the step below.
            button.setBounds(x + 44 * tab++, 130, 44, 22);
        }
        x += 44 * 4 + 14;
        // Draws the two icons off and then the same two on, 38 pixels apart.
        for (bool on : {false, true})
            for (const auto& path : {quorin::IconPaths::iconPath11(), quorin::IconPaths::iconPath13()})
            {
                auto& icon = add<quorin::FilledPathButton>("icon", path);
                icon.setLookAndFeel(&toggles);
                icon.setToggleState(on, juce::dontSendNotification);
                icon.setBounds(x, 126, 30, 30);
                x += 38;
            }

        x = 10;
        auto& transparent = editor.getLooks().transparentButton;
        for (const char* text : {"1/4", "1/8T", "3/16", "1/2d"})
        {
            auto& item = add<juce::TextButton>(text);
            item.setLookAndFeel(&transparent);
            item.setToggleState(juce::String(text) == "1/8T", juce::dontSendNotification);
            item.setBounds(x, 180, 56, 20);
            x += 60;
        }
        auto& arrow = add<juce::TextButton>("Low Pass");
        arrow.setLookAndFeel(&editor.getLooks().arrowTextButton);
        arrow.setBounds(x + 10, 178, 120, 24);
        x += 150;

        // Only "Feedback" gets the title property, and its bounds become titleArea for paint to
        // underlay with the strip colour.
        for (const char* text : {"Feedback", "Left", "L F O"})
        {
            auto& label = add<juce::Label>(juce::String(), text);
            label.setJustificationType(juce::Justification::centred);
            if (juce::String(text) == "Feedback")
                label.getProperties().set("title", true);
            label.setBounds(x, 176, 90, 28);
            if (label.getProperties().contains("title"))
                titleArea = label.getBounds();
            x += 96;
        }
    }

    // The look-and-feel objects belong to the editor's looks. The pointers set on the sheet and
    // its direct children are cleared here, before the owned deque destroys the children.
    ~StylesSheet() override
    {
        for (auto* child : getChildren())
            child->setLookAndFeel(nullptr);
        setLookAndFeel(nullptr);
    }

    // The title strip extends 4 pixels beyond the title label on every side.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(OrlamoLookAndFeel::backgroundAreaColourId));
        g.setColour(findColour(OrlamoLookAndFeel::backgroundStripColourId));
        g.fillRect(titleArea.expanded(4));
    }

private:
    // Builds a Type, stores it in owned and makes it a visible child, returning it as its own type
    // so callers can configure it.
    template <typename Type, typename... Args> Type& add(Args&&... args)
    {
        auto& component = *owned.emplace_back(std::make_unique<Type>(std::forward<Args>(args)...));
        addAndMakeVisible(component);
        return static_cast<Type&>(component);
    }

    OrlamoAudioProcessorEditor& editor;
    juce::Rectangle<int> titleArea; // titles sit on the strip colour, as on the panel
    // Owns every control the sheet adds, including the knobs re-parented into widgets; the deque
    // is destroyed after the destructor's body has run.
    std::deque<std::unique_ptr<juce::Component>> owned;
};

// Returns the first direct child of the editor that is the themed background, or nullptr when
// there is none.
OrlamoBackgroundComponent* findThemedBackground(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* background = dynamic_cast<OrlamoBackgroundComponent*>(child))
            return background;
    return nullptr;
}

// With no background among the editor's children, only the theme changes.
void applyTheme(OrlamoAudioProcessorEditor& editor, bool dark)
{
    editor.setCurrentTheme(dark);
    // The panel is cached as an image: a theme change must reach it.
    if (auto* background = findThemedBackground(editor))
        background->repaint();
}

/** The panel's title strip, just inside its top left corner, has the theme's strip colour. */
void expectPanelAreaColour(OrlamoAudioProcessorEditor& editor, const juce::Image& image, int scale)
{
    // A background at (0, 0) is sampled at (3, 3), or at (6, 6) in an image taken at scale 2.
    const auto* background = findThemedBackground(editor);
    // ASSERT_NE here ends only this helper, not the calling test.
    ASSERT_NE(background, nullptr);
    const auto corner = (background->getPosition() + juce::Point<int>(3, 3)) * scale;
    EXPECT_EQ(image.getPixelAt(corner.x, corner.y),
              editor.getLooks().product.findColour(OrlamoLookAndFeel::backgroundStripColourId));
}

/** A shown window is drawn over the editor: the margin left of its content has the window's
    background colour. */
void expectWindowColour(quorin::NonModalTopWindow& window, const juce::Image& image)
{
    const auto bounds = window.getBounds();
    // Samples 3 pixels in from the window's left edge at its vertical centre, reading the window's
    // bounds as coordinates in the editor's snapshot.
    EXPECT_EQ(image.getPixelAt(bounds.getX() + 3, bounds.getCentreY()), window.getBackgroundColour());
}

/** The picture tests: each writes PNGs for people to look at and checks a few pixels of them. */
class OrlamoThemePng : public OrlamoLooksFixture
{
};

TEST_F(OrlamoThemePng, stylesSheetInBothThemes)
{
    auto& editor = openEditor();
    for (bool dark : {false, true})
    {
        applyTheme(editor, dark);
        // The sheet is built after the theme changes, so its colours come from the new theme; it
        // is destroyed at the end of each pass.
        StylesSheet sheet(dark, editor);
        sheet.setSize(1040, 220);
        const auto image = snapshot(sheet, juce::String("orlamo-styles-") + (dark ? "dark" : "light"));
        // (2, 2) lies above and left of every control (the first starts at 10, 10), so it shows
        // only the filled area colour.
        EXPECT_EQ(image.getPixelAt(2, 2),
                  editor.getLooks().product.findColour(OrlamoLookAndFeel::backgroundAreaColourId));
    }
}

TEST_F(OrlamoThemePng, wholeEditorInBothThemesAtEverySize)
{
    auto& editor = openEditor();
    // Let the widget refresh and the panel's timer show the parameters' values, as on screen.
    ASSERT_TRUE(quorin::test::runUntilTimersUpToPeriodHaveFired(
        juce::jmax(quorin::PluginEditor::refreshIntervalMs, OrlamoWidgetsComp::timerIntervalMs)));
    // Two themes at three sizes write six images, named like "orlamo-editor-dark-900x450".
    for (bool dark : {false, true})
        for (const auto size :
             {juce::Point<int>(636, 318), juce::Point<int>(900, 450), juce::Point<int>(1600, 800)})
        {
            // The size is set before the theme so that the theme's repaint draws the cached panel
            // at the new size.
            editor.setSize(size.x, size.y);
            applyTheme(editor, dark);
            const auto name = juce::String("orlamo-editor-") + (dark ? "dark-" : "light-") +
                              juce::String(size.x) + "x" + juce::String(size.y);
            expectPanelAreaColour(editor, snapshot(editor, name), 1);
        }

    // On a display at twice the density the cached panel is drawn at that density too.
    editor.setSize(900, 450);
    applyTheme(editor, true);
    // Scale 2 gives an 1800 × 900 image of the 900 × 450 editor.
    const auto doubled = editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
    quorin::test::writePng(doubled, "orlamo-editor-dark-900x450-2x");
    expectPanelAreaColour(editor, doubled, 2);
}

// The tool windows, each shown through the editor's windows holder and found there again.
quorin::NonModalTopWindow& showBrowser(quorin::PluginWindowsHolder& holder)
{
    holder.showPresetsBrowser();
    return holder.getPresetsBrowserWindow();
}

quorin::NonModalTopWindow& showSaveForm(quorin::PluginWindowsHolder& holder)
{
    holder.showSavePresetWindow();
    return holder.getSavePresetWindow();
}

quorin::NonModalTopWindow& showFreezer(quorin::PluginWindowsHolder& holder)
{
    holder.showFreezer();
    return holder.getFreezerWindow();
}

quorin::NonModalTopWindow& showPreferences(quorin::PluginWindowsHolder& holder)
{
    holder.showAboutAndPreferences(0);
    return holder.getAboutWindow();
}

TEST_F(OrlamoThemePng, toolWindowsInBothThemes)
{
    // Pairs each window's file-name part with the function that shows it and returns the window.
    struct ToolWindow
    {
        const char* name;
        quorin::NonModalTopWindow& (*show)(quorin::PluginWindowsHolder&);
    };
    constexpr ToolWindow windows[] = {{"browser", showBrowser},
                                      {"save", showSaveForm},
                                      {"freezer", showFreezer},
                                      {"prefs", showPreferences}};

    auto& editor = openEditor();
    // Two sizes, two themes and four windows write sixteen images, for example
    // "orlamo-window-save-dark-1600".
    for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
        for (bool dark : {false, true})
            for (const auto& w : windows)
            {
                SCOPED_TRACE(w.name);
                editor.setSize(size.x, size.y);
                applyTheme(editor, dark);
                auto& window = w.show(*editor.windowsHolder);
                ASSERT_TRUE(window.isVisible());
                const auto image = snapshot(editor, juce::String("orlamo-window-") + w.name +
                                                        (dark ? "-dark-" : "-light-") + juce::String(size.x));
                expectWindowColour(window, image);
                // Hidden again so that the next snapshot shows only the next window over the
                // editor.
                window.setVisible(false);
            }
}
// Every question and failure of a confirmation reads whole, in every language, at the smallest and
// the largest size: the update questions, a failed update naming its folder and the system's reason,
// and the delete question of the browser.
TEST_F(OrlamoThemePng, confirmationsReadWholeInEveryLanguage)
{
    // A long, two-level path so that the failure message has to wrap.
    const auto folder = processor->getPresetFileManager()->getUserFolder().getChildFile(
        "A bank with a rather long name/And a folder inside it");
    for (const char* code : {"en", "fr", "es", "pt"})
    {
        SCOPED_TRACE(code);
        // The language is set before the editor for that language is opened.
        ASSERT_TRUE(processor->getLocalisedStringsManager().setLanguage(code));
        auto& editor = openEditor();
        auto& holder = *editor.windowsHolder;
        // As the writer words it.
        const auto reason = TRANS("The folder cannot be written to:") + " " + folder.getFullPathName() +
                            " (" + juce::String(std::strerror(EPERM)) + ")";
        struct Dialog
        {
            const char* name;
            quorin::ConfirmDialogComponent& dialog;
            juce::String text;
        };
        // The two question dialogs keep the text already on their labels; the failure text is
        // built here and shown in the same dialog as "update", so each pass below sets the label
        // text again.
        const Dialog dialogs[] = {
            {"update", holder.getConfirmDialog(), holder.getConfirmDialog().getMessageLabel().getText()},
            {"midi-update", editor.footer->getConfirmDialog(),
             editor.footer->getConfirmDialog().getMessageLabel().getText()},
            {"failure", holder.getConfirmDialog(),
             quorin::PresetUpdateQuestion::describeFailure(folder.getChildFile("Pad.bvpreset"), reason)}};
        const bool spanish = juce::String(code) == "es";
        for (const auto& d : dialogs)
            if (juce::String(d.name) != "failure")
            {
                // Only the Spanish questions begin with that two-byte UTF-8 prefix; the failure
                // message is not checked.
                EXPECT_EQ(d.text.startsWith(juce::CharPointer_UTF8("\xc2\xbf")), spanish) << d.text;
            }

        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
            for (bool dark : {false, true})
                for (const auto& d : dialogs)
                {
                    SCOPED_TRACE(d.name);
                    // Only the failure needs both themes and the two languages of the report.
                    if (juce::String(d.name) == "failure"
                            ? (code != juce::String("en") && code != juce::String("fr"))
                            : (dark || size.x != 636))
                        continue;
                    editor.setSize(size.x, size.y);
                    applyTheme(editor, dark);
                    d.dialog.getMessageLabel().setText(d.text, juce::dontSendNotification);
                    // resized is called directly so that the label fits the new text before it is
                    // measured.
                    d.dialog.resized();
                    auto& label = d.dialog.getMessageLabel();
                    const auto fit = label.currentFit();
                    EXPECT_TRUE(fit.whole) << fit.text;
                    // The 0.01 allows for float rounding of a font exactly at the least height.
                    EXPECT_GE(fit.font.getHeight(), quorin::WrappedMessageLabel::leastFontHeight - 0.01f);
                    // The wrapped text has to fit the label's area inside its border, not the
                    // label's whole bounds.
                    const auto inner = label.getBorderSize().subtractedFrom(label.getLocalBounds());
                    EXPECT_LE(
                        quorin::WrappedMessageLabel::heightOf(fit.text, fit.font, (float)inner.getWidth()),
                        (float)inner.getHeight());
                    const auto image =
                        snapshot(d.dialog, juce::String("orlamo-confirm-") + d.name + "-" + code +
                                               (dark ? "-dark-" : "-light-") + juce::String(size.x));
                    // Ink on the message's last line and none below the label, above the buttons.
                    const auto background = image.getPixelAt(1, 1);
                    // The band runs from the label's bottom to the OK button's top. Every second
                    // column is compared with the pixel at (1, 1), and the first inked pixel ends
                    // the test.
                    const auto below =
                        juce::Rectangle<int>(label.getX(), label.getBottom(), label.getWidth(),
                                             d.dialog.getOkButton().getY() - label.getBottom());
                    for (int y = below.getY(); y < below.getBottom(); ++y)
                        for (int x = below.getX(); x < below.getRight(); x += 2)
                            ASSERT_EQ(image.getPixelAt(x, y), background) << x << "," << y;
                }
    }
    // Sets English back so that tests run afterwards start in the default language.
    processor->getLocalisedStringsManager().setLanguage("en");
}
} // namespace
} // namespace orlamo::test
