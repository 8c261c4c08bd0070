#include "framework/presets/PresetFileManager.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/core/SafeXml.h"
#include "framework/presets/PresetFileOrder.h"
#include "framework/presets/PresetFolders.h"
#include "framework/presets/PresetListing.h"
#include "framework/presets/PresetLocation.h"
#include "framework/services/AtomicFileWriter.h"
#include "framework/services/ClipboardOwner.h"
#include "framework/services/PluginSettings.h"
#include "framework/services/SelectionReader.h"
#include "framework/services/Trash.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace quorin
{
namespace
{
constexpr int maxRecentFiles = 10;
const char* const lastPresetTag = "lastPreset";

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// Paths from settings and states may be anything; only absolute ones name a file here.
juce::File fileFromPath(const juce::String& path)
{
    return path.startsWithChar('/') ? juce::File(path) : juce::File();
}

// The file's document, in the reader's light tree, when the reader takes it and its root is the
// product's: no JUCE tree, whose names JUCE pools under one process-wide lock, is made to learn it.
std::unique_ptr<SafeXmlOutline> readDocumentOf(const juce::File& file, const juce::String& tagName)
{
    auto document = SafeXml::readOutline(file);
    return document != nullptr && document->hasNameIgnoringCase(0, tagName) ? std::move(document) : nullptr;
}

bool samePath(const juce::File& a, const juce::File& b)
{
    return RawPath::same(a, b);
}

const juce::XmlElement* findChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}
} // namespace

//==============================================================================
PresetFileManager::LoadPresetFileAction::LoadPresetFileAction(PresetFileManager* managerToUse,
                                                              const juce::File& fileToLoad)
    : manager(managerToUse), file(fileToLoad)
{
}

// The step enters the history even when the file applied nothing; undoing it then restores the
// state it already has.
bool PresetFileManager::LoadPresetFileAction::perform()
{
    bool applied = false;
    if (!samePath(file, manager->lockedCurrentFile()) || manager->dirty.load())
        if (auto xml = manager->parseValidFile(file))
            applied = manager->applyValidFile(*xml, file);
    manager->actionApplied = applied;
    return true;
}

bool PresetFileManager::LoadPresetFileAction::undo()
{
    manager->applyState(state, {});
    return true;
}

//==============================================================================
PresetFileManager::PresetFileManager(const Owner& ownerToUse, PresetStateManager* stateManager,
                                     const juce::File& factory, const juce::File& designers,
                                     const juce::File& user, const juce::String& fileExtension,
                                     PluginSettings* settingsToUse)
    : owner(ownerToUse), undoManager(ownerToUse.undoManager), settings(settingsToUse)
{
    recentFiles.setMaxNumberOfItems(maxRecentFiles);
    if (stateManager != nullptr)
        stateManagers.add(stateManager);
    extension = fileExtension.startsWithChar('.') ? fileExtension : "." + fileExtension;

    factoryFolder = factory;
    designersFolder = designers;
    userFolder = user;
    // Whole lists before the constructor returns: a host reads the program count only now.
    for (auto root : {factoryRoot, designersRoot, userRoot})
        rescan(root);
    setDefaultMaxRecentFiles();

    if (settings != nullptr)
    {
        const auto recent = settings->getRecentFiles(getFirstTag());
        if (recent.isNotEmpty())
            restoreRecentFiles(recent);
        const auto defaultPreset = fileFromPath(settings->getDefaultPreset(getFirstTag()));
        if (isValidPresetFile(defaultPreset))
            loadPresetFileNow(defaultPreset, nullptr);
    }

    for (auto& manager : stateManagers)
        if (manager != nullptr)
            stateRegistrations.push_back(manager->addListener(this));
}

PresetFileManager::~PresetFileManager()
{
    // Owned by the processor, which a host may release on its own thread.
    messageCalls.close();
    close();
    stateRegistrations.clear();
}

//==============================================================================
ListenerRegistration PresetFileManager::addListener(PresetFileManagerListener* listener)
{
    if (listener == nullptr)
        return {};
    auto registration = ListenerRegistration::addTo(listeners, listener);
    const auto file = lockedCurrentFile();
    if (file.getFullPathName().isNotEmpty() && file.exists())
    {
        notify([&](auto& l) { l.presetLoaded(this, file, FileNameText::nameWithoutExtension(file)); });
        notify([&](auto& l) { l.presetDirtyChanged(this, file, dirty.load()); });
    }
    return registration;
}

