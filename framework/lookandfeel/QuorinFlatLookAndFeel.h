#pragma once

#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
/** The framework's flat drawing style: plain fills, pills, rings and dots sized in proportion to the
    component and eased through the mouse animations. Base of the header and window styles and of
    the product's own styles. */
class QuorinFlatLookAndFeel : public QuorinLookAndFeel
{
public:
    /** Text box of every slider drawn with this style. On rotary sliders it passes clicks, drags
        and the wheel on to the knob. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();

        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    protected:
        /** The colour with its alpha replaced by a, clamped to 0..1. */
        static juce::Colour alphaSet(juce::Colour colour, float a);

        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* findRotaryParent() const;
    };

    QuorinFlatLookAndFeel();
    ~QuorinFlatLookAndFeel() override;

    /** True when the nearest parameter-bound widget above the component shows a frozen parameter. */
    static bool isFrozen(const juce::Component& component);

    //==============================================================================================
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                       bool isVertical, int thumbStart, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool isOver, bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                     bool ticked, bool isEnabled, bool isHighlighted, bool isDown) override;
    void drawDrawableButton(juce::Graphics& g, juce::DrawableButton& button, bool isOver,
                            bool isDown) override;

    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    int getPopupMenuBorderSize() override { return 1; }

    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont(juce::Label& label) override;

    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    int getSliderThumbRadius(juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float startAngle, float endAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    int getTabButtonOverlap(int) override { return 1; }
    void drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isOver, bool isDown) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h) override;

    //==============================================================================================
    /** The round indicator used as slider thumb; thumbIndex is 0 for a single thumb, 1 and 2 for the
        two thumbs of a two-value slider. */
    virtual void drawStateIndicator(juce::Graphics& g, juce::Rectangle<float> area,
                                    juce::Component& component, int thumbIndex);
    /** The tick box; its colours come from colourSource's own table, not from the component. */
    virtual void drawTickBoxInArea(juce::Graphics& g, juce::Component& component, juce::Rectangle<float> area,
                                   juce::LookAndFeel& colourSource, bool isHighlighted, bool isTicked,
                                   bool isDown);

    //==============================================================================================
    void layoutAboutComponent(juce::Component& about, juce::Label& first, juce::Component& second,
                              juce::Component& third, juce::Component& fourth, juce::Component& fifth,
                              juce::Label& last) override;
    void drawFilledPathButton(juce::Graphics& g, juce::Button& button, FilledPathButtonPaths paths,
                              bool isOver, bool isDown, juce::BorderSize<int> insets) override;

protected:
    /** The colour with its alpha replaced by a, clamped to 0..1. */
    static juce::Colour alphaSet(juce::Colour colour, float a);

    /** Tab text laid out as JUCE's tab buttons lay it out, in the given colour. */
    void drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, juce::Colour colour);

    /** The tab text colour a parent bar or this style specifies, or the given fallback. */
    juce::Colour findTabTextColour(juce::TabBarButton& button, juce::Colour fallback);

    /** The outline of a tab, as strips cut from its area on the sides that do not face the content. */
    void drawTabOutline(juce::Graphics& g, juce::TabBarButton& button, bool withLeftSide);
};
} // namespace quorin
