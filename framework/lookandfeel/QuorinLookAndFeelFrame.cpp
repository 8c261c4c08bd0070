// Layouts and backgrounds of the editor frame's components.

#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/LayoutMetrics.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
using metrics::rnd;
using metrics::widthToFitText;

namespace
{
// A negative height is clamped to zero before the font is built.
juce::Font plainFont(float height)
{
    return juce::Font(juce::jmax(0.0f, height));
}

/** The editor around a component counts as wide when it is lower than it is wide; no editor counts
    as wide too. */
bool isInWideEditor(const juce::Component& component)
{
    auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>();
    // For example, an 800 by 500 editor is wide and a 500 by 800 one is not. A square editor is
    // not wide either, since the test is strict.
    return editor == nullptr || editor->getHeight() < editor->getWidth();
}

// setFont alone only styles text typed afterwards. applyFontToAllText also restyles the text
// already in the editor, so a new layout size reaches both.
void setFontOnAllText(juce::TextEditor& editor, const juce::Font& font)
{
    editor.setFont(font);
    editor.applyFontToAllText(font);
}

/** A square of side e at the right of a piece cut from the right of the area, centred in the piece
    when the piece is narrower. */
void placeSquareFromRight(juce::Component& component, juce::Rectangle<int>& area, int e, int y)
{
    // Example with e = 20: with 30 pixels left, the piece is 20 wide and x is its right edge minus
    // 20, flush right. With only 12 left, the piece is 12 wide and x = piece.x + (12 - 20) / 2 =
    // piece.x - 4, so the square keeps its side and overhangs both edges by 4. The area always
    // loses the piece, so the next call places its square further left.
    const auto piece = area.removeFromRight(juce::jmin(e, area.getWidth()));
    const int x = piece.getWidth() >= e ? piece.getRight() - e : piece.getX() + (piece.getWidth() - e) / 2;
    component.setBounds(x, y, e, e);
}

void drawBarSeparator(const QuorinLookAndFeel& lf, juce::Graphics& g, juce::Component& bar, float y)
{
    // Nothing is drawn for a transparent separator colour or a zero-width bar. A disabled bar gets
    // the line at half its alpha, and the line is getLineWidth() thick.
    auto line = bar.findColour(ColourIds::headerSeparatorColourId);
    if (line.isTransparent() || bar.getWidth() <= 0)
        return;
    if (!bar.isEnabled())
        line = line.withMultipliedAlpha(0.5f);
    g.setColour(line);
    g.fillRect(juce::Rectangle<float>(0.0f, y, (float)bar.getWidth(), lf.getLineWidth()));
}
} // namespace

