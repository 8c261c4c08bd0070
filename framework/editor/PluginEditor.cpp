#include "framework/editor/PluginEditor.h"

#include "framework/controls/CheckedTextEditor.h"
#include "framework/controls/LaunchFailureAlert.h"
#include "framework/editor/PresetsFreezerComponent.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presetbrowser/SavePresetWindow.h"
#include "framework/processor/PluginProcessor.h"
#include "framework/services/XErrorTrap.h"

namespace quorin
{
namespace
{
/** A stored time in milliseconds since 1970, 0 when absent. One ahead of now counts as now and is
    stored so: it would otherwise hold its interval off until that date. */
juce::int64 readTime(PluginSettings* settings, const char* key, juce::int64 now)
{
    if (settings == nullptr)
        return 0;
    const auto stored = settings->getValue(key, {}).getLargeIntValue();
    const auto time = UpdateChecker::timeAsOf(stored, now);
    if (time != stored)
        settings->setValue(key, juce::String(time));
    return time;
}

bool readFlag(PluginSettings* settings, const char* key)
{
    return settings == nullptr || settings->getValue(key, "1") == "1";
}

PluginWindowsHolder::ContentFactories toolWindowContents()
{
    PluginWindowsHolder::ContentFactories factories;
    factories.savePresetWindow = [](PresetFileManager& manager, int folderIconStyle,
                                    const juce::String& title, juce::Colour background,
                                    juce::Component* editor)
    { return std::make_unique<SavePresetWindow>(manager, folderIconStyle, title, background, editor); };
    factories.presetsBrowser = [](PresetFileManager& manager, int folderIconStyle, int tabsMask)
    { return std::make_unique<PresetsBrowserTabbedComponent>(manager, folderIconStyle, tabsMask); };
    // A product without frozen states gets the holder's empty stand-in.
    factories.freezer = [](PluginProcessor& p) -> std::unique_ptr<juce::Component>
    {
        if (p.getFrozenStateManager() == nullptr)
            return nullptr;
        return std::make_unique<PresetsFreezerComponent>(p);
    };
    return factories;
}
} // namespace

//==================================================================================================
PluginEditor::DefaultLookAndFeelHolder::DefaultLookAndFeelHolder()
    : lookAndFeel(std::make_unique<QuorinLookAndFeel>())
{
    QuorinLookAndFeel::makeDefault(lookAndFeel.get());
}

PluginEditor::DefaultLookAndFeelHolder::~DefaultLookAndFeelHolder()
{
    QuorinLookAndFeel::makeDefault(nullptr);
}

void PluginEditor::PluginEditorListener::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        editor.editorResized();
}

//==================================================================================================
PluginEditor::PluginEditor(PluginProcessor& processorToEdit)
    : juce::AudioProcessorEditor(processorToEdit), processor(&processorToEdit)
{
    initialisePluginEditor = [](PluginEditor* editor) -> juce::AudioProcessorEditor*
    {
        editor->initialise();
        return editor;
    };
    // Before any window of ours exists: the host's X error handler may end the process.
    XErrorTrap::protect();
    // Before any value box is edited: its field pastes through the checked clipboard reader,
    // whichever of the framework's look-and-feel instances built it (the editor's, the windows').
    CheckedTextEditor::installForLabels();

    // The default sans-serif name stays unset: the framework look-and-feel maps the default face to
    // its installed stand-in for "Verdana" already, and resolving a missing family through JUCE's
    // fallback face recurses there.

    useMoveDetector(std::make_unique<PluginMoveDetector>(*this));

    auto* settings = processor->getSettings();
    const auto now = juce::Time::currentTimeMillis();
    lastVersionCheck = readTime(settings, PluginSettings::Keys::lastVersionCheck, now);
    lastChangeLogTime = readTime(settings, PluginSettings::Keys::lastChangeLogTime, now);
    lastFailedVersionCheck = readTime(settings, UpdateChecker::lastFailedCheckSetting, now);
    checkVersionOnStartup = readFlag(settings, PluginSettings::Keys::checkVersionOnStartup);
    allowHiResUI = readFlag(settings, PluginSettings::Keys::allowHiResUI);
    // allowHiResUI was read after the detector's first report.
    displayScaleChanged(moveDetector.get(), moveDetector->isHiResDisplay());

    windowsHolder = std::make_unique<PluginWindowsHolder>(*this, *processor, toolWindowContents());
    windowsHolder->setWindowsLookAndFeel(&windowsLookAndFeel);
    windowsHolder->setAboutWindowLookAndFeel(&aboutAndPrefsLookAndFeel);

    header = std::make_unique<PluginHeaderComponent>(this, *processor);
    header->setWindowsHolder(windowsHolder.get());
    addAndMakeVisible(*header);
    header->setLookAndFeel(&headerLookAndFeel);
    header->onLeftLogoClicked = [this] { windowsHolder->showAboutAndPreferences(0); };
    header->onRightLogoClicked = [this] { windowsHolder->showAboutAndPreferences(0); };

    footer = std::make_unique<PluginFooterComponent>(this, *processor);
    addAndMakeVisible(*footer);
    footer->getConfirmWindow().setLookAndFeel(&windowsLookAndFeel);
    footer->setLookAndFeel(&headerLookAndFeel);
    // The first page a product adds to the tool windows is its preferences page.
    footer->onPreferencesClicked = [this] { windowsHolder->showAboutAndPreferences(0); };
    footer->onFreezeClicked = [this] { windowsHolder->showFreezer(); };
    footer->onMidiSaveAsChosen = [this] { windowsHolder->showMidiSavePresetWindow(); };
    footer->onMidiBrowseChosen = [this] { windowsHolder->showMidiPresetsBrowser(); };

    // A container of its own: a host's window around it looks for a default control inside it too.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setConstrainer(&constrainer);
    setResizable(true, true);
    addAndMakeVisible(dialogWorkaroundButton);
    startTimer(refreshIntervalMs);

    editorListener = std::make_unique<PluginEditorListener>(*this);
    addComponentListener(editorListener.get());

    updateChecker = std::make_unique<UpdateChecker>(processor->getVersionString());
    updateCheckerRegistration = updateChecker->addListener(this);

    addChildComponent(changeLogComponent);
    changeLogComponent.setLookAndFeel(&windowsLookAndFeel);
    changeLogComponent.addListener(this);

    addMouseListener(this, true);
}

