// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/ClipboardOwner.h"
#include "framework/services/XErrorTrap.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
// The hidden window through which JUCE owns a selection and answers for it.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace quorin
{
namespace
{
using Bytes = std::shared_ptr<const std::string>;

juce::X11Symbols::XSetSelectionOwner juceSetOwner = nullptr;
juce::X11Symbols::XGetSelectionOwner juceGetOwner = nullptr;
int piecewise = 0;

::Display* juceDisplay()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    return windows != nullptr ? windows->getDisplay() : nullptr;
}

/** The most bytes one request may carry on the connection, headers aside: larger text goes in
    pieces. Read from Xlib (it asks the server nothing); the protocol's least if it cannot be. */
size_t largestPiece(::Display* display)
{
    long units = 4096;
    if (auto* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        if (auto* maxRequestSize = reinterpret_cast<long (*)(::Display*)>(dlsym(library, "XMaxRequestSize")))
            units = std::max(units, maxRequestSize(display));
        dlclose(library);
    }
    return (size_t)units * 4 - 1024;
}

/** The text as Latin-1 (what STRING holds), or nothing when a character lies beyond it. */
Bytes latin1Of(const juce::String& text)
{
    std::string bytes;
    bytes.reserve((size_t)text.length());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c > 0xff)
            return nullptr;
        bytes += (char)c;
    }
    return std::make_shared<const std::string>(std::move(bytes));
}

class Owner : public juce::DeletedAtShutdown
{
public:
    Owner() : x(*juce::X11Symbols::getInstance())
    {
        auto* shared = juceDisplay();
        if (shared == nullptr || (d = x.xOpenDisplay(DisplayString(shared))) == nullptr)
            return;
        window =
            x.xCreateWindow(d, x.xDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
        clipboard = x.xInternAtom(d, "CLIPBOARD", False);
        targets = x.xInternAtom(d, "TARGETS", False);
        utf8 = x.xInternAtom(d, "UTF8_STRING", False);
        text = x.xInternAtom(d, "TEXT", False);
        incremental = x.xInternAtom(d, "INCR", False);
        pieceBytes = largestPiece(d);
        descriptor = x.xConnectionNumber(d);
        juce::LinuxEventLoop::registerFdCallback(descriptor, [this](int) { readEvents(); });
    }

    ~Owner() override
    {
        clearSingletonInstance();
        if (d == nullptr)
            return;
        juce::LinuxEventLoop::unregisterFdCallback(descriptor);
        // Closing the connection destroys the window; the server then forgets our selections.
        x.xCloseDisplay(d);
    }

    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(Owner)

    bool isOpen() const { return d != nullptr && window != 0; }
    ::Window getWindow() const { return window; }

    /** Takes the selection for the text; false when the server gave it to someone else. */
    bool take(Atom selection, const juce::String& newText)
    {
        if (!isOpen() || (selection != XA_PRIMARY && selection != clipboard))
            return false;
        if (held == nullptr ||
            newText.getCharPointer().getAddress() != heldText.getCharPointer().getAddress())
        {
            heldText = newText;
            held = std::make_shared<const std::string>(newText.toRawUTF8(), newText.getNumBytesAsUTF8());
            heldLatin1.reset();
            latin1Known = false;
        }
        x.xSetSelectionOwner(d, selection, window, CurrentTime);
        const bool ours = x.xGetSelectionOwner(d, selection) == window;
        (selection == clipboard ? ownsClipboard : ownsPrimary) = ours;
        // The round trip may have queued requests that the descriptor will not announce again.
        readEvents();
        return ours;
    }

    bool holdsClipboard() const { return ownsClipboard && held != nullptr; }

    bool holds(const juce::String& candidate) const
    {
        return holdsClipboard() &&
               candidate.getCharPointer().getAddress() == heldText.getCharPointer().getAddress();
    }

private:
    struct Transfer
    {
        ::Window requestor = 0;
        Atom property = None, type = None;
        Bytes bytes;
        size_t offset = 0;
    };

    /** Handles every event the connection has. The loop wakes us only when the connection has
        bytes to read, and a flush also reads what the server sent meanwhile into Xlib's queue,
        where the connection no longer shows it: we end only with that queue empty. */
    void readEvents()
    {
        do
        {
            handleQueuedEvents();
            x.xFlush(d);
        } while (x.xEventsQueued(d, QueuedAlready) > 0);
    }

    void handleQueuedEvents()
    {
        while (x.xPending(d) > 0)
        {
            XEvent event{};
            x.xNextEvent(d, &event);
            if (event.type == SelectionRequest)
                answer(event.xselectionrequest);
            else if (event.type == SelectionClear)
                lose(event.xselectionclear.selection);
            else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                sendNextPiece(event.xproperty.window, event.xproperty.atom);
            else if (event.type == DestroyNotify)
                forget(event.xdestroywindow.window);
        }
    }

    void lose(Atom selection)
    {
        // A clear read late, after a copy took the selection back, is stale: the server says who
        // owns it now.
        if (x.xGetSelectionOwner(d, selection) == window)
            return;
        (selection == clipboard ? ownsClipboard : ownsPrimary) = false;
        if (!ownsClipboard && !ownsPrimary)
        {
            // Transfers under way keep their own bytes.
            held.reset();
            heldLatin1.reset();
            heldText = {};
        }
    }

    const Bytes& latin1()
    {
        if (!latin1Known)
        {
            heldLatin1 = latin1Of(heldText);
            latin1Known = true;
        }
        return heldLatin1;
    }

    void answer(XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // A requestor of the oldest kind names no property: the target's name serves.
        const Atom property = request.property != None ? request.property : request.target;
        const bool ours =
            request.owner == window && held != nullptr &&
            (request.selection == clipboard ? ownsClipboard : request.selection == XA_PRIMARY && ownsPrimary);
        if (ours && request.target == targets)
        {
            std::vector<Atom> offered{targets, utf8, text};
            if (latin1() != nullptr)
                offered.push_back(XA_STRING);
            // Atoms go as 32-bit items, which Xlib takes as longs.
            std::vector<long> items(offered.begin(), offered.end());
            x.xChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                              reinterpret_cast<const unsigned char*>(items.data()), (int)items.size());
            reply.xselection.property = property;
        }
        else if (ours && (request.target == utf8 || request.target == text ||
                          (request.target == XA_STRING && latin1() != nullptr)))
        {
            const auto& bytes = request.target == XA_STRING ? latin1() : held;
            send(request.requestor, property, request.target == XA_STRING ? (Atom)XA_STRING : utf8, bytes);
            reply.xselection.property = property;
        }
        x.xSendEvent(d, request.requestor, False, NoEventMask, &reply);
        x.xFlush(d);
    }