//==================================================================================================
void QuorinLookAndFeel::layoutPluginFooter(juce::Component& footer, juce::Component& tooltipDisplay,
                                           juce::Component& midiToggle, juce::Component& midiMenuButton,
                                           juce::Component& stopMidiLearnButton,
                                           juce::Component& freezeButton, juce::Component& preferencesButton)
{
    // Worked example for a 1000 by 40 footer. The tips take x 0 to 600 and the icon squares are e
    // = 26 at y = 7. Preferences sits at x 947, freeze at 920 after a 1-pixel gap, and the MIDI
    // toggle at 881 after a 13-pixel gap. The text buttons get x 600, y 3, 268 by 35.
    const int W = footer.getWidth(), H = footer.getHeight();
    // The tips leave room for the MIDI text button's longest texts ("Stop MIDI Learn" and its
    // translations) at a readable size.
    const int c = juce::jmin(W, rnd(0.6f * (float)W));
    // Components start at y = 1 and take H - 1 rows, leaving row 0 for the separator that
    // drawPluginFooterBackground paints along the top.
    tooltipDisplay.setBounds(0, 1, c, juce::jmax(0, H - 1));

    // The controls' area runs from the tips' right edge to 27 pixels short of the footer's right
    // edge. The squares are cut from its right end, right to left.
    juce::Rectangle<int> area(c, 1, juce::jmax(0, W - c - 27), juce::jmax(0, H - 1));
    const int e = rnd(0.65f * (float)H);
    const int gap = rnd(0.5f * (float)e);
    // Centres the e-high squares in the H - 1 rows below the separator row.
    const int y = (H - 1 - e) / 2 + 1;

    placeSquareFromRight(preferencesButton, area, e, y);
    // Each gap is clipped to what is left, so a footer too narrow for all squares shrinks the area
    // to zero width instead of a negative one.
    area.removeFromRight(juce::jmin(1, area.getWidth()));
    placeSquareFromRight(freezeButton, area, e, y);
    area.removeFromRight(juce::jmin(gap, area.getWidth()));
    placeSquareFromRight(midiToggle, area, e, y);
    area.removeFromRight(juce::jmin(gap, area.getWidth()));

    // Whatever width the squares and gaps leave goes to the text buttons, which start at the tips'
    // right edge c.
    const int t = area.getWidth();
    const int v = t;
    // The vertical inset is a quarter of e but never more than 2 pixels.
    const int k = juce::jmin(rnd(0.25f * (float)e), 2);
    const juce::Rectangle<int> textButtonArea(c + t - v, k + 1, v, juce::jmax(0, H - 1 - 2 * k));
    // The menu button and the stop-learn button get identical bounds and share one slot.
    midiMenuButton.setBounds(textButtonArea);
    stopMidiLearnButton.setBounds(textButtonArea);
}

void QuorinLookAndFeel::drawPluginFooterBackground(juce::Graphics& g, juce::Component& footer,
                                                   juce::Component&, juce::Component&)
{
    // Fills the whole footer with the header background colour, then draws the separator along its
    // top row, y = 0.
    g.setColour(footer.findColour(ColourIds::headerBackgroundColourId));
    g.fillRect(footer.getLocalBounds());
    drawBarSeparator(*this, g, footer, 0.0f);
}

//==================================================================================================
std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createNextPresetButton(juce::Component& header)
{
    // Both preset arrows use the same path and presetArrowColourId; the next button takes the path
    // unrotated.
    return createIconButton(header, IconPaths::iconPath12(),
                            header.findColour(ColourIds::presetArrowColourId));
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createPreviousPresetButton(juce::Component& header)
{
    // The previous button's path is the next button's turned by pi radians, half a turn.
    auto arrow = IconPaths::iconPath12();
    arrow.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi));
    return createIconButton(header, arrow, header.findColour(ColourIds::presetArrowColourId));
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createUndoButton(juce::Component& header)
{
    // Undo and redo share headerIconColourId and differ only in their path.
    return createIconButton(header, IconPaths::iconPath10(),
                            header.findColour(ColourIds::headerIconColourId));
}

std::unique_ptr<AnimatedDrawableButton> QuorinLookAndFeel::createRedoButton(juce::Component& header)
{
    return createIconButton(header, IconPaths::iconPath09(),
                            header.findColour(ColourIds::headerIconColourId));
}