void PresetFileManager::removeListener(PresetFileManagerListener* listener)
{
    listeners.remove(listener);
}

template <typename Callback> void PresetFileManager::notify(Callback&& callback)
{
    deliverPendingDirtyNotice();
    listeners.call(callback);
}

void PresetFileManager::deliverPendingDirtyNotice()
{
    if (!dirtyNoticePending.exchange(false))
        return;
    cancelPendingUpdate();
    const auto file = lockedCurrentFile();
    listeners.call([&](auto& l) { l.presetDirtyChanged(this, file, true); });
}

void PresetFileManager::handleAsyncUpdate()
{
    deliverPendingDirtyNotice();
}

juce::File PresetFileManager::lockedCurrentFile() const
{
    const std::lock_guard<std::mutex> sl(listsLock);
    return currentFile;
}

void PresetFileManager::setCurrentFile(const juce::File& file)
{
    deliverPendingDirtyNotice();
    const std::lock_guard<std::mutex> sl(listsLock);
    currentFile = file;
}

void PresetFileManager::stateChanged(PresetStateManager*)
{
    if (dirty.exchange(true))
        return;
    if (isMessageThread())
    {
        const auto file = lockedCurrentFile();
        notify([&](auto& l) { l.presetDirtyChanged(this, file, true); });
        return;
    }
    // Host automation or MIDI on the audio thread: no listener may run here.
    dirtyNoticePending.store(true);
    triggerAsyncUpdate();
}

//==============================================================================
PresetStateManager* PresetFileManager::getFirstStateManager() const
{
    return stateManagers.isEmpty() ? nullptr : stateManagers.getFirst().get();
}

juce::String PresetFileManager::getFirstTag() const
{
    if (auto* manager = getFirstStateManager())
        return manager->getTag();
    return {};
}

juce::String PresetFileManager::getStateTagName() const
{
    return owner.stateTagName;
}

bool PresetFileManager::readSections(const juce::XmlElement& xml)
{
    bool anyRead = false;
    for (auto& manager : stateManagers)
        if (manager != nullptr && manager->readFromParent(xml))
            anyRead = true;
    return anyRead;
}

void PresetFileManager::addSections(juce::XmlElement& parent) const
{
    for (auto& manager : stateManagers)
        if (manager != nullptr)
            manager->writeToParent(parent);
}

//==============================================================================
bool PresetFileManager::isValidPresetFile(const juce::File& file) const
{
    return readValidFile(file) != nullptr;
}

std::unique_ptr<SafeXmlOutline> PresetFileManager::readValidFile(const juce::File& file) const
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile() || RawPath::isHidden(file))
        return nullptr;
    const bool hasExtension = file.hasFileExtension(extension);
    auto document = readDocumentOf(file, getStateTagName());
    if (document == nullptr)
        return nullptr;
    bool accepted = false;
    for (auto& manager : stateManagers)
        if (manager != nullptr && manager->canReadFrom(*document))
            accepted = true;
    return hasExtension || accepted ? std::move(document) : nullptr;
}

// The file is read once: a load takes its document from the same reading that found it valid.
std::unique_ptr<juce::XmlElement> PresetFileManager::parseValidFile(const juce::File& file) const
{
    const auto document = readValidFile(file);
    return document != nullptr ? document->toXml() : nullptr;
}

// Older files carry author and description on the first section instead of the root.
juce::String PresetFileManager::getPresetAttribute(const juce::XmlElement& xml,
                                                   const juce::String& name) const
{
    auto text = xml.getStringAttribute(name);
    if (text.isEmpty())
        if (auto* manager = getFirstStateManager(); manager != nullptr && manager->canReadFrom(xml))
            if (auto* section = findChildIgnoringCase(xml, manager->getTag()))
                text = section->getStringAttribute(name);
    return text;
}

juce::String PresetFileManager::getDescription(const juce::XmlElement& xml) const
{
    return getPresetAttribute(xml, "description");
}

juce::String PresetFileManager::getAuthor(const juce::XmlElement& xml) const
{
    return getPresetAttribute(xml, "author");
}

juce::String PresetFileManager::getPresetFileDescription(const juce::File& file) const
{
    return getPresetFileDetails(file).description;
}

