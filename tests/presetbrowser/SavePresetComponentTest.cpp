#include "framework/presetbrowser/SavePresetComponent.h"
#include "framework/controls/DisplayText.h"
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/services/LocalisedStringsManager.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/XErrorHandler.h"

namespace quorin::test
{
namespace
{
struct ClosedCounter : SavePresetComponentListener
{
    int closed = 0;
    void savePresetComponentClosed(SavePresetComponent*) override { ++closed; }
};

void click(juce::Button& button)
{
    button.triggerClick();
    EXPECT_TRUE(runMessagesPostedSoFar());
}

template <typename Field> void type(Field& editor, const juce::String& text)
{
    editor.setText(text, true);
    EXPECT_TRUE(runMessagesPostedSoFar());
}
} // namespace

class SavePresetComponentTest : public PresetFixture
{
protected:
    SavePresetComponentTest()
    {
        pads = user.getChildFile("Pads");
        pads.createDirectory();
        form = std::make_unique<SavePresetComponent>(makeManager(), 2);
        form->setLookAndFeel(&lookAndFeel);
        form->setSize(600, 400);
        form->addListener(&counter);
    }

    ~SavePresetComponentTest() override
    {
        form->removeListener(&counter);
        form->setLookAndFeel(nullptr);
    }

    void selectBank(const juce::File& folder)
    {
        ASSERT_TRUE(form->getBanksTree().selectFolder(folder));
        ASSERT_TRUE(pumpUntil([&] { return form->getBanksTree().getSelectedFolder() == folder; }));
    }

    /** Types the name and presses save with Pads selected. */
    void saveInPads(const juce::String& name)
    {
        selectBank(pads);
        type(form->getNameEditor(), name);
        click(form->getSaveButton());
    }

    QuorinLookAndFeel lookAndFeel;
    juce::File pads;
    ClosedCounter counter;
    std::unique_ptr<SavePresetComponent> form;
};

TEST_F(SavePresetComponentTest, SavesTheNamedPresetInTheSelectedBankWithoutAnEmptyAuthor)
{
    EXPECT_FALSE(form->getSaveButton().isEnabled()) << "no name, no save";
    type(form->getDescriptionEditor(), "Slow and wide");
    saveInPads("My Preset");

    const auto file = user.getChildFile("Pads/My Preset.bvpreset");
    ASSERT_TRUE(file.existsAsFile());
    auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_FALSE(xml->hasAttribute("author"));
    EXPECT_EQ(xml->getStringAttribute("description"), "Slow and wide");
    EXPECT_EQ(counter.closed, 1);
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
}

TEST_F(SavePresetComponentTest, AnExistingNameAsksBeforeReplacing)
{
    const auto existing = writePreset("user/Pads/Warm.bvpreset", 3.0);
    const auto before = existing.loadFileAsString();

    saveInPads("Warm");
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::replacePage);
    EXPECT_TRUE(form->getExistsLabel().isVisible());
    EXPECT_TRUE(form->getReplaceQuestionLabel().isVisible());
    EXPECT_FALSE(form->getNameEditor().isVisible());
    click(form->getReplaceCancelButton());
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
    EXPECT_EQ(existing.loadFileAsString(), before) << "nothing written before replace";
    EXPECT_EQ(counter.closed, 0);

    click(form->getSaveButton());
    click(form->getReplaceButton());
    EXPECT_NE(existing.loadFileAsString(), before);
    EXPECT_EQ(counter.closed, 1);
}

TEST_F(SavePresetComponentTest, AFailedSaveKeepsTheFormOpenWithAMessage)
{
    // Root writes into read-only folders, so the write is made to fail with a folder that is not
    // empty in the preset file's place.
    const auto blocker = pads.getChildFile("Blocked.bvpreset");
    ASSERT_TRUE(blocker.getChildFile("keep").create());

    saveInPads("Blocked");
    ASSERT_EQ(form->getCurrentPage(), SavePresetComponent::replacePage);
    click(form->getReplaceButton());

    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::saveFailedPage);
    EXPECT_TRUE(form->getMessageTitleLabel().isVisible());
    EXPECT_EQ(form->getMessageTitleLabel().getText(), "The preset could not be saved!");
    EXPECT_TRUE(form->getMessageLabel().getText().startsWith("A folder is in the way"))
        << "says what failed: " << form->getMessageLabel().getText();
    EXPECT_EQ(counter.closed, 0) << "a failure is not reported as done";
    EXPECT_TRUE(blocker.isDirectory());
    EXPECT_EQ(pads.getNumberOfChildFiles(juce::File::findFiles), 0) << "no empty preset left behind";

    click(form->getOkButton());
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
}

