// Moving the pointer onto a row of the browser: the information pane shows the row's preset. Rows
// whose descriptions fill a preset file (3,900,000 Latin characters; 1,300,000 Japanese ones)
// against a short one. Each hover is the message thread's CPU time for the pointer's entry, the
// messages it posts and a paint of the page, as a host's window would repaint it. Run under Xvfb:
// the pane lays a description out only while it shows.

#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBanksTreeComponent.h"
#include "framework/presetbrowser/PresetsBrowserComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/PluginSettings.h"
#include "hosts/MessageLoop.h"
#include "tests/support/StubProcessor.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/XErrorHandler.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
juce::File hoverHome()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("quorin-hover-bench");
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

juce::String latin(int characters)
{
    const juce::String words("delay feedback tone width ");
    return juce::String::repeatedString(words, characters / words.length() + 1).substring(0, characters);
}

juce::String japanese(int characters)
{
    const juce::String phrase(
        juce::CharPointer_UTF8("\xe9\x95\xb7\xe3\x81\x84\xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc"
                               "\xe3\x81\xae\xe4\xbd\x99\xe9\x9f\xbb\xe3\x80\x82"));
    return juce::String::repeatedString(phrase, characters / phrase.length() + 1).substring(0, characters);
}

struct HoverFixture
{
    HoverFixture()
        : settings(quorin::PluginSettings::createOptions("Brenvo", "sorvel-hover-bench")),
          manager(processor.getPresetFileOwner(), &processor.getParamSet(),
                  hoverHome().getChildFile("factory"), hoverHome().getChildFile("designers"),
                  hoverHome().getChildFile("user"), "bvpreset", &settings)
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        const auto bank = hoverHome().getChildFile("user").getChildFile("Big");
        bank.createDirectory();
        const std::pair<const char*, juce::String> presets[] = {
            {"Big LAT", latin(3900000)}, {"Big JA", japanese(1300000)}, {"Short", "A short description."}};
        for (const auto& [name, description] : presets)
        {
            const auto file = bank.getChildFile(juce::String(name) + ".bvpreset");
            if (!file.existsAsFile())
            {
                manager.setDescription(description);
                manager.savePresetFile(file);
            }
            paths.add(file.getFullPathName());
        }
        manager.setDescription({});
        browser = std::make_unique<quorin::PresetsBrowserComponent>(manager, 2);
        browser->setSize(900, 600);
        browser->setRootFolder(bank);
        browser->getBanksTree().getTreeView().setSelectedFile(bank);
        browser->addToDesktop(0);
        browser->setVisible(true);
        for (int i = 0; i < 5000 && (browser->getBankFolder().isEmpty() || browser->isScanning()); ++i)
            quorin::MessageLoop::runFor(1);
        quorin::MessageLoop::runFor(50);
    }

    ~HoverFixture()
    {
        browser->removeFromDesktop();
        browser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** The CPU time of one hover onto the row, then the pointer leaves it (not counted). */
    double hover(const juce::String& path)
    {
        const auto event = quorin::test::mouseEventAt(*browser, {10.0f, 10.0f});
        const auto start = threadCpuMs();
        browser->presetMouseEnter(event, &browser->getTable(), path);
        quorin::MessageLoop::runFor(0);
        juce::Image image(juce::Image::ARGB, browser->getWidth(), browser->getHeight(), true);
        juce::Graphics g(image);
        browser->paintEntireComponent(g, false);
        const auto spent = threadCpuMs() - start;
        browser->presetMouseExit(event, &browser->getTable(), path);
        quorin::MessageLoop::runFor(0);
        return spent;
    }

    quorin::test::ScopedXErrorHandler xErrors;
    quorin::QuorinLookAndFeel lookAndFeel;
    quorin::test::StubProcessor processor;
    quorin::PluginSettings settings;
    quorin::PresetFileManager manager;
    juce::StringArray paths;
    std::unique_ptr<quorin::PresetsBrowserComponent> browser;
};

void hoverRow(benchmark::State& state)
{
    HoverFixture fixture;
    const auto path = fixture.paths[(int)state.range(0)];
    double total = 0.0, longest = 0.0;
    for (auto _ : state)
    {
        const auto ms = fixture.hover(path);
        total += ms;
        longest = juce::jmax(longest, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(juce::File(path).getFileNameWithoutExtension().toStdString());
    state.counters["hover_cpu_ms"] = total / (double)state.iterations();
    state.counters["longest_hover_cpu_ms"] = longest;
}
// 0: 3,900,000 Latin characters, 1: 1,300,000 Japanese ones, 2: a short description.
BENCHMARK(hoverRow)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
} // namespace