juce::String PresetFileManager::getPresetFileAuthor(const juce::File& file) const
{
    return getPresetFileDetails(file).author;
}

PresetFileManager::FileIdentity PresetFileManager::identityOf(const juce::File& file)
{
    // Read by the path's bytes, to the nanosecond, with the file's own number: JUCE's times hold
    // whole seconds, and a file moved over another (how presets are saved) is another file.
    struct stat info;
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return {true,
            (std::uint64_t)info.st_dev,
            (std::uint64_t)info.st_ino,
            (juce::int64)info.st_size,
            (juce::int64)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec,
            (juce::int64)info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec};
}

PresetFileManager::PresetFileDetails PresetFileManager::getPresetFileDetails(const juce::File& file) const
{
    // A few files' details: the row pointed at, the preset loaded, a row or two between. A
    // description may hold megabytes.
    constexpr size_t keptFiles = 4;
    const auto path = file.getFullPathName();
    const auto identity = identityOf(file);
    {
        const std::lock_guard<std::mutex> lock(detailsLock);
        for (auto kept = keptDetails.begin(); kept != keptDetails.end(); ++kept)
            // By the path's bytes: JUCE's comparison takes names that differ after a broken
            // sequence for one.
            if (identity.exists && kept->identity == identity && RawPath::same(kept->path, path))
            {
                auto found = *kept;
                keptDetails.erase(kept);
                keptDetails.insert(keptDetails.begin(), found);
                return found.details;
            }
    }
    ++detailsReads;
    PresetFileDetails details;
    if (const auto xml = parseValidFile(file))
        details = {true, getAuthor(*xml), getDescription(*xml)};
    // Only a file whose identity was known before the read is kept: one changed while it was read
    // is read again next time.
    if (path.isNotEmpty() && identity.exists && identityOf(file) == identity)
    {
        const std::lock_guard<std::mutex> lock(detailsLock);
        keptDetails.insert(keptDetails.begin(), {path, identity, details});
        if (keptDetails.size() > keptFiles)
            keptDetails.resize(keptFiles);
    }
    return details;
}

void PresetFileManager::forgetDetails()
{
    const std::lock_guard<std::mutex> lock(detailsLock);
    keptDetails.clear();
}

bool PresetFileManager::folderContainsPresets(const juce::File& folder) const
{
    return PresetListing::containsFile(folder, extension);
}

juce::StringArray& PresetFileManager::listOf(Root root)
{
    return root == factoryRoot ? factoryPresets : root == designersRoot ? designersPresets : userPresets;
}

const juce::File& PresetFileManager::folderOf(Root root) const
{
    return root == factoryRoot ? factoryFolder : root == designersRoot ? designersFolder : userFolder;
}

void PresetFileManager::sendPresetsChanged(Root root)
{
    if (root == factoryRoot)
        notify([&](auto& l) { l.factoryPresetsChanged(this); });
    else if (root == designersRoot)
        notify([&](auto& l) { l.designersPresetsChanged(this); });
    else
        notify([&](auto& l) { l.userPresetsChanged(this); });
}

juce::StringArray PresetFileManager::listRoot(Root root) const
{
    // Files found by the wildcard have the extension, so a file is listed when it is a document of
    // this product: the test reads nothing that changes, and its outcome depends on the tag alone.
    const auto tagName = getStateTagName();
    return PresetListing::list(folderOf(root), extension, "document " + tagName,
                               [tagName](const juce::File& file)
                               { return readDocumentOf(file, tagName) != nullptr; });
}

void PresetFileManager::rescan(Root root)
{
    auto found = listRoot(root);
    {
        const std::lock_guard<std::mutex> sl(listsLock);
        listOf(root).swapWith(found);
    }
    sendPresetsChanged(root);
}

bool PresetFileManager::refreshPresetLists()
{
    bool changed = false;
    for (auto root : {factoryRoot, designersRoot, userRoot})
    {
        auto found = listRoot(root);
        {
            const std::lock_guard<std::mutex> sl(listsLock);
            if (found == listOf(root))
                continue;
            listOf(root).swapWith(found);
        }
        changed = true;
        sendPresetsChanged(root);
    }
    return changed;
}

void PresetFileManager::scanFactoryPresets()
{
    rescan(factoryRoot);
}

void PresetFileManager::scanDesignersPresets()
{
    rescan(designersRoot);
}

void PresetFileManager::scanUserPresets()
{
    rescan(userRoot);
}