TEST_F(SavePresetComponentTest, EveryNameTheFormTakesSavesWithoutControlCharacters)
{
    const auto repeated = [](juce::juce_wchar c, int times)
    { return juce::String::repeatedString(juce::String::charToString(c), times); };
    struct Case
    {
        juce::String typed, savedAs;
    };
    // Names of up to 128 characters are taken; where their bytes and the extension would pass the
    // file system's 255, they are cut there (82 characters of three bytes, 61 of four).
    const Case cases[] = {
        {"Two\nLines", "Two Lines"},
        {"Tab\tand\x01"
         "bell",
         "Tab and bell"},
        {repeated(0x3042, 75), repeated(0x3042, 75)},
        {repeated(0x3042, 82), repeated(0x3042, 82)},
        {repeated(0x3044, 100), repeated(0x3044, 82)},
        {repeated(0x1F3B5, 128), repeated(0x1F3B5, 61)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.savedAs.substring(0, 12));
        // Pasted, as text with control characters reaches the field.
        selectBank(pads);
        form->getNameEditor().clear();
        form->getNameEditor().insertTextAtCaret(c.typed);
        click(form->getSaveButton());
        const auto saved = pads.getChildFile(c.savedAs + ".bvpreset");
        EXPECT_TRUE(saved.existsAsFile());
        EXPECT_EQ(manager->getCurrentFile(), saved);
        // A cut name is said so, until OK closes the form.
        if (c.savedAs.length() < c.typed.length())
        {
            EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::nameCutPage);
            click(form->getOkButton());
        }
        EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
    }
    EXPECT_EQ(counter.closed, (int)std::size(cases));
    EXPECT_EQ(pads.getNumberOfChildFiles(juce::File::findFiles), (int)std::size(cases))
        << "no temporary file left";

    // A bank name with a line break is made with a space instead.
    form->createBank("New\nBank");
    EXPECT_TRUE(pads.getChildFile("New Bank").isDirectory());
}

TEST_F(SavePresetComponentTest, WithoutABankTheFormSaysSo)
{
    type(form->getNameEditor(), "Lost");
    click(form->getSaveButton());
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::noBankPage);
    EXPECT_EQ(form->getMessageTitleLabel().getText(), "No presets bank selected!");
    EXPECT_EQ(counter.closed, 0);
}

TEST_F(SavePresetComponentTest, NamesAreLegalisedAndNothingLeavesTheBank)
{
    const std::pair<const char*, const char*> cases[] = {{"../x", "x"},
                                                         {"..", ""},
                                                         {" ... ", ""},
                                                         {"a/b\\c", "abc"},
                                                         {"Warm: Pad?", "Warm Pad"},
                                                         {".hidden", "hidden"},
                                                         {". . .x", "x"},
                                                         {"v1.2", "v1.2"}};
    for (const auto& [typed, legal] : cases)
    {
        SCOPED_TRACE(typed);
        EXPECT_EQ(SavePresetComponent::legaliseName(typed), juce::String(legal));
    }

    saveInPads("../Escape");
    const auto saved = pads.getChildFile("Escape.bvpreset");
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_FALSE(user.getChildFile("Escape.bvpreset").exists());
    EXPECT_EQ(pads.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
              pads.getNumberOfChildFiles(juce::File::findFilesAndDirectories))
        << "nothing hidden written";
    // The preset just saved is the current one, so the header shows it.
    EXPECT_EQ(manager->getCurrentFile(), saved);

    type(form->getNameEditor(), "..");
    click(form->getSaveButton());
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::saveFailedPage);
    EXPECT_EQ(counter.closed, 1) << "only the first save succeeded";

    // A bank named ".." or "../x" stays inside the bank folder (Pads, from the save) too.
    form->createBank("..");
    form->createBank("../Outside");
    EXPECT_FALSE(base.getChildFile("Outside").exists());
    EXPECT_TRUE(pads.getChildFile("Outside").isDirectory()) << "inside the last bank, not hidden";
    EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "bank .."), 0);
}

