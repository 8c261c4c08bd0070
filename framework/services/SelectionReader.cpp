// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/SelectionReader.h"
#include "framework/services/XErrorTrap.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace juce
{
// The hidden window through which JUCE owns a selection and answers for it.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace quorin
{
namespace
{
using Clock = std::chrono::steady_clock;

/** Latin-1 (what STRING holds) as UTF-8: every byte is its own code point. */
std::string latin1ToUtf8(const unsigned char* data, size_t size)
{
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] < 0x80)
            text += (char)data[i];
        else
        {
            text += (char)(0xc0 | (data[i] >> 6));
            text += (char)(0x80 | (data[i] & 0x3f));
        }
    }
    return text;
}

/** One transfer on a connection of its own to JUCE's display; every call goes through JUCE's
    (trapped) table of X functions. */
class Transfer
{
public:
    Transfer(::Display* display, Clock::time_point deadlineToKeep, size_t mostToRead)
        : d(display), x(*juce::X11Symbols::getInstance()), deadline(deadlineToKeep), most(mostToRead)
    {
        XSetWindowAttributes attributes{};
        // Incremental transfers announce each piece by a property change on our window.
        attributes.event_mask = PropertyChangeMask;
        window = x.xCreateWindow(d, x.xDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, nullptr,
                                 CWEventMask, &attributes);
        property = x.xInternAtom(d, "QUORIN_PASTE", False);
        utf8 = x.xInternAtom(d, "UTF8_STRING", False);
        incremental = x.xInternAtom(d, "INCR", False);
        text = x.xInternAtom(d, "TEXT", False);
    }