void QuorinLookAndFeel::layoutPluginHeader(juce::Component& header, juce::Component& leftLogo,
                                           juce::Component& rightLogo, juce::Component& presetName,
                                           juce::Component& previous, juce::Component& next,
                                           juce::Component& undo, juce::Component& redo,
                                           juce::Component& stateA, juce::Component& stateB,
                                           juce::Component& copyState, juce::Component* randomize)
{
    // Example for a 1000 by 60 header in a wide editor: the preset name box is 200 by 30 at (400,
    // 18). Next sits at x 604 and previous at 366, each 30 square, with 4 pixels between them and
    // the name.
    const float W = (float)header.getWidth(), H = (float)header.getHeight();
    const bool wide = isInWideEditor(header);
    // A tall editor gets a lower name box, 40% of the header's height instead of 50%, placed a
    // little further down, at 35% instead of 30%.
    const float hs = wide ? 0.5f : 0.4f;
    const float ys = wide ? 0.3f : 0.35f;

    const int g = rnd(0.2f * W), h = rnd(hs * H);
    presetName.setBounds(rnd(0.5f * (W - (float)g)), rnd(ys * H), g, h);
    const auto name = presetName.getBounds();
    next.setBounds(name.getRight() + 4, name.getY(), h, h);
    previous.setBounds(name.getX() - h - 4, name.getY(), h, h);

    // Undo and redo are u-high squares bottom-aligned with the name. Undo's left edge lies 3u left
    // of previous in a wide editor and 2.4u in a tall one, and redo follows it with no gap.
    const int u = rnd(0.98f * (float)h);
    undo.setBounds(previous.getX() - (wide ? rnd(3.0f * (float)u) : rnd(2.4f * (float)u)),
                   name.getBottom() - u, u, u);
    redo.setBounds(undo.getRight(), undo.getY(), u, u);

    // stateA and stateB are b squares with a smaller k square, copyState, between them. All three
    // touch and are bottom-aligned with the name; the row starts u (wide) or u / 2 (tall) right of
    // next.
    const int b = rnd(0.9f * (float)h), k = rnd(0.75f * (float)h);
    const int x0 = next.getRight() + (wide ? u : u / 2);
    stateA.setBounds(x0, name.getBottom() - b, b, b);
    copyState.setBounds(x0 + b, name.getBottom() - k, k, k);
    stateB.setBounds(x0 + b + k, name.getBottom() - b, b, b);

    // The h square for randomize is centred on stateB's vertical middle and on a b-wide slot
    // starting 2b right of stateB's left edge, leaving a b-wide gap after stateB.
    if (randomize != nullptr)
        randomize->setBounds(stateB.getX() + 2 * b + (stateB.getWidth() - h) / 2,
                             stateB.getY() + (stateB.getHeight() - h) / 2, h, h);

    // The left logo sits 16 pixels in. The right logo starts at 80% of the width, pulled 16 pixels
    // left in a tall editor, and is 20% wide.
    leftLogo.setBounds(16, rnd(0.1f * H), wide ? rnd(0.15f * W) : rnd(0.2f * W), rnd(0.8f * H));
    rightLogo.setBounds(wide ? rnd(0.8f * W) : rnd(0.8f * W) - 16, rnd(0.25f * H), rnd(0.2f * W),
                        rnd(0.6f * H));
}

void QuorinLookAndFeel::drawPluginHeaderBackground(juce::Graphics& g, juce::Component& header,
                                                   juce::Component&, juce::Component&, juce::Component&,
                                                   juce::Component&, juce::Component&, juce::Component&,
                                                   juce::Component&)
{
    g.setColour(header.findColour(ColourIds::headerBackgroundColourId));
    g.fillRect(header.getLocalBounds());
    // The separator sits on the header's last row; with hiResDrawing it is moved down half a
    // pixel.
    drawBarSeparator(*this, g, header, (float)(header.getHeight() - 1) + (hiResDrawing ? 0.5f : 0.0f));
}