juce::StringArray PresetFileManager::getProgramList() const
{
    const std::lock_guard<std::mutex> sl(listsLock);
    juce::StringArray programs(userPresets);
    programs.addArray(factoryPresets);
    programs.addArray(designersPresets);
    return programs;
}

PresetFileManager::PresetLists PresetFileManager::getPresetLists() const
{
    const std::lock_guard<std::mutex> sl(listsLock);
    return {userPresets, factoryPresets, designersPresets};
}

int PresetFileManager::getNumPrograms() const
{
    const std::lock_guard<std::mutex> sl(listsLock);
    return userPresets.size() + factoryPresets.size() + designersPresets.size();
}

const juce::String& PresetFileManager::programAt(int index) const
{
    static const juce::String none;
    for (const auto* list : {&userPresets, &factoryPresets, &designersPresets})
    {
        if (juce::isPositiveAndBelow(index, list->size()))
            return list->getReference(index);
        index -= list->size();
    }
    return none;
}

juce::String PresetFileManager::getProgramPath(int index) const
{
    const std::lock_guard<std::mutex> sl(listsLock);
    return index < 0 ? juce::String() : programAt(index);
}

int PresetFileManager::getProgramIndex(const juce::String& path, bool ignoreCase) const
{
    const std::lock_guard<std::mutex> sl(listsLock);
    int offset = 0;
    for (const auto* list : {&userPresets, &factoryPresets, &designersPresets})
    {
        const int index = list->indexOf(path, ignoreCase);
        if (index >= 0)
            return offset + index;
        offset += list->size();
    }
    return -1;
}

int PresetFileManager::getCurrentProgramIndex() const
{
    return getProgramIndex(lockedCurrentFile().getFullPathName(), true);
}

juce::File PresetFileManager::getInitPresetFile() const
{
    if (factoryFolder.getFullPathName().isEmpty())
        return {};
    return factoryFolder.getChildFile("init" + extension);
}

juce::File PresetFileManager::getFirstPresetOfCurrentRoot() const
{
    const auto first = [](const juce::StringArray& list)
    { return list.isEmpty() ? juce::File() : juce::File(list[0]); };
    const auto current = lockedCurrentFile();
    if (current.getFullPathName().isNotEmpty())
    {
        if (RawPath::isBelow(current, factoryFolder))
            return first(factoryPresets);
        if (RawPath::isBelow(current, designersFolder))
            return first(designersPresets);
        return first(userPresets);
    }
    for (const auto* list : {&factoryPresets, &designersPresets, &userPresets})
        if (!list->isEmpty())
            return first(*list);
    return {};
}

//==============================================================================
void PresetFileManager::setFactoryFolder(const juce::File& folder)
{
    factoryFolder = folder;
    scanFactoryPresets();
    notify([&](auto& l) { l.factoryFolderChanged(this, folder); });
}

void PresetFileManager::setDesignersFolder(const juce::File& folder)
{
    designersFolder = folder;
    scanDesignersPresets();
    notify([&](auto& l) { l.designersFolderChanged(this, folder); });
}

void PresetFileManager::setUserFolder(const juce::File& folder)
{
    userFolder = folder;
    scanUserPresets();
    notify([&](auto& l) { l.userFolderChanged(this, folder); });
}

//==============================================================================
bool PresetFileManager::loadPresetFile(const juce::File& file, juce::UndoManager* undoManagerToUse)
{
    if (undoManagerToUse != nullptr && !isMessageThread())
    {
        if (!isValidPresetFile(file))
            return false;
        // Undo steps are recorded on the message thread only.
        messageCalls.post([this, file, undoManagerToUse] { loadPresetFileNow(file, undoManagerToUse); });
        return false;
    }
    return loadPresetFileNow(file, undoManagerToUse);
}

bool PresetFileManager::loadPresetFileNow(const juce::File& file, juce::UndoManager* undoManagerToUse)
{
    if (samePath(file, lockedCurrentFile()) && !dirty.load())
        return false;
    if (undoManagerToUse == nullptr)
    {
        const auto xml = parseValidFile(file);
        return xml != nullptr && applyValidFile(*xml, file);
    }
    if (!isValidPresetFile(file))
        return false;
    undoManagerToUse->beginNewTransaction({});
    auto action = std::make_unique<LoadPresetFileAction>(this, file);
    writeState(action->state);
    actionApplied = false;
    undoManagerToUse->perform(action.release());
    return actionApplied;
}

