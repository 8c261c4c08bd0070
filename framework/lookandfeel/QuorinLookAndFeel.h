#pragma once

#include "framework/lookandfeel/ControlLookAndFeelMethods.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"
#include "framework/lookandfeel/EmbeddedTypefaces.h"
#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"
#include "framework/lookandfeel/QuorinColourIds.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <memory>

namespace quorin
{
class AnimatedDrawableButton;

/** The framework's base drawing style: embedded fonts, the default colour table, flat buttons,
    tick boxes, menus, tooltips, windows and lists sized after the enclosing editor, and the
    layouts of the framework's components. Message thread only, but instances may be built and
    destroyed on any thread. */
class QuorinLookAndFeel : public juce::LookAndFeel_V3,
                          public PluginFooterComponentLookAndFeelMethods,
                          public PluginHeaderComponentLookAndFeelMethods,
                          public AboutComponentLookAndFeelMethods,
                          public PreferencesComponentLookAndFeelMethods,
                          public SavePresetComponentLookAndFeelMethods,
                          public MidiCCLearnComponentLookAndFeelMethods,
                          public FunctionComponentLookAndFeelMethods,
                          public MultiSliderComponentLookAndFeelMethods,
                          public PresetsManagerComponentLookAndFeelMethods,
                          public PresetsFreezerComponentLookAndFeelMethods,
                          public PresetInfoComponentLookAndFeelMethods,
                          public PresetsBrowserTabbedComponentLookAndFeelMethods,
                          public PresetsTableLookAndFeelMethods,
                          public BanksTreeLookAndFeelMethods,
                          public ButtonsListBoxLookAndFeelMethods,
                          public PluginWidgetLookAndFeelMethods,
                          public ConfirmDialogComponentLookAndFeelMethods,
                          public FilledPathButtonLookAndFeelMethods,
                          public PopupBubbleComponentLookAndFeelMethods,
                          public DraggableComponentLookAndFeelMethods,
                          public DraggableComponentsSlotLookAndFeelMethods
{
public:
    QuorinLookAndFeel();
    ~QuorinLookAndFeel() override;

    /** Silent. JUCE's alert on Linux writes a bell character to the process's standard output,
        which in a plug-in belongs to the host (its log, its pipe to another program); JUCE gives
        it for a refused key or a click beside a modal window. A refusal is shown instead. */
    void playAlertSound() override {}

    /** Size of the editor that uses this look-and-feel; the editor frame writes it. */
    int editorHeight = 100;
    int editorWidth = 100;
    /** Set on high-density displays: hairlines are drawn half as thick. */
    bool hiResDrawing = false;

    //==============================================================================================
    // Shared operations

    /** max(minimum, height of the nearest enclosing plug-in editor x proportion), or the fallback
        when no ancestor of the component is an editor. Every plug-in editor of the framework is
        a juce::AudioProcessorEditor, so the look-and-feel needs no editor header. */
    static float getEditorRelativeSize(const juce::Component& component, float proportion, float minimum,
                                       float fallback);
    /** Makes a look-and-feel JUCE's default for the process (null: JUCE's own). JUCE caches the
        faces it resolves through the default look-and-feel by family and style alone and keeps
        them when that look-and-feel changes or dies: they are dropped here, so that text drawn
        afterwards gets the faces of the look-and-feel now in force. Message thread only. */
    static void makeDefault(juce::LookAndFeel* lookAndFeel);
    /** The given height, or a smaller one at which the text fits the width. */
    static int fitFontHeightToWidth(juce::Font font, int width, int height, const juce::String& text);

    /** 0.5 with hiResDrawing, else 1.0. */
    float getLineWidth() const { return hiResDrawing ? 0.5f : 1.0f; }
    void drawHiResVerticalLine(juce::Graphics& g, int x, float top, float bottom) const;
    void drawHiResHorizontalLine(juce::Graphics& g, int y, float left, float right, bool alignToTop) const;
    void drawRoundedOutline(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const;
    void drawRoundedOutlineRightCorners(juce::Graphics& g, juce::Rectangle<float> area, float cornerX,
                                        float cornerY) const;
    void drawRectOutline(juce::Graphics& g, juce::Rectangle<float> area) const;

    /** True when the component draws with one of the framework's look-and-feels, the only ones
        that define the framework's colour ids: components look those ids up only then (JUCE asserts
        for an id its look-and-feel lacks, e.g. while a component is built and has none yet). */
    static bool isUsedBy(const juce::Component& component);

    /** An animated icon button of the path: normal in the colour, over and down in the parent's
        icon colours. Added to the parent and visible; triggers on mouse-down; owned by the caller. */
    static std::unique_ptr<AnimatedDrawableButton>
    createIconButton(juce::Component& parent, const juce::Path& path, juce::Colour colour);

    /** Sets the colour on the five ids of the accent set. */
    void setAccentColour(juce::Colour colour);

    /** The colour of this look-and-feel's own table: opaque black for an id it does not know. */
    juce::Colour getTableColour(int colourId) const;

    /** The folder image of a folder style ("iconFolderStyle" of a file list). */
    juce::Image getFolderImage(int folderStyle) const;

    //==============================================================================================
    // juce::LookAndFeel
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
    /** A ring in the accent colour around a control the keyboard (Tab) brought the focus to; a
        focus a click gave shows none. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent(juce::Component& component) override;
    juce::Path getTickShape(float height) override;

    // juce::Button
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                          bool isDown) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                     bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;

    // juce::TextEditor
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    // juce::FileBrowserComponent
    void drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File& file,
                            const juce::String& filename, juce::Image* icon,
                            const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                            bool isDirectory, bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent& listComponent) override;
    juce::Button* createFileBrowserGoUpButton() override;
    // BanksTreeLookAndFeelMethods: a folder row as a file list draws it.
    void drawBanksTreeRow(juce::Graphics& g, int width, int height, const juce::String& name,
                          bool isItemSelected, juce::Component& tree) override;
    void layoutFileBrowserComponent(juce::FileBrowserComponent& browser,
                                    juce::DirectoryContentsDisplayComponent* fileListComponent,
                                    juce::FilePreviewComponent* previewComp, juce::ComboBox* currentPathBox,
                                    juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    // juce::BubbleComponent
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    // juce::PopupMenu
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;

    // juce::Label
    juce::Font getLabelFont(juce::Label& label) override;

    // juce::Slider
    juce::Font getSliderPopupFont(juce::Slider& slider) override;

    // juce::ResizableWindow
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // juce::DocumentWindow
    juce::Button* createDocumentWindowButton(int buttonType) override;

    // juce::TooltipWindow
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    // juce::TableHeaderComponent
    void drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                               const juce::String& columnName, int columnId, int width, int height,
                               bool isMouseOver, bool isMouseDown, int columnFlags) override;

    // juce::CallOutBox
    void drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                  juce::Image& cachedImage) override;

    // juce::ProgressBar
    void drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                         const juce::String& textToShow) override;
    bool isProgressBarOpaque(juce::ProgressBar&) override { return true; }

    // juce::StretchableLayoutResizerBar
    void drawStretchableLayoutResizerBar(juce::Graphics& g, int w, int h, bool isVerticalBar,
                                         bool isMouseOver, bool isMouseDragging) override;

    //==============================================================================================
    // Editor frame
    void layoutPluginFooter(juce::Component& footer, juce::Component& tooltipDisplay,
                            juce::Component& midiToggle, juce::Component& midiMenuButton,
                            juce::Component& stopMidiLearnButton, juce::Component& freezeButton,
                            juce::Component& preferencesButton) override;
    void drawPluginFooterBackground(juce::Graphics& g, juce::Component& footer,
                                    juce::Component& midiMenuButton,
                                    juce::Component& stopMidiLearnButton) override;

    std::unique_ptr<AnimatedDrawableButton> createNextPresetButton(juce::Component& header) override;
    std::unique_ptr<AnimatedDrawableButton> createPreviousPresetButton(juce::Component& header) override;
    std::unique_ptr<AnimatedDrawableButton> createUndoButton(juce::Component& header) override;
    std::unique_ptr<AnimatedDrawableButton> createRedoButton(juce::Component& header) override;
    void layoutPluginHeader(juce::Component& header, juce::Component& leftLogo, juce::Component& rightLogo,
                            juce::Component& presetName, juce::Component& previous, juce::Component& next,
                            juce::Component& undo, juce::Component& redo, juce::Component& stateA,
                            juce::Component& stateB, juce::Component& copyState,
                            juce::Component* randomize) override;
    void drawPluginHeaderBackground(juce::Graphics& g, juce::Component& header, juce::Component& leftLogo,
                                    juce::Component& rightLogo, juce::Component& presetName,
                                    juce::Component& previous, juce::Component& next, juce::Component& undo,
                                    juce::Component& redo) override;

    void layoutAboutComponent(juce::Component& about, juce::Label& first, juce::Component& second,
                              juce::Component& third, juce::Component& fourth, juce::Component& fifth,
                              juce::Label& last) override;

    void layoutPreferencesComponent(juce::Component& preferences, juce::Component& pageList, int pageListRows,
                                    juce::Component* currentPage) override;

    void layoutSavePresetComponent(juce::Component& form, juce::Label& nameLabel,
                                   juce::TextEditor& nameEditor, juce::Label& authorLabel,
                                   juce::TextEditor& authorEditor, juce::Label& descriptionLabel,
                                   juce::Component& descriptionEditor, juce::TextButton& newBankButton,
                                   juce::TextButton& saveButton, juce::TextButton& cancelButton,
                                   juce::Label& bankLabel, juce::Component& banksTree) override;
    void layoutSavePresetSecondPage(juce::Component& form, juce::Label& existsLabel,
                                    juce::Label& questionLabel, juce::TextButton& cancelButton,
                                    juce::TextButton& replaceButton) override;
    void layoutSavePresetThirdPage(juce::Component& form, juce::Label& titleLabel, juce::Label& messageLabel,
                                   juce::TextButton& okButton) override;
    int getSavePresetItemHeight(juce::Component& form) override;

    void layoutMidiCCLearnComponent(juce::Component& box, juce::Label& ccLabel, juce::Component& clearButton,
                                    juce::String text) override;

    void layoutConfirmDialog(juce::Component& dialog, juce::Label& messageLabel,
                             juce::TextButton& firstButton, juce::TextButton& secondButton) override;

    //==============================================================================================
    // Preset browser
    void paintPresetsTableRowBackground(juce::TableListBoxModel& model, juce::Graphics& g, int rowNumber,
                                        int width, int height, bool rowIsSelected) override;
    void layoutPresetsTable(juce::TableListBoxModel& model, juce::TableHeaderComponent& header) override;

    void layoutPresetsBrowserTabs(juce::Component& tabs, juce::TextEditor& searchField,
                                  juce::DrawableButton& clearButton, juce::DrawablePath& searchIcon,
                                  juce::Component& recentPage,
                                  const juce::Array<PresetsBrowserPageParts>& bankPages,
                                  const PresetsBrowserPageParts& recentPageParts) override;

    void drawPresetInfo(juce::Graphics& g, juce::Component& info) override;
    void layoutPresetInfo(juce::Component& info, juce::Label& nameTitle, juce::TextEditor& nameValue,
                          juce::Label& bankTitle, juce::TextEditor& bankValue, juce::Label& authorTitle,
                          juce::TextEditor& authorValue, juce::Label& descriptionTitle,
                          juce::Component& descriptionValue) override;

    int layoutPresetsFreezer(juce::Component& freezer, juce::Label& titleLabel,
                             juce::Component& parameterList, juce::TextButton& saveAsDefaultButton,
                             juce::TextButton& recallDefaultButton, juce::TextButton& clearAllButton,
                             juce::TextButton& closeButton) override;

    void layoutPresetsManager(juce::Component& manager, juce::Component& content, juce::Label& firstLabel,
                              juce::Label& secondLabel, juce::Component& fourthChild) override;

    juce::Rectangle<int> getDraggableHandleArea(juce::Component& component) override;
    void drawDraggableComponent(juce::Graphics& g, juce::Component& component,
                                juce::Rectangle<int> handleArea) override;
    void drawDraggableComponentOutline(juce::Graphics& g, juce::Component& component) override;
    void drawDraggableComponentsSlot(juce::Graphics& g, juce::Component& slot,
                                     const juce::Array<juce::Rectangle<int>>& cells) override;

    //==============================================================================================
    // Controls
    void drawPluginWidgetOverlay(juce::Graphics& g, juce::Component& widget, bool isPointerOver,
                                 bool isLearning) override;
    int getMidiLearnBoxWidth(juce::Component& widget) override;
    int getMidiLearnBoxHeight(juce::Component& widget) override;

    juce::Font getPopupBubbleFont(juce::Component& bubble, juce::Component& owner) override;
    int getPopupBubblePlacements(juce::Component& bubble, juce::Component& owner) override;

    void drawFilledPathButton(juce::Graphics& g, juce::Button& button, FilledPathButtonPaths paths,
                              bool isOver, bool isDown, juce::BorderSize<int> insets) override;

    int getButtonsListBoxRowHeight(juce::Component& listBox, int rowHeight) override;

    void drawFunctionBackground(juce::Graphics& g, FunctionEditorView& editor) override;
    void drawFunctionPoint(juce::Graphics& g, FunctionEditorView& editor, int pointIndex,
                           FunctionPoint point) override;
    void drawFunctionCurve(juce::Graphics& g, FunctionEditorView& editor, const FunctionPoint* points,
                           int count) override;
    int getFunctionPointRadius(FunctionEditorView& editor) override;

    void drawMultiSlider(juce::Graphics& g, juce::Component& multiSlider) override;
    float getMultiSliderBarGap(juce::Component& multiSlider) override;
    float getMultiSliderBarInset(juce::Component& multiSlider) override;
    float getMultiSliderOutlineThickness(juce::Component& multiSlider) override;

    //==============================================================================================
    /** A text caret one pixel wide. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        explicit MyCaretComponent(juce::Component* keyFocusOwner);
        void setCaretPosition(const juce::Rectangle<int>& area) override;
    };

protected:
    juce::SharedResourcePointer<EmbeddedTypefaces> embeddedTypefaces;

    /** The tick shape of that height, kept until another height is asked for: drawing takes it
        without copying. */
    const juce::Path& getCachedTickShape(float height);

public:
    /** The embedded fonts as loaded. */
    const juce::Font defaultRegularFont;
    const juce::Font defaultBoldFont;
    const juce::Font defaultMonoFont;
    /** The fonts the drawing uses; a product may replace them. */
    juce::Font regularFont;
    juce::Font boldFont;
    juce::Font monoFont;

private:
    /** A row of a file list or a banks tree; list is the component whose colours it takes. */
    void drawListRow(juce::Graphics& g, int width, int height, const juce::String& name, juce::Image* icon,
                     const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                     bool isDirectory, bool isItemSelected, juce::Component* list);

    std::array<juce::Image, 4> folderIcons;
    juce::Path tickShape;
    // Kept between paints: rebuilt only when the tick's height, the bar's size or colour, or the
    // tooltip's text or size change.
    juce::Path scaledTickShape;
    float scaledTickHeight = -1.0f;
    juce::Path progressOutline;
    juce::Path progressStripes;
    juce::Image progressFill;
    juce::Colour progressFillColour;
    juce::TextLayout tooltipLayout;
    juce::String tooltipText;
    juce::Rectangle<int> tooltipSize;
    float tooltipFontHeight = 0.0f;
    juce::Colour tooltipColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuorinLookAndFeel)
};
} // namespace quorin