PluginEditor::~PluginEditor()
{
    moveDetectorRegistration.reset();
    updateCheckerRegistration.reset();
    removeComponentListener(editorListener.get());
    stopTimer();
    closeWidgetPopups();
    juce::PopupMenu::dismissAllActiveMenus();
    changeLogComponent.removeListener(this);
    removeMouseListener(this);

    // Members go in reverse order; the overlay uses a member look-and-feel, so it lets go first.
    updateChecker.reset();
    widgets.clear(true);
    moveDetector.reset();
    changeLogComponent.setLookAndFeel(nullptr);
    // The tool windows go before the bars that open them; each bar lets go of its look-and-feel.
    header->setWindowsHolder(nullptr);
    windowsHolder.reset();
    footer->getConfirmWindow().setLookAndFeel(nullptr);
    footer->setLookAndFeel(nullptr);
    footer.reset();
    header->setLookAndFeel(nullptr);
    header.reset();
    setLookAndFeel(nullptr);
}

void PluginEditor::useMoveDetector(std::unique_ptr<PluginMoveDetector> detector)
{
    moveDetectorRegistration.reset();
    moveDetector = std::move(detector);
    if (moveDetector != nullptr)
        moveDetectorRegistration = moveDetector->addListener(this);
}

//==================================================================================================
void PluginEditor::initialise()
{
    const auto releaseNotesUrl = getReleaseNotesUrl();
    updateChecker->setBaseUrl(juce::URL(releaseNotesUrl));
    if (checkVersionOnStartup && releaseNotesUrl.isNotEmpty() &&
        UpdateChecker::isVersionCheckDue(lastVersionCheck, lastFailedVersionCheck,
                                         juce::Time::currentTimeMillis()))
        updateChecker->startThread();
    changeLogComponent.setDownloadPageUrl(getProductPageUrl());

    applySizeLimits();
    constrainer.setBoundsForComponent(this, getBounds(), false, false, false, false);
}

void PluginEditor::setCheckVersionOnStartup(bool on)
{
    checkVersionOnStartup = on;
    writeSetting(PluginSettings::Keys::checkVersionOnStartup, on ? "1" : "0");
}

void PluginEditor::writeSetting(const char* key, const juce::String& value)
{
    if (auto* settings = processor->getSettings())
        settings->setValue(key, value);
}

//==================================================================================================
// Size

std::optional<juce::Rectangle<int>> PluginEditor::getDisplayUserArea()
{
    // The display that holds the editor on screen, not the one at its position inside the host
    // window (that is nearly always the primary display).
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds()))
        return display->userArea;
    return std::nullopt;
}

bool PluginEditor::isUserResizing() const
{
    for (auto* child : getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*>(child))
            return corner->isMouseOverOrDragging();
    return false;
}

