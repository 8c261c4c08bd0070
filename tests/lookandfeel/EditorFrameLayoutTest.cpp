/*
 * Pins the exact bounds QuorinLookAndFeel gives the editor frame: the footer, the header in wide
 * and tall editors, the preset and undo buttons, the bar backgrounds, the confirm dialog, the
 * preferences, the MIDI CC learn box, the save-preset pages and the about page. Each test sizes a
 * parent, calls the layout method on loose components and compares their getBounds with fixed
 * rectangles, so any change of proportion in the look-and-feel shows up as a changed number.
 * Buttons sized to their text get the look-and-feel set first, and it is cleared again before the
 * test ends.
 */
#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/IconPaths.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

namespace quorin::test
{
namespace
{
using R = juce::Rectangle<int>;

// Groups the eleven components layoutPluginHeader places. Randomize is handed over only on
// request, and null otherwise.
struct HeaderChildren
{
    juce::Component leftLogo, rightLogo, presetName, previous, next, undo, redo, stateA, stateB, copyState,
        randomize;

    void layOut(QuorinLookAndFeel& lf, juce::Component& header, bool withRandomize)
    {
        lf.layoutPluginHeader(header, leftLogo, rightLogo, presetName, previous, next, undo, redo, stateA,
                              stateB, copyState, withRandomize ? &randomize : nullptr);
    }
};
} // namespace

TEST(EditorFrameLayout, FooterAt636By30)
{
    QuorinLookAndFeel lf;
    juce::Component footer, tooltip, midiToggle, midiMenu, stopLearn, freeze, preferences;
    footer.setSize(636, 30);
    // Icons are 20 by 20 and centred in the 30-high bar (y 5). From the right they run preferences
    // at 589, freeze 1 pixel to its left at 568, then the MIDI toggle 10 further left at 538. The
    // tooltip fills the width up to the MIDI menu's x of 382.
    lf.layoutPluginFooter(footer, tooltip, midiToggle, midiMenu, stopLearn, freeze, preferences);

    EXPECT_EQ(tooltip.getBounds(), R(0, 1, 382, 29));
    EXPECT_EQ(preferences.getBounds(), R(589, 5, 20, 20));
    EXPECT_EQ(freeze.getBounds(), R(568, 5, 20, 20));
    EXPECT_EQ(midiToggle.getBounds(), R(538, 5, 20, 20));
    EXPECT_EQ(midiMenu.getBounds(), R(382, 3, 146, 25));
    // Stop-learn takes the MIDI menu's place rather than a slot of its own.
    EXPECT_EQ(stopLearn.getBounds(), midiMenu.getBounds());
}

TEST(EditorFrameLayout, HeaderInAWideEditorOrWithoutOne)
{
    QuorinLookAndFeel lf;
    juce::Component header;
    header.setSize(900, 60);
    HeaderChildren c;
    // The header is not inside an editor here, so the wide proportions apply.
    c.layOut(lf, header, true);

    // The preset name is centred: 360 to 540 has its middle at 450, half of 900. The arrows sit 4
    // pixels off each side of it.
    EXPECT_EQ(c.presetName.getBounds(), R(360, 18, 180, 30));
    EXPECT_EQ(c.next.getBounds(), R(544, 18, 30, 30));
    EXPECT_EQ(c.previous.getBounds(), R(326, 18, 30, 30));
    EXPECT_EQ(c.undo.getBounds(), R(239, 19, 29, 29));
    EXPECT_EQ(c.redo.getBounds(), R(268, 19, 29, 29));
    EXPECT_EQ(c.stateA.getBounds(), R(603, 21, 27, 27));
    EXPECT_EQ(c.copyState.getBounds(), R(630, 26, 22, 22));
    EXPECT_EQ(c.stateB.getBounds(), R(652, 21, 27, 27));
    EXPECT_EQ(c.randomize.getBounds(), R(705, 20, 30, 30));
    EXPECT_EQ(c.leftLogo.getBounds(), R(16, 6, 135, 48));
    EXPECT_EQ(c.rightLogo.getBounds(), R(720, 15, 180, 36));

    HeaderChildren without;
    without.layOut(lf, header, false);
    // Leaving out randomize does not give it bounds, and it moves nothing else.
    EXPECT_TRUE(without.randomize.getBounds().isEmpty());
    EXPECT_EQ(without.stateB.getBounds(), c.stateB.getBounds());
    EXPECT_EQ(without.undo.getBounds(), c.undo.getBounds());
}

TEST(EditorFrameLayout, HeaderInATallEditorUsesNarrowerProportions)
{
    // In an editor taller than it is wide, the header uses the narrower proportions: an 80-wide
    // name centred at 200, 24-pixel arrows and 80-wide logos.
    EditorHost host(400, 600);
    QuorinLookAndFeel lf;
    juce::Component header;
    header.setSize(400, 60);
    host.editor.addAndMakeVisible(header);
    HeaderChildren c;
    c.layOut(lf, header, false);

    EXPECT_EQ(c.presetName.getBounds(), R(160, 21, 80, 24));
    EXPECT_EQ(c.previous.getBounds(), R(132, 21, 24, 24));
    EXPECT_EQ(c.undo.getBounds(), R(74, 21, 24, 24));
    EXPECT_EQ(c.stateA.getBounds(), R(280, 23, 22, 22));
    EXPECT_EQ(c.leftLogo.getBounds(), R(16, 6, 80, 48));
    EXPECT_EQ(c.rightLogo.getBounds(), R(304, 15, 80, 36));
}

TEST(EditorFrameLayout, HeaderButtonsAreIconButtonsAndPreviousIsTheNextArrowTurned)
{
    // The factory methods add each button they create to the header as a child, hence four
    // children.
    DefaultLookAndFeel lf;
    juce::Component header;
    header.setColour(ColourIds::presetArrowColourId, juce::Colours::orange);
    auto next = lf.lookAndFeel.createNextPresetButton(header);
    auto previous = lf.lookAndFeel.createPreviousPresetButton(header);
    auto undo = lf.lookAndFeel.createUndoButton(header);
    auto redo = lf.lookAndFeel.createRedoButton(header);
    EXPECT_EQ(header.getNumChildComponents(), 4);

    auto pathOf = [](AnimatedDrawableButton& button)
    { return dynamic_cast<const juce::DrawablePath*>(button.getNormalImage())->getPath(); };
    // Previous is the next arrow turned by pi; the paths are compared through their string form.
    auto turned = IconPaths::iconPath12();
    turned.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi));
    EXPECT_EQ(pathOf(*previous).toString(), turned.toString());
    EXPECT_EQ(pathOf(*next).toString(), IconPaths::iconPath12().toString());
    // The arrow's fill comes from the header's preset-arrow colour.
    EXPECT_EQ(dynamic_cast<const juce::DrawablePath*>(next->getNormalImage())->getFill().colour,
              juce::Colours::orange);
    EXPECT_EQ(pathOf(*undo).toString(), IconPaths::iconPath10().toString());
    EXPECT_EQ(pathOf(*redo).toString(), IconPaths::iconPath09().toString());
}

