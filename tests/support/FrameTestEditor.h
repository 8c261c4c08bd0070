#pragma once

#include "framework/controls/Fader.h"
#include "framework/controls/TabWidget.h"
#include "framework/controls/Toggle.h"
#include "framework/editor/PluginEditor.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"
#include "tests/support/WidgetTestProcessor.h"

#include <optional>

namespace quorin::test
{
/** A small product editor on the framework's frame: widgets of every kind in a grid, the product's
    size rules, a dark and a light colour set, and a display area that tests may set. */
class FrameTestEditor : public PluginEditor
{
public:
    explicit FrameTestEditor(PluginProcessor& p, int numWidgets = 8) : PluginEditor(p)
    {
        setLookAndFeel(&editorLookAndFeel);
        setColourSet(true);
        auto& params = p.getParamSet();
        for (int i = 0; i < numWidgets && params.size() > 0; ++i)
        {
            auto* param = params.getParamAt(i % params.size());
            PluginWidget* widget = nullptr;
            if (param->kind == Param::boolKind)
                widget = new Toggle(p, param->id, IconPaths::iconPath13());
            else if (param->kind == Param::intKind)
                widget = new TabWidget(p, param);
            else
                widget = new Fader(p, param);
            widgets.add(widget);
            addAndMakeVisible(widget);
        }
        setSize(900, 450);
    }

    ~FrameTestEditor() override
    {
        widgets.clear(true);
        setLookAndFeel(nullptr);
    }

    /** Dark: light text on a dark ground; light: the reverse. */
    void setColourSet(bool dark)
    {
        auto& lf = editorLookAndFeel;
        const auto ground = dark ? juce::Colour(0xff1e2024) : juce::Colour(0xffeceff3);
        const auto text = dark ? juce::Colour(0xffe4e6ea) : juce::Colour(0xff202328);
        const auto accent = dark ? juce::Colour(0xff4fb3bf) : juce::Colour(0xff1f6f8b);
        lf.setColour(juce::ResizableWindow::backgroundColourId, ground);
        lf.setColour(juce::Label::textColourId, text);
        lf.setColour(juce::Slider::textBoxTextColourId, text);
        lf.setColour(juce::Slider::trackColourId, ground.contrasting(0.25f));
        lf.setColour(juce::TextButton::buttonColourId, ground.contrasting(0.12f));
        lf.setColour(juce::TextButton::textColourOffId, text);
        lf.setColour(ColourIds::changeLogBackgroundColourId,
                     dark ? juce::Colour(0xff2c3038) : juce::Colour(0xffffffff));
        lf.setColour(ColourIds::filledPathButtonOffColourId, ground.contrasting(0.4f));
        lf.setColour(ColourIds::filledPathButtonOverColourId, ground.contrasting(0.6f));
        lf.setColour(ColourIds::filledPathButtonOnColourId, accent);
        lf.setAccentColour(accent);
        windowsLookAndFeel.setColour(ColourIds::changeLogBackgroundColourId,
                                     lf.findColour(ColourIds::changeLogBackgroundColourId));
        windowsLookAndFeel.setColour(juce::TextButton::buttonColourId, accent);
        windowsLookAndFeel.setColour(juce::TextButton::textColourOffId, ground);
        windowsLookAndFeel.setColour(juce::Label::textColourId, text);
        // The preset browser's information pane takes the theme too; its table, tree and fields
        // keep the windows' own colours.
        const auto panel = dark ? juce::Colour(0xff2c3038) : juce::Colour(0xffdde2e8);
        windowsLookAndFeel.setColour(ColourIds::presetInfoBackgroundColourId, panel);
        windowsLookAndFeel.setColour(ColourIds::presetInfoCaptionColourId, text.withMultipliedAlpha(0.75f));
        windowsLookAndFeel.setColour(ColourIds::presetInfoValueTextColourId, text);
        sendLookAndFeelChange();
        changeLogComponent.sendLookAndFeelChange();
        // The freezer draws its list on the pane's colour but keeps the windows' own (and its black
        // labels).
        if (windowsHolder != nullptr)
            windowsHolder->getFreezer().setColour(ColourIds::presetInfoBackgroundColourId,
                                                  juce::Colours::lightgrey);
        if (windowsHolder != nullptr)
            for (auto& window : windowsHolder->getWindows())
                if (window != nullptr)
                    window->sendLookAndFeelChange();
        repaint();
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
    }

    /** The bars take the product's shares of the height; the widgets fill the panel between them. */
    static juce::Rectangle<int> headerBounds(int w, int h)
    {
        return {0, 0, w, juce::roundToInt(0.13f * (float)h)};
    }
    static juce::Rectangle<int> footerBounds(int w, int h)
    {
        const int footerHeight = juce::roundToInt(0.06f * (float)h);
        return {0, h - footerHeight, w, footerHeight};
    }

    void resized() override
    {
        if (header != nullptr)
            header->setBounds(headerBounds(getWidth(), getHeight()));
        if (footer != nullptr)
            footer->setBounds(footerBounds(getWidth(), getHeight()));
        auto area = getLocalBounds()
                        .withTrimmedTop(headerBounds(getWidth(), getHeight()).getHeight())
                        .withTrimmedBottom(footerBounds(getWidth(), getHeight()).getHeight())
                        .reduced(getWidth() / 40, getHeight() / 40);
        const int columns = 4;
        const int rows = juce::jmax(1, (widgets.size() + columns - 1) / columns);
        const int cellWidth = area.getWidth() / columns, cellHeight = area.getHeight() / rows;
        for (int i = 0; i < widgets.size(); ++i)
            widgets[i]->setBounds(juce::Rectangle<int>(area.getX() + (i % columns) * cellWidth,
                                                       area.getY() + (i / columns) * cellHeight, cellWidth,
                                                       cellHeight)
                                      .reduced(juce::jmax(2, cellWidth / 12), juce::jmax(2, cellHeight / 6)));
    }

    juce::String getReleaseNotesUrl() override { return releaseNotesUrl; }
    juce::String getProductPageUrl() override { return productPageUrl; }
    SizeLimits getSizeLimits() override { return sizeLimits; }
    double getAspectRatio() override { return aspectRatio; }

    std::optional<juce::Rectangle<int>> getDisplayUserArea() override
    {
        if (userArea.has_value())
            return *userArea;
        return PluginEditor::getDisplayUserArea();
    }

    /** Set before initialise to aim the update check at a test server. */
    static inline juce::String releaseNotesUrl = "http://127.0.0.1:9/releaseNotes/sorvel";
    juce::String productPageUrl = "https://example.org/sorvel";
    double aspectRatio = 2.0;
    SizeLimits sizeLimits{636, 318, 1600, 800};
    /** Set: the display's usable area; an empty optional inside: no display at all. */
    std::optional<std::optional<juce::Rectangle<int>>> userArea;

    QuorinFlatLookAndFeel editorLookAndFeel;
};

/** The widget test product with the frame test editor. */
class FrameTestProcessor : public WidgetTestProcessor
{
public:
    // The editor's frame works on a fully set-up instance, as every product makes one.
    FrameTestProcessor() { setUpPresetManagers(); }

    bool hasEditor() const override { return true; }
    PluginEditor* createPluginEditor() override { return new FrameTestEditor(*this, widgetsPerEditor); }

    int widgetsPerEditor = 8;
};
} // namespace quorin::test
