// Feeds a plug-in bundle a long run of damaged inputs and counts crashes, hangs, slow calls, round
// trips that change, non-finite output and saves that carry junk. Three kinds of input take turns:
// component states, and preset and MIDI-mapping files in the user's banks (damaged, cut short,
// huge, binary, a FIFO, a link to /dev/zero, a folder), reached through a state that refers to
// them as a saved session does.
//
//   quorin-state-fuzz <bundle.vst3> [--blocks N] [--seed S] [--workers W] [--hang-seconds H]
//                     [--keep folder]
//   quorin-state-fuzz <bundle.vst3> --worker --seed S --from I --to J [--dump folder] 3>&1
//       replays inputs I to J-1 in this process; with a folder, the inputs that show a fault and
//       their two saves are written there (a single input is written whatever it does).
//
// The inputs run in worker processes (this program with --worker); each reports the input it
// starts and how it ended on a pipe. A worker that dies counts a crash, one silent for longer than
// the hang limit is killed and counts a hang; either way a new worker resumes after that input.
// Failing inputs are kept in the --keep folder (default "fuzz-findings"): a worker writes each
// input to its home before feeding it, so the one that crashed or hung can be copied from there.

#include "hosts/fuzz/StateMutator.h"
#include "hosts/fuzz/StateRoundTrip.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int reportFd = 3;

enum Flags
{
    roundTripFlag = 1,
    nonFiniteFlag = 2,
    oversizedFlag = 4,
    slowFlag = 8,
    oddValueFlag = 16
};

struct Options
{
    std::string bundle;
    long long blocks = 1000000;
    long long seed = 1;
    int workers = 2;
    int hangSeconds = 10;
    long long from = 0, to = 0; // worker range
    bool worker = false;
    std::string dump; // worker: a folder to write each block to before it is fed
    std::string keep = "fuzz-findings";
};

constexpr const char* kindNames[] = {"state", "preset", "midi"};
constexpr int numKinds = 3;

/** Input i is a component state, a preset file or a MIDI-mapping file, in turn. */
int kindOf(long long index)
{
    return (int)(index % numKinds);
}

const char* currentInputName = "current-input.bin";

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--blocks")
            o.blocks = std::stoll(next());
        else if (arg == "--seed")
            o.seed = std::stoll(next());
        else if (arg == "--workers")
            o.workers = std::max(1, std::stoi(next()));
        else if (arg == "--hang-seconds")
            o.hangSeconds = std::stoi(next());
        else if (arg == "--worker")
            o.worker = true;
        else if (arg == "--from")
            o.from = std::stoll(next());
        else if (arg == "--to")
            o.to = std::stoll(next());
        else if (arg == "--dump")
            o.dump = next();
        else if (arg == "--keep")
            o.keep = next();
        else
            o.bundle = arg;
    }
    return o;
}

//==============================================================================
int runWorker(const Options& o)
{
    juce::ScopedJuceInitialiser_GUI juce;
    quorin::fuzz::StateRoundTrip::installUserPreset();
    quorin::host::HeadlessHost host;
    if (const auto error = host.load(juce::File(o.bundle)); error.isNotEmpty())
    {
        std::cerr << "worker: " << error << "\n";
        return 2;
    }
    const auto bases = quorin::fuzz::StateRoundTrip::makeBaseStates(host);
    quorin::fuzz::StateMutator mutator(bases, o.seed);
    quorin::fuzz::StateRoundTrip roundTrip(host);
    using BankFile = quorin::fuzz::StateRoundTrip::BankFile;
    const juce::MemoryBlock referring[] = {
        {},
        quorin::fuzz::StateRoundTrip::referringTo(BankFile::preset, bases[0]),
        quorin::fuzz::StateRoundTrip::referringTo(BankFile::midiMapping, bases[0])};
    const auto current =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(currentInputName);

    FILE* report = fdopen(reportFd, "w");
    for (long long i = o.from; i < o.to; ++i)
    {
        const int kind = kindOf(i);
        quorin::fuzz::StateMutator::DamagedFile file;
        juce::MemoryBlock block;
        if (kind == 0)
            block = mutator.make(i);
        else
            file = mutator.makeFile(i, quorin::fuzz::StateRoundTrip::goodFile((BankFile)(kind - 1)));
        const auto& input = kind == 0 ? block : file.bytes;
        const auto name = "input-" + juce::String(i) + "-" + kindNames[kind];
        const auto keepInput = [&](const juce::File& folder)
        {
            folder.getChildFile(name + ".bin").replaceWithData(input.getData(), input.getSize());
            folder.getChildFile(name + ".txt").replaceWithText(mutator.describe() + "\n");
        };
        if (!o.dump.empty() && o.to - o.from == 1)
        {
            keepInput(juce::File(o.dump));
            std::cerr << name << ": " << mutator.describe() << "\n";
        }
        // Kept where the supervisor finds it should this input crash or hang the worker.
        current.replaceWithText(name + "\n" + mutator.describe() + "\n");
        current.getSiblingFile(currentInputName + juce::String(".data"))
            .replaceWithData(input.getData(), input.getSize());
        std::fprintf(report, "B %lld\n", i);
        std::fflush(report);
        const auto outcome = kind == 0 ? roundTrip.check(block)
                                       : roundTrip.checkFile((BankFile)(kind - 1), file, referring[kind]);
        const int flags = (outcome.roundTripDiffers ? roundTripFlag : 0) |
                          (outcome.nonFiniteOutput ? nonFiniteFlag : 0) |
                          (outcome.oversizedSave ? oversizedFlag : 0) | (outcome.isSlow() ? slowFlag : 0) |
                          (outcome.oddSavedValue ? oddValueFlag : 0);
        std::fprintf(report, "E %lld %d %.3f\n", i, flags, outcome.slowestCallMs);
        std::fflush(report);
        if (flags != 0 && !o.dump.empty())
        {
            const auto folder = juce::File(o.dump);
            folder.createDirectory();
            keepInput(folder);
            for (const auto& [suffix, save] :
                 {std::pair{".first", &outcome.firstSave}, std::pair{".second", &outcome.secondSave}})
                folder.getChildFile(name + suffix + ".bin").replaceWithData(save->getData(), save->getSize());
        }
        if (flags != 0)
            std::cerr << name << " (" << mutator.describe() << "): flags " << flags << " "
                      << outcome.difference << "\n";
    }
    return 0;
}

