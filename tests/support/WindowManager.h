#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorin::test
{
/** Runs a window manager on the test display while it lives, unless the display has one already
    (then the one started gives up at once). Tests of menus and call-outs behave there as on a desktop.
    Tests in other processes on the same display take turns: a second one waits until the first has
    ended its manager, whatever CTest runs beside it. The constructor returns once the manager has
    taken the display (it names its check window on the root window, as managers do) or given up,
    however long a loaded machine takes to start it. The manager ends with the test process, however
    that ends (CTest kills a test past its time): one left behind would manage the display for every
    test after it. */
class ScopedWindowManager
{
public:
    ScopedWindowManager()
        : ScopedWindowManager(juce::StringArray{"matchbox-window-manager", "-use_titlebar", "no"})
    {
    }

    /** Runs the given window manager command instead (its program must be installed). */
    explicit ScopedWindowManager(const juce::StringArray& command)
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        takeTurn();
        const auto before = checkWindow();
        if (!start(command))
            return;
        const auto end = juce::Time::getMillisecondCounterHiRes() + onScreenEventMs;
        while (isRunning() && juce::Time::getMillisecondCounterHiRes() < end)
        {
            if (const auto now = checkWindow(); now != 0 && now != before)
                break;
            juce::Thread::sleep(20);
        }
    }

    bool isRunning()
    {
        if (manager > 0 && ::waitpid(manager, nullptr, WNOHANG) != 0)
            manager = -1; // ended, and reaped
        return manager > 0;
    }

    /** The manager's process, -1 when none runs. */
    pid_t processId() { return isRunning() ? manager : -1; }

    ~ScopedWindowManager()
    {
        if (isRunning())
        {
            ::kill(manager, SIGKILL);
            ::waitpid(manager, nullptr, 0);
            // Killed, it leaves its check window named on the root window; the next manager,
            // given the same window by the server, would look as if it had never started.
            forgetCheckWindow();
        }
        if (turn >= 0)
            ::close(turn); // ends the turn
    }

    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

private:
    /** Starts the manager with its output discarded, as a child that the system kills when this
        process ends. */
    bool start(const juce::StringArray& command)
    {
        // Made before the fork: the child only calls what is safe between a fork and an exec.
        std::vector<juce::String> words(command.begin(), command.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(const_cast<char*>(word.toRawUTF8()));
        argv.push_back(nullptr);
        const auto parent = ::getpid();
        manager = ::fork();
        if (manager == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) // ended before the request above took hold
                ::_exit(1);
            if (const int nothing = ::open("/dev/null", O_RDWR); nothing >= 0)
            {
                ::dup2(nothing, STDOUT_FILENO);
                ::dup2(nothing, STDERR_FILENO);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return manager > 0;
    }

    /** Waits until no other process runs a manager of ours on this display: an exclusive lock on a
        file named after the display's number (":1", "localhost:1.0" and ":1.0" are one display
        here), which the system lets go of when its holder ends, however it ends. A test that goes
        on without its turn (the file cannot be opened, or the holder hangs past the bound) says so. */
    void takeTurn()
    {
        const juce::String display(std::getenv("DISPLAY"));
        const auto number =
            display.fromLastOccurrenceOf(":", false, false).upToFirstOccurrenceOf(".", false, false);
        const auto path = "/tmp/quorin-window-manager-" + juce::File::createLegalFileName(number) + ".lock";
        turn = ::open(path.toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (turn < 0)
        {
            std::fprintf(stderr, "[ note ] no window manager turn: cannot open %s\n", path.toRawUTF8());
            return;
        }
        const auto end = juce::Time::getMillisecondCounterHiRes() + onScreenEventMs;
        while (::flock(turn, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK || juce::Time::getMillisecondCounterHiRes() >= end)
            {
                std::fprintf(stderr, "[ note ] no window manager turn: %s is still held\n", path.toRawUTF8());
                return;
            }
            juce::Thread::sleep(20);
        }
    }

    static void forgetCheckWindow() { checkWindow(true); }

    /** The window the root window names as its manager's (_NET_SUPPORTING_WM_CHECK), 0 when none.
        Xlib is looked up at run time, as JUCE itself loads it. */
    static unsigned long checkWindow(bool forget = false)
    {
        using OpenDisplay = void* (*)(const char*);
        using CloseDisplay = int (*)(void*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        using DefaultRoot = unsigned long (*)(void*);
        using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                    unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
        using Free = int (*)(void*);
        using DeleteProperty = int (*)(void*, unsigned long, unsigned long);
        auto* lib = dlopen("libX11.so.6", RTLD_LAZY);
        if (lib == nullptr)
            return 0;
        auto open = reinterpret_cast<OpenDisplay>(dlsym(lib, "XOpenDisplay"));
        auto close = reinterpret_cast<CloseDisplay>(dlsym(lib, "XCloseDisplay"));
        auto intern = reinterpret_cast<InternAtom>(dlsym(lib, "XInternAtom"));
        auto root = reinterpret_cast<DefaultRoot>(dlsym(lib, "XDefaultRootWindow"));
        auto get = reinterpret_cast<GetProperty>(dlsym(lib, "XGetWindowProperty"));
        auto release = reinterpret_cast<Free>(dlsym(lib, "XFree"));
        auto remove = reinterpret_cast<DeleteProperty>(dlsym(lib, "XDeleteProperty"));
        unsigned long window = 0;
        if (open != nullptr && close != nullptr && intern != nullptr && root != nullptr && get != nullptr &&
            release != nullptr && remove != nullptr)
            if (auto* display = open(nullptr))
            {
                // Only an existing atom: asking never creates it.
                if (const auto atom = intern(display, "_NET_SUPPORTING_WM_CHECK", 1); atom != 0)
                {
                    unsigned long type = 0, items = 0, left = 0;
                    int format = 0;
                    unsigned char* data = nullptr;
                    constexpr unsigned long windowType = 33; // XA_WINDOW
                    if (get(display, root(display), atom, 0, 1, 0, windowType, &type, &format, &items, &left,
                            &data) == 0 &&
                        data != nullptr)
                    {
                        if (items == 1 && format == 32)
                            window = *reinterpret_cast<unsigned long*>(data);
                        release(data);
                    }
                    if (forget)
                        remove(display, root(display), atom);
                }
                close(display);
            }
        dlclose(lib);
        return window;
    }

    pid_t manager = -1;
    int turn = -1;
};
} // namespace quorin::test