TEST_F(SavePresetComponentTest, TheFormOpensAgainWithTheNameThePresetWasSavedUnder)
{
    const juce::String longName = juce::String::repeatedString("Long echo ", 18) + "tail";
    ASSERT_EQ(longName.length(), 184);
    for (const auto& typed : {juce::String("../x"), longName, juce::String("Warm: Pad?")})
    {
        SCOPED_TRACE(typed);
        saveInPads(typed);
        const auto saved = manager->getCurrentFile();
        ASSERT_TRUE(saved.existsAsFile());
        ASSERT_EQ(saved.getParentDirectory(), pads);
        // Shown again, as the save window does at every opening.
        form->showMainPage();
        EXPECT_EQ(form->getNameEditor().getText(), saved.getFileNameWithoutExtension());
        EXPECT_TRUE(form->getSaveButton().isEnabled());
    }
    EXPECT_EQ(form->getNameEditor().getText(), "Warm Pad");
}

TEST_F(SavePresetComponentTest, TheNewBankStripOpensCreatesTheBankAndCloses)
{
    auto& strip = form->getCreateBankPage();
    EXPECT_FALSE(strip.isVisible());
    click(form->getNewBankButton());
    const auto open = form->getAnimator().getComponentDestination(&strip);
    const int s = lookAndFeel.getSavePresetItemHeight(*form);
    EXPECT_EQ(open, juce::Rectangle<int>(0, 400 - s, 600, s));
    EXPECT_EQ(form->getBankFolder(), user) << "nothing selected: the user folder";

    form->createBank("Leads");
    EXPECT_TRUE(user.getChildFile("Leads").isDirectory());
    EXPECT_EQ(form->getAnimator().getComponentDestination(&strip), juce::Rectangle<int>(0, 400, 600, 0));
    ASSERT_TRUE(
        pumpUntil([&] { return form->getBanksTree().getSelectedFolder() == user.getChildFile("Leads"); }));

    type(form->getNameEditor(), "Bright");
    click(form->getSaveButton());
    EXPECT_TRUE(user.getChildFile("Leads/Bright.bvpreset").existsAsFile());

    // Reopened: the form, the strip closed at once, the texts kept.
    click(form->getNewBankButton());
    form->showMainPage();
    EXPECT_FALSE(form->getAnimator().isAnimating(&strip));
    EXPECT_EQ(strip.getHeight(), 0);
    EXPECT_EQ(form->getNameEditor().getText(), "Bright");
}

TEST_F(SavePresetComponentTest, TheStripPlacesItsFieldAndButtonsInOneRow)
{
    auto& strip = form->getCreateBankPage();
    strip.setLookAndFeel(&lookAndFeel);
    strip.setBounds(0, 0, 450, 38);
    auto& field = strip.getNameEditor();
    auto& create = strip.getCreateButton();
    auto& cancel = strip.getCancelButton();
    EXPECT_EQ(field.getBounds().withWidth(0), juce::Rectangle<int>(5, 6, 0, 26));
    EXPECT_EQ(cancel.getRight(), 445);
    EXPECT_EQ(cancel.getY(), 6);
    EXPECT_EQ(cancel.getHeight(), 26);
    EXPECT_EQ(create.getRight(), cancel.getX() - 5);
    EXPECT_EQ(field.getRight(), create.getX() - 5);
    EXPECT_FALSE(create.isEnabled());

    // Narrowed: the field gives way before the buttons do.
    const int buttons = cancel.getWidth() + create.getWidth() + 5;
    strip.setSize(buttons + 10, 38);
    EXPECT_EQ(field.getWidth(), 0);
    EXPECT_EQ(cancel.getWidth() + create.getWidth() + 5, buttons);
    strip.setLookAndFeel(nullptr);
}
} // namespace quorin::test