    void send(::Window requestor, Atom property, Atom type, const Bytes& bytes)
    {
        if (bytes->size() <= pieceBytes)
        {
            x.xChangeProperty(d, requestor, property, type, 8, PropModeReplace,
                              reinterpret_cast<const unsigned char*>(bytes->data()), (int)bytes->size());
            return;
        }
        // Too large for one request: announced with its size, then sent a piece each time the
        // requestor deletes the property. Its deletions (and its end) reach us only when asked for.
        forget(requestor, property);
        if (transfers.size() >= maxTransfers)
            transfers.erase(transfers.begin());
        x.xSelectInput(d, requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = (long)bytes->size();
        x.xChangeProperty(d, requestor, property, incremental, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&size), 1);
        transfers.push_back({requestor, property, type, bytes, 0});
        ++piecewise;
    }

    void sendNextPiece(::Window requestor, Atom property)
    {
        const auto it = std::find_if(transfers.begin(), transfers.end(),
                                     [&](const Transfer& t)
                                     { return t.requestor == requestor && t.property == property; });
        if (it == transfers.end())
            return;
        const auto size = std::min(pieceBytes, it->bytes->size() - it->offset);
        x.xChangeProperty(d, requestor, property, it->type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(it->bytes->data() + it->offset), (int)size);
        it->offset += size;
        // The empty piece ends the text: the transfer ends with it, while the requestor's window
        // surely exists (it waits for that piece), not after it took it and went.
        if (size == 0)
            forget(requestor, property);
    }

