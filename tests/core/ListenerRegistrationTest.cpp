/*
 * Checks that a ListenerRegistration removes its listener exactly once, however it ends:
 * destroyed, reset, moved from, assigned over or left empty. A fake source logs each removal so
 * the order can be compared. Counting listeners then show that parameters, state sections, JUCE
 * broadcasters and components, and both listener list types stop calling back once the
 * registration ends. One case deletes a state section before its registration, to show that the
 * late removal touches nothing.
 */
#include "framework/core/ListenerRegistration.h"
#include "framework/core/JuceListenerRegistration.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/PresetStateManager.h"
#include "framework/core/RealtimeListenerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quorin;

namespace
{
/** A source that records every removal it is asked for, in order. */
struct FakeSource
{
    // Builds a registration whose removal lambda appends the int the listener points at, so the
    // log shows which listener was removed and in what order.
    ListenerRegistration add(int* listener)
    {
        return ListenerRegistration::make(*this, listener,
                                          [](FakeSource& s, int* l) { s.removed.push_back(*l); });
    }
    // Removal log compared by the tests; it holds the pointed-to values, for example 1 for &one.
    std::vector<int> removed;
};

struct CountingParamListener : Param::Listener
{
    void paramValueChanged(Param*, double, double, int) override { ++calls; }
    int calls = 0;
};

struct CountingStateListener : PresetStateManager::Listener
{
    void stateChanged(PresetStateManager*) override { ++calls; }
    int calls = 0;
};

// Minimal concrete section with no-op read and write, so only the listener handling is exercised.
struct Section : PresetStateManager
{
    Section() : PresetStateManager("SECTION", {}) {}
    void writeStateToXml(juce::XmlElement&) override {}
    void readStateFromXml(juce::XmlElement&) override {}
};
} // namespace

TEST(ListenerRegistration, RemovesExactlyOnceWhicheverWayItEnds)
{
    FakeSource source;
    int one = 1, two = 2, three = 3;

    {
        auto registration = source.add(&one);
        EXPECT_TRUE(registration.isActive());
    }
    // Leaving the scope destroyed the registration, which removed &one, so the log becomes {1}.
    EXPECT_EQ(source.removed, std::vector<int>({1})) << "destroyed";

    auto registration = source.add(&two);
    registration.reset();
    // The second reset finds the registration already empty and must not log 2 again.
    registration.reset();
    EXPECT_FALSE(registration);
    EXPECT_EQ(source.removed, std::vector<int>({1, 2})) << "reset twice";

    // A move hands the removal over; the moved-from one removes nothing.
    auto first = source.add(&three);
    ListenerRegistration moved(std::move(first));
    EXPECT_FALSE(first.isActive());
    first.reset();
    // The log is unchanged: the removal of 3 now belongs to moved and is logged only when moved is
    // overwritten below.
    EXPECT_EQ(source.removed, std::vector<int>({1, 2}));

    // Assigning over an active registration removes the old one first; self-assignment keeps it.
    moved = source.add(&one);
    EXPECT_EQ(source.removed, std::vector<int>({1, 2, 3}));
    auto& alias = moved;
    // Self-move through a reference; emptying the target before taking from the source would log 1
    // here and leave moved inactive.
    moved = std::move(alias);
    EXPECT_TRUE(moved.isActive());
    // Assigning an empty registration ends the active one, logging the &one added above: {1, 2, 3,
    // 1}.
    moved = ListenerRegistration();
    EXPECT_EQ(source.removed, std::vector<int>({1, 2, 3, 1}));
}

TEST(ListenerRegistration, AnEmptyOneIsSafeToResetMoveAndDestroy)
{
    ListenerRegistration empty;
    EXPECT_FALSE(empty.isActive());
    empty.reset();
    ListenerRegistration other(std::move(empty));
    // Moves from an object that was already moved from; with no removal to run, both stay empty.
    other = std::move(empty);
    EXPECT_FALSE(other.isActive());
}

