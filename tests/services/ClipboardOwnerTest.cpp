// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/controls/LongTextEditor.h"
#include "framework/controls/ReceivedText.h"
#include "framework/services/ClipboardOwner.h"
#include "framework/services/SelectionReader.h"
#include "framework/services/XErrorTrap.h"
#include "hosts/MessageLoop.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/ForeignSelectionReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace quorin::test
{
namespace
{
/** The most a description holds: 262,144 characters of four bytes each, many of them distinct
    (with a space ending every wordLength characters when given). */
juce::String fourByteCharacters(int count, int wordLength = 0)
{
    std::u32string codes;
    codes.reserve((size_t)count);
    for (int i = 0; i < count; ++i)
        codes += wordLength > 0 && i % wordLength == wordLength - 1 ? U' ' : (char32_t)(0x1f300 + i % 0x300);
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(codes.data())),
                        codes.size());
}

/** What another application gets when it pastes the clipboard as that target. */
ForeignSelectionReader::Result pasteElsewhere(const char* target, int abandonAfterPieces = -1)
{
    const ForeignSelectionReader reader("CLIPBOARD", target, abandonAfterPieces);
    // The owner answers on this thread's message loop; the bound only ends a broken run.
    pumpUntil([&] { return reader.done(); }, 60000);
    EXPECT_TRUE(reader.done());
    return reader.done() ? reader.result() : ForeignSelectionReader::Result{};
}

bool hasDisplay()
{
    auto* windows = juce::XWindowSystem::getInstance();
    return windows != nullptr && windows->getDisplay() != nullptr && XErrorTrap::protect();
}
} // namespace

// Every way the plug-in copies text hands another application the whole text, however long (a
// full description is 1,048,576 bytes; JUCE's own owner gives nothing from 1,000,000 on): in one
// property when the server takes it in one request, in pieces otherwise. A cut empties the field
// only once the text is on the clipboard, and a paste inside the plug-in reads it at once.
TEST(ClipboardOwner, EveryCopyHandsAnotherApplicationTheWholeText)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    const auto longest = fourByteCharacters(262144);
    ASSERT_EQ(longest.getNumBytesAsUTF8(), 1048576u);

    LongTextEditor field(262144);
    juce::String told;
    field.onInputShortened = [&](const juce::String& reason) { told = reason; };
    // JUCE's field counts a word's characters in 16 bits: its text has words, as a read-only pane's
    // text (a preset's description shown) has.
    juce::TextEditor juceField;
    const auto words = fourByteCharacters(262144, 64);

    struct Row
    {
        const char* name;
        juce::String text;
        std::function<void(const juce::String&)> copy;
        bool emptiesField;
    };
    const auto fieldCopy = [&](const juce::String& text)
    {
        field.setText(text, false);
        field.selectAll();
        field.copy();
    };
    const auto fieldCut = [&](const juce::String& text)
    {
        field.setText(text, false);
        field.selectAll();
        field.cut();
    };
    const Row rows[] = {
        {"the description field's copy", longest, fieldCopy, false},
        {"the description field's cut", longest, fieldCut, true},
        {"a JUCE text field's copy", words,
         [&](const juce::String& text)
         {
             juceField.setText(text, false);
             juceField.selectAll();
             juceField.copy();
         },
         false},
        {"the copy a state copy makes", longest,
         [](const juce::String& text) { EXPECT_TRUE(ClipboardOwner::copyText(text)); }, false},
        {"a short text", juce::CharPointer_UTF8("Echo \xe2\x80\x94 short"), fieldCut, true},
    };
    const int trappedBefore = XErrorTrap::trappedErrors();
    const int hostErrorsBefore = ScopedXErrorHandler::errors().load();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ClipboardOwner::copyText("something else first");
        field.setText(row.text, false);
        told.clear();
        const int piecesBefore = ClipboardOwner::incrementalTransfers();
        row.copy(row.text);
        EXPECT_TRUE(ClipboardOwner::ownsClipboard());
        EXPECT_TRUE(told.isEmpty()) << told;

        const auto pasted = pasteElsewhere("UTF8_STRING");
        EXPECT_TRUE(pasted.answered);
        EXPECT_EQ(pasted.type, "UTF8_STRING");
        EXPECT_EQ(pasted.bytes.size(), row.text.getNumBytesAsUTF8());
        EXPECT_TRUE(pasted.bytes == row.text.toStdString());
        const bool large = row.text.getNumBytesAsUTF8() > 256 * 1024;
        EXPECT_EQ(pasted.incremental, large);
        EXPECT_EQ(ClipboardOwner::incrementalTransfers() - piecesBefore, large ? 1 : 0);

        // Inside the plug-in the text is read at once, without asking ourselves.
        const auto own = SelectionReader::readClipboard();
        EXPECT_FALSE(own.unanswered);
        EXPECT_TRUE(own.bytes == row.text.toStdString());
        EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard() == row.text);
        EXPECT_EQ(field.isEmpty(), row.emptiesField);
    }
    EXPECT_EQ(XErrorTrap::trappedErrors(), trappedBefore) << "the owner makes no failing request";
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), hostErrorsBefore) << "no X error reached the host";
}

