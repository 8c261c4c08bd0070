// Test tool: draws every icon (small and large, light and dark) and the framework look-and-feel's
// controls into PNG sheets, for looking at them.
//
// Usage: lookandfeel_sheet [OUTPUT_FOLDER]   (default: the current folder)

#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinColours.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/lookandfeel/QuorinLookAndFeel_DocumentWindowButton.h"

#include <iostream>

namespace
{
using quorin::QuorinLookAndFeel;

// BubbleComponent with empty content of size 0×0. It exists only so drawBubble has a component to
// draw for; drawControls paints the bubble's text itself.
struct SheetBubble : juce::BubbleComponent
{
    void getContentSize(int& w, int& h) override { w = h = 0; }
    void paintContent(juce::Graphics&, int, int) override {}
};

// Fills the area, then draws each icon in a cell 84 px wide and 92 px tall (cell + 8 for its
// number). The icon is drawn fitted to 48 px inside a 56 px box, and at 16 and 12 px beside it, so
// small sizes can be compared with the large one.
void drawIconSheet(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour background, juce::Colour ink)
{
    g.setColour(background);
    g.fillRect(area);
    g.setColour(ink);
    g.setFont(11.0f);
    const int cell = 84;
    // Runs one past numIcons. The extra cell shows the tick path, labelled "tick".
    for (int n = 1; n <= quorin::IconPaths::numIcons + 1; ++n)
    {
        const int i = n - 1;
        // Twelve cells per row. For example, n = 13 gives i = 12, so column 0, row 1: x = area.x +
        // 6, y = area.y + 92 + 6.
        const int x = area.getX() + (i % 12) * cell + 6;
        const int y = area.getY() + (i / 12) * (cell + 8) + 6;
        const bool isTick = n > quorin::IconPaths::numIcons;
        auto path = isTick ? quorin::IconPaths::tickPath() : quorin::IconPaths::getIconPath(n, 10.0f);
        // Faint outlines of the boxes each rendering is fitted into, so margins left by the path's
        // proportions can be seen.
        g.setColour(ink.withAlpha(0.15f));
        g.drawRect(x, y, 56, 56);
        g.drawRect(x + 60, y + 4, 16, 16);
        g.drawRect(x + 60, y + 26, 12, 12);
        g.setColour(ink);
        // Proportions are preserved, so a path that is not square is centred in its box rather
        // than stretched.
        g.fillPath(path, path.getTransformToScaleToFit(
                             juce::Rectangle<float>(x + 4.0f, y + 4.0f, 48.0f, 48.0f), true));
        g.fillPath(path, path.getTransformToScaleToFit(
                             juce::Rectangle<float>(x + 60.0f, y + 4.0f, 16.0f, 16.0f), true));
        g.fillPath(path, path.getTransformToScaleToFit(
                             juce::Rectangle<float>(x + 60.0f, y + 26.0f, 12.0f, 12.0f), true));
        // Numbers are two-digit: n = 7 prints "07".
        g.drawText(isTick ? juce::String("tick") : juce::String::formatted("%02d", n), x, y + 58, 56, 14,
                   juce::Justification::centred);
    }
}

// Every icon large, for the details.
void drawLargeIcons(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(juce::Colours::white);
    g.fillRect(area);
    for (int n = 1; n <= quorin::IconPaths::numIcons + 1; ++n)
    {
        const int i = n - 1;
        // Ten icons per row on a 136 px pitch, each in a 128 px box. main sizes the image to 1360
        // × 4 × 136, room for forty cells.
        const juce::Rectangle<float> box((float)(area.getX() + (i % 10) * 136 + 4),
                                         (float)(area.getY() + (i / 10) * 136 + 4), 128.0f, 128.0f);
        auto path = n > quorin::IconPaths::numIcons ? quorin::IconPaths::tickPath()
                                                    : quorin::IconPaths::getIconPath(n, 10.0f);
        g.setColour(juce::Colours::lightgrey);
        g.drawRect(box);
        g.setColour(juce::Colours::black);
        // Reduced by 6 on each side, the path fills at most 116 px of its box.
        g.fillPath(path, path.getTransformToScaleToFit(box.reduced(6.0f), true));
    }
}

/** The editor frame's bars laid out by the look-and-feel with stand-in children, at the size of an
    editor of the given width (header and footer heights as a product editor gives them). */
void drawFrameBars(juce::Graphics& g, QuorinLookAndFeel& lf, int y, int width)
{
    using quorin::IconPaths::getIconPath;
    // Bars never put on screen. Components added later resolve their look-and-feel through these
    // parents.
    juce::Component header, footer;
    header.setLookAndFeel(&lf);
    footer.setLookAndFeel(&lf);
    // Heights scale with width. At 636 the header is round(47.7) = 48 and the footer round(29.892)
    // = 30. At 1600 they are 120 and 75.
    header.setSize(width, juce::roundToInt(width * 0.075f));
    footer.setSize(width, juce::roundToInt(width * 0.047f));

    juce::TextButton presetName("Dotted Eighths"), midiMenu("MIDI..."), stopLearn("Stop MIDI Learn");
    juce::Label tooltip({}, "Feedback of the left delay line");
    tooltip.setColour(juce::Label::textColourId, juce::Colours::lightgrey);
    const auto iconColour = lf.findColour(quorin::ColourIds::headerIconColourId);
    // Makes a header-coloured icon button in the given parent from an icon number.
    auto icon = [&](juce::Component& parent, int number)
    { return QuorinLookAndFeel::createIconButton(parent, getIconPath(number), iconColour); };
    auto next = lf.createNextPresetButton(header), previous = lf.createPreviousPresetButton(header);
    auto undo = lf.createUndoButton(header), redo = lf.createRedoButton(header);
    auto stateA = icon(header, 8), stateB = icon(header, 7), copy = icon(header, 5);
    auto logo = QuorinLookAndFeel::createIconButton(header, getIconPath(1),
                                                    lf.findColour(quorin::ColourIds::headerLogoColourId));
    // Empty component passed to the layout and background calls for the left logo.
    juce::Component leftLogo;
    header.addAndMakeVisible(presetName);
    lf.layoutPluginHeader(header, leftLogo, *logo, presetName, *previous, *next, *undo, *redo, *stateA,
                          *stateB, *copy, nullptr); // the product has no randomiser

    auto midi = icon(footer, 6), freeze = icon(footer, 16), preferences = icon(footer, 17);
    footer.addAndMakeVisible(tooltip);
    footer.addAndMakeVisible(midiMenu);
    lf.layoutPluginFooter(footer, tooltip, *midi, midiMenu, stopLearn, *freeze, *preferences);

    // Paints each direct child of a bar at its own position, clipped to its size. The bar's
    // background is drawn separately by the look-and-feel, so the bar itself is not painted.
    auto paintBar = [&g](juce::Component& bar)
    {
        for (auto* child : bar.getChildren())
        {
            // The saved state is restored after each child, so origins and clips do not add up
            // from one child to the next.
            juce::Graphics::ScopedSaveState childState(g);
            g.setOrigin(child->getPosition());
            g.reduceClipRegion(child->getLocalBounds());
            child->paintEntireComponent(g, true);
        }
    };
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, y);
        lf.drawPluginHeaderBackground(g, header, leftLogo, *logo, presetName, *previous, *next, *undo, *redo);
        paintBar(header);
        // setOrigin moves relative to the current origin, so the footer starts 4 px below the
        // header. For width 1600 at y 90 that is 90 + 120 + 4 = 214, and the footer ends at 289,
        // inside the 300 px image.
        g.setOrigin(0, header.getHeight() + 4);
        lf.drawPluginFooterBackground(g, footer, midiMenu, stopLearn);
        paintBar(footer);
    }
    // Detaches the children and clears the look-and-feel before these locals are destroyed at
    // return.
    header.removeAllChildren();
    footer.removeAllChildren();
    header.setLookAndFeel(nullptr);
    footer.setLookAndFeel(nullptr);
}