bool PresetFileManager::applyState(const juce::XmlElement& xml, const juce::File& file)
{
    return applyState(xml, file, file.getFullPathName().isNotEmpty() && isValidPresetFile(file));
}

bool PresetFileManager::applyValidFile(const juce::XmlElement& xml, const juce::File& file)
{
    return applyState(xml, file, true);
}

bool PresetFileManager::applyState(const juce::XmlElement& xml, const juce::File& file, bool fileIsValid)
{
    if (applyStateHook)
        applyStateHook(xml, file);
    deliverPendingDirtyNotice();

    // Only a state refers to a preset. A preset file's own reference is ignored, so loading the
    // referenced preset never chains on to another one (two presets naming each other, or an older
    // reference that names the current preset).
    bool result = false;
    bool referenceLoaded = false;
    const auto reference = file.getFullPathName().isEmpty() ? resolveReference(xml) : Reference();
    if (reference.file.getFullPathName().isNotEmpty())
    {
        referenceLoaded = loadPresetFileNow(reference.file, nullptr);
        const auto loaded = lockedCurrentFile();
        notify([&](auto& l) { l.presetLoaded(this, loaded, FileNameText::nameWithoutExtension(loaded)); });
        result = true;
        const bool sectionsRead = readSections(xml);
        // The stored flag belongs to the referenced preset. When another one stays current because
        // the referenced one was refused, the state's values are not that preset's; with nothing
        // read, nothing changed.
        const bool modified = referenceLoaded || samePath(reference.file, loaded)
                                  ? reference.dirty
                                  : (sectionsRead && loaded.getFullPathName().isNotEmpty()) || dirty.load();
        dirty.store(modified);
        notify([&](auto& l) { l.presetDirtyChanged(this, loaded, modified); });
    }
    else
    {
        result = readSections(xml);
        if (!result)
            return false;
    }

    auto stateDescription = getDescription(xml);
    auto stateAuthor = getAuthor(xml);
    // A state written here carries neither: the preset it leaves current keeps its own, as its file
    // holds them (just read when the state loaded it), so that updating that preset keeps them.
    if (reference.file.getFullPathName().isNotEmpty() && stateDescription.isEmpty() && stateAuthor.isEmpty())
    {
        if (!referenceLoaded)
            takeTextsOfCurrentPreset();
    }
    else
    {
        description = std::move(stateDescription);
        author = std::move(stateAuthor);
    }

    if (fileIsValid)
    {
        setCurrentFile(file);
        recentFiles.addFile(file);
        notify([&](auto& l) { l.presetLoaded(this, file, FileNameText::nameWithoutExtension(file)); });
        saveRecentFiles();
        dirty.store(false);
        notify([&](auto& l) { l.presetDirtyChanged(this, file, false); });
    }
    return result;
}

void PresetFileManager::takeTextsOfCurrentPreset()
{
    description.clear();
    author.clear();
    const auto current = lockedCurrentFile();
    if (current.getFullPathName().isEmpty())
        return;
    if (auto document = parseValidFile(current))
    {
        description = getDescription(*document);
        author = getAuthor(*document);
    }
}

const juce::XmlElement* PresetFileManager::findLastPresetElement(const juce::XmlElement& xml) const
{
    // A state holds one reference per manager, each written right after that manager's section.
    const auto tag = getFirstTag();
    if (tag.isEmpty())
        return nullptr;
    bool afterOwnSection = false;
    for (auto* child : xml.getChildIterator())
    {
        if (afterOwnSection)
            return child->getTagName().equalsIgnoreCase(lastPresetTag) ? child : nullptr;
        afterOwnSection = child->getTagName().equalsIgnoreCase(tag);
    }
    return nullptr;
}

juce::File PresetFileManager::resolveLegacyPath(juce::String path) const
{
    const auto& maker = owner.companyName;
    const auto commonPrefix = "/Library/Application Support/" + maker + "/";
    const auto userPrefix = "~/Library/Application Support/" + maker + "/";
    if (maker.isNotEmpty() && path.startsWith(commonPrefix))
        return getCommonMakerFolder(maker).getChildFile(path.substring(commonPrefix.length()));
    if (maker.isNotEmpty() && path.startsWith(userPrefix))
        return getUserMakerFolder(maker).getChildFile(path.substring(userPrefix.length()));
    return fileFromPath(path);
}