// The targets other applications ask for: what the owner offers, TEXT as UTF-8, STRING only for
// text that Latin-1 holds (a requestor then asks for UTF-8 rather than get a changed text).
TEST(ClipboardOwner, AnswersTheTargetsTheTextCanTake)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    const int hostErrorsBefore = ScopedXErrorHandler::errors().load();
    const juce::String latin1 = juce::CharPointer_UTF8("Caf\xc3\xa9 \xc3\xbf");
    const juce::String wider = juce::CharPointer_UTF8("Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5");
    struct Row
    {
        const char* name;
        juce::String text;
        const char* target;
        bool refused;
        std::string type, bytes;
    };
    const Row rows[] = {
        {"TEXT", wider, "TEXT", false, "UTF8_STRING", wider.toStdString()},
        {"STRING of Latin-1 text", latin1, "STRING", false, "STRING", "Caf\xe9 \xff"},
        {"STRING of wider text", wider, "STRING", true, "", ""},
        {"a target no one offers", latin1, "image/png", true, "", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(ClipboardOwner::copyText(row.text));
        const auto pasted = pasteElsewhere(row.target);
        EXPECT_TRUE(pasted.answered);
        EXPECT_EQ(pasted.refused, row.refused);
        EXPECT_EQ(pasted.type, row.type);
        EXPECT_TRUE(pasted.bytes == row.bytes);
    }
    for (const auto& [text, latin] : {std::pair{latin1, true}, std::pair{wider, false}})
    {
        ASSERT_TRUE(ClipboardOwner::copyText(text));
        const auto targets = pasteElsewhere("TARGETS");
        EXPECT_EQ(targets.type, "ATOM");
        std::vector<std::string> expected{"TARGETS", "UTF8_STRING", "TEXT"};
        if (latin)
            expected.push_back("STRING");
        EXPECT_EQ(targets.atoms, expected);
    }
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), hostErrorsBefore);
}

// An application that goes away in the middle of a paste in pieces costs the host no X error, and
// the next paste gets the whole text.
TEST(ClipboardOwner, ARequestorGoneInTheMiddleLeavesTheOwnerServing)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    const int hostErrorsBefore = ScopedXErrorHandler::errors().load();
    const auto text = fourByteCharacters(262144);
    ASSERT_TRUE(ClipboardOwner::copyText(text));
    for (const int pieces : {0, 1, 2})
    {
        SCOPED_TRACE(pieces);
        EXPECT_TRUE(pasteElsewhere("UTF8_STRING", pieces).abandoned);
        // The owner reads what has come for the window that has gone. The server tells of the
        // window's end whenever it handles the reader's going, which nothing here can see: what
        // comes later is read while the next paste runs the loop, before any error is counted.
        quorin::MessageLoop::runUntilIdle();
        const auto pasted = pasteElsewhere("UTF8_STRING");
        EXPECT_TRUE(pasted.incremental);
        EXPECT_TRUE(pasted.bytes == text.toStdString());
    }
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), hostErrorsBefore) << "no X error reached the host";
}
} // namespace quorin::test

