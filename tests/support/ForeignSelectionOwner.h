#pragma once

// Include after juce_gui_basics.h with JUCE_GUI_BASICS_INCLUDE_XHEADERS set (for the Xlib types).
#include "tests/support/RawXlib.h"
#include "tests/support/XErrorHandler.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace quorin::test
{
/** Another application owning an X selection: a connection of its own, outside JUCE's table of X
    functions, answering requests on its own thread as an ordinary toolkit does. Text larger than
    the server takes in one request (or than the given piece size) goes incrementally. Its own X
    errors stay its own: create a ScopedXErrorHandler first. */
class ForeignSelectionOwner : private RawXlib
{
public:
    enum class Offers
    {
        utf8,
        latin1Only,
        nothingEver // takes the selection and never answers
    };

    /** piecesBeforeStall: when 0 or more, a text sent in pieces stops after that many, as an owner
        that is still sending when the reader gives up. */
    ForeignSelectionOwner(std::string selectionName, std::string textBytes, Offers offered = Offers::utf8,
                          size_t pieceBytes = 0, int piecesBeforeStall = -1)
        : selection(std::move(selectionName)), bytes(std::move(textBytes)), offers(offered),
          pieceSize(pieceBytes), stallAfter(piecesBeforeStall)
    {
        if (!isLoaded())
            return;
        worker = std::thread([this] { run(); });
        while (!ready.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~ForeignSelectionOwner()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }

    ForeignSelectionOwner(const ForeignSelectionOwner&) = delete;
    ForeignSelectionOwner& operator=(const ForeignSelectionOwner&) = delete;

    bool owns() const { return owning.load(); }
    /** Whether some text went incrementally. */
    bool wentIncrementally() const { return incrementally.load(); }
    /** The most bytes the server takes in one request without the big-request extension. */
    size_t requestBytes() const { return largestRequest.load(); }
    /** How many times a reader asked for the selection (in any form). */
    int requestsSeen() const { return requests.load(); }

private:
    void run()
    {
        ::Display* d = openDisplay(nullptr);
        if (d == nullptr)
        {
            ready = true;
            return;
        }
        ScopedXErrorHandler::foreignDisplay() = d;
        const ::Window window = createSimpleWindow(d, defaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        const Atom selectionAtom = internAtom(d, selection.c_str(), False);
        utf8 = internAtom(d, "UTF8_STRING", False);
        text = internAtom(d, "TEXT", False);
        incr = internAtom(d, "INCR", False);
        largestRequest = (size_t)maxRequestSize(d) * 4;
        setSelectionOwner(d, selectionAtom, window, CurrentTime);
        sync(d, False);
        owning = getSelectionOwner(d, selectionAtom) == window;
        ready = true;
        while (!stop.load())
        {
            pollfd connection{connectionNumber(d), POLLIN, 0};
            ::poll(&connection, 1, 10);
            while (pending(d) > 0)
            {
                XEvent event{};
                nextEvent(d, &event);
                if (event.type == SelectionRequest)
                    ++requests;
                if (event.type == SelectionRequest && offers != Offers::nothingEver)
                    answer(d, event.xselectionrequest);
                else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                         sending.requestor != 0 && event.xproperty.window == sending.requestor &&
                         event.xproperty.atom == sending.property)
                    sendPiece(d);
            }
        }
        closeDisplay(d);
        ScopedXErrorHandler::foreignDisplay() = nullptr;
    }

    void answer(::Display* d, const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const Atom type = offers == Offers::utf8 ? utf8 : (Atom)XA_STRING;
        if ((request.target == type || request.target == text) && request.property != None)
        {
            const size_t limit = pieceSize != 0 ? pieceSize : largestRequest.load() - 1024;
            if (bytes.size() > limit)
            {
                // Pieces follow as the requestor deletes each one.
                selectInput(d, request.requestor, PropertyChangeMask);
                const long total = (long)bytes.size();
                changeProperty(d, request.requestor, request.property, incr, 32, PropModeReplace,
                               reinterpret_cast<const unsigned char*>(&total), 1);
                sending = {request.requestor, request.property, type, 0, limit, false};
                incrementally = true;
            }
            else
                changeProperty(d, request.requestor, request.property, type, 8, PropModeReplace,
                               reinterpret_cast<const unsigned char*>(bytes.data()), (int)bytes.size());
            reply.xselection.property = request.property;
        }
        sendEvent(d, request.requestor, False, 0, &reply);
        flush(d);
    }

    void sendPiece(::Display* d)
    {
        if (sending.finished)
        {
            sending = {};
            return;
        }
        if (stallAfter >= 0 && piecesSent >= stallAfter)
            return;
        ++piecesSent;
        const size_t size = std::min(sending.piece, bytes.size() - sending.offset);
        changeProperty(d, sending.requestor, sending.property, sending.type, 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(bytes.data() + sending.offset), (int)size);
        sending.offset += size;
        // The empty piece that ends the text is sent too; its deletion ends the transfer.
        sending.finished = size == 0;
        flush(d);
    }

    struct Sending
    {
        ::Window requestor = 0;
        Atom property = None, type = None;
        size_t offset = 0, piece = 0;
        bool finished = false;
    };

    std::string selection, bytes;
    Offers offers;
    size_t pieceSize;
    int stallAfter, piecesSent = 0;
    Atom utf8 = None, text = None, incr = None;
    Sending sending;
    std::atomic<bool> stop{false}, ready{false}, owning{false}, incrementally{false};
    std::atomic<int> requests{0};
    std::atomic<size_t> largestRequest{0};
    std::thread worker;
};
} // namespace quorin::test