PluginEditor::SizeLimits PluginEditor::getEffectiveSizeLimits()
{
    auto limits = getSizeLimits();
    // JUCE's constrainer takes only sizes of at least one pixel.
    limits.minimumWidth = juce::jmax(1, limits.minimumWidth);
    limits.minimumHeight = juce::jmax(1, limits.minimumHeight);
    int maxWidth = limits.maximumWidth, maxHeight = limits.maximumHeight;
    // Without a display there is no area to fit: the product's maximum holds.
    if (const auto userArea = getDisplayUserArea())
    {
        maxWidth = juce::jmin(maxWidth, userArea->getWidth());
        maxHeight = juce::jmin(maxHeight, userArea->getHeight() - 90);
    }
    // Decided once, at the ratio: the corner, a host's size check and a reopened editor all stop
    // at the same size, and a size saved at the largest reopens unchanged.
    if (const double ratio = getAspectRatio(); ratio > 0.0 && maxHeight > 0)
    {
        if (maxWidth > ratio * maxHeight)
            maxWidth = juce::roundToInt(ratio * maxHeight);
        else
            maxHeight = juce::roundToInt(maxWidth / ratio);
    }
    limits.maximumWidth = juce::jmax(limits.minimumWidth, maxWidth);
    limits.maximumHeight = juce::jmax(limits.minimumHeight, maxHeight);
    return limits;
}

void PluginEditor::applySizeLimits()
{
    const auto limits = getEffectiveSizeLimits();
    constrainer.setSizeLimits(limits.minimumWidth, limits.minimumHeight, limits.maximumWidth,
                              limits.maximumHeight);
    constrainer.setFixedAspectRatio(juce::jmax(0.0, getAspectRatio()));
}

juce::Rectangle<int> PluginEditor::getContentBounds()
{
    const auto area = getLocalBounds();
    const auto limits = getEffectiveSizeLimits();
    int width = juce::jmin(area.getWidth(), limits.maximumWidth);
    int height = juce::jmin(area.getHeight(), limits.maximumHeight);
    if (const double ratio = getAspectRatio(); ratio > 0.0 && height > 0)
    {
        if (width > ratio * height)
            width = juce::roundToInt(ratio * height);
        else
            height = juce::roundToInt(width / ratio);
    }
    return area.withSizeKeepingCentre(width, height);
}

void PluginEditor::editorResized()
{
    const auto content = getContentBounds();
    changeLogComponent.setBounds(content);
    // The display may have changed since the last resize (the host window moved to another one).
    // The editor itself takes whatever size it is given: a size off the ratio or beyond the
    // largest only widens the margins around the content, which stays within the display.
    applySizeLimits();

    juce::PopupMenu::dismissAllActiveMenus();
    // What is stored is what the face shows, so a reopened editor shows the same.
    const int w = content.getWidth(), h = content.getHeight();
    const bool userResizing = isUserResizing();
    processor->editorWidth = w;
    if (userResizing)
        writeSetting(PluginSettings::Keys::defaultWidth, juce::String(w));
    processor->editorHeight = h;
    if (userResizing)
        writeSetting(PluginSettings::Keys::defaultHeight, juce::String(h));

    for (QuorinLookAndFeel* lookAndFeel : {static_cast<QuorinLookAndFeel*>(&windowsLookAndFeel),
                                           static_cast<QuorinLookAndFeel*>(&aboutAndPrefsLookAndFeel),
                                           static_cast<QuorinLookAndFeel*>(&headerLookAndFeel)})
    {
        lookAndFeel->editorWidth = w;
        lookAndFeel->editorHeight = h;
    }
}

//==================================================================================================
// Widgets

void PluginEditor::timerCallback()
{
    if (changeLogFetchPending)
        fetchChangeLog();
    showSettingsSaveFailure();
    for (auto* widget : widgets)
        if (widget->needsUpdate.exchange(false))
            widget->updateFromParam();
}

// Settings are saved from many places (the preferences page, the size, the language, the default
// preset): whichever change could not be saved, the user learns once where and why.
void PluginEditor::showSettingsSaveFailure()
{
    auto* settings = processor->getSettings();
    if (settings == nullptr)
        return;
    const auto failure = settings->takeSaveFailure();
    if (!failure.has_value())
        return;
    // A save that worked may still have had to drop values or keep an unreadable file aside.
    if (failure->saved)
        LaunchFailureAlert::show(TRANS("The settings file was changed to stay readable"),
                                 failure->reason + "\n" + TRANS("The settings file:"),
                                 failure->file.getFullPathName(), this);
    else
        LaunchFailureAlert::show(
            TRANS("The settings could not be saved"),
            failure->reason + "\n" +
                TRANS("Until this is mended, settings changed now are lost when the plug-in closes. The "
                      "settings file:"),
            failure->file.getFullPathName(), this);
}

void PluginEditor::setMidiLearnMode(bool learning)
{
    for (auto* widget : widgets)
        widget->setMidiLearnMode(learning);
}

void PluginEditor::closeWidgetPopups()
{
    for (auto* widget : widgets)
        widget->closePopups();
}

void PluginEditor::closeWidgetPopupsButLearning()
{
    // A learn waits for its controller message whatever has the focus: a user sends it from
    // another window (a host's virtual keyboard) as often as from a device.
    for (auto* widget : widgets)
        if (!widget->isMidiLearning())
            widget->closePopups();
}