// Paints a component with its top-left at (x, y), clipped to its size. The graphics state is
// restored when the call returns.
template <class ComponentType> void paintAt(juce::Graphics& g, ComponentType& component, int x, int y)
{
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(x, y);
    g.reduceClipRegion(component.getLocalBounds());
    component.paintEntireComponent(g, true);
}

void drawControls(juce::Graphics& g, QuorinLookAndFeel& lf, juce::Rectangle<int> area,
                  juce::Colour background)
{
    g.setColour(background);
    g.fillRect(area);
    // Everything is placed relative to a 10 px inset from the area's corner. The same layout is
    // used for the light and the dark half.
    const int x0 = area.getX() + 10, y0 = area.getY() + 10;

    juce::Slider rotary(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    rotary.setLookAndFeel(&lf);
    rotary.setRange(0.0, 1.0);
    // 0.6 of a 0 to 1 range, so the arc is partly filled.
    rotary.setValue(0.6);
    rotary.setBounds(0, 0, 90, 90);
    paintAt(g, rotary, x0, y0);

    juce::Slider linear(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    linear.setLookAndFeel(&lf);
    linear.setRange(0.0, 100.0, 0.1);
    linear.setValue(42.0);
    linear.setBounds(0, 0, 220, 30);
    paintAt(g, linear, x0 + 100, y0);

    juce::TextButton off("Save As Default"), on("Recall");
    for (auto* b : {&off, &on})
    {
        b->setLookAndFeel(&lf);
        b->setBounds(0, 0, 130, 26);
    }
    // Turned on without a notification, so the look-and-feel's on state sits beside the off one.
    on.setClickingTogglesState(true);
    on.setToggleState(true, juce::dontSendNotification);
    paintAt(g, off, x0 + 100, y0 + 40);
    paintAt(g, on, x0 + 240, y0 + 40);

    juce::ToggleButton toggleOn("Enabled"), toggleOff("Disabled"), boxOnly;
    for (auto* t : {&toggleOn, &toggleOff, &boxOnly})
    {
        t->setLookAndFeel(&lf);
        t->setBounds(0, 0, 120, 24);
    }
    // Resized after the loop to a 24 px square with no text, to show the box alone.
    boxOnly.setSize(24, 24);
    toggleOn.setToggleState(true, juce::dontSendNotification);
    boxOnly.setToggleState(true, juce::dontSendNotification);
    paintAt(g, toggleOn, x0 + 100, y0 + 74);
    paintAt(g, toggleOff, x0 + 230, y0 + 74);
    paintAt(g, boxOnly, x0 + 350, y0 + 74);

    juce::TextButton iconHolder;
    iconHolder.setLookAndFeel(&lf);
    iconHolder.setBounds(0, 0, 140, 40);
    // The icon button needs a parent component, which iconHolder provides. Only the icon button is
    // painted, at x0 + 400, not the holder.
    auto undo = QuorinLookAndFeel::createIconButton(iconHolder, quorin::IconPaths::iconPath10(),
                                                    lf.findColour(quorin::ColourIds::headerIconColourId));
    undo->setBounds(4, 4, 32, 32);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x0 + 400, y0);
        undo->paintEntireComponent(g, true);
    }

    // Popup menu: background, items in their states, a section header and a separator.
    const juce::Rectangle<int> menu(x0, y0 + 110, 220, 8 * 22 + 11);
    {
        juce::Graphics::ScopedSaveState state(g);
        // Clipped before the origin moves, so the rectangle is read in sheet coordinates.
        g.reduceClipRegion(menu);
        g.setOrigin(menu.getPosition());
        lf.drawPopupMenuBackground(g, menu.getWidth(), menu.getHeight());
        int y = 0;
        lf.drawPopupMenuSectionHeader(g, {0, y, menu.getWidth(), 22}, "Factory");
        y += 22;
        struct Item
        {
            const char* text;
            bool active, highlighted, ticked, subMenu;
            const char* shortcut;
        };
        const Item items[] = {{"Init", true, false, false, false, ""},
                              {"Clean Echo", true, true, false, false, ""},
                              {"Dotted Eighths", true, false, true, false, ""},
                              {"More Banks", true, false, false, true, ""},
                              {"Inactive Item", false, false, false, false, ""},
                              {"Copy to clipboard", true, false, false, false, "Ctrl+C"}};
        for (const auto& item : items)
        {
            lf.drawPopupMenuItem(g, {0, y, menu.getWidth(), 22}, false, item.active, item.highlighted,
                                 item.ticked, item.subMenu, item.text, item.shortcut, nullptr, nullptr);
            y += 22;
        }
        // The first flag marks a separator, drawn in the 11 px row.
        lf.drawPopupMenuItem(g, {0, y, menu.getWidth(), 11}, true, true, false, false, false, {}, {}, nullptr,
                             nullptr);
        y += 11;
        lf.drawPopupMenuItem(g, {0, y, menu.getWidth(), 22}, false, true, false, false, false, "Paste", {},
                             nullptr, nullptr);
    }

    juce::TableHeaderComponent header;
    header.setLookAndFeel(&lf);
    header.addColumn("Bank", 1, 100);
    header.addColumn("Preset Name", 2, 200);
    // Column 2 shows the sort arrow, in the forwards direction.
    header.setSortColumnId(2, true);
    header.setBounds(0, 0, 300, 22);
    paintAt(g, header, x0 + 240, y0 + 110);

    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x0 + 240, y0 + 145);
        lf.drawTooltip(g, "Feedback amount of the left delay line", 300, 26);
    }

    SheetBubble bubble;
    bubble.setLookAndFeel(&lf);
    bubble.setBounds(0, 0, 120, 50);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x0 + 240, y0 + 180);
        // Arrow tip at (60, 48), near the bottom middle of the 120×50 bubble, under a body from
        // (4,4) to (116,36). The text below is drawn into the same body rectangle.
        lf.drawBubble(g, bubble, {60.0f, 48.0f}, {4.0f, 4.0f, 112.0f, 32.0f});
        g.setColour(juce::Colours::lightgrey);
        g.setFont(lf.monoFont.withHeight(14.0f));
        g.drawText("-12.5 dB", 4, 4, 112, 32, juce::Justification::centred);
    }

    double progress = 0.4;
    juce::ProgressBar bar(progress);
    bar.setLookAndFeel(&lf);
    bar.setBounds(0, 0, 200, 16);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x0 + 380, y0 + 185);
        g.reduceClipRegion(0, 0, 200, 40);
        // The same bar is drawn twice: at 0.4 with its text, and 24 px lower with -1, which JUCE
        // treats as an unknown amount of progress. The 40 px clip covers both (24 + 16).
        lf.drawProgressBar(g, bar, 200, 16, 0.4, "40%");
        g.setOrigin(0, 24);
        lf.drawProgressBar(g, bar, 200, 16, -1.0, {});
    }

    for (int type : {juce::DocumentWindow::closeButton, juce::DocumentWindow::minimiseButton,
                     juce::DocumentWindow::maximiseButton})
    {
        std::unique_ptr<juce::Button> button(lf.createDocumentWindowButton(type));
        button->setBounds(0, 0, 24, 24);
        juce::Graphics::ScopedSaveState state(g);
        // The x step uses the enum's value (minimise 1, maximise 2, close 4), giving 28, 56 and
        // 112 px.
        g.setOrigin(x0 + 540 + type * 28, y0 + 110);
        // Only buttons of the look-and-feel's own window-button class are painted. The close
        // button is drawn highlighted.
        if (auto* windowButton = dynamic_cast<quorin::QuorinLookAndFeel_DocumentWindowButton*>(button.get()))
            windowButton->paintButton(g, type == juce::DocumentWindow::closeButton, false);
    }

    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x0 + 600, y0);
        // Four folder image styles, 40 px apart, each fitted centred into 36 px.
        for (int style = 0; style < 4; ++style)
        {
            auto image = lf.getFolderImage(style);
            g.drawImageWithin(image, style * 40, 0, 36, 36, juce::RectanglePlacement::centred);
        }
    }

    // The look-and-feel's three fonts are shown beside fonts requested by family name or by
    // default, for comparison.
    g.setColour(background.contrasting(0.8f));
    g.setFont(lf.regularFont.withHeight(16.0f));
    g.drawText("Montserrat Regular 16", x0 + 600, y0 + 40, 200, 20, juce::Justification::left);
    g.setFont(lf.boldFont.withHeight(16.0f));
    g.drawText("Montserrat Bold 16", x0 + 600, y0 + 60, 200, 20, juce::Justification::left);
    g.setFont(lf.monoFont.withHeight(16.0f));
    g.drawText("Noto Mono 1234.5", x0 + 600, y0 + 80, 200, 20, juce::Justification::left);
    g.setFont(juce::Font("arial", 16.0f, juce::Font::plain));
    g.drawText("arial (stand-in)", x0 + 800, y0 + 40, 200, 20, juce::Justification::left);
    g.setFont(juce::Font(16.0f));
    g.drawText("default sans", x0 + 800, y0 + 60, 200, 20, juce::Justification::left);
    g.setFont(juce::Font("Montserrat", 16.0f, juce::Font::bold));
    g.drawText("Montserrat + bold flag", x0 + 800, y0 + 80, 200, 20, juce::Justification::left);

    // Releases the look-and-feel from every component that was given it, before they go out of
    // scope.
    for (auto* c : std::initializer_list<juce::Component*>{&rotary, &linear, &off, &on, &toggleOn, &toggleOff,
                                                           &boxOnly, &iconHolder, &header, &bubble, &bar})
        c->setLookAndFeel(nullptr);
}
} // namespace