TEST(ListenerRegistration, AParameterStopsCallingOnceTheRegistrationEnds)
{
    ParamFloat param("p", "P", nullptr, 0.0, 0.0, 1.0, 0.0, {});
    CountingParamListener listener;
    {
        // The returned registration must be kept; this const local holds it for the inner scope
        // only.
        const auto registration = param.addListener(&listener);
        param.setValue(0.5, ChangeSource::host);
        EXPECT_EQ(listener.calls, 2); // the registration's call-back and the change
    }
    // The registration has ended, so this change reaches no listener and the count stays at 2.
    param.setValue(0.25, ChangeSource::host);
    EXPECT_EQ(listener.calls, 2);
}

TEST(ListenerRegistration, AStateSectionMayGoBeforeItsRegistrations)
{
    CountingStateListener listener;
    auto section = std::make_unique<Section>();
    auto registration = section->addListener(&listener);
    section->sendStateChanged();
    EXPECT_EQ(listener.calls, 1);

    // A file manager listens to sections that its owner deletes first: the late removal finds
    // nothing to do (AddressSanitizer reports any touch of the deleted section).
    section.reset();
    registration.reset();
    EXPECT_EQ(listener.calls, 1);
}

TEST(ListenerRegistration, JuceSourcesAreLeftWhenTheRegistrationEnds)
{
    struct Changes : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } changes;
    struct Moves : juce::ComponentListener, juce::MouseListener
    {
        void componentMovedOrResized(juce::Component&, bool, bool) override { ++calls; }
        int calls = 0;
    } moves;

    juce::UndoManager undo;
    juce::Component other;
    {
        // Each helper adds the listener to a JUCE source and returns a registration; the same
        // Moves object is registered both as component listener and as mouse listener.
        const auto changeRegistration = listenForChanges(undo, &changes);
        const auto componentRegistration = listenToComponent(other, &moves);
        const auto mouseRegistration = listenToMouse(other, &moves, true);
        // sendSynchronousChangeMessage calls the listeners straight away, so the count can be
        // checked without running the message loop.
        undo.sendSynchronousChangeMessage();
        other.setBounds(0, 0, 10, 10);
        EXPECT_EQ(changes.calls, 1);
        EXPECT_EQ(moves.calls, 1);
    }
    // After the scope neither the undo manager nor the component may call back, so both counts
    // stay at 1.
    undo.sendSynchronousChangeMessage();
    other.setBounds(0, 0, 20, 20);
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(moves.calls, 1);
}

// Both kinds of listener list take a listener once: only its first registration removes it, and
// the list is left whichever way that registration ends.
TEST(ListenerRegistration, AListGivesOneRegistrationPerListener)
{
    struct Listener
    {
    };
    Listener listener;
    // Runs the same sequence on any list type; countListed reads the list's size, so the check can
    // see whether ending a registration took the listener out.
    auto check = [&](auto& list, auto countListed)
    {
        auto first = ListenerRegistration::addTo(list, &listener);
        EXPECT_TRUE(first.isActive());
        EXPECT_FALSE(ListenerRegistration::addTo(list, &listener).isActive()) << "listed already";
        // A null listener gives an empty registration rather than a list entry.
        EXPECT_FALSE(ListenerRegistration::addTo(list, static_cast<Listener*>(nullptr)).isActive());
        EXPECT_EQ(countListed(), 1);
        auto moved = std::move(first);
        // Moving the registration keeps the single entry; only the reset below removes it.
        EXPECT_EQ(countListed(), 1);
        moved.reset();
        EXPECT_EQ(countListed(), 0);
        EXPECT_TRUE(ListenerRegistration::addTo(list, &listener).isActive()) << "listed anew";
        EXPECT_EQ(countListed(), 0) << "the temporary registration took it out again";
    };
    juce::ListenerList<Listener> juceList;
    check(juceList, [&] { return juceList.size(); });
    RealtimeListenerList<Listener> realtimeList;
    check(realtimeList, [&] { return realtimeList.size(); });
}