//==============================================================================
struct Worker
{
    pid_t pid = -1;
    int fd = -1;
    long long from = 0, to = 0; // remaining range
    long long current = -1;     // block started and not ended
    double lastNews = 0;
    std::string pending;
    std::filesystem::path home;
    bool done = false;
};

double now()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

Worker start(const Options& o, const char* self, long long from, long long to)
{
    Worker w;
    w.from = from;
    w.to = to;
    w.lastNews = now();
    std::string pattern = (std::filesystem::temp_directory_path() / "quorin-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    w.home = pattern;
    for (auto sub : {".config", ".local/share", "usr-local-share"})
        std::filesystem::create_directories(w.home / sub);

    int pipeFds[2];
    // Close-on-exec, so no worker holds another's pipe open; dup2 clears the flag on the report end.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        std::abort();
    const auto args = std::vector<std::string>{self,
                                               o.bundle,
                                               "--worker",
                                               "--seed",
                                               std::to_string(o.seed),
                                               "--from",
                                               std::to_string(from),
                                               "--to",
                                               std::to_string(to),
                                               "--dump",
                                               o.keep};
    w.pid = fork();
    if (w.pid == 0)
    {
        dup2(pipeFds[1], reportFd);
        setenv("HOME", w.home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (w.home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (w.home / ".local/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (w.home / "usr-local-share").c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    w.fd = pipeFds[0];
    return w;
}

void finish(Worker& w)
{
    if (w.fd >= 0)
        close(w.fd);
    w.fd = -1;
    if (w.pid > 0)
        waitpid(w.pid, nullptr, 0);
    w.pid = -1;
    std::error_code ignored;
    std::filesystem::remove_all(w.home, ignored);
}

int runSupervisor(const Options& o, const char* self)
{
    std::map<std::string, long long> counts{{"blocks", 0},
                                            {"crashes", 0},
                                            {"hangs", 0},
                                            {"slow calls", 0},
                                            {"round-trip differences", 0},
                                            {"non-finite outputs", 0},
                                            {"oversized saves", 0},
                                            {"odd saved values", 0}};
    std::vector<long long> findings;
    long long perKind[numKinds] = {};
    double slowestMs = 0;
    long long slowestInput = -1;
    std::filesystem::create_directories(o.keep);
    const double begin = now();

    std::vector<Worker> workers;
    const long long share = (o.blocks + o.workers - 1) / o.workers;
    for (int k = 0; k < o.workers; ++k)
    {
        const long long from = k * share, to = std::min(o.blocks, from + share);
        if (from < to)
            workers.push_back(start(o, self, from, to));
    }

    double lastProgress = now();
    while (!workers.empty())
    {
        std::vector<pollfd> fds;
        for (auto& w : workers)
            fds.push_back({w.fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 500);

        for (size_t k = 0; k < workers.size(); ++k)
        {
            auto& w = workers[k];
            bool ended = false;
            if (fds[k].revents & (POLLIN | POLLHUP | POLLERR))
            {
                char buffer[4096];
                const auto n = read(w.fd, buffer, sizeof(buffer));
                if (n <= 0)
                    ended = true;
                else
                    w.pending.append(buffer, (size_t)n);
                w.lastNews = now();
            }
            size_t line;
            while ((line = w.pending.find('\n')) != std::string::npos)
            {
                const auto text = w.pending.substr(0, line);
                w.pending.erase(0, line + 1);
                long long index = 0;
                int flags = 0;
                double ms = 0;
                if (std::sscanf(text.c_str(), "B %lld", &index) == 1 && text[0] == 'B')
                    w.current = index;
                else if (std::sscanf(text.c_str(), "E %lld %d %lf", &index, &flags, &ms) == 3)
                {
                    w.current = -1;
                    w.from = index + 1;
                    ++counts["blocks"];
                    ++perKind[kindOf(index)];
                    if (ms > slowestMs)
                    {
                        slowestMs = ms;
                        slowestInput = index;
                    }
                    counts["round-trip differences"] += (flags & roundTripFlag) ? 1 : 0;
                    counts["non-finite outputs"] += (flags & nonFiniteFlag) ? 1 : 0;
                    counts["oversized saves"] += (flags & oversizedFlag) ? 1 : 0;
                    counts["slow calls"] += (flags & slowFlag) ? 1 : 0;
                    counts["odd saved values"] += (flags & oddValueFlag) ? 1 : 0;
                    if (flags != 0 && findings.size() < 20)
                        findings.push_back(index);
                }
            }

            const bool hung = w.current >= 0 && now() - w.lastNews > o.hangSeconds;
            if (hung)
                kill(w.pid, SIGKILL);
            if (!ended && !hung)
                continue;

            int status = 0;
            close(w.fd);
            w.fd = -1;
            waitpid(w.pid, &status, 0);
            w.pid = -1;
            long long resumeAt = w.from;
            const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            if (hung || w.current >= 0)
            {
                ++counts[hung ? "hangs" : "crashes"];
                ++counts["blocks"];
                ++perKind[kindOf(w.current)];
                const auto kept = std::filesystem::path(o.keep) /
                                  ("input-" + std::to_string(w.current) + "-" + kindNames[kindOf(w.current)]);
                std::error_code ignored;
                std::filesystem::copy_file(w.home / (std::string(currentInputName) + ".data"),
                                           kept.string() + ".bin",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
                std::filesystem::copy_file(w.home / currentInputName, kept.string() + ".txt",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
                if (findings.size() < 20)
                    findings.push_back(w.current);
                std::cerr << (hung ? "hang" : "crash") << " at block " << w.current << " (status " << status
                          << ")\n";
                resumeAt = w.current + 1;
            }
            else if (failed)
            {
                std::cerr << "a worker failed outside any block (status " << status << "); giving up\n";
                return 2;
            }
            const auto to = w.to;
            finish(w);
            if (resumeAt < to)
                w = start(o, self, resumeAt, to);
            else
                w.done = true;
        }
        workers.erase(std::remove_if(workers.begin(), workers.end(), [](const Worker& w) { return w.done; }),
                      workers.end());

        if (now() - lastProgress > 60)
        {
            lastProgress = now();
            std::cout << "progress: " << counts["blocks"] << " inputs, slowest " << slowestMs << " ms, "
                      << (int)(counts["blocks"] / (now() - begin)) << " per second" << std::endl;
        }
    }

    const double seconds = now() - begin;
    std::cout << "seed " << o.seed << ", " << counts["blocks"] << " inputs in " << (int)seconds << " s ("
              << (int)(counts["blocks"] / std::max(seconds, 1e-3)) << " per second), slowest call "
              << slowestMs << " ms (input " << slowestInput << ")\n";
    std::cout << "  inputs:";
    for (int kind = 0; kind < numKinds; ++kind)
        std::cout << " " << perKind[kind] << " " << kindNames[kind] << (kind + 1 < numKinds ? "," : "\n");
    for (const auto& [name, count] : counts)
        if (name != "blocks")
            std::cout << "  " << name << ": " << count << "\n";
    if (!findings.empty())
    {
        std::cout << "  inputs to replay (kept in " << o.keep << "):";
        for (auto index : findings)
            std::cout << " " << index;
        std::cout << "\n";
    }
    // Slow calls are shown, not failed on: their wall time is the machine's as much as the
    // plug-in's, and a call that does not return within the hang limit counts a hang.
    const bool clean = counts["crashes"] + counts["hangs"] + counts["round-trip differences"] +
                           counts["non-finite outputs"] + counts["oversized saves"] +
                           counts["odd saved values"] ==
                       0;
    return clean ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const auto options = parse(argc, argv);
    if (options.bundle.empty())
    {
        std::cerr << "usage: quorin-state-fuzz <bundle.vst3> [--blocks N] [--seed S] [--workers W] "
                     "[--hang-seconds H] [--keep folder]\n";
        return 2;
    }
    if (options.worker)
        return runWorker(options);
    const auto self = std::filesystem::canonical("/proc/self/exe").string();
    return runSupervisor(options, self.c_str());
}