int main(int argc, char* argv[])
{
    // Brings up JUCE's GUI subsystem for the whole run, so fonts, images and components work
    // without an application object.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder =
        argc > 1 ? juce::File(juce::String(argv[1])) : juce::File::getCurrentWorkingDirectory();
    folder.createDirectory();

    QuorinLookAndFeel lf;
    // Made the default for components that get no look-and-feel of their own. It is cleared again
    // before lf goes out of scope at the end of main.
    juce::LookAndFeel::setDefaultLookAndFeel(&lf);

    // Two 1020×380 halves: light ground with dark ink above, dark ground with light ink below.
    juce::Image icons(juce::Image::ARGB, 1020, 2 * 380, true);
    {
        juce::Graphics g(icons);
        drawIconSheet(g, {0, 0, 1020, 380}, juce::Colour(0xFFF2F2F2), juce::Colour(0xFF202020));
        drawIconSheet(g, {0, 380, 1020, 380}, juce::Colour(0xFF1C1C1C), juce::Colour(0xFFD8D8D8));
    }
    juce::Image large(juce::Image::ARGB, 1360, 4 * 136, true);
    {
        juce::Graphics g(large);
        drawLargeIcons(g, {0, 0, 1360, 4 * 136});
    }
    // Two 330 px halves with the same controls on a light and on a dark ground.
    juce::Image controls(juce::Image::ARGB, 1020, 2 * 330, true);
    {
        juce::Graphics g(controls);
        drawControls(g, lf, {0, 0, 1020, 330}, juce::Colour(0xFFE4E4E4));
        drawControls(g, lf, {0, 330, 1020, 330}, juce::Colour(0xFF2A2A2A));
    }
    juce::Image frame(juce::Image::ARGB, 1600, 300, true);
    {
        juce::Graphics g(frame);
        g.fillAll(juce::Colour(0xFF808080));
        // Two frames, at widths 636 and 1600, on mid grey. Both use the origin shift traced in
        // drawFrameBars.
        drawFrameBars(g, lf, 0, 636);
        drawFrameBars(g, lf, 90, 1600);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);

    for (auto& [image, name] :
         {std::pair{frame, "lookandfeel-frame.png"}, std::pair{icons, "lookandfeel-icons.png"},
          std::pair{large, "lookandfeel-icons-large.png"}, std::pair{controls, "lookandfeel-controls.png"}})
    {
        auto file = folder.getChildFile(name);
        // Deleted first because a FileOutputStream on an existing file writes from its end, which
        // would leave old bytes in front.
        file.deleteFile();
        juce::FileOutputStream out(file);
        // The first write that fails ends the run with exit code 1. Images later in the list are
        // not written.
        if (!juce::PNGImageFormat().writeImageToStream(image, out))
            return 1;
        std::cout << file.getFullPathName() << "\n";
    }
    return 0;
}