int PluginEditor::getControlParameterIndex(juce::Component& component)
{
    auto& params = processor->getParamSet();
    if (params.size() == 0)
        return -1;
    auto* widget = component.findParentComponentOfClass<PluginWidget>();
    if (widget == nullptr)
        widget = dynamic_cast<PluginWidget*>(&component);
    if (widget == nullptr || widget->getParam() == nullptr)
        return -1;
    for (int i = 0; i < params.size(); ++i)
        if (params.getParamAt(i) == widget->getParam())
            return i;
    return -1;
}

void PluginEditor::setHiResDrawing(bool hiRes)
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->hiResDrawing = hiRes;
    repaint();
}

//==================================================================================================
// Host window

void PluginEditor::focusLost(FocusChangeType)
{
    // A window manager's focus for a press on its way into the editor (or its menu) is no loss.
    if (hostWindowFocus.keepFocusThroughAPress())
        return;
    juce::PopupMenu::dismissAllActiveMenus();
    closeWidgetPopupsButLearning();
}

std::unique_ptr<juce::ComponentTraverser> PluginEditor::createKeyboardFocusTraverser()
{
    return focusRest.createTraverser();
}

void PluginEditor::pluginWindowMoved(PluginMoveDetector*)
{
    juce::PopupMenu::dismissAllActiveMenus();
    closeWidgetPopupsButLearning();
}

void PluginEditor::pluginWindowActivationChanged(PluginMoveDetector*, bool lostForeground)
{
    if (!lostForeground)
    {
        ForegroundService::takeReturnOfFocusNow();
        return;
    }
    ForegroundService::takeLossOfFocusNow();
    juce::PopupMenu::dismissAllActiveMenus();
    closeWidgetPopupsButLearning();
}

void PluginEditor::displayScaleChanged(PluginMoveDetector*, bool isHiRes)
{
    const bool flag = isHiRes && allowHiResUI;
    windowsLookAndFeel.hiResDrawing = flag;
    aboutAndPrefsLookAndFeel.hiResDrawing = flag;
    headerLookAndFeel.hiResDrawing = flag;
    setHiResDrawing(flag);
}

//==================================================================================================
// Preset files

bool PluginEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    auto* manager = processor->getPresetFileManager();
    return manager != nullptr && !files.isEmpty() &&
           juce::File::createFileWithoutCheckingPath(files[0]).hasFileExtension(manager->getFileExtension());
}

void PluginEditor::filesDropped(const juce::StringArray& files, int, int)
{
    auto* manager = processor->getPresetFileManager();
    if (manager == nullptr || files.isEmpty() || !juce::File::isAbsolutePath(files[0]))
        return;
    manager->loadPresetFile(juce::File(files[0]), &processor->getUndoManager());
}

//==================================================================================================
// Update check

void PluginEditor::versionChecked(UpdateChecker* checker, bool updateAvailable, juce::int64 releaseDate)
{
    const auto now = juce::Time::currentTimeMillis();
    if (updateAvailable && (now < releaseDate + oneDayMs || lastChangeLogTime + oneWeekMs < now))
        fetchChangeLog();
    // Only a valid answer counts as the day's check (an update is known from nothing else); a
    // failure is tried again at an editor opening an hour or more later.
    const bool answered = updateAvailable || (checker != nullptr && checker->lastRequestSucceeded());
    writeSetting(answered ? PluginSettings::Keys::lastVersionCheck : UpdateChecker::lastFailedCheckSetting,
                 juce::String(now));
}

void PluginEditor::fetchChangeLog()
{
    // The version check's thread is ending; a change log asked for while it still runs is
    // started on a later tick instead of being lost.
    changeLogFetchPending = !updateChecker->waitForThreadToExit(50);
    if (changeLogFetchPending)
        return;
    updateChecker->setChangeLogMode(true);
    updateChecker->startThread();
}

void PluginEditor::changeLogReceived(UpdateChecker*, const juce::String& changeLog)
{
    if (changeLog.isEmpty())
        return;
    // Written only once a change log has arrived: a failed fetch must not hide it for a week.
    writeSetting(PluginSettings::Keys::lastChangeLogTime, juce::String(juce::Time::currentTimeMillis()));
    changeLogComponent.setChangeLogText(changeLog);
    changeLogComponent.toFront(false);
    changeLogComponent.setVisible(true);
    for (auto* child : getChildren())
        child->setEnabled(false);
    changeLogComponent.setEnabled(true);
}

void PluginEditor::changeLogClosed(UpdateChangeLogComponent*, bool, bool)
{
    changeLogComponent.setVisible(false);
    for (auto* child : getChildren())
        child->setEnabled(true);
}

} // namespace quorin