//==================================================================================================
void QuorinLookAndFeel::layoutAboutComponent(juce::Component& about, juce::Label& first, juce::Component&,
                                             juce::Component& third, juce::Component& fourth,
                                             juce::Component& fifth, juce::Label& last)
{
    // Example for a 700 by 500 box: margins of 20 and 40 leave inner (20, 40, 660, 420). The
    // bottom band is 120 high at y 340, the first label takes the 300 rows above it with a
    // 40-pixel font, and the last label is 25 high at the band's bottom.
    const float W = (float)about.getWidth(), H = (float)about.getHeight();
    const int mx = rnd(0.0286f * W), my = rnd(0.08f * H);
    juce::Rectangle<int> inner(mx, my, juce::jmax(0, about.getWidth() - 2 * mx),
                               juce::jmax(0, about.getHeight() - 2 * my));
    const int b = juce::jmin(inner.getHeight(), rnd(0.24f * H));
    auto band = inner.removeFromBottom(b);

    first.setBounds(inner);
    first.setFont(plainFont((float)(b / 3)));

    const int l = juce::jmin(b, rnd(0.05f * H));
    last.setBounds(band.getX(), band.getBottom() - l, band.getWidth(), l);
    last.setFont(plainFont((float)rnd(0.9f * (float)l)));

    // The three squares of side t (50 in the example) form a row 4t wide, centred in the band, at
    // x 250, 325 and 400, half a square apart. fifth is leftmost and fourth rightmost.
    const int t = rnd(0.1f * H);
    const int x0 = mx + (band.getWidth() - 4 * t) / 2;
    const int gapTop = juce::jmin(b - l, rnd(0.02f * H));
    // The row sits gapTop below the band's top. When the room above the last label is less than t,
    // the min shrinks and the row moves up by half the shortfall.
    const int y = band.getY() + gapTop + (juce::jmin(b - l - gapTop, t) - t) / 2;
    const int rowEnd = x0 + 4 * t;
    auto square = [&](juce::Component& c, int x) { c.setBounds(x, y, juce::jlimit(0, t, rowEnd - x), t); };
    square(fifth, x0);
    square(third, x0 + t + t / 2);
    square(fourth, x0 + 2 * (t + t / 2));
}

void QuorinLookAndFeel::layoutPreferencesComponent(juce::Component& preferences, juce::Component& pageList,
                                                   int pageListRows, juce::Component* currentPage)
{
    const float W = (float)preferences.getWidth(), H = (float)preferences.getHeight();
    // The page list starts 12% down and is 30% wide, with one rnd(0.096 H) row per page: a
    // 500-high panel with 5 rows gives 48 × 5 = 240, and a negative count gives zero height. The
    // current page fills the right 70% at full height.
    pageList.setBounds(0, rnd(0.12f * H), rnd(0.3f * W), rnd(0.096f * H) * juce::jmax(0, pageListRows));
    if (currentPage != nullptr)
        currentPage->setBounds(rnd(0.3f * W), 0, rnd(0.7f * W), preferences.getHeight());
}

//==================================================================================================
int QuorinLookAndFeel::getSavePresetItemHeight(juce::Component& form)
{
    // 12.7% of the form's height, for example 76 for a 600-high form.
    return rnd(0.127f * (float)form.getHeight());
}