namespace quorin::test
{
namespace
{
/** Height of the first line of ink in the image: the rows from the first inked one down to the
    first blank row after it. */
int firstLineInkHeight(const juce::Image& image, juce::Colour ground)
{
    // From the first inked row down to the baseline: the rows below it hold only descenders, so a
    // second line whose ascenders touch them does not count as the same line.
    int first = -1, widest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        int ink = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt(x, y) != ground ? 1 : 0;
        if (ink > 0 && first < 0)
            first = y;
        if (first < 0)
            continue;
        if (y - first > 2 && ink * 6 < widest)
            return y - first;
        widest = juce::jmax(widest, ink);
    }
    return first < 0 ? 0 : image.getHeight() - first;
}

/** The ink height of the first line of a label on white, in the picture of the form it is on. */
int labelInkHeight(const juce::Image& form, const juce::Label& label)
{
    return firstLineInkHeight(form.getClippedImage(label.getBounds()), juce::Colours::white);
}

/** Saves with no bank chosen: the no-bank page shows, its headline drawn larger than its hint.
    The page as drawn goes to `page`. */
void expectNoBankHeadlineLargerThanHint(SavePresetComponent& form, juce::Image& page)
{
    click(form.getSaveButton());
    ASSERT_EQ(form.getCurrentPage(), SavePresetComponent::noBankPage);
    page = form.createComponentSnapshot(form.getLocalBounds());
    const int headline = labelInkHeight(page, form.getMessageTitleLabel());
    const int explanation = labelInkHeight(page, form.getMessageLabel());
    EXPECT_GT(explanation, 0);
    EXPECT_GT(headline, explanation);
}
} // namespace

TEST_F(SavePresetComponentTest, TheNoBankHeadlineIsDrawnLargerThanItsExplanation)
{
    form->setColour(ColourIds::savePresetTextColourId, juce::Colours::black);
    form->setColour(ColourIds::savePresetBackgroundColourId, juce::Colours::white);
    type(form->getNameEditor(), "Lost");
    LocalisedStringsManager strings(nullptr);
    for (const char* code : {"en", "fr", "es", "pt"})
    {
        for (const auto size :
             {juce::Point<int>(318, 222), juce::Point<int>(450, 315), juce::Point<int>(800, 560)})
        {
            SCOPED_TRACE(juce::String(code) + " " + size.toString());
            ASSERT_TRUE(strings.setLanguage(code));
            form->setSize(size.x, size.y);
            juce::Image image;
            ASSERT_NO_FATAL_FAILURE(expectNoBankHeadlineLargerThanHint(*form, image));
            if (size.x == 318)
                writePng(image, juce::String("save-nobank-") + code + "-318x222");
            click(form->getOkButton());
        }
    }
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}
} // namespace quorin::test

namespace quorin::test
{
// The no-bank page shows its headline above a smaller hint, at every size the save window takes,
// also in the look-and-feel of the frame's windows, which sizes a label's text from the label's
// height.
TEST_F(SavePresetComponentTest, TheNoBankHeadlineIsDrawnLargerThanItsHintInTheWindowsLook)
{
    PluginWindowsLookAndFeel windowsLook;
    form->setLookAndFeel(&windowsLook);
    form->setColour(ColourIds::savePresetTextColourId, juce::Colours::black);
    form->setColour(ColourIds::savePresetBackgroundColourId, juce::Colours::white);
    type(form->getNameEditor(), "Lost");
    for (const auto size : {juce::Point<int>(318, 222), juce::Point<int>(450, 280),
                            juce::Point<int>(450, 315), juce::Point<int>(800, 560)})
    {
        SCOPED_TRACE(size.toString());
        form->setSize(size.x, size.y);
        form->getBanksTree().getTreeView().clearSelectedItems();
        juce::Image image;
        ASSERT_NO_FATAL_FAILURE(expectNoBankHeadlineLargerThanHint(*form, image));
        writePng(image, "save-nobank-windows-" + juce::String(size.x) + "x" + juce::String(size.y));
        click(form->getOkButton());
    }
    form->setLookAndFeel(&lookAndFeel);
}
} // namespace quorin::test