    ~Transfer()
    {
        if (window != 0)
            x.xDestroyWindow(d, window);
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    SelectionReader::Read read(Atom selection)
    {
        SelectionReader::Read result;
        if (window == 0)
            return result;
        for (const Atom target : {utf8, (Atom)XA_STRING, text})
        {
            x.xConvertSelection(d, selection, target, property, window, CurrentTime);
            XEvent event{};
            if (!waitFor(SelectionNotify, event,
                         [&](const XEvent& e) { return e.xselection.selection == selection; }))
            {
                result.unanswered = true;
                return result;
            }
            // An owner that refuses a target is asked for the next.
            if (event.xselection.property == None)
                continue;
            if (readProperty(event.xselection.property, result))
                return result;
            if (result.unanswered || result.tooSlow)
                return result;
        }
        return result;
    }

private:
    /** Waits for an event of the type on our window that passes the test, until the deadline. */
    bool waitFor(int type, XEvent& event, const std::function<bool(const XEvent&)>& wanted)
    {
        for (;;)
        {
            while (x.xCheckTypedWindowEvent(d, window, type, &event))
                if (wanted(event))
                    return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd connection{x.xConnectionNumber(d), POLLIN, 0};
            ::poll(&connection, 1, (int)std::min<long long>(left, 50));
        }
    }

    struct Piece
    {
        Atom type = None;
        int format = 0;
        std::string bytes;
        bool more = false;
    };

    /** At most the given number of bytes of the property, deleted once read whole. */
    Piece take(Atom name, size_t most)
    {
        Piece piece;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Lengths count 32-bit units: one more than the bytes wanted tells whether more lie beyond.
        const auto units = (long)(most / 4 + 1);
        if (x.xGetWindowProperty(d, window, name, 0, units, True, AnyPropertyType, &piece.type, &piece.format,
                                 &items, &after, &data) != Success)
            piece.type = None;
        else if (data != nullptr && piece.format == 8)
        {
            piece.bytes.assign(reinterpret_cast<const char*>(data), std::min<size_t>(items, most));
            piece.more = after > 0 || items > most;
        }
        if (data != nullptr)
            x.xFree(data);
        return piece;
    }

    /** Whether the property held text we read (appended to the result, whole or cut). */
    bool readProperty(Atom name, SelectionReader::Read& result)
    {
        auto first = take(name, most);
        if (first.type == incremental)
            return readIncrementally(name, result);
        if (!isText(first.type) || first.format != 8)
            return false;
        keep(first, result);
        return true;
    }

    bool readIncrementally(Atom name, SelectionReader::Read& result)
    {
        // Reading the announcement deleted it, which asks for the first piece (deleting it again
        // could take that piece unread); every piece read (and deleted) asks for the next, and an
        // empty one ends the text.
        x.xFlush(d);
        std::string bytes;
        Atom type = None;
        for (;;)
        {
            XEvent event{};
            if (!waitFor(PropertyNotify, event,
                         [&](const XEvent& e)
                         { return e.xproperty.atom == name && e.xproperty.state == PropertyNewValue; }))
            {
                // It answered, and is sending still: slowly, not never.
                result.tooSlow = true;
                return false;
            }
            auto piece = take(name, most - bytes.size());
            // The change that announced the transfer, or a piece already taken: wait for the next.
            if (piece.type == None)
                continue;
            if (piece.format != 8 || !isText(piece.type) || (type != None && piece.type != type))
                return false;
            type = piece.type;
            if (piece.bytes.empty() && !piece.more)
                break;
            bytes += piece.bytes;
            // Past the bound the rest is left to the owner: its transfer ends with our window.
            if (piece.more)
            {
                result.cut = true;
                break;
            }
        }
        Piece whole{type, 8, std::move(bytes), result.cut};
        keep(whole, result);
        return true;
    }

    bool isText(Atom type) const { return type == utf8 || type == XA_STRING; }

    void keep(const Piece& piece, SelectionReader::Read& result) const
    {
        result.cut = result.cut || piece.more;
        result.bytes =
            piece.type == XA_STRING
                ? latin1ToUtf8(reinterpret_cast<const unsigned char*>(piece.bytes.data()), piece.bytes.size())
                : piece.bytes;
    }

    ::Display* d;
    juce::X11Symbols& x;
    Clock::time_point deadline;
    size_t most;
    ::Window window = 0;
    Atom property = None, utf8 = None, incremental = None, text = None;
};

/** A connection of the reader's own to JUCE's display, closed when done. */
class Connection
{
public:
    explicit Connection(::Display* juceDisplay) : x(*juce::X11Symbols::getInstance())
    {
        if (juceDisplay != nullptr)
            display = x.xOpenDisplay(DisplayString(juceDisplay));
    }
    ~Connection()
    {
        if (display != nullptr)
            x.xCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ::Display* get() const { return display; }

private:
    juce::X11Symbols& x;
    ::Display* display = nullptr;
};

::Display* juceDisplay()
{
    auto* windows = juce::XWindowSystem::getInstance();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    return display != nullptr && XErrorTrap::protect() ? display : nullptr;
}

SelectionReader::Read readOwnedElsewhere(::Display* shared, const char* selectionName,
                                         Clock::time_point deadline, size_t most)
{
    const Connection connection(shared);
    if (connection.get() == nullptr)
        return {};
    auto& x = *juce::X11Symbols::getInstance();
    const auto selection = x.xInternAtom(connection.get(), selectionName, False);
    Transfer transfer(connection.get(), deadline, most);
    return transfer.read(selection);
}
} // namespace

SelectionReader::Read SelectionReader::readClipboard(size_t most)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* shared = juceDisplay();
    if (shared == nullptr)
        return {};
    auto& x = *juce::X11Symbols::getInstance();
    const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    for (const char* name : {"CLIPBOARD", "PRIMARY"})
    {
        ::Window owner = None;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            owner = x.xGetSelectionOwner(shared, x.xInternAtom(shared, name, False));
        }
        if (owner == None)
            continue;
        Read read;
        if (owner == juce::juce_messageWindowHandle)
        {
            // Our own text: JUCE answers for it on this very thread.
            read.bytes = juce::XWindowSystem::getInstance()->getLocalClipboardContent().toRawUTF8();
            read.cut = read.bytes.size() > most;
            read.bytes.resize(std::min(read.bytes.size(), most));
        }
        else
            read = readOwnedElsewhere(shared, name, deadline, most);
        if (!read.bytes.empty() || read.cut || read.unanswered || read.tooSlow)
            return read;
    }
    return {};
}

SelectionReader::Read SelectionReader::readSelection(const char* selectionName, size_t most)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* shared = juceDisplay();
    if (shared == nullptr)
        return {};
    return readOwnedElsewhere(shared, selectionName,
                              Clock::now() + std::chrono::milliseconds(answerTimeoutMs), most);
}
} // namespace quorin