namespace quorin::test
{
// Another application takes the selections, and the plug-in copies again before the owner's
// connection was read: the clears then read are stale, and the new copy still reaches a paste of
// either selection elsewhere (short and long text alike).
TEST(ClipboardOwner, AClearReadAfterTheNextCopyLeavesThatCopyOnTheClipboard)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    for (const auto& text : {juce::String("second"), fourByteCharacters(262144)})
    {
        SCOPED_TRACE(text.length());
        ASSERT_TRUE(ClipboardOwner::copyText("first"));
        // The owner reads what came before, so that the clears below are the only ones it has not.
        quorin::MessageLoop::runUntilIdle();
        {
            // Both taken (the server has told the owner) and no message loop turn since.
            const ForeignSelectionOwner clipboard("CLIPBOARD", "other");
            const ForeignSelectionOwner primary("PRIMARY", "other");
            ASSERT_TRUE(clipboard.owns() && primary.owns());
            ASSERT_TRUE(ClipboardOwner::copyText(text));
        }
        for (const char* selection : {"CLIPBOARD", "PRIMARY"})
        {
            SCOPED_TRACE(selection);
            const ForeignSelectionReader reader(selection, "UTF8_STRING");
            pumpUntil([&] { return reader.done(); }, 60000);
            EXPECT_FALSE(reader.result().refused);
            EXPECT_TRUE(reader.result().bytes == text.toStdString());
        }
        EXPECT_TRUE(ClipboardOwner::ownsClipboard());
    }
}
} // namespace quorin::test

namespace quorin::test
{
namespace
{
/** Where the owner reads its connection other than when the loop finds bytes on it: a read there
    takes an event into Xlib's queue, where the connection's descriptor no longer announces it. */
enum class OwnReading
{
    flushAfterNothingFound, // the flush that ends handling the events found
    copysRoundTrip,         // a copy's question to the server whether it now owns a selection
};

/** Another application's request that reaches the owner's connection just before the owner reads
    it at the given moment. Routes one or two slots of JUCE's table of X functions while it lives;
    the owner's connection is the one that is not JUCE's. Nothing may route the table again
    meanwhile (XErrorTrap::protect would take a routed slot for the library function). */
class RequestArrivingAt
{
public:
    RequestArrivingAt(OwnReading when, const char* targetName) : moment(when), target(targetName)
    {
        auto& symbols = *juce::X11Symbols::getInstance();
        juceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        if (moment == OwnReading::flushAfterNothingFound)
        {
            realPending = std::exchange(symbols.xPending, &pending);
            realFlush = std::exchange(symbols.xFlush, &flush);
        }
        else
            realGetOwner = std::exchange(symbols.xGetSelectionOwner, &getOwner);
        armed = this;
    }

    ~RequestArrivingAt()
    {
        armed = nullptr;
        auto& symbols = *juce::X11Symbols::getInstance();
        if (moment == OwnReading::flushAfterNothingFound)
        {
            symbols.xPending = realPending;
            symbols.xFlush = realFlush;
        }
        else
            symbols.xGetSelectionOwner = realGetOwner;
    }

    RequestArrivingAt(const RequestArrivingAt&) = delete;
    RequestArrivingAt& operator=(const RequestArrivingAt&) = delete;