void QuorinLookAndFeel::layoutSavePresetComponent(
    juce::Component& form, juce::Label& nameLabel, juce::TextEditor& nameEditor, juce::Label& authorLabel,
    juce::TextEditor& authorEditor, juce::Label& descriptionLabel, juce::Component& descriptionEditor,
    juce::TextButton& newBankButton, juce::TextButton& saveButton, juce::TextButton& cancelButton,
    juce::Label& bankLabel, juce::Component& banksTree)
{
    // Example for a 900 by 600 form: f 10, g 16, eh 44, bh 52, lx 10, mx 16. That gives 450-wide
    // halves, 418-wide columns and 30-high labels, and the tree and description start at ty = 2 ×
    // (16 + 30) + 44 + 1 = 137.
    const int W = form.getWidth(), H = form.getHeight();
    const int f = rnd(0.0167f * (float)H), g = rnd(0.0267f * (float)H), eh = rnd(0.073f * (float)H);
    const int bh = rnd(0.087f * (float)H), lx = rnd(0.011f * (float)W), mx = rnd(0.0178f * (float)W);
    const int half = rnd(0.5f * (float)W);
    const int cw = half - 2 * mx;
    const int lh = 3 * f;
    const int ty = 2 * (g + lh) + eh + 1;
    const auto font = plainFont((float)lh);

    for (auto* label : {&nameLabel, &authorLabel, &descriptionLabel, &bankLabel})
        label->setFont(font);
    // descriptionEditor is a plain Component: it gets the font only when it is a TextEditor, and
    // the nullptr from a failed cast is skipped.
    for (auto* editor : {&nameEditor, &authorEditor, dynamic_cast<juce::TextEditor*>(&descriptionEditor)})
        if (editor != nullptr)
            setFontOnAllText(*editor, font);

    nameLabel.setBounds(lx, g, cw, lh);
    nameEditor.setBounds(mx, g + lh + 1, cw, eh);
    bankLabel.setBounds(lx, eh + 2 * g + lh, cw, lh);
    // The tree and the description editor both end 8f above the form's bottom, 520 in the example,
    // leaving the rest for the buttons.
    banksTree.setBounds(mx, ty, cw, H - ty - 8 * f);

    // banksTree may be the tree itself or a component holding it as a direct child; only that one
    // level is searched. Rows become 1.5 label heights, 45 in the example, only when a tree is
    // found.
    auto* tree = dynamic_cast<UniformRowsTreeView*>(&banksTree);
    if (tree == nullptr)
        for (auto* child : banksTree.getChildren())
            if ((tree = dynamic_cast<UniformRowsTreeView*>(child)) != nullptr)
                break;
    if (tree != nullptr)
        tree->setItemHeight(rnd(1.5f * (float)lh));

    authorLabel.setBounds(half + lx, g, cw, lh);
    authorEditor.setBounds(half + mx, g + lh + 1, cw, eh);
    descriptionLabel.setBounds(half + lx, eh + 2 * g + lh, cw, lh);
    descriptionEditor.setBounds(half + mx, ty, cw, H - ty - 8 * f);

    // The button row starts g below the tree and stops g above the form's bottom, 48 high at y 536
    // in the example.
    const int treeBottom = banksTree.getBottom();
    const int y = treeBottom + g;
    const int height = juce::jmax(0, H - treeBottom - 2 * g);
    int free = juce::jmax(0, W - 2 * mx);

    // free is the row width still unused. Save goes flush right, then a gap of mx / 2, then
    // cancel, and newBank at the left margin. Each width is clipped to free, so on a narrow form
    // the buttons shrink instead of overlapping.
    int w = juce::jmin(free, widthToFitText(saveButton, bh));
    saveButton.setBounds(mx + free - w, y, w, height);
    free -= w;
    free -= juce::jmin(free, mx / 2);
    w = juce::jmin(free, widthToFitText(cancelButton, bh));
    cancelButton.setBounds(mx + free - w, y, w, height);
    free -= w;
    newBankButton.setBounds(mx, y, juce::jmin(free, widthToFitText(newBankButton, bh)), height);
}

void QuorinLookAndFeel::layoutSavePresetSecondPage(juce::Component& form, juce::Label& existsLabel,
                                                   juce::Label& questionLabel, juce::TextButton& cancelButton,
                                                   juce::TextButton& replaceButton)
{
    const int W = form.getWidth(), H = form.getHeight();
    // Example for a 900 by 600 form: c 48 and k 16. The labels are 48 high at y 96 and 160 with
    // 43-pixel fonts, and the buttons are 48 high at y 300.
    const int c = rnd(0.08f * (float)H), k = rnd(0.0178f * (float)W);
    existsLabel.setBounds(0, 2 * c, W, c);
    questionLabel.setBounds(0, rnd(0.267f * (float)H), W, c);
    for (auto* label : {&existsLabel, &questionLabel})
        label->setFont(plainFont(0.9f * (float)c));

    // The buttons grow with the form as the message page's OK does, never below their first size.
    const int y = rnd(0.5f * (float)H), middle = rnd(0.5f * (float)W);
    const int bh = juce::jmax(26, rnd(0.08f * (float)H));
    const int cancelWidth = widthToFitText(cancelButton, bh);
    // Cancel ends k left of the centre and replace starts k right of it, so the pair straddles the
    // middle with a 2k gap whatever their text widths.
    cancelButton.setBounds(middle - k - cancelWidth, y, cancelWidth, bh);
    replaceButton.setBounds(middle + k, y, widthToFitText(replaceButton, bh), bh);
}