namespace quorin::test
{
// A save that failed says why in a reason at least as large as its headline and never below 9
// pixels, on as many lines as the page holds, each part of a path kept whole on its line; in both
// look-and-feels, at the window's sizes. Pictures: save-failed-reason-*.png.
TEST_F(SavePresetComponentTest, TheFailedSaveReasonIsAtLeastAsLargeAsItsHeadlineAndKeepsNamesWhole)
{
    PluginWindowsLookAndFeel windowsLook;
    const auto bank = pads.getChildFile("A bank with a rather long name").getChildFile("Another long folder");
    const auto blocked = bank.getChildFile("Blocked.bvpreset");
    // Root writes into read-only folders: a folder in the file's place makes the write fail.
    ASSERT_TRUE(blocked.getChildFile("keep").create());
    for (auto* look :
         {static_cast<juce::LookAndFeel*>(&windowsLook), static_cast<juce::LookAndFeel*>(&lookAndFeel)})
        for (const auto size :
             {juce::Point<int>(318, 222), juce::Point<int>(450, 300), juce::Point<int>(800, 560)})
        {
            const juce::String name = juce::String(look == &windowsLook ? "windows-" : "frame-") +
                                      juce::String(size.x) + "x" + juce::String(size.y);
            SCOPED_TRACE(name);
            form->setLookAndFeel(look);
            form->setColour(ColourIds::savePresetTextColourId, juce::Colours::black);
            form->setColour(ColourIds::savePresetBackgroundColourId, juce::Colours::white);
            form->setSize(size.x, size.y);
            selectBank(bank);
            type(form->getNameEditor(), "Blocked");
            click(form->getSaveButton());
            click(form->getReplaceButton());
            ASSERT_EQ(form->getCurrentPage(), SavePresetComponent::saveFailedPage);
            EXPECT_TRUE(form->getFailureReason().startsWith("A folder is in the way"));

            auto& headline = form->getMessageTitleLabel();
            auto& reason = form->getMessageLabel();
            const float headlineFont = look->getLabelFont(headline).getHeight();
            const float reasonFont = look->getLabelFont(reason).getHeight();
            EXPECT_GE(reasonFont, 9.0f);
            EXPECT_GE(reasonFont + 0.01f, headlineFont);

            // No part of the path is split over two lines.
            const auto lines = juce::StringArray::fromLines(reason.getText());
            EXPECT_GT(lines.size(), 1);
            for (const auto& part : juce::StringArray::fromTokens(blocked.getFullPathName(), "/", ""))
            {
                bool whole = false;
                for (const auto& line : lines)
                    whole = whole || line.contains(part);
                EXPECT_TRUE(whole) << part << " in " << reason.getText();
            }
            // Every line fits the label, above the OK button.
            for (const auto& line : lines)
                EXPECT_LE(look->getLabelFont(reason).getStringWidthFloat(line), (float)reason.getWidth());
            EXPECT_LE(reason.getBottom(), form->getOkButton().getY());

            const auto image = form->createComponentSnapshot(form->getLocalBounds());
            // The baseline is found from the ink, which shifts a pixel with the glyphs that the
            // random temporary folder's name brings to the first line.
            EXPECT_GE(labelInkHeight(image, reason) + 2, labelInkHeight(image, headline)) << "as drawn";
            writePng(image, "save-failed-reason-" + name);
            click(form->getOkButton());
        }
    form->setLookAndFeel(&lookAndFeel);
}

namespace
{
/** For each row of the picture, whether it holds any pixel other than the ground. */
std::vector<bool> inkedRows(const juce::Image& image, juce::Colour ground)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::vector<bool> rows((size_t)image.getHeight(), false);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth() && !rows[(size_t)y]; ++x)
            rows[(size_t)y] = pixels.getPixelColour(x, y) != ground;
    return rows;
}

/** Runs of inked rows: the lines of text drawn, as long as lines do not touch. */
int inkBands(const std::vector<bool>& rows)
{
    int bands = 0;
    for (size_t y = 0; y < rows.size(); ++y)
        bands += rows[y] && (y == 0 || !rows[y - 1]) ? 1 : 0;
    return bands;
}
} // namespace

