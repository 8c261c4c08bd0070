#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorin
{
/**
    A word-wrapping text field for text a user writes at any length (a preset's description), in
    which every operation costs what the field shows, not what it holds.

    JUCE's editor lays out all of its text again on a paste, a resize or a new font, cutting each
    run that does not fit a line character by character, and paints a selection with rectangles for
    all of it: hundreds of milliseconds, or seconds, with a few hundred thousand characters. Here
    the text is held as characters (UTF-32), the lines are computed from widths measured once per
    character and font (a relayout is a pass of table lookups), and painting, hit-testing and the
    selection's highlight look only at the lines in view.

    Lines are laid out from the top as far as the view or an operation needs them, so that setting
    a text of millions of characters lays out only what shows; until the rest is laid out, the
    scroll bar's range is estimated from the lines laid out so far.

    Lines break at white space where a word fits, else between characters, never before a character
    that belongs to the one before it; the text's own line breaks end lines. The field holds at most
    a given number of characters: text beyond is not taken, and onInputShortened says so. Text that
    comes in (typed, pasted, set) is checked first (ReceivedText): a pasted text cut inside a
    character loses that character, never more. Return, Escape and Tab belong to what is around the
    field unless onReturnKey or onEscapeKey take them. Message thread only.
*/
class LongTextEditor : public juce::Component,
                       public juce::SettableTooltipClient,
                       private juce::ScrollBar::Listener
{
public:
    explicit LongTextEditor(int maximumCharacters);
    ~LongTextEditor() override;

    int getMaximumCharacters() const noexcept { return maximumCharacters; }

    // Text
    juce::String getText() const;
    /** The text as written, which is all the field holds (a save writes it). */
    juce::String getWrittenText() const { return getText(); }
    /** Replaces the text, checked and bounded as pasted text is, without onInputShortened (the
        program, not the user, gave it); the undo history starts afresh. */
    void setText(const juce::String& newText, bool sendTextChangeMessage = true);
    void clear();
    bool isEmpty() const noexcept { return text.empty(); }
    int getTotalNumChars() const noexcept { return (int)text.size(); }
    juce::String getTextInRange(juce::Range<int> range) const;
    /** Inserts the text at the caret in place of the selection, as typing or pasting does. */
    void insertTextAtCaret(const juce::String& textToInsert);

    // Caret and selection
    int getCaretPosition() const noexcept { return caret; }
    void setCaretPosition(int newIndex);
    juce::Range<int> getHighlightedRegion() const noexcept { return selection; }
    void setHighlightedRegion(juce::Range<int> newSelection);
    juce::String getHighlightedText() const { return getTextInRange(selection); }
    void selectAll();
    void moveCaretToTop(bool selecting);
    void moveCaretToEnd(bool selecting);
    /** The index of the character nearest the point, in the field's coordinates. */
    int getTextIndexAt(juce::Point<float> position) const;
    /** The caret's rectangle at the index, in the field's coordinates. */
    juce::Rectangle<float> getCaretRectangleFor(int index) const;

    // Clipboard and undo
    /** Whether the selection went to the system clipboard whole; otherwise the field tells why. */
    bool copy();
    void cut();
    /** Pastes the clipboard's text, checked (ReceivedText); what the keys and the menu paste. */
    void paste();
    bool undo();
    bool redo();
    /** The right-click menu's items: those of JUCE's editor, in its order. */
    void addPopupMenuItems(juce::PopupMenu& menu) const;
    void performPopupMenuAction(int menuItemID);

    // Settings
    void setReadOnly(bool shouldBeReadOnly);
    /** The vertical scroll bar's thickness; the look-and-feel's default until set. */
    void setScrollBarThickness(int thickness);
    bool isReadOnly() const noexcept { return readOnly; }
    void setFont(const juce::Font& newFont);
    /** The same as setFont: every character takes the field's one font. */
    void applyFontToAllText(const juce::Font& newFont) { setFont(newFont); }
    const juce::Font& getFont() const noexcept { return font; }
    void setTextToShowWhenEmpty(const juce::String& text, juce::Colour colour);

    /** Called after the text changed, through a message (as JUCE's editor does). */
    std::function<void()> onTextChange;
    /** When set, Return calls it (through a message) and is taken; otherwise Return goes on to the
        components around the field. Return never starts a line. */
    std::function<void()> onReturnKey;
    /** When set, Escape calls it (through a message) and is taken; otherwise it goes on. */
    std::function<void()> onEscapeKey;
    std::function<void()> onFocusLost;
    /** Called when text that came in was not all taken: the field was full, the clipboard gave a
        text cut short, or the clipboard's owner never answered. The argument says which, for the
        user. */
    std::function<void(const juce::String& reason)> onInputShortened;

    /** The number of lines the text takes at the field's width (which lays all of it out). */
    int getNumLines() const;
    /** The characters of a line as laid out, its own line break left out. */
    juce::Range<int> getLineRange(int line) const;
    /** How many characters this field's layout has passed over, and how many characters' glyphs
        it has asked its font for, since it was made: what its work costs, counted. */
    juce::int64 getNumCharactersLaidOut() const noexcept { return charactersLaidOut; }
    juce::int64 getNumGlyphLookups() const noexcept { return glyphLookups; }
    int getLineHeight() const noexcept;
    /** The first line in view. */
    int getFirstVisibleLine() const noexcept;
    /** How many widths the field has looked up in its table so far: every walk over characters
        (laying out, painting, hit-testing, moving the caret) takes one a character. Tests compare it
        with what the field shows. */
    size_t getWidthLookups() const noexcept { return widthLookups; }
    /** The same for every field of this kind together. */
    static size_t getWidthLookupsOfAll() noexcept { return widthLookupsOfAll; }

    // juce::Component
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void handleCommandMessage(int commandId) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class EditAction;
    class Accessibility;
    struct Line
    {
        int start, end; // end: before the line's own break, if any
    };
    struct Glyph
    {
        float advance;
        int glyph;
        bool space;
    };

    const Glyph& measure(char32_t c) const;
    void relayout();
    /** Starts the layout afresh at the width: no line laid out yet. */
    void restartLayout(float width) const;
    /** Lays out lines after the last one laid out until there are `count` or the text ends. */
    void layOutUntil(size_t count) const;
    /** Lays out lines until the line, or the one holding the index, is laid out (when there is one). */
    void layOutThroughLine(int line) const;
    void layOutThroughIndex(int index) const;
    /** The lines the text takes: exact once all are laid out, else estimated from those laid out. */
    int estimatedNumLines() const;
    int lastLineInView() const;
    juce::Rectangle<int> textArea() const;
    float wrapWidth(bool withScrollBar) const;
    int barThickness() const;
    int lineOf(int index) const;
    float xWithinLine(int line, int index) const;
    int indexAtX(int line, float x) const;
    void scrollTo(int newTop);
    void scrollToKeepCaretInView();
    void updateScrollBar();
    void updateCaretComponent();
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;

    void moveCaretTo(int index, bool selecting);
    void moveWithTransaction(int index, bool selecting);
    int previousCharacterStart(int index) const;
    int nextCharacterEnd(int index) const;
    int previousWordStart(int index) const;
    int nextWordEnd(int index) const;
    /** Puts the characters in place of the range, unrecorded (undo itself, a text set afresh). */
    void replace(juce::Range<int> range, const std::u32string& inserted);
    /** The same, as an undo step. */
    void record(juce::Range<int> range, std::u32string inserted);
    void removeSelection();
    void insertChecked(const juce::String& incoming, bool clipboardCut);
    /** Inserts checked characters in place of the selection, as much as the field has room for. */
    void insertCharacters(std::u32string characters, bool clipboardCut);
    void newTransaction();
    bool stepThroughHistory(bool back);
    void textChanged();
    void showPopupMenu();
    void tellShortened(const juce::String& reason);

    const int maximumCharacters;
    std::u32string text;
    // The lines laid out so far, from the top; where the next starts, and whether that is all.
    mutable std::vector<Line> lines;
    mutable int nextLineStart = 0;
    mutable bool laidOutWhole = false;
    mutable float layoutWidth = 1.0f;
    mutable juce::int64 charactersLaidOut = 0, glyphLookups = 0;
    int scrollBarThickness = -1;
    int caret = 0;
    juce::Range<int> selection;
    // Where a drag or Shift started: the selection's fixed end.
    int anchor = 0;
    // The x that Up and Down keep while they move through shorter lines.
    float desiredX = -1.0f;
    int scrollTop = 0;
    bool readOnly = false;
    juce::Font font{15.0f};
    juce::String emptyText;
    juce::Colour emptyTextColour;
    // Advances and glyphs of the characters met, for the current font.
    mutable std::vector<Glyph> basicGlyphs;
    mutable std::unordered_map<char32_t, Glyph> otherGlyphs;
    mutable size_t widthLookups = 0;
    static inline size_t widthLookupsOfAll = 0;
    juce::ScrollBar scrollBar{true};
    std::unique_ptr<juce::CaretComponent> caretComponent;
    juce::UndoManager undoManager;
    juce::uint32 lastTyped = 0;
    bool dragging = false;
    // Stands in for this field where the look-and-feel draws a text field's background and outline.
    juce::TextEditor frameLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LongTextEditor)
};
} // namespace quorin
