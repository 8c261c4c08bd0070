#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the framework's controls delegate part of their drawing and sizing; the same calling rule as
// the editor frame's interfaces (EditorFrameLookAndFeelMethods.h).

namespace quorin
{
class PluginWidgetLookAndFeelMethods
{
public:
    virtual ~PluginWidgetLookAndFeelMethods() = default;

    virtual void drawPluginWidgetOverlay(juce::Graphics& g, juce::Component& widget, bool isPointerOver,
                                         bool isLearning) = 0;
    virtual int getMidiLearnBoxWidth(juce::Component& widget) = 0;
    virtual int getMidiLearnBoxHeight(juce::Component& widget) = 0;
};

class PopupBubbleComponentLookAndFeelMethods
{
public:
    virtual ~PopupBubbleComponentLookAndFeelMethods() = default;

    virtual juce::Font getPopupBubbleFont(juce::Component& bubble, juce::Component& owner) = 0;
    /** A set of juce::BubbleComponent::BubblePlacement flags. */
    virtual int getPopupBubblePlacements(juce::Component& bubble, juce::Component& owner) = 0;
};

/** The three paths of a filled-path button: normal, pressed or on, and under the mouse. */
struct FilledPathButtonPaths
{
    const juce::Path& normalPath;
    const juce::Path& downPath;
    const juce::Path& overPath;
};

class FilledPathButtonLookAndFeelMethods
{
public:
    virtual ~FilledPathButtonLookAndFeelMethods() = default;

    virtual void drawFilledPathButton(juce::Graphics& g, juce::Button& button, FilledPathButtonPaths paths,
                                      bool isOver, bool isDown, juce::BorderSize<int> insets) = 0;
};

class ButtonsListBoxLookAndFeelMethods
{
public:
    virtual ~ButtonsListBoxLookAndFeelMethods() = default;

    /** rowHeight: the row height the list box's owner set (20 until set). */
    virtual int getButtonsListBoxRowHeight(juce::Component& listBox, int rowHeight) = 0;
};

/** One breakpoint of a function: x and y in 0..1, and the curve of the segment that starts here. */
struct FunctionPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float curve = 0.0f;
};

/** What the function drawing reads of a breakpoint-function editor. */
class FunctionEditorView
{
public:
    virtual ~FunctionEditorView() = default;

    virtual juce::Component& getEditorComponent() = 0;
    /** Pixels around the unit square. */
    virtual int getMargin() const = 0;
    virtual bool isPointSelected(int pointIndex) const = 0;
    /** -1 when none. */
    virtual int getHoveredPoint() const = 0;
    /** -1 when none. */
    virtual int getCurveHandlePoint() const = 0;
    virtual bool isCurveEditingEnabled() const = 0;
    /** The function's value at x in 0..1. */
    virtual float getValueAt(float x) const = 0;
};

class FunctionComponentLookAndFeelMethods
{
public:
    virtual ~FunctionComponentLookAndFeelMethods() = default;

    virtual void drawFunctionBackground(juce::Graphics& g, FunctionEditorView& editor) = 0;
    virtual void drawFunctionPoint(juce::Graphics& g, FunctionEditorView& editor, int pointIndex,
                                   FunctionPoint point) = 0;
    /** points: in order of x. */
    virtual void drawFunctionCurve(juce::Graphics& g, FunctionEditorView& editor, const FunctionPoint* points,
                                   int count) = 0;
    virtual int getFunctionPointRadius(FunctionEditorView& editor) = 0;
};

class MultiSliderComponentLookAndFeelMethods
{
public:
    virtual ~MultiSliderComponentLookAndFeelMethods() = default;

    virtual void drawMultiSlider(juce::Graphics& g, juce::Component& multiSlider) = 0;
    virtual float getMultiSliderBarGap(juce::Component& multiSlider) = 0;
    virtual float getMultiSliderBarInset(juce::Component& multiSlider) = 0;
    virtual float getMultiSliderOutlineThickness(juce::Component& multiSlider) = 0;
};

// Kinds of control that the flat drawing styles draw apart. The controls implement them; the
// drawing finds them among a component's parents.

/** A control showing parameters that may be frozen: drawn in the frozen accent while its first
    parameter is frozen. */
class FreezableParamView
{
public:
    virtual ~FreezableParamView() = default;

    virtual bool isFirstParamFrozen() const = 0;
};

/** The tooltip display: its labels take a smaller font. */
class TooltipDisplayView
{
public:
    virtual ~TooltipDisplayView() = default;
};

/** A slider with two values: the sliders inside it get twice the thumb radius. */
class TwoValueFaderView
{
public:
    virtual ~TwoValueFaderView() = default;
};
} // namespace quorin