TEST(EditorFrameLayout, BarBackgroundsUseTheBarColoursAndSeparator)
{
    QuorinLookAndFeel lf;
    juce::Component bar, a, b;
    bar.setSize(50, 10);
    bar.setColour(ColourIds::headerBackgroundColourId, juce::Colours::red);
    bar.setColour(ColourIds::headerSeparatorColourId, juce::Colours::blue);
    auto footer = blankImage(50, 10), header = blankImage(50, 10);
    {
        juce::Graphics g(footer);
        lf.drawPluginFooterBackground(g, bar, a, b);
    }
    {
        juce::Graphics g(header);
        lf.drawPluginHeaderBackground(g, bar, a, b, a, b, a, b, a);
    }
    // The separator is drawn on the footer's top row and on the header's bottom row; the rest
    // takes the bar colour.
    EXPECT_EQ(footer.getPixelAt(10, 0), juce::Colours::blue);
    EXPECT_EQ(footer.getPixelAt(10, 5), juce::Colours::red);
    EXPECT_EQ(header.getPixelAt(10, 9), juce::Colours::blue);
    EXPECT_EQ(header.getPixelAt(10, 0), juce::Colours::red);
}

TEST(EditorFrameLayout, ConfirmDialogCentresItsButtonsOnHalfTheInnerWidth)
{
    QuorinLookAndFeel lf;
    juce::Component dialog;
    juce::Label message;
    juce::TextButton cancel("cancel"), ok("ok");
    // The look-and-feel is set so that the width check below measures text with the same font the
    // layout used.
    for (auto* b : {&cancel, &ok})
        b->setLookAndFeel(&lf);
    dialog.setSize(400, 200);
    lf.layoutConfirmDialog(dialog, message, cancel, ok);

    EXPECT_EQ(message.getBounds(), R(8, 8, 384, 91)); // down to the buttons, less a gap
    EXPECT_FLOAT_EQ(message.getFont().getHeight(), 37.5f);
    const int s = 25, h = 50;
    EXPECT_EQ(cancel.getHeight(), h);
    // The message ends at 8 + 91 = 99, and after a 4-pixel gap the 50-high buttons start at 103.
    EXPECT_EQ(cancel.getY(), 103);
    EXPECT_EQ(ok.getX(), cancel.getRight() + s);
    EXPECT_EQ(cancel.getWidth(), lf.getTextButtonWidthToFitText(cancel, h));
    // 192 is half of the 384 inner width counted from the dialog's left edge, not from the inner x
    // of 8, which would give 200.
    const int pairCentre = cancel.getX() + (ok.getRight() - cancel.getX()) / 2;
    EXPECT_NEAR(pairCentre, 192, 1);
    for (auto* b : {&cancel, &ok})
        b->setLookAndFeel(nullptr);
}

