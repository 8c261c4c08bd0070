// What painting costs with the framework look-and-feel: each benchmark paints into an image, as a
// repaint of one control would.

#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using quorin::QuorinLookAndFeel;

struct Painting
{
    Painting() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    ~Painting() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    QuorinLookAndFeel lookAndFeel;
    juce::Image image{juce::Image::ARGB, 400, 800, true, juce::SoftwareImageType()};
};

void paintRotarySlider(benchmark::State& state)
{
    Painting painting;
    juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setRange(0.0, 1.0);
    slider.setBounds(0, 0, 80, 90);
    double value = 0.0;
    for (auto _ : state)
    {
        value = value > 0.99 ? 0.0 : value + 0.01;
        slider.setValue(value, juce::dontSendNotification);
        juce::Graphics g(painting.image);
        slider.paintEntireComponent(g, false);
    }
}
BENCHMARK(paintRotarySlider);

void paintIconButton(benchmark::State& state)
{
    Painting painting;
    juce::Component parent;
    parent.setBounds(0, 0, 40, 40);
    auto button =
        QuorinLookAndFeel::createIconButton(parent, quorin::IconPaths::iconPath17(), juce::Colours::grey);
    button->setBounds(4, 4, 32, 32);
    for (auto _ : state)
    {
        juce::Graphics g(painting.image);
        button->paintEntireComponent(g, false);
    }
}
BENCHMARK(paintIconButton);

void paintPopupMenuOf30Items(benchmark::State& state)
{
    Painting painting;
    auto& lf = painting.lookAndFeel;
    juce::StringArray names;
    for (int i = 0; i < 30; ++i)
        names.add("Preset number " + juce::String(i + 1));
    for (auto _ : state)
    {
        juce::Graphics g(painting.image);
        lf.drawPopupMenuBackground(g, 220, 30 * 22);
        for (int i = 0; i < 30; ++i)
            lf.drawPopupMenuItem(g, {0, i * 22, 220, 22}, false, true, i == 4, i == 7, i == 12, names[i], {},
                                 nullptr, nullptr);
    }
}
BENCHMARK(paintPopupMenuOf30Items);

void paintTableHeader(benchmark::State& state)
{
    Painting painting;
    juce::TableHeaderComponent header;
    header.addColumn("Bank", 1, 120);
    header.addColumn("Preset Name", 2, 260);
    header.setSortColumnId(2, true);
    header.setBounds(0, 0, 380, 22);
    for (auto _ : state)
    {
        juce::Graphics g(painting.image);
        header.paintEntireComponent(g, false);
    }
}
BENCHMARK(paintTableHeader);

juce::String fromCodes(const std::vector<juce::juce_wchar>& codes)
{
    return juce::String(juce::CharPointer_UTF32(codes.data()), codes.size());
}

/** 20,000 ideographs drawn from `distinct` different ones (3,000 is like real prose). */
juce::String ideographs(int distinct)
{
    std::vector<juce::juce_wchar> codes;
    for (int i = 0; i < 20000; ++i)
        codes.push_back(0x4e00 + (juce::juce_wchar)((i * 7919) % distinct));
    return fromCodes(codes);
}

// Measuring a description of 20,000 Chinese characters in the default face (through the installed
// face that stands in for what it lacks), after a text of 9,000 distinct Korean syllables was
// measured: a glyph lookup that grows with the characters seen shows here. The argument is the
// number of distinct characters.
void measureIdeographsAfterKorean(benchmark::State& state)
{
    Painting painting;
    const juce::Font font(14.0f);
    std::vector<juce::juce_wchar> korean;
    for (juce::juce_wchar c = 0xac00; c < 0xac00 + 9000; ++c)
        korean.push_back(c);
    benchmark::DoNotOptimize(font.getStringWidthFloat(fromCodes(korean)));
    const auto text = ideographs((int)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(font.getStringWidthFloat(text));
}
BENCHMARK(measureIdeographsAfterKorean)->Arg(68)->Arg(3000)->Arg(12000)->Unit(benchmark::kMillisecond);
} // namespace
