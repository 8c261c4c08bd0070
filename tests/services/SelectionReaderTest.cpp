// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/SelectionReader.h"
#include "framework/services/XErrorTrap.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/XErrorHandler.h"

#include <unistd.h>

#include <chrono>
#include <string>

namespace quorin::test
{
namespace
{
/** Characters from the CJK block, three bytes each, many of them distinct. */
std::string cjk(size_t characters)
{
    std::string text;
    text.reserve(characters * 3);
    for (size_t i = 0; i < characters; ++i)
        text += juce::String::charToString((juce::juce_wchar)(0x4e00 + i % 20992)).toStdString();
    return text;
}

std::string endOf(const std::string& text)
{
    const auto n = std::min<size_t>(text.size(), 8);
    return juce::String::toHexString(text.data() + text.size() - n, (int)n).toStdString();
}

std::string selectionName()
{
    // A selection of the test's own: other tests paste from the clipboard meanwhile.
    return "QUORIN_TEST_SELECTION_" + std::to_string(::getpid());
}
} // namespace

// Another application's text arrives whole, in one property or in pieces, up to the reader's
// bound; past it, the text is cut there and said to be; bytes the owner sends come as they are
// (a cut last character included: the one decoder deals with it); Latin-1 arrives as UTF-8.
TEST(SelectionReader, ReadsAnotherApplicationsTextWholeUpToItsBound)
{
    auto* windows = juce::XWindowSystem::getInstance();
    if (windows == nullptr || windows->getDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    using Offers = ForeignSelectionOwner::Offers;
    constexpr auto bound = SelectionReader::mostBytes;
    const auto atBound = cjk(bound / 3) + std::string(bound % 3, 'a');
    ASSERT_EQ(atBound.size(), bound);
    // Large enough for the whole text in one property (the server's big requests).
    constexpr size_t onePiece = 64 << 20;
    struct Row
    {
        const char* name;
        std::string offered;
        Offers offers;
        size_t piece;
        std::string expected;
        bool cut;
    };
    const Row rows[] = {
        {"262,144 CJK characters, as the server's request size makes the owner send them", cjk(262144),
         Offers::utf8, 0, cjk(262144), false},
        {"pieces that part characters", cjk(100) + "\xf0\x9f\x8e\xb5", Offers::utf8, 7,
         cjk(100) + "\xf0\x9f\x8e\xb5", false},
        {"a last character cut by the owner", cjk(1000) + "\xe4\xb8", Offers::utf8, 0, cjk(1000) + "\xe4\xb8",
         false},
        {"exactly the bound, in pieces", atBound, Offers::utf8, 0, atBound, false},
        {"one byte past the bound, in pieces", atBound + "b", Offers::utf8, 0, atBound, true},
        {"exactly the bound, in one property", atBound, Offers::utf8, onePiece, atBound, false},
        {"one byte past the bound, in one property", atBound + "b", Offers::utf8, onePiece, atBound, true},
        {"an owner that offers Latin-1 only", "Caf\xe9 \xff", Offers::latin1Only, 0, "Caf\xc3\xa9 \xc3\xbf",
         false},
        {"nothing at all", "", Offers::utf8, 0, "", false},
    };
    const int trappedBefore = XErrorTrap::trappedErrors();
    const int hostErrorsBefore = ScopedXErrorHandler::errors().load();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const ForeignSelectionOwner owner(selectionName(), row.offered, row.offers, row.piece);
        ASSERT_TRUE(owner.owns());
        const auto read = SelectionReader::readSelection(selectionName().c_str());
        EXPECT_FALSE(read.unanswered);
        EXPECT_EQ(read.cut, row.cut);
        EXPECT_EQ(read.bytes.size(), row.expected.size());
        EXPECT_TRUE(read.bytes == row.expected) << endOf(read.bytes);
        if (row.piece == 0 && row.offered.size() > 786000)
        {
            // A server without big requests takes no text this large in one request: it came in
            // pieces, as from an ordinary toolkit.
            EXPECT_GT(row.offered.size(), owner.requestBytes());
            EXPECT_TRUE(owner.wentIncrementally());
        }
    }
    EXPECT_EQ(XErrorTrap::trappedErrors(), trappedBefore) << "the transfer makes no failing request";
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), hostErrorsBefore) << "no X error reached the host";
}

// An owner that never answers holds the paste no longer than the reader waits: nothing is read,
// and the result says why.
TEST(SelectionReader, AnOwnerThatNeverAnswersIsGivenUpAfterTheTimeout)
{
    auto* windows = juce::XWindowSystem::getInstance();
    if (windows == nullptr || windows->getDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    const ForeignSelectionOwner owner(selectionName(), "never sent",
                                      ForeignSelectionOwner::Offers::nothingEver);
    ASSERT_TRUE(owner.owns());
    const auto read = SelectionReader::readSelection(selectionName().c_str());
    EXPECT_TRUE(read.unanswered);
    EXPECT_TRUE(read.bytes.empty());
    // Waited once for all the text forms, not once each: the owner was asked once.
    EXPECT_EQ(owner.requestsSeen(), 1);
}

// An owner that answers and then sends its pieces too slowly (here: stops after a few) is told
// from one that never answers: nothing is kept of what came, and the result says it came slowly.
TEST(SelectionReader, AnOwnerStillSendingWhenTheWaitEndsIsToldFromOneThatNeverAnswered)
{
    auto* windows = juce::XWindowSystem::getInstance();
    if (windows == nullptr || windows->getDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    const ForeignSelectionOwner owner(selectionName(), cjk(4000), ForeignSelectionOwner::Offers::utf8, 100,
                                      3);
    ASSERT_TRUE(owner.owns());
    const auto read = SelectionReader::readSelection(selectionName().c_str());
    EXPECT_TRUE(owner.wentIncrementally());
    EXPECT_TRUE(read.tooSlow);
    EXPECT_FALSE(read.unanswered);
    EXPECT_TRUE(read.bytes.empty());
}
} // namespace quorin::test