TEST(EditorFrameLayout, PreferencesPageWithAndWithoutACurrentPage)
{
    QuorinLookAndFeel lf;
    juce::Component preferences, pageList, page;
    preferences.setSize(600, 400);
    // The list sits 48 down and is 180 wide, with 38 per page. Without a current page, only the
    // list is placed.
    lf.layoutPreferencesComponent(preferences, pageList, 3, nullptr);
    EXPECT_EQ(pageList.getBounds(), R(0, 48, 180, 38 * 3));

    lf.layoutPreferencesComponent(preferences, pageList, 2, &page);
    EXPECT_EQ(pageList.getBounds(), R(0, 48, 180, 38 * 2));
    // The page fills the rest: x 180 to 600 at full height.
    EXPECT_EQ(page.getBounds(), R(180, 0, 420, 400));
}

TEST(EditorFrameLayout, MidiCCLearnBoxFillsItsLabelAndCornersItsClearButton)
{
    QuorinLookAndFeel lf;
    juce::Component box, clear;
    juce::Label label;
    box.setSize(80, 20);
    lf.layoutMidiCCLearnComponent(box, label, clear, "feedbackLeft");
    EXPECT_EQ(label.getBounds(), R(0, 0, 80, 20));
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 20.0f);
    // The clear button is 10 square, 5 in from the right edge.
    EXPECT_EQ(clear.getBounds(), R(65, 6, 10, 10));
}

