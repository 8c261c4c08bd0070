// The editor's focus rest in a real window on the test display: it leaves holding the keyboard
// focus without JUCE handing the focus on through the traverser it gives its editor.
#include "framework/editor/KeyboardFocusRest.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorin::test
{
namespace
{
/** An editor as the framework's is towards its rest: the rest's traverser is the editor's. */
struct EditorWithRest final : juce::Component
{
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        ++traversersAskedFor;
        return rest != nullptr ? rest->createTraverser() : nullptr;
    }

    KeyboardFocusRest* rest = nullptr;
    int traversersAskedFor = 0;
};
} // namespace

TEST(KeyboardFocusRest, LeavesWithTheFocusWithoutHandingItOnThroughItsOwnTraverser)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    ScopedXErrorHandler xErrors;
    XTestInput input;
    ASSERT_TRUE(input.isAvailable()) << "no XTEST on the display";

    EditorWithRest editor;
    editor.setBounds(60, 40, 300, 200);
    editor.addToDesktop(0);
    editor.setVisible(true);
    input.focus(editor);
    auto rest = std::make_unique<KeyboardFocusRest>(editor);
    editor.rest = rest.get();
    rest->grabKeyboardFocus();
    ASSERT_TRUE(rest->hasKeyboardFocus(false)) << "the rest took no focus in a focused window";

    editor.traversersAskedFor = 0;
    rest.reset();
    editor.rest = nullptr;

    EXPECT_EQ(editor.traversersAskedFor, 0) << "JUCE asked for the traverser of a rest on its way out";
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
    editor.removeFromDesktop();
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), 0);
}
} // namespace quorin::test