// Every line of a failed save's reason is drawn whole inside its label, at every size the window
// takes and in both look-and-feels: the label wraps no line again, is as high as its lines, and
// ends above OK; a reason longer than the page keeps its start and its end. The label's picture
// shows that: blank edge rows, as many bands of ink as lines. Pictures: save-reason-lines-*.png.
TEST_F(SavePresetComponentTest, EveryLineOfAReasonIsDrawnWholeInsideItsLabel)
{
    PluginWindowsLookAndFeel windowsLook;
    juce::StringArray folders;
    for (int i = 1; i <= 40; ++i)
        folders.add("folder " + juce::String(i));
    struct Case
    {
        const char* what;
        juce::String bank, name;
        bool linkLoop;
    };
    const Case cases[] = {
        {"long", "A bank with a rather long name/Another long folder", "Blocked", false},
        {"short", {}, "Blocked", false},
        {"wide", "WWWWWWWWWW WWWWWWWW/MWMWMWMWMW WWW WWWWW", "WWWW WMWM", false},
        // The system's own words, in brackets after the folder.
        {"system", "Linked", "Loop", true},
        {"wide-name", {}, juce::String::repeatedString("W", 120), false},
        {"deep", folders.joinIntoString("/"), "Blocked", false},
    };
    // The window's smallest, the sizes it opens at beside the smallest and the largest editor, its
    // largest, and widths between: whether a line ends near the label's edge depends on the width.
    std::vector<juce::Point<int>> sizes = {{240, 200}, {318, 222}, {800, 560}, {2000, 2000}};
    for (int width = 400; width < 800; width += 15)
        sizes.push_back({width, 560});
    const auto white = juce::Colours::white;
    int abridged = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto bank = c.bank.isEmpty() ? pads : pads.getChildFile(c.bank);
        const auto file = bank.getChildFile(c.name + ".bvpreset");
        // Root writes into read-only folders: a folder in the file's place, or a link to itself,
        // makes the write fail.
        if (c.linkLoop)
            ASSERT_TRUE(bank.createDirectory() &&
                        juce::File::createSymbolicLink(file, file.getFileName(), true));
        else
            ASSERT_TRUE(file.getChildFile("keep").create());
        form->setLookAndFeel(&lookAndFeel);
        form->setSize(450, 300);
        selectBank(bank);
        type(form->getNameEditor(), c.name);
        click(form->getSaveButton());
        if (form->getCurrentPage() == SavePresetComponent::replacePage)
            click(form->getReplaceButton());
        ASSERT_EQ(form->getCurrentPage(), SavePresetComponent::saveFailedPage);
        const auto whole = form->getFailureReason();
        if (c.linkLoop)
        {
            EXPECT_TRUE(whole.endsWithChar(')')) << whole;
        }

        for (auto* look :
             {static_cast<juce::LookAndFeel*>(&windowsLook), static_cast<juce::LookAndFeel*>(&lookAndFeel)})
            for (const auto size : sizes)
            {
                const juce::String name = juce::String(c.what) +
                                          (look == &windowsLook ? "-windows-" : "-frame-") +
                                          juce::String(size.x) + "x" + juce::String(size.y);
                SCOPED_TRACE(name);
                form->setLookAndFeel(look);
                form->setColour(ColourIds::savePresetTextColourId, juce::Colours::black);
                form->setColour(ColourIds::savePresetBackgroundColourId, white);
                form->setSize(size.x, size.y);
                auto& reason = form->getMessageLabel();
                const auto lines = juce::StringArray::fromLines(reason.getText());
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_LE(reason.getBottom(), form->getOkButton().getY());
                // What went wrong, and the file: the first and last lines are those of the reason.
                EXPECT_TRUE(whole.startsWith(lines[0])) << reason.getText();
                EXPECT_TRUE(whole.endsWith(lines[lines.size() - 1])) << reason.getText();
                abridged += reason.getText().containsChar(0x2026) ? 1 : 0;

                // As drawn: no line reaches the label's edges.
                const auto rows = inkedRows(form->createComponentSnapshot(reason.getBounds()), white);
                EXPECT_FALSE(rows.front()) << "cut at the top";
                EXPECT_FALSE(rows.back()) << "cut at the bottom";
                // Drawn larger, where the glyphs of two lines no longer blur into each other: one
                // band of ink per line, none wrapped again.
                const float font = look->getLabelFont(reason).getHeight();
                const float scale = juce::jmax(1.0f, std::ceil(36.0f / font));
                EXPECT_EQ(inkBands(inkedRows(form->createComponentSnapshot(reason.getBounds(), true, scale),
                                             white)),
                          lines.size())
                    << reason.getText();
                if (size.x == 800 || (size.x == 318 && juce::String(c.what) == "deep"))
                    writePng(form->createComponentSnapshot(form->getLocalBounds()),
                             "save-reason-lines-" + name);
            }
        form->setLookAndFeel(&lookAndFeel);
        click(form->getOkButton());
    }
    EXPECT_GT(abridged, 0) << "a reason too long for the page";
}

// A name too long for a file name is saved cut, and the form says so, with the name it was saved
// under, until OK closes it.
TEST_F(SavePresetComponentTest, ANameCutToFitAFileNameIsSavedAndTheFormSaysSo)
{
    const auto emoji = juce::String::repeatedString(juce::String::charToString(0x1F3B5), 80);
    saveInPads(emoji);
    const auto saved = manager->getCurrentFile();
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_EQ(saved.getFileNameWithoutExtension().length(), 61);
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::nameCutPage);
    EXPECT_TRUE(form->getMessageTitleLabel().isVisible());
    EXPECT_TRUE(form->getMessageLabel().getText().removeCharacters("\n").contains(
        saved.getFileNameWithoutExtension()));
    EXPECT_EQ(counter.closed, 0);
    form->setSize(450, 300);
    writePng(form->createComponentSnapshot(form->getLocalBounds()), "save-name-cut");
    click(form->getOkButton());
    EXPECT_EQ(counter.closed, 1);
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
    EXPECT_EQ(form->getNameEditor().getText(), saved.getFileNameWithoutExtension());

    // A name that fits closes the form at once.
    saveInPads("Short");
    EXPECT_EQ(counter.closed, 2);
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
}
} // namespace quorin::test