TEST(EditorFrameLayout, SavePresetFormPagesAndItemHeight)
{
    QuorinLookAndFeel lf;
    juce::Component form;
    form.setSize(450, 300);
    juce::Label name, author, description, bank, exists, question, title, message;
    juce::TextEditor nameEditor, authorEditor, descriptionEditor;
    juce::TextButton newBank("new bank"), save("save"), cancel("cancel"), replace("replace"), ok("OK");
    for (auto* b : {&newBank, &save, &cancel, &replace, &ok})
        b->setLookAndFeel(&lf);
    juce::Component banksTree;
    // The tree view inside banksTree has its item height set by the layout, to 22.
    UniformRowsTreeView fileTree;
    banksTree.addAndMakeVisible(fileTree);

    EXPECT_EQ(lf.getSavePresetItemHeight(form), 38);
    lf.layoutSavePresetComponent(form, name, nameEditor, author, authorEditor, description, descriptionEditor,
                                 newBank, save, cancel, bank, banksTree);
    // f 5, g 8, eh 22, lx 5, mx 8, half 225, cw 209, lh 15, tree top 69
    EXPECT_EQ(name.getBounds(), R(5, 8, 209, 15));
    EXPECT_EQ(nameEditor.getBounds(), R(8, 24, 209, 22));
    EXPECT_EQ(bank.getBounds(), R(5, 53, 209, 15));
    EXPECT_EQ(fileTree.getItemHeight(), 22);
    EXPECT_EQ(banksTree.getBounds(), R(8, 69, 209, 191));
    EXPECT_EQ(author.getBounds(), R(230, 8, 209, 15));
    EXPECT_EQ(descriptionEditor.getBounds(), R(233, 69, 209, 191));
    EXPECT_FLOAT_EQ(name.getFont().getHeight(), 15.0f);
    // Save ends 8 in from the 450 right edge, and cancel ends 4 to its left.
    EXPECT_EQ(save.getRight(), 8 + 434);
    EXPECT_EQ(cancel.getRight(), save.getX() - 4);
    EXPECT_EQ(newBank.getX(), 8);
    // 268 is 300 less the 8 margin and the 24 button height.
    EXPECT_EQ(save.getY(), 268);
    EXPECT_EQ(save.getHeight(), 24);

    lf.layoutSavePresetSecondPage(form, exists, question, cancel, replace);
    EXPECT_EQ(exists.getBounds(), R(0, 48, 450, 24));
    EXPECT_EQ(question.getBounds(), R(0, 80, 450, 24));
    // The two buttons of the second page sit 8 either side of the middle at 225.
    EXPECT_EQ(cancel.getRight(), 225 - 8);
    EXPECT_EQ(replace.getX(), 225 + 8);
    // Zeroing x and width compares only the top of 150 and the height of 26.
    EXPECT_EQ(replace.getBounds().withX(0).withWidth(0), R(0, 150, 0, 26));

    lf.layoutSavePresetThirdPage(form, title, message, ok);
    EXPECT_EQ(title.getBounds(), R(10, 48, 440, 16));
    EXPECT_EQ(message.getBounds(), R(40, 80, 370, 32));
    // OK is centred: 195 + 30 = 225.
    EXPECT_EQ(ok.getBounds(), R(195, 210, 60, 24));
    for (auto* b : {&newBank, &save, &cancel, &replace, &ok})
        b->setLookAndFeel(nullptr);
    banksTree.removeAllChildren();
}

TEST(EditorFrameLayout, AboutPageBandOfIcons)
{
    QuorinLookAndFeel lf;
    juce::Component about, second, third, fourth, fifth;
    juce::Label first, last;
    about.setSize(700, 500);
    lf.layoutAboutComponent(about, first, second, third, fourth, fifth, last);
    // mx 20, my 40, inner (20, 40, 660, 420), band 120 high from y 340
    EXPECT_EQ(first.getBounds(), R(20, 40, 660, 300));
    EXPECT_FLOAT_EQ(first.getFont().getHeight(), 40.0f);
    EXPECT_EQ(last.getBounds(), R(20, 435, 660, 25));
    EXPECT_FLOAT_EQ(last.getFont().getHeight(), 22.0f);
    // The three icons are 50 square and 75 apart, from 250 to 450 around the middle at 350. The
    // second is not placed.
    EXPECT_EQ(fifth.getBounds(), R(250, 350, 50, 50));
    EXPECT_EQ(third.getBounds(), R(325, 350, 50, 50));
    EXPECT_EQ(fourth.getBounds(), R(400, 350, 50, 50));
    EXPECT_TRUE(second.getBounds().isEmpty());
}
} // namespace quorin::test