PresetFileManager::Reference PresetFileManager::resolveReference(const juce::XmlElement& xml) const
{
    if (auto* element = findLastPresetElement(xml))
    {
        PresetLocation location(this, {});
        location.readFromXml(*element);
        return {location.getFile(), element->getBoolAttribute("dirty", false)};
    }
    if (auto* legacy = findChildIgnoringCase(xml, getFirstTag() + "LastLoadedPreset");
        legacy != nullptr && getFirstTag().isNotEmpty())
    {
        const auto path = legacy->getStringAttribute("preset", lockedCurrentFile().getFullPathName())
                              .replaceCharacter('\\', '/');
        // Like "lastPreset", an older reference only ever names a preset inside one of the banks: a
        // state from elsewhere must not make us read any file it names (a device would never end).
        auto file = resolveLegacyPath(path);
        if (!PresetLocation(this, file).hasRoot())
            file = juce::File();
        return {file, legacy->getBoolAttribute("dirty", false)};
    }
    return {};
}

bool PresetFileManager::isPresetReference(const juce::XmlElement& element) const
{
    const auto tag = element.getTagName();
    return tag.equalsIgnoreCase(lastPresetTag) ||
           (getFirstTag().isNotEmpty() && tag.equalsIgnoreCase(getFirstTag() + "LastLoadedPreset"));
}

void PresetFileManager::writeState(juce::XmlElement& parent) const
{
    addSections(parent);
    const auto current = lockedCurrentFile();
    if (current.getFullPathName().isEmpty())
        return;
    // A current file outside every root (a dropped file) is no preset a state can refer to.
    const PresetLocation location(this, current);
    if (!location.hasRoot())
        return;
    auto* element = parent.createNewChildElement(lastPresetTag);
    location.writeToXml(*element);
    element->setAttribute("dirty", dirty.load() ? "1" : "0");
}

//==============================================================================
bool PresetFileManager::savePresetFile(const juce::File& file)
{
    return savePreset(file).wasOk();
}

juce::Result PresetFileManager::savePreset(const juce::File& file)
{
    // A file written again within the clock's step, at the same size, would look unchanged.
    forgetDetails();
    if (!owner.createPresetXml || file.getFullPathName().isEmpty())
        return juce::Result::fail(TRANS("Nothing to save"));
    std::unique_ptr<juce::XmlElement> root(owner.createPresetXml());
    if (root == nullptr)
        return juce::Result::fail(TRANS("Nothing to save"));
    if (author.isNotEmpty())
        root->setAttribute("author", author);
    if (description.isNotEmpty())
        root->setAttribute("description", description);
    addSections(*root);
    // What could not be read back would be lost, and written over a good preset it would lose that
    // one too: it is never written.
    const auto text = SafeXml::write(*root, {});
    if (!SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()))
        return juce::Result::fail(TRANS("The preset would be too large to be read back: "
                                        "please shorten its description."));
    // Whole or not at all: a disk that fills up mid-write leaves the old preset as it was. Resolved
    // from the user root through trusted links only.
    const auto written = AtomicFileWriter::write(file, text, userFolderRule());
    if (written.failed())
        return written;

    scanUserPresets();
    notify([&](auto& l) { l.presetSaved(this, file, FileNameText::nameWithoutExtension(file)); });
    loadPresetFileNow(file, nullptr);
    return juce::Result::ok();
}

void PresetFileManager::setAuthor(const juce::String& text)
{
    author = text;
    stateChanged(nullptr);
}

void PresetFileManager::setDescription(const juce::String& text)
{
    description = text;
    stateChanged(nullptr);
}

bool PresetFileManager::isValidPresetName(const juce::String& name)
{
    // A leading dot would hide the file from every list.
    return name.isNotEmpty() && !name.containsChar(juce::File::getSeparatorChar()) &&
           !name.startsWithChar('.') && !hasControlCharacters(name);
}