    /** The request, once it has arrived. */
    const ForeignSelectionReader* reader() const { return requestor.get(); }
    /** Whether the owner's read took it off the connection unhandled, as the moment needs. */
    bool readThere() const { return queuedByTheRead; }

private:
    template <typename Read> auto readAfterTheRequest(::Display* d, Read read)
    {
        requestor = std::make_unique<ForeignSelectionReader>("CLIPBOARD", target);
        // Its request is on the owner's connection before the read; the bound only ends a hang.
        pollfd connection{juce::X11Symbols::getInstance()->xConnectionNumber(d), POLLIN, 0};
        for (int i = 0; i < 6000 && ::poll(&connection, 1, 10) == 0; ++i)
            connection.revents = 0;
        const auto result = read();
        queuedByTheRead = juce::X11Symbols::getInstance()->xEventsQueued(d, QueuedAlready) > 0;
        return result;
    }

    static int pending(::Display* d)
    {
        const int count = realPending(d);
        if (d != juceDisplay)
            foundNothing = count == 0 ? d : nullptr;
        return count;
    }

    static int flush(::Display* d)
    {
        if (armed == nullptr || d == juceDisplay || d != foundNothing)
            return realFlush(d);
        return std::exchange(armed, nullptr)->readAfterTheRequest(d, [d] { return realFlush(d); });
    }

    static ::Window getOwner(::Display* d, Atom selection)
    {
        if (armed == nullptr || d == juceDisplay)
            return realGetOwner(d, selection);
        return std::exchange(armed, nullptr)
            ->readAfterTheRequest(d, [&] { return realGetOwner(d, selection); });
    }

    static inline int (*realPending)(::Display*) = nullptr;
    static inline int (*realFlush)(::Display*) = nullptr;
    static inline ::Window (*realGetOwner)(::Display*, Atom) = nullptr;
    static inline ::Display* juceDisplay = nullptr;
    static inline ::Display* foundNothing = nullptr;
    static inline RequestArrivingAt* armed = nullptr;

    OwnReading moment;
    std::string target;
    std::unique_ptr<ForeignSelectionReader> requestor;
    bool queuedByTheRead = false;
};
} // namespace

// The owner reads its connection when the loop finds bytes on it. Another application's paste
// that the owner's own read took off the connection first is answered all the same: one that a
// flush read as the owner answered a paste of a third, and one that a copy's round trip read.
TEST(ClipboardOwner, ARequestThatArrivesAsTheOwnerFlushesIsAnswered)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    const int hostErrorsBefore = ScopedXErrorHandler::errors().load();
    for (const auto moment : {OwnReading::flushAfterNothingFound, OwnReading::copysRoundTrip})
    {
        SCOPED_TRACE(moment == OwnReading::flushAfterNothingFound ? "a flush" : "a copy's round trip");
        const juce::String text("short text"), next("the next copy");
        ASSERT_TRUE(ClipboardOwner::copyText(text));
        std::unique_ptr<ForeignSelectionReader> first;
        const RequestArrivingAt late(moment, "UTF8_STRING");
        if (moment == OwnReading::flushAfterNothingFound)
            first = std::make_unique<ForeignSelectionReader>("CLIPBOARD", "UTF8_STRING");
        else // as JUCE's fields copy: ClipboardOwner::copyText would route JUCE's table again
            juce::SystemClipboard::copyTextToClipboard(next);
        // The loop runs as a host's does; the bounds only end a hang.
        ASSERT_TRUE(pumpUntil([&] { return late.reader() != nullptr; }, 60000)) << "the moment never came";
        EXPECT_TRUE(late.readThere());
        pumpUntil([&] { return late.reader()->done() && (first == nullptr || first->done()); }, 60000);
        const auto expected = (moment == OwnReading::flushAfterNothingFound ? text : next).toStdString();
        for (const auto* reader :
             std::initializer_list<const ForeignSelectionReader*>{late.reader(), first.get()})
        {
            if (reader == nullptr)
                continue;
            ASSERT_TRUE(reader->done()) << "never answered";
            EXPECT_TRUE(reader->result().bytes == expected);
        }
    }
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), hostErrorsBefore) << "no X error reached the host";
}
} // namespace quorin::test