    /** Drops the requestor's transfers (of one property, or all when None); its events stop
        when it has no other. */
    void forget(::Window requestor, Atom property = None)
    {
        const auto before = transfers.size();
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [&](const Transfer& t) {
                                           return t.requestor == requestor &&
                                                  (property == None || t.property == property);
                                       }),
                        transfers.end());
        const bool stillUsed = std::any_of(transfers.begin(), transfers.end(),
                                           [&](const Transfer& t) { return t.requestor == requestor; });
        if (transfers.size() != before && !stillUsed && property != None)
            x.xSelectInput(d, requestor, NoEventMask);
    }

    /** Requestors that stop asking for pieces leave transfers behind: the oldest go first. */
    static constexpr size_t maxTransfers = 16;

    juce::X11Symbols& x;
    ::Display* d = nullptr;
    ::Window window = 0;
    int descriptor = -1;
    Atom clipboard = None, targets = None, utf8 = None, text = None, incremental = None;
    size_t pieceBytes = 0;
    juce::String heldText;
    Bytes held, heldLatin1;
    bool latin1Known = false;
    bool ownsClipboard = false, ownsPrimary = false;
    std::vector<Transfer> transfers;
};

JUCE_IMPLEMENT_SINGLETON(Owner)

bool isJuceSelection(::Display* display, Atom selection)
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    return windows != nullptr && display == windows->getDisplay() &&
           (selection == XA_PRIMARY || selection == windows->getAtoms().clipboard);
}

/** JUCE takes a selection for its message window right after storing the text it copies: ours
    takes it instead, with that text. */
void setOwnerForJuce(::Display* display, Atom selection, ::Window window, ::Time time)
{
    if (window == juce::juce_messageWindowHandle && isJuceSelection(display, selection))
    {
        auto* owner = Owner::getInstance();
        if (owner->isOpen() &&
            owner->take(selection, juce::XWindowSystem::getInstance()->getLocalClipboardContent()))
            return;
    }
    juceSetOwner(display, selection, window, time);
}

/** Within the library our window counts as JUCE's message window, whose local text is the text we
    hold: JUCE's paste and ours read it without asking ourselves. */
::Window getOwnerForJuce(::Display* display, Atom selection)
{
    const auto owner = juceGetOwner(display, selection);
    if (owner != None && isJuceSelection(display, selection))
        if (auto* ours = Owner::getInstanceWithoutCreating(); ours != nullptr && owner == ours->getWindow())
            return juce::juce_messageWindowHandle;
    return owner;
}
} // namespace

void ClipboardOwner::install()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (juceDisplay() == nullptr)
        return;
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xSetSelectionOwner != &setOwnerForJuce)
    {
        juceSetOwner = symbols->xSetSelectionOwner;
        symbols->xSetSelectionOwner = &setOwnerForJuce;
    }
    if (symbols->xGetSelectionOwner != &getOwnerForJuce)
    {
        juceGetOwner = symbols->xGetSelectionOwner;
        symbols->xGetSelectionOwner = &getOwnerForJuce;
    }
}

bool ClipboardOwner::copyText(const juce::String& textToCopy)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const bool juceCanHandOver = textToCopy.getNumBytesAsUTF8() <= juceOwnerMostBytes;
    if (juceDisplay() == nullptr || !XErrorTrap::protect())
    {
        // Without our owner, JUCE's: a text it would refuse is not copied at all.
        if (juceDisplay() == nullptr || juceCanHandOver)
            juce::SystemClipboard::copyTextToClipboard(textToCopy);
        return juceDisplay() == nullptr || juceCanHandOver;
    }
    auto* owner = Owner::getInstance();
    if (!owner->isOpen() && !juceCanHandOver)
        return false;
    juce::SystemClipboard::copyTextToClipboard(textToCopy);
    // JUCE keeps its own copy of the text: the owner holds that same string when it took over.
    return owner->holds(juce::XWindowSystem::getInstance()->getLocalClipboardContent()) || juceCanHandOver;
}

bool ClipboardOwner::ownsClipboard()
{
    auto* owner = Owner::getInstanceWithoutCreating();
    return owner != nullptr && owner->holdsClipboard();
}

int ClipboardOwner::incrementalTransfers()
{
    return piecewise;
}
} // namespace quorin
