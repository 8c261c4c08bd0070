/*
 * Parses a command line into HostCommand::Options and carries it out with one HeadlessHost. parse
 * walks the arguments once: flag options set booleans, every other "--" option takes the next
 * argument through parseValued and its helpers, and the single non-option argument is the bundle.
 * Carrying out loads the bundle and lets the message loop settle. It then restores state, sets the
 * theme, applies settings, lists, renders, pictures the editor and saves state in that fixed
 * order, stopping at the first error. Exit codes are 0 for success or help, 2 for a bad command
 * line and 1 for a failure while carrying out.
 */
#include "hosts/vst3/HostCommand.h"

#include "hosts/MessageLoop.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/TestSignal.h"
#include "hosts/vst3/WavFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace quorin::host
{
namespace
{
bool parseNumber(const juce::String& text, double& result)
{
    // Surrounding whitespace is trimmed; an empty text fails.
    const auto s = text.trim().toStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    // errno is reset so that only this strtod's range error counts. end must reach the end of the
    // text, so "1.5x" fails, and "inf" or "nan" fail the finite test.
    errno = 0;
    const auto value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno != 0 || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

bool parseInteger(const juce::String& text, int& result, int min, int max)
{
    double value = 0.0;
    // Must be a whole number within [min, max]: "3.0" gives 3, "1e2" gives 100, and "3.5" fails.
    if (!parseNumber(text, value) || value != std::floor(value) || value < min || value > max)
        return false;
    result = (int)value;
    return true;
}

/** Splits "a:b:c" into exactly `count` fields, the first taking any extra colons (a parameter name may hold
 * one). */
bool splitFromRight(const juce::String& text, int count, juce::StringArray& fields)
{
    // Splits from the right: "Dry:Wet:0.5:1" with count 3 gives "Dry:Wet", "0.5" and "1". It fails
    // with too few colons or an empty first field; the later fields may be empty and are left to
    // their parsers.
    auto rest = text;
    fields.clear();
    for (int i = 1; i < count; ++i)
    {
        const auto colon = rest.lastIndexOfChar(':');
        if (colon < 0)
            return false;
        fields.insert(0, rest.substring(colon + 1));
        rest = rest.substring(0, colon);
    }
    fields.insert(0, rest);
    return !rest.isEmpty();
}

juce::String parseAutomation(const juce::String& text, HostCommand::Options& options)
{
    juce::StringArray f;
    double seconds = 0.0, value = 0.0;
    // The time must be non-negative and the value within 0..1; the parameter stays text until a
    // plug-in is loaded.
    if (!splitFromRight(text, 3, f) || !parseNumber(f[1], seconds) || seconds < 0.0 ||
        !parseNumber(f[2], value) || value < 0.0 || value > 1.0)
        return "--automate wants <parameter>:<seconds>:<normalised value 0..1>, got \"" + text + "\"";
    // Kept by name or index text; renderToFile resolves it against the loaded plug-in.
    options.automation.push_back({f[0], seconds, (float)value});
    return {};
}

juce::String parseMidi(const juce::String& option, const juce::String& text, HostCommand::Options& options)
{
    const auto isCc = option == "--cc";
    juce::StringArray f;
    double seconds = 0.0;
    int channel = 0, number = 0, value = 0;
    // --cc needs four fields and --program three. "0.5:1:7:100" is controller 7 at value 100 on
    // channel 1 at 0.5 s.
    if (!splitFromRight(text, isCc ? 4 : 3, f) || !parseNumber(f[0], seconds) || seconds < 0.0 ||
        !parseInteger(f[1], channel, 1, 16) || !parseInteger(f[2], number, 0, 127) ||
        (isCc && !parseInteger(f[3], value, 0, 127)))
        return isCc ? "--cc wants <seconds>:<channel 1-16>:<controller 0-127>:<value 0-127>, got \"" + text +
                          "\""
                    : "--program wants <seconds>:<channel 1-16>:<program 0-127>, got \"" + text + "\"";
    options.midi.push_back({seconds, isCc ? juce::MidiMessage::controllerEvent(channel, number, value)
                                          : juce::MidiMessage::programChange(channel, number)});
    return {};
}

juce::String parseSetting(const juce::String& option, const juce::String& text, HostCommand::Options& options)
{
    const auto equals = text.indexOfChar('=');
    const auto byText = option == "--set-text";
    double value = 0.0;
    // equals <= 0 rejects a missing "=" and an empty name. The name ends at the first "=", so
    // "Mix=0.25" gives "Mix" and "0.25". --set-text accepts any text after it, even an empty one.
    if (equals <= 0 ||
        (!byText && (!parseNumber(text.substring(equals + 1), value) || value < 0.0 || value > 1.0)))
        return option +
               (byText ? " wants <parameter>=<text>" : " wants <parameter>=<normalised value 0..1>") +
               ", got \"" + text + "\"";
    // The value stays text in both cases; applySettings converts it according to byText.
    options.settings.push_back({text.substring(0, equals), text.substring(equals + 1), byText});
    return {};
}

juce::String parseTimeSignature(const juce::String& text, Transport& transport)
{
    const auto slash = text.indexOfChar('/');
    // Both parts must be whole numbers from 1 to 64, e.g. "6/8".
    if (slash < 0 || !parseInteger(text.substring(0, slash), transport.numerator, 1, 64) ||
        !parseInteger(text.substring(slash + 1), transport.denominator, 1, 64))
        return "--time-signature wants <numerator>/<denominator>, got \"" + text + "\"";
    return {};
}

juce::String parseSignal(const juce::String& text, HostCommand::Options& options)
{
    // The name is the text before any colon. Only sine may carry a positive frequency after one,
    // so "sine:440" sets both the signal and the frequency.
    const auto name = text.upToFirstOccurrenceOf(":", false, false);
    if (name != "impulse" && name != "sine" && name != "silence" && name != "noise")
        return "--signal wants impulse, sine[:<hz>], silence or noise, got \"" + text + "\"";
    if (text.containsChar(':') &&
        (name != "sine" || !parseNumber(text.fromFirstOccurrenceOf(":", false, false), options.frequency) ||
         options.frequency <= 0.0))
        return "--signal wants sine:<frequency in Hz>, got \"" + text + "\"";
    options.signal = name;
    return {};
}

juce::String parseSize(const juce::String& text, juce::Point<int>& size)
{
    // x or X separates the two sizes, each 1 to 16384, e.g. "800x600".
    const auto x = text.indexOfAnyOf("xX");
    if (x < 0 || !parseInteger(text.substring(0, x), size.x, 1, 16384) ||
        !parseInteger(text.substring(x + 1), size.y, 1, 16384))
        return "--size wants <width>x<height>, got \"" + text + "\"";
    return {};
}

/** Handles one option that takes a value; returns an error, or nothing when the option is unknown. */
std::optional<juce::String> parseValued(const juce::String& option, const juce::String& v,
                                        HostCommand::Options& o)
{
    // The helpers share option and v, so their messages name the option and the text given.
    const auto number = [&](double& target, double min, double max) -> juce::String
    {
        if (!parseNumber(v, target) || target < min || target > max)
            return option + " wants a number from " + juce::String(min) + " to " + juce::String(max) +
                   ", got \"" + v + "\"";
        return {};
    };
    const auto integer = [&](int& target, int min, int max) -> juce::String
    {
        if (!parseInteger(v, target, min, max))
            return option + " wants a whole number from " + juce::String(min) + " to " + juce::String(max) +
                   ", got \"" + v + "\"";
        return {};
    };
    const auto file = [&](juce::File& target) -> juce::String
    {
        // A relative path is resolved against the working directory at parse time; an absolute one
        // stays as it is.
        target = juce::File::getCurrentWorkingDirectory().getChildFile(v);
        return {};
    };

    if (option == "--set" || option == "--set-text")
        return parseSetting(option, v, o);
    if (option == "--automate")
        return parseAutomation(v, o);
    if (option == "--cc" || option == "--program")
        return parseMidi(option, v, o);
    if (option == "--signal")
        return parseSignal(v, o);
    if (option == "--frequency")
        return number(o.frequency, 0.001, 1.0e6);
    if (option == "--seconds")
        return number(o.seconds, 0.0, 3600.0);
    if (option == "--tail")
        return number(o.tail, 0.0, 3600.0);
    if (option == "--channels")
        return integer(o.channels, 1, 64);
    if (option == "--sample-rate")
        return number(o.sampleRate, 1000.0, 1536000.0);
    if (option == "--block-size")
        return integer(o.blockSize, 1, 65536);
    if (option == "--bits")
        return (v == "16" || v == "24" || v == "32") ? integer(o.bits, 16, 32)
                                                     : "--bits wants 16, 24 or 32, got \"" + v + "\"";
    if (option == "--tempo")
        return number(o.transport.bpm, 1.0, 1000.0);
    if (option == "--time-signature")
        return parseTimeSignature(v, o.transport);
    if (option == "--position")
        return number(o.transport.positionSeconds, 0.0, 1.0e6);
    if (option == "--input")
        return file(o.input);
    if (option == "--render")
        return file(o.render);
    if (option == "--load-state")
        return file(o.loadState);
    if (option == "--save-state")
        return file(o.saveState);
    if (option == "--snapshot")
        return file(o.snapshot);
    if (option == "--size")
        return parseSize(v, o.editorSize);
    if (option == "--impose-size")
    {
        // imposeSize stays set even if a later --size replaces the size.
        o.imposeSize = true;
        return parseSize(v, o.editorSize);
    }
    if (option == "--theme")
    {
        if (v != "light" && v != "dark")
            return "--theme wants light or dark, got \"" + v + "\"";
        o.theme = v;
        // An empty text means the option was handled, unlike nullopt.
        return juce::String();
    }
    // nullopt makes parse report an unknown option.
    return std::nullopt;
}

int resolveParameter(const HeadlessHost& host, const juce::String& reference)
{
    // An all-digit reference is an index and must exist, so a parameter whose name is only digits
    // is never found by name.
    if (reference.containsOnly("0123456789"))
        return host.parameter(reference.getIntValue()).has_value() ? reference.getIntValue() : -1;
    return host.findParameter(reference);
}

void printParameters(const HeadlessHost& host, bool includeMidiControllers, std::ostream& out)
{
    const auto list = host.parameters(includeMidiControllers);
    out << host.pluginName() << ": " << host.numInputChannels() << " in, " << host.numOutputChannels()
        << " out, " << list.size() << " parameters\n";
    for (const auto& p : list)
    {
        // Values are printed with six decimals; texts, unit, steps and flags follow only where
        // they apply.
        out << juce::String(p.index).paddedLeft(' ', 4) << "  id " << p.id << "  \"" << p.name << "\"  "
            << juce::String(p.value, 6) << " \"" << p.text << "\"  default "
            << juce::String(p.defaultValue, 6);
        if (p.textsByValue)
            out << " \"" << p.defaultText << "\"  range 0..1 \"" << p.minText << "\" .. \"" << p.maxText
                << "\"";
        if (p.label.isNotEmpty())
            out << "  unit \"" << p.label << "\"";
        if (p.discrete)
            out << "  steps " << p.numSteps;
        if (!p.automatable)
            out << "  not automatable";
        if (p.bypass)
            out << "  host bypass";
        out << "\n";
    }
}

juce::String applySettings(HeadlessHost& host, const HostCommand::Options& options)
{
    for (const auto& s : options.settings)
    {
        // Settings run in command-line order, so a later setting of the same parameter wins; the
        // first failure stops the rest.
        const auto index = resolveParameter(host, s.parameter);
        if (index < 0)
            return "No parameter \"" + s.parameter + "\"";
        if (s.byText)
        {
            // Fails for parameters without textsByValue, rather than reading the text as a number.
            if (!host.setParameterText(index, s.value).has_value())
                return "\"" + s.parameter + "\" takes no texts through this plug-in's VST3 interface";
        }
        else
            host.setParameter(index, (float)s.value.getDoubleValue());
    }
    return {};
}

juce::String makeInput(const HostCommand::Options& options, const HeadlessHost& host,
                       juce::AudioBuffer<float>& input, double& sampleRate)
{
    // A default File means no --input was given.
    if (options.input != juce::File())
    {
        double fileRate = 0.0;
        if (auto error = WavFile::read(options.input, input, fileRate); error.isNotEmpty())
            return error;
        // No resampling: an explicit rate must match the file's rate. A rate of 0 or less means
        // none was given.
        if (options.sampleRate > 0.0 && options.sampleRate != fileRate)
            return "The input runs at " + juce::String(fileRate) + " Hz, not " +
                   juce::String(options.sampleRate);
        sampleRate = fileRate;
        return {};
    }

    sampleRate = options.sampleRate > 0.0 ? options.sampleRate : 48000.0;
    // Without --channels, the plug-in's input count is used, with at least one channel.
    const auto channels = options.channels > 0 ? options.channels : std::max(1, host.numInputChannels());
    // The default 2 s at 48000 Hz gives 96000 samples.
    const auto length = (int)std::llround(options.seconds * sampleRate);
    // parseSignal only lets the four names through, so "silence" is what reaches the final else.
    if (options.signal == "impulse")
        input = TestSignal::impulse(channels, length);
    else if (options.signal == "sine")
        input = TestSignal::sine(channels, length, sampleRate, options.frequency);
    else if (options.signal == "noise")
        input = TestSignal::noise(channels, length);
    else
        input = TestSignal::silence(channels, length);
    return {};
}

juce::String renderToFile(HeadlessHost& host, const HostCommand::Options& options, std::ostream& out)
{
    juce::AudioBuffer<float> input;
    RenderOptions render;
    // makeInput writes the rate straight into the render options.
    if (auto error = makeInput(options, host, input, render.sampleRate); error.isNotEmpty())
        return error;

    render.blockSize = options.blockSize;
    render.transport = options.transport;
    render.tailSeconds = options.tail;
    render.midi = options.midi;
    // Resolved only now, with the plug-in loaded; one unknown parameter fails before anything is
    // rendered.
    for (const auto& a : options.automation)
    {
        const auto index = resolveParameter(host, a.parameter);
        if (index < 0)
            return "No parameter \"" + a.parameter + "\"";
        render.automation.push_back({a.seconds, index, a.value});
    }

    // resetFirst, sampleAccurateEvents and hostBypass keep their RenderOptions defaults.
    const auto output = host.render(input, render);
    if (auto error = WavFile::write(options.render, output, render.sampleRate, options.bits);
        error.isNotEmpty())
        return error;
    out << "Rendered " << output.getNumSamples() << " samples, " << output.getNumChannels() << " channels at "
        << render.sampleRate << " Hz to " << options.render.getFullPathName() << "\n";
    return {};
}

juce::String writeSnapshot(HeadlessHost& host, const HostCommand::Options& options, std::ostream& out)
{
    // plugin() is non-null here, since carryOut only reaches this after a successful load.
    if (!host.plugin()->hasEditor())
        return "The plug-in has no editor";
    if (!HostEditorWindow::hasDisplay())
        return "No display to open the editor on (run under xvfb-run)";
    HostEditorWindow window(*host.plugin());
    if (!window.isOpen())
        return "The plug-in's editor did not open";
    // A width above 0 means --size or --impose-size was given; imposeSize picks which path is
    // taken.
    if (options.editorSize.x > 0 && options.imposeSize)
        window.imposeEditorSize(options.editorSize.x, options.editorSize.y);
    else if (options.editorSize.x > 0)
        window.resizeEditor(options.editorSize.x, options.editorSize.y);
    bool covered = false;
    const auto image = window.snapshot({}, HostEditorWindow::Until::settled, 100, &covered);
    if (!image.isValid())
        return "Could not read the editor's window";
    if (covered)
        out << "Another window stayed over the editor's window: the picture shows it too\n";

    // Deleted first because JUCE's FileOutputStream appends to an existing file.
    options.snapshot.deleteFile();
    juce::FileOutputStream stream(options.snapshot);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
        return "Could not write " + options.snapshot.getFullPathName();
    out << "Wrote a " << image.getWidth() << " x " << image.getHeight() << " picture of the editor to "
        << options.snapshot.getFullPathName() << "\n";
    return {};
}

juce::String carryOut(HeadlessHost& host, const HostCommand::Options& options, std::ostream& out)
{
    // The same 48000 Hz default that makeInput uses when no rate is given.
    const auto sampleRate = options.sampleRate > 0.0 ? options.sampleRate : 48000.0;
    if (auto error = host.load(options.bundle, sampleRate, options.blockSize); error.isNotEmpty())
        return error;
    // Lets what the plug-in posted while starting up run before we use it.
    quorin::MessageLoop::runUntilIdle();

    // State is restored first, so the theme and settings apply on top of it.
    if (options.loadState != juce::File())
        if (auto error = host.loadState(options.loadState); error.isNotEmpty())
            return error;
    // The theme lives in the instance's preferences, which travel in its state.
    if (options.theme.isNotEmpty() &&
        !host.setInstancePreference("theme", options.theme == "dark" ? "0" : "1"))
        return "The plug-in's state holds no preferences to set the theme in";
    if (auto error = applySettings(host, options); error.isNotEmpty())
        return error;

    // A bare bundle with nothing to render, save or picture falls back to the listing.
    const auto nothingElse = options.render == juce::File() && options.saveState == juce::File() &&
                             options.snapshot == juce::File();
    if (options.list || options.listAll || nothingElse)
        printParameters(host, options.listAll, out);

    // Render, snapshot, then save, so the saved state reflects the settings and whatever the
    // render changed.
    if (options.render != juce::File())
        if (auto error = renderToFile(host, options, out); error.isNotEmpty())
            return error;

    if (options.snapshot != juce::File())
        if (auto error = writeSnapshot(host, options, out); error.isNotEmpty())
            return error;

    if (options.saveState != juce::File())
    {
        if (auto error = host.saveState(options.saveState); error.isNotEmpty())
            return error;
        out << "Saved the state to " << options.saveState.getFullPathName() << "\n";
    }
    // What the plug-in posted meanwhile runs before it is unloaded.
    quorin::MessageLoop::runUntilIdle();
    return {};
}
} // namespace

juce::String HostCommand::parse(const juce::StringArray& args, Options& options)
{
    bool haveBundle = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (arg == "--list")
            options.list = true;
        else if (arg == "--list-all")
            options.listAll = true;
        else if (arg == "--playing")
            options.transport.playing = true;
        else if (arg == "--stopped")
            options.transport.playing = false;
        else if (arg.startsWith("--"))
        {
            // An option that wants a value cannot be the last argument.
            if (i + 1 >= args.size())
                return arg + " wants a value";
            const auto error = parseValued(arg, args[i + 1], options);
            if (!error.has_value())
                return "Unknown option " + arg;
            if (error->isNotEmpty())
                return *error;
            // Skips the value just used, so "--tail --list" takes "--list" as the tail and fails
            // as a number.
            ++i;
        }
        else if (!haveBundle)
        {
            // Resolved against the working directory.
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile(arg);
            haveBundle = true;
        }
        else
            return "Only one bundle, please: \"" + arg + "\"";
    }
    // An empty text means the command line parsed.
    return haveBundle ? juce::String() : "Which bundle? Give the path of a .vst3 bundle";
}

juce::String HostCommand::usage()
{
    return R"(Usage: quorin-host <bundle.vst3> [options]
Loads a VST3 bundle; only --snapshot opens a window. With nothing to render, save or picture it lists
the parameters.
  --list | --list-all              list the parameters (all: with the wrapper's MIDI CC stand-ins)
  --set <param>=<value>            set a normalised value 0..1 (param: index, name or ID)
  --set-text <param>=<text>        set a value from the plug-in's own text
  --load-state <file>              restore a state block before the settings
  --save-state <file>              save the state block after the settings and the render
  --render <out.wav>               render through the plug-in into a WAV file
  --input <in.wav>                 the signal to render (else a generated one)
  --signal impulse|sine[:<hz>]|silence|noise   generated signal (default impulse)
  --frequency <hz>                 sine frequency (default 1000)
  --seconds <s>                    length of the generated signal (default 2)
  --tail <s>                       silence appended after the signal (default 0)
  --channels <n>                   channels of the generated signal (default: the plug-in's inputs)
  --sample-rate <hz>               default: the input file's rate, else 48000
  --block-size <n>                 largest block (default 512)
  --bits 16|24|32                  output WAV format (default 32, floating point)
  --tempo <bpm>                    default 120
  --time-signature <n>/<d>         default 4/4
  --playing | --stopped            transport state (default stopped)
  --position <s>                   timeline position at the first sample (default 0)
  --automate <param>:<s>:<value>   change a parameter at a time in the render (repeatable)
  --snapshot <out.png>             open the plug-in's editor and write a picture of it (needs a display)
  --size <w>x<h>                   resize the editor as a host window would before the picture
  --impose-size <w>x<h>            the same without asking the plug-in first, as some hosts do
  --theme light|dark               the editor's theme, set in the instance's preferences
  --cc <s>:<channel>:<controller>:<value>   MIDI controller at a time (repeatable)
  --program <s>:<channel>:<program>         MIDI program change at a time (repeatable)
)";
}

int HostCommand::run(const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    // Help is looked for in every argument before parsing, even in the value of another option.
    if (args.contains("--help") || args.contains("-h"))
    {
        out << usage();
        return 0;
    }
    Options options;
    if (auto error = parse(args, options); error.isNotEmpty())
    {
        err << error << "\n\n" << usage();
        // Exit code 2 for a bad command line, with the usage after the error.
        return 2;
    }
    return run(options, out, err);
}

int HostCommand::run(const Options& options, std::ostream& out, std::ostream& err)
{
    // The host lives on the stack, so its destructor unloads the plug-in once carryOut returns,
    // whether it succeeded or not.
    HeadlessHost host;
    if (auto error = carryOut(host, options, out); error.isNotEmpty())
    {
        err << error << "\n";
        // Exit code 1 for any failure while carrying out.
        return 1;
    }
    return 0;
}
} // namespace quorin::host