void QuorinLookAndFeel::layoutSavePresetThirdPage(juce::Component& form, juce::Label& titleLabel,
                                                  juce::Label& messageLabel, juce::TextButton& okButton)
{
    const int W = form.getWidth(), H = form.getHeight();
    // The title runs from c to the right edge. The message is inset 4c on each side with a font of
    // 1.8e, 0.9 of its 2e height, the title's ratio. The OK button is 6c wide and starts 3c left
    // of the centre, which centres it.
    const int c = rnd(0.022f * (float)W), e = rnd(0.053f * (float)H), f = rnd(0.08f * (float)H);
    titleLabel.setBounds(c, 2 * f, W - c, e);
    titleLabel.setFont(plainFont(0.9f * (float)e));
    messageLabel.setBounds(4 * c, rnd(0.267f * (float)H), W - 8 * c, 2 * e);
    messageLabel.setFont(plainFont(1.8f * (float)e));
    okButton.setBounds(rnd(0.5f * (float)W) - 3 * c, rnd(0.7f * (float)H), 6 * c, f);
}

//==================================================================================================
void QuorinLookAndFeel::layoutMidiCCLearnComponent(juce::Component& box, juce::Label& ccLabel,
                                                   juce::Component& clearButton, juce::String)
{
    // The label fills the box with a font as tall as the box. The clear button is a vertically
    // centred square an eighth of the width, with its right edge half a side inside the box: W 160
    // gives a 20 square at x 130.
    const int W = box.getWidth(), H = box.getHeight();
    ccLabel.setBounds(0, 0, W, H);
    ccLabel.setFont(ccLabel.getFont().withHeight((float)juce::jmax(0, H)));
    const int c = rnd((float)W / 8.0f);
    clearButton.setBounds(W - rnd(1.5f * (float)c), rnd((float)(H - c + 1) * 0.5f), c, c);
}

void QuorinLookAndFeel::layoutConfirmDialog(juce::Component& dialog, juce::Label& messageLabel,
                                            juce::TextButton& firstButton, juce::TextButton& secondButton)
{
    // Example for a 600 by 300 dialog: margin b 12 leaves d 576, and e is a third of 288, which is
    // 96. The buttons are h = 75 high at y = 2e - h / 2 = 155, and the message gets max(96, 155 -
    // 12 - 6) = 137 rows with a font of about 56.
    const int W = dialog.getWidth(), H = dialog.getHeight();
    const int b = rnd(0.02f * (float)W);
    const int d = juce::jmax(0, W - 2 * b);
    const int e = (int)((float)juce::jmax(0, H - b) * 0.33333334f);
    const int h = rnd(0.25f * (float)H);
    const int y = 2 * e - h / 2;
    // The message may wrap down to the buttons (it shrinks to fit, see WrappedMessageLabel).
    messageLabel.setBounds(b, b, d, juce::jmax(e, y - b - juce::jmax(2, b / 2)));
    messageLabel.setFont(plainFont(0.75f * (float)h));

    const int firstWidth = widthToFitText(firstButton, h);
    const int secondWidth = widthToFitText(secondButton, h);
    // s, the gap between the buttons, is 6.7% of d, 38 in the example. The pair, or the first
    // button alone, is centred on d / 2.
    const int s = (int)((float)d * 0.067f);
    // A dialog that only tells something has no second button's text: its first button is centred.
    const bool alone = secondButton.getButtonText().isEmpty();
    const int buttonsWidth = alone ? firstWidth : firstWidth + s + secondWidth;
    const int x = (int)((float)d * 0.5f) - rnd((float)buttonsWidth * 0.5f);
    firstButton.setBounds(x, y, firstWidth, h);
    secondButton.setBounds(firstButton.getRight() + s, y, secondWidth, h);
}
} // namespace quorin
