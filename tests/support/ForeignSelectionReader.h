#pragma once

// Include after juce_gui_basics.h with JUCE_GUI_BASICS_INCLUDE_XHEADERS set (for the Xlib types).
#include "tests/support/RawXlib.h"
#include "tests/support/XErrorHandler.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quorin::test
{
/** Another application pasting an X selection: a connection of its own, outside JUCE's table of X
    functions, asking on its own thread as an ordinary toolkit does and taking a text sent in pieces
    (INCR) whole. The caller pumps the message loop until done(), so an owner served by that loop
    can answer. Its own X errors stay its own: create a ScopedXErrorHandler first. */
class ForeignSelectionReader : private RawXlib
{
public:
    struct Result
    {
        bool answered = false; // a SelectionNotify came
        bool refused = false;  // it named no property
        bool incremental = false;
        bool abandoned = false;         // went away in the middle, as asked
        std::string type;               // the property's type name
        std::string bytes;              // 8-bit data, whole
        std::vector<std::string> atoms; // 32-bit data read as atom names (TARGETS)
    };

    /** abandonAfterPieces: when 0 or more, the reader goes away (its window with its connection)
        after taking that many pieces, as an application closed in the middle of a paste. */
    ForeignSelectionReader(std::string selectionName, std::string targetName, int abandonAfterPieces = -1)
        : selection(std::move(selectionName)), target(std::move(targetName)), abandonAfter(abandonAfterPieces)
    {
        if (!isLoaded())
        {
            finished = true;
            return;
        }
        worker = std::thread([this] { run(); });
    }

    ~ForeignSelectionReader()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }

    ForeignSelectionReader(const ForeignSelectionReader&) = delete;
    ForeignSelectionReader& operator=(const ForeignSelectionReader&) = delete;

    bool done() const { return finished.load(); }
    /** Read it once done() is true. */
    const Result& result() const { return got; }

private:
    /** Waits for an event of the type on our window, until stopped or a generous bound (a
        safety net for a broken owner, not a measure). */
    bool waitFor(::Display* d, ::Window window, int type, XEvent& event)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop.load() && std::chrono::steady_clock::now() < giveUp)
        {
            while (pending(d) > 0)
            {
                nextEvent(d, &event);
                if (event.type == type && event.xany.window == window)
                    return true;
            }
            pollfd connection{connectionNumber(d), POLLIN, 0};
            ::poll(&connection, 1, 10);
        }
        return false;
    }

    /** Reads and deletes the property; its type and format tell what it held. */
    bool take(::Display* d, ::Window window, Atom property, Atom& type, int& format, std::string& bytes)
    {
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (getWindowProperty(d, window, property, 0, 0x7fffffff / 4, True, AnyPropertyType, &type, &format,
                              &items, &after, &data) != Success)
            return false;
        const size_t unit = format == 32 ? sizeof(long) : (size_t)format / 8;
        bytes.assign(reinterpret_cast<const char*>(data), items * unit);
        if (data != nullptr)
            xFree(data);
        return true;
    }

    std::string nameOf(::Display* d, Atom atom)
    {
        char* name = getAtomName(d, atom);
        std::string text = name != nullptr ? name : "";
        if (name != nullptr)
            xFree(name);
        return text;
    }

    void run()
    {
        ::Display* d = openDisplay(nullptr);
        if (d == nullptr)
        {
            finished = true;
            return;
        }
        ScopedXErrorHandler::foreignDisplay() = d;
        const ::Window window = createSimpleWindow(d, defaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        selectInput(d, window, PropertyChangeMask);
        const Atom property = internAtom(d, "FOREIGN_PASTE", False);
        const Atom incr = internAtom(d, "INCR", False);
        convertSelection(d, internAtom(d, selection.c_str(), False), internAtom(d, target.c_str(), False),
                         property, window, CurrentTime);
        flush(d);
        XEvent event{};
        if (waitFor(d, window, SelectionNotify, event))
        {
            got.answered = true;
            got.refused = event.xselection.property == None;
            Atom type = None;
            int format = 0;
            std::string bytes;
            if (!got.refused && take(d, window, property, type, format, bytes))
            {
                if (type == incr)
                {
                    // Deleting the announcement (take did) asks for the first piece; an empty piece ends.
                    got.incremental = true;
                    bytes.clear();
                    for (int pieces = 0;; ++pieces)
                    {
                        if (pieces == abandonAfter)
                        {
                            got.abandoned = true;
                            break;
                        }
                        if (!waitFor(d, window, PropertyNotify, event))
                            break;
                        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue)
                        {
                            --pieces;
                            continue;
                        }
                        std::string piece;
                        if (!take(d, window, property, type, format, piece))
                            break;
                        if (piece.empty())
                            break;
                        bytes += piece;
                    }
                    flush(d);
                }
                got.type = nameOf(d, type);
                if (format == 32)
                    for (size_t i = 0; i + sizeof(long) <= bytes.size(); i += sizeof(long))
                        got.atoms.push_back(
                            nameOf(d, (Atom) * reinterpret_cast<const long*>(bytes.data() + i)));
                else
                    got.bytes = std::move(bytes);
            }
        }
        closeDisplay(d);
        ScopedXErrorHandler::foreignDisplay() = nullptr;
        finished = true;
    }

    std::string selection, target;
    int abandonAfter;
    Result got;
    std::atomic<bool> stop{false}, finished{false};
    std::thread worker;
};
} // namespace quorin::test