namespace quorin::test
{
// A description pasted longer than the field holds, or cut short by the clipboard, is taken as far
// as it goes, and the form says so on a page whose OK returns to the form, the text kept.
TEST_F(SavePresetComponentTest, APasteNotAllTakenIsSaidAndOkReturnsToTheForm)
{
    auto& description = form->getDescriptionEditor();
    const auto full = juce::String::repeatedString("a", SavePresetComponent::maximumDescriptionCharacters);
    description.insertTextAtCaret(full);
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage) << "exactly the capacity";
    description.insertTextAtCaret("b");
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::textCutPage);
    EXPECT_TRUE(form->getMessageLabel().getText().contains("262144")) << form->getMessageLabel().getText();
    writePng(form->createComponentSnapshot(form->getLocalBounds()), "save-text-cut");
    click(form->getOkButton());
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
    EXPECT_EQ(counter.closed, 0);
    EXPECT_TRUE(description.getWrittenText() == full);

    description.clear();
    const std::string cut = "ok \xe3\x83";
    description.insertTextAtCaret(
        juce::String(juce::CharPointer_UTF8(cut.data()), juce::CharPointer_UTF8(cut.data() + cut.size())));
    EXPECT_EQ(description.getWrittenText(), "ok ");
    EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::textCutPage);
    EXPECT_TRUE(form->getMessageLabel().getText().contains("cut short"));
}

// Typed past the capacity, the page says so; its OK (or Escape) gives the keyboard back to the
// description with the caret where it was, so that typing goes on where it stopped.
TEST_F(SavePresetComponentTest, AfterTheNotAllTakenPageTheDescriptionHasTheKeyboardAgain)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    ScopedXErrorHandler xErrors;
    form->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    form->setVisible(true);
    auto& description = form->getDescriptionEditor();
    description.insertTextAtCaret(
        juce::String::repeatedString("a", SavePresetComponent::maximumDescriptionCharacters));
    description.setCaretPosition(100);
    for (const bool escape : {false, true})
    {
        SCOPED_TRACE(escape ? "escape" : "OK");
        description.grabKeyboardFocus();
        ASSERT_TRUE(pumpUntil([&] { return description.hasKeyboardFocus(false); }));
        const int caret = description.getCaretPosition();
        description.keyPressed(juce::KeyPress('b', {}, 'b'));
        ASSERT_EQ(form->getCurrentPage(), SavePresetComponent::textCutPage);
        if (escape)
            form->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        else
            click(form->getOkButton());
        EXPECT_EQ(form->getCurrentPage(), SavePresetComponent::formPage);
        EXPECT_EQ(counter.closed, 0);
        EXPECT_TRUE(pumpUntil([&] { return description.hasKeyboardFocus(false); }));
        EXPECT_EQ(description.getCaretPosition(), caret);
    }
    form->removeFromDesktop();
}

// The name the form opens with again comes back from the plug-in's state, which a host keeps and
// may give back damaged: it reaches the name field checked and no longer than the field holds.
TEST_F(SavePresetComponentTest, ANameRestoredFromTheStateIsCheckedAndBounded)
{
    const auto bytes = [](const std::string& text)
    {
        return juce::String(juce::CharPointer_UTF8(text.data()),
                            juce::CharPointer_UTF8(text.data() + text.size()));
    };
    const auto full = juce::String::repeatedString("a", DisplayText::maximumFieldCharacters);
    const std::pair<juce::String, juce::String> names[] = {
        {bytes("Caf\xe3"), "Caf"}, {bytes("Caf\xff"), "Caf"}, {full, full}, {full + "b", full}};
    for (const auto& [restored, shown] : names)
    {
        form->restoreEntries(restored, {});
        EXPECT_EQ(std::string(form->getNameEditor().getText().toRawUTF8()), shown.toStdString());
    }
}
} // namespace quorin::test