namespace
{
bool isControlCharacter(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

bool PresetFileManager::hasControlCharacters(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (isControlCharacter(p.getAndAdvance()))
            return true;
    return false;
}

juce::String PresetFileManager::replaceControlCharacters(const juce::String& text)
{
    if (!hasControlCharacters(text))
        return text;
    std::vector<juce::juce_wchar> characters;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        characters.push_back(isControlCharacter(c) ? (juce::juce_wchar)' ' : c);
    }
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

juce::String PresetFileManager::fitToFileName(const juce::String& name, const juce::String& extension)
{
    const auto extensionBytes = (size_t)extension.getNumBytesAsUTF8();
    if (extensionBytes >= AtomicFileWriter::maxFileNameBytes)
        return {};
    return AtomicFileWriter::cutToBytes(name, AtomicFileWriter::maxFileNameBytes - extensionBytes);
}

LinkFollowingRule PresetFileManager::userFolderRule() const
{
    return LinkFollowingRule({userFolder});
}

bool PresetFileManager::isInReadOnlyBank(const juce::File& file) const
{
    return RawPath::isBelow(file, factoryFolder) || RawPath::isBelow(file, designersFolder);
}

bool PresetFileManager::renamePreset(const juce::File& file, const juce::String& newName)
{
    if (isInReadOnlyBank(file) || !isValidPresetName(newName))
        return false;
    const auto folder = RawPath::parentOf(file);
    // A dot in the typed name is part of the name: the extension is added, never put in its place.
    const auto target = folder.getChildFile(newName + extension);
    if (fitToFileName(newName, extension) != newName)
        return false;
    // JUCE's move replaces an existing target: never overwrite another preset. A name that leaves
    // only the extension would hide the preset from every list.
    if (RawPath::parentOf(target) != folder || target.isHidden() || target.exists())
        return false;
    // In the folder as resolved from the user's root, through trusted links only; never over a
    // file that appeared meanwhile.
    const auto place = userFolderRule().resolveEntry(file.getFullPathName().toStdString());
    struct stat info;
    if (!place.ok() || ::fstatat(place.folder.get(), place.name.c_str(), &info, 0) != 0 ||
        !S_ISREG(info.st_mode))
        return false;
    const auto newFileName = (newName + extension).toStdString();
    const int folderFd = place.folder.get();
    bool renamed =
        ::renameat2(folderFd, place.name.c_str(), folderFd, newFileName.c_str(), RENAME_NOREPLACE) == 0;
    // File systems without the no-replace form: the name is checked just before.
    if (!renamed && errno == EINVAL)
        renamed = ::fstatat(folderFd, newFileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
                  errno == ENOENT &&
                  ::renameat(folderFd, place.name.c_str(), folderFd, newFileName.c_str()) == 0;
    if (!renamed)
        return false;

    const bool wasCurrent = samePath(file, lockedCurrentFile());
    if (userPresets.contains(file.getFullPathName()))
        scanUserPresets();
    notify([&](auto& l) { l.presetRenamed(this, file, target); });
    recentFiles.removeFile(file);
    saveRecentFiles();
    if (wasCurrent)
        loadPresetFileNow(target, nullptr);
    return true;
}

bool PresetFileManager::deletePreset(const juce::File& file)
{
    if (isInReadOnlyBank(file) || !Trash::moveToTrash(file, userFolderRule()))
        return false;
    {
        const std::lock_guard<std::mutex> sl(listsLock);
        userPresets.removeString(file.getFullPathName());
    }
    if (samePath(file, lockedCurrentFile()))
        setCurrentFile({});
    notify([&](auto& l) { l.presetDeleted(this, file, FileNameText::nameWithoutExtension(file)); });
    recentFiles.removeFile(file);
    saveRecentFiles();
    return true;
}

bool PresetFileManager::createBank(const juce::File& folder)
{
    // A bank's name is typed like a preset's: no control characters in it either.
    bool created = false;
    if (folder.getFullPathName().isNotEmpty() && !hasControlCharacters(folder.getFileName()))
    {
        // Made in the folder as resolved from the user's root, through trusted links only.
        const auto place = userFolderRule().resolveEntry(folder.getFullPathName().toStdString());
        created = place.ok() && (::mkdirat(place.folder.get(), place.name.c_str(), 0777) == 0 ||
                                 (errno == EEXIST && folder.isDirectory()));
    }
    notify([&](auto& l) { l.bankCreated(this, folder); });
    return created;
}

void PresetFileManager::loadAdjacentPreset(int delta)
{
    if (!isMessageThread())
    {
        messageCalls.post([this, delta] { loadAdjacentPreset(delta); });
        return;
    }
    // The ring, in stepping order.
    const juce::StringArray* lists[] = {&userPresets, &factoryPresets, &designersPresets};
    if (userPresets.isEmpty() && factoryPresets.isEmpty() && designersPresets.isEmpty())
        return;

    const auto current = lockedCurrentFile();
    const int ring = RawPath::isBelow(current, factoryFolder)     ? 1
                     : RawPath::isBelow(current, designersFolder) ? 2
                                                                  : 0;
    const auto& list = *lists[ring];
    const int index = list.isEmpty() ? -1 : RawPath::indexIn(list, current.getFullPathName());
    if (index < 0)
    {
        loadPresetFileNow(getFirstPresetOfCurrentRoot(), undoManager);
        return;
    }

    const int position = index + delta;
    juce::String entry;
    if (position >= 0 && position < list.size())
        entry = list[position];
    else
    {
        const int step = position < 0 ? -1 : 1;
        for (int k = 1; k <= 3 && entry.isEmpty(); ++k)
        {
            const auto& next = *lists[(ring + step * k + 3) % 3];
            if (!next.isEmpty())
                entry = step < 0 ? next[next.size() - 1] : next[0];
        }
    }
    loadPresetFileNow(fileFromPath(entry), undoManager);
}

//==============================================================================
bool PresetFileManager::setDefaultPreset(const juce::File& file)
{
    return settings == nullptr || settings->setDefaultPreset(getFirstTag(), file);
}

void PresetFileManager::saveRecentFiles()
{
    if (settings != nullptr)
    {
        // A path that is not whole text cannot be written in the settings and read back: it stays
        // in this session's list only.
        juce::StringArray written;
        for (const auto& path : recentFiles.getAllFilenames())
            if (FileNameText::isWholeText(path))
                written.add(path);
        settings->setRecentFiles(getFirstTag(), written.joinIntoString("\n"));
    }
    notify([&](auto& l) { l.recentFilesChanged(this, recentFiles); });
}

void PresetFileManager::restoreRecentFiles(const juce::String& text)
{
    auto lines = juce::StringArray::fromLines(text);
    lines.removeEmptyStrings();
    lines.removeDuplicates(false);
    recentFiles.restoreFromString(lines.joinIntoString("\n"));
    saveRecentFiles();
}

void PresetFileManager::setDefaultMaxRecentFiles()
{
    recentFiles.setMaxNumberOfItems(maxRecentFiles);
}

//==============================================================================
juce::String PresetFileManager::createClipboardText() const
{
    if (getStateTagName().isEmpty())
        return {};
    juce::XmlElement root(getStateTagName());
    if (author.isNotEmpty())
        root.setAttribute("author", author);
    if (description.isNotEmpty())
        root.setAttribute("description", description);
    addSections(root);
    // Text outside ASCII as UTF-8; a state too large to be pasted back is not copied.
    const auto text = SafeXml::write(root, juce::XmlElement::TextFormat().singleLine().withoutHeader());
    if (!SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()))
        return {};
    return juce::String::fromUTF8(static_cast<const char*>(text.getData()), (int)text.getSize());
}

juce::Result PresetFileManager::copyStateToClipboard()
{
    const auto text = createClipboardText();
    if (text.isEmpty())
    {
        if (getStateTagName().isEmpty())
            return juce::Result::fail(TRANS("Nothing to copy"));
        return juce::Result::fail(TRANS("The current state is too large to be pasted back: the clipboard "
                                        "keeps what it held. Please shorten the description and copy "
                                        "again."));
    }
    if (!ClipboardOwner::copyText(text))
        return juce::Result::fail(TRANS("The system clipboard cannot take a state this large: other "
                                        "applications get nothing. Please shorten the description and "
                                        "copy again."));
    return juce::Result::ok();
}

void PresetFileManager::pasteStateFromClipboard()
{
    if (auto xml = readClipboardState())
        applyState(*xml, {});
}

std::unique_ptr<juce::XmlElement> PresetFileManager::readClipboardState()
{
    // JUCE's own reading would stop at 400,000 bytes (less than a state with a long description)
    // and assert on bytes that are not UTF-8.
    const auto read = SelectionReader::readClipboard(SafeXml::maxDocumentBytes);
    if (read.cut || read.unanswered || read.tooSlow || read.bytes.empty())
        return nullptr;
    return SafeXml::parseUtf8(read.bytes.data(), read.bytes.size());
}
} // namespace quorin
