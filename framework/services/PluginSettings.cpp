#include "framework/services/PluginSettings.h"
#include "framework/core/FileNameText.h"
#include "framework/core/SafeXml.h"
#include "framework/core/TextDecoder.h"
#include "framework/services/AtomicFileWriter.h"
#include "framework/services/LinkFollowingRule.h"
#include "framework/services/PlatformFolders.h"
#include "framework/services/UpdateChecker.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>

namespace quorin
{
namespace
{
constexpr const char* frozenRootTag = "FROZEN";
constexpr const char* frozenStatesTag = "STATES";
constexpr const char* recentTag = "RECENT";
constexpr const char* recentAttribute = "recentFiles";
constexpr const char* defaultTag = "DEFAULT";
constexpr const char* defaultAttribute = "defaultPreset";

struct KeyDefault
{
    const char* key;
    const char* value;
};

constexpr std::array<KeyDefault, 8> keyDefaults{{
    {PluginSettings::Keys::checkVersionOnStartup, "1"},
    {PluginSettings::Keys::allowHiResUI, "1"},
    {PluginSettings::Keys::lastVersionCheck, "0"},
    {PluginSettings::Keys::lastChangeLogTime, "0"},
    {PluginSettings::Keys::defaultWidth, "-1"},
    {PluginSettings::Keys::defaultHeight, "-1"},
    {PluginSettings::Keys::defaultTheme, "1"},
    {PluginSettings::Keys::hideTapTempo, "0"},
}};

/** Holders of one process take turns through this mutex; the lock file below keeps other processes
    out, but a process would otherwise wait on itself. */
struct SettingsFileMutex
{
    std::mutex withinProcess;
};

struct SettingsFileMutexHolder
{
    juce::SharedResourcePointer<SettingsFileMutex> fileMutex;
};

/** The lock between processes: an exclusive flock on a file beside the file a save replaces (the
    one the settings file's links lead to), so every folder whose settings file leads there takes
    the same turn, and only the user's own instances share it. Held from before the file is read
    again until its replacement is in place. A lock file that is not the user's own (another member
    of a shared folder may put one there and hold it) is refused at once. */
class SettingsFolderLock
{
public:
    ~SettingsFolderLock()
    {
        if (fd >= 0)
            ::close(fd); // closing releases the lock
    }

    /** False when the lock could not be taken within the time (or its file not be opened, or it is
        not the user's own regular file): the caller then writes nothing. */
    bool enter(int folder, const std::string& lockFile, int timeoutMilliseconds)
    {
        fd = ::openat(folder, lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0)
        {
            openError = errno;
            return false;
        }
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        {
            owner = info.st_uid;
            notOwn = true;
            ::close(fd);
            fd = -1;
            return false;
        }
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
        for (;;)
        {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EINTR && errno != EWOULDBLOCK)
                break;
            if (errno == EWOULDBLOCK && juce::Time::getMillisecondCounter() >= end)
                break;
            if (errno == EWOULDBLOCK)
                juce::Thread::sleep(5);
        }
        ::close(fd);
        fd = -1;
        return false;
    }

    /** Why the lock file could not be opened; 0 when it was (and another process held it). */
    int openError = 0;
    /** Whether the lock file is another user's (owner) or not a regular file. */
    bool notOwn = false;
    uid_t owner = 0;

private:
    int fd = -1;
};

struct SaveTimer final : juce::Timer
{
    std::function<void()> callback;
    void timerCallback() override { callback(); }
};

constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

/** An XML value as the file keeps it, one line without a header, written by our own writer: the
    element may come from the file, and JUCE's one-line writer fails on some trees it reads. */
juce::String valueText(const juce::XmlElement& xml)
{
    return SafeXml::toString(xml, juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** The document JUCE writes for an XML properties file: a value that parses as XML is stored as a
    child element. */
std::unique_ptr<juce::XmlElement> createPropertiesDocument(const juce::StringPairArray& values)
{
    auto document = std::make_unique<juce::XmlElement>(fileTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document->createNewChildElement(valueTag);
        element->setAttribute(nameAttribute, values.getAllKeys()[i]);
        if (auto child = SafeXml::parse(values.getAllValues()[i]))
            element->addChildElement(child.release());
        else
            element->setAttribute(valueAttribute, values.getAllValues()[i]);
    }
    return document;
}

/** The values of the file as JUCE's properties file reads them, read by our bounded reader from the
    entry the walk found (the file may be shared or linked: others may swap it for a link or a FIFO
    meanwhile), and JUCE's parser must never see text from outside. No file is an empty set; a file
    that is not a properties document (or that the reader refuses) is none; readError tells a link
    or something other than a file found at the name (ELOOP, EINVAL). */
std::optional<juce::StringPairArray> readPropertiesDocument(const LinkFollowingRule::Resolution& place,
                                                            bool ignoreCaseOfKeys, int& readError)
{
    juce::StringPairArray values(ignoreCaseOfKeys);
    juce::MemoryBlock bytes;
    readError = place.ok() ? LinkFollowingRule::readRegularFile(place.folder.get(), place.name, bytes,
                                                                SafeXml::maxDocumentBytes)
                           : ENOENT;
    if (readError == ENOENT)
        return values;
    if (readError != 0)
        return std::nullopt;
    std::string decoded;
    const auto text = TextDecoder::toUtf8(
        std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()), decoded);
    const auto document = text.has_value() ? SafeXml::parseUtf8(text->data(), text->size()) : nullptr;
    if (document == nullptr || !document->getTagName().equalsIgnoreCase(fileTag))
        return std::nullopt;
    for (const auto* element : document->getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase(valueTag))
            continue;
        const auto name = element->getStringAttribute(nameAttribute);
        if (name.isEmpty())
            continue;
        const auto* child = element->getFirstChildElement();
        values.set(name, child != nullptr ? valueText(*child) : element->getStringAttribute(valueAttribute));
    }
    return values;
}

juce::XmlElement* findChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

void removeChildrenIgnoringCase(juce::XmlElement& parent, const juce::String& tag)
{
    while (auto* child = findChildIgnoringCase(parent, tag))
        parent.removeChildElement(child, true);
}

/** Whether the product writes that key: one of Keys, or a preset manager's recent files and default
    preset. */
bool isProductKey(const juce::String& key, const juce::String& value)
{
    for (const auto* own : {PluginSettings::Keys::language, PluginSettings::Keys::checkVersionOnStartup,
                            PluginSettings::Keys::allowHiResUI, PluginSettings::Keys::lastVersionCheck,
                            PluginSettings::Keys::lastChangeLogTime, PluginSettings::Keys::frozen,
                            PluginSettings::Keys::defaultWidth, PluginSettings::Keys::defaultHeight,
                            PluginSettings::Keys::defaultTheme, PluginSettings::Keys::hideTapTempo,
                            PluginSettings::Keys::syncTimesStyle, UpdateChecker::lastFailedCheckSetting})
        if (key.equalsIgnoreCase(own))
            return true;
    if (!value.startsWithChar('<'))
        return false;
    const auto xml = SafeXml::parse(value);
    return xml != nullptr && (findChildIgnoringCase(*xml, recentTag) != nullptr ||
                              findChildIgnoringCase(*xml, defaultTag) != nullptr);
}
} // namespace

/** The settings file's values, whose saves merge: the file is read again and only the keys changed
    here since the last load or save are written over it, under the process and inter-process locks.
    The file is replaced whole or not at all; a save that fails keeps the old file and the pending
    changes, which go out with the next change (or when the holder closes). Reading, saving and
    locking are our own, so this is a juce::PropertySet rather than a juce::PropertiesFile, which
    would read the file with JUCE's parser and lock one file in /var/tmp shared by every user. */
class PluginSettings::MergingPropertiesFile final : private SettingsFileMutexHolder, public juce::PropertySet
{
public:
    MergingPropertiesFile(const juce::File& fileToUse, const juce::PropertiesFile::Options& options)
        : PropertySet(options.ignoreCaseOfKeyNames), file(fileToUse),
          ignoreCaseOfKeys(options.ignoreCaseOfKeyNames), doNotSave(options.doNotSave),
          saveDelayMilliseconds(options.millisecondsBeforeSaving)
    {
        int readError = 0;
        if (auto values = readPropertiesDocument(resolveFile(), ignoreCaseOfKeys, readError))
            getAllProperties() = *values;
        savedValues = getAllProperties();
        saveTimer.callback = [this] { saveMerged(); };
    }

    ~MergingPropertiesFile() override
    {
        saveTimer.stopTimer();
        closing = true;
        if (needsSaving)
            saveMerged();
    }

    const juce::File& getFile() const noexcept { return file; }

    bool saveMerged()
    {
        const std::lock_guard<std::mutex> inProcess(fileMutex->withinProcess);
        const juce::ScopedLock values(getLock());
        // Whatever the outcome: a failed save is tried again at the next change, not in a loop.
        saveTimer.stopTimer();

        if (doNotSave || file == juce::File())
            return false;
        if (!file.getParentDirectory().createDirectory())
            return failed(TRANS("The settings folder cannot be created:") + " " +
                          FileNameText::path(file.getParentDirectory().getFullPathName()));
        // Resolved once from the settings folder, following only trusted links: the lock, the
        // temporary file and the rename all happen in the folder so found.
        const auto landing = resolveFile();
        if (!landing.ok())
            return failed(AtomicFileWriter::describeRefusal(landing).getErrorMessage());
        SettingsFolderLock betweenProcesses;
        if (!betweenProcesses.enter(landing.folder.get(), landing.name + ".lock", lockWaitMilliseconds))
        {
            const auto lockPath = FileNameText::pathFromBytes(landing.path + ".lock");
            if (betweenProcesses.notOwn)
                return failed(TRANS("The settings file's lock is not yours (it is %1's), and is not used:")
                                  .replace("%1", LinkFollowingRule::describeUser(betweenProcesses.owner)) +
                              " " + lockPath);
            if (betweenProcesses.openError != 0)
                return failed(TRANS("The settings file's lock cannot be made:") + " " + lockPath + " (" +
                              juce::String(std::strerror(betweenProcesses.openError)) + ")");
            // Another instance of the user's is saving: tried again soon, never waited for here.
            if (saveDelayMilliseconds >= 0 && !closing)
                saveTimer.startTimer(lockRetryMilliseconds);
            return failed(TRANS("Another program keeps the settings file locked:") + " " + lockPath);
        }

        // Read from the entry the walk found: a link or a FIFO swapped in since is neither read
        // nor written over.
        int readError = 0;
        const auto onDisk = readPropertiesDocument(landing, ignoreCaseOfKeys, readError);
        if (readError == ELOOP || readError == EINVAL)
            return failed(TRANS("The settings file was replaced meanwhile by a link or by something other "
                                "than a file; it is neither read nor written:") +
                          " " + FileNameText::pathFromBytes(landing.path));
        auto& current = getAllProperties();
        auto merged = onDisk.value_or(savedValues);
        const auto changed = applyChanges(current, merged);
        // Values of others (a hand-edited or merged file) may fill the reader's bound: those past
        // it go, the ones changed here never, so the user's change is saved and read back.
        auto text = SafeXml::write(*createPropertiesDocument(merged), {});
        auto dropped = dropPastBound(merged, changed, text);
        // What the measure does not see (distinct names) takes every value not changed here at once.
        if (!SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()))
        {
            const auto keys = merged.getAllKeys();
            for (int i = keys.size(); --i >= 0;)
                if (!changed.contains(keys[i]))
                {
                    dropped.add(keys[i]);
                    merged.remove(i);
                }
            text = SafeXml::write(*createPropertiesDocument(merged), {});
        }
        current = merged;
        // What the reader would still refuse is not written: the next start would read nothing.
        // The old file stays and the changes stay pending.
        const auto written =
            SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize())
                ? AtomicFileWriter::writeInto(landing, text.getData(), text.getSize())
                : juce::Result::fail(
                      TRANS("The settings would be too large to be read back, and are not written"));
        const bool saved = written.wasOk();
        if (!saved)
            failed(written.getErrorMessage());

        if (saved)
        {
            savedValues = merged;
            needsSaving = false;
            const std::lock_guard<std::mutex> failures(failureLock);
            lastFailure = {};
            failureShown = false;
            if (!dropped.isEmpty())
                lastFailure = {file, TRANS("Settings the plug-in does not use were dropped, so that the file "
                                           "stays readable:") +
                                         " " + dropped.joinIntoString(", ")};
        }
        else if (onDisk.has_value())
        {
            savedValues = *onDisk;
        }
        return saved;
    }

    /** The last failure not yet taken, once per different reason (see PluginSettings). */
    std::optional<SaveFailure> takeSaveFailure()
    {
        const std::lock_guard<std::mutex> failures(failureLock);
        if (lastFailure.reason.isEmpty() || failureShown)
            return std::nullopt;
        failureShown = true;
        return lastFailure;
    }

private:
    // A save of the user's other instance holds the lock for a moment: waited for that long at
    // most, on whatever thread saves (the host's UI thread, a destructor).
    static constexpr int lockWaitMilliseconds = 50;
    static constexpr int lockRetryMilliseconds = 500;

    bool failed(const juce::String& reason)
    {
        const std::lock_guard<std::mutex> failures(failureLock);
        if (reason != lastFailure.reason)
            failureShown = false;
        lastFailure = {file, reason};
        return false;
    }

    // A change starts the save timer; no delay saves soon all the same, on the message thread rather
    // than on the thread that changed the value. A negative delay leaves saving to save().
    void propertyChanged() override
    {
        {
            const juce::ScopedLock values(getLock());
            needsSaving = true;
        }
        if (saveDelayMilliseconds >= 0)
            saveTimer.startTimer(juce::jmax(1, saveDelayMilliseconds));
    }

    /** Drops values read from the file, last first, until the text would fit the reader's bytes,
        elements and attributes: first those the product does not write, then, where a value under
        one of the product's names still does not fit (text another user wrote that the writer turns
        into elements), those too; the changed never. Each value's share of the text is measured
        once, so a file at the bound costs one more writing of it, not one per value. */
    juce::StringArray dropPastBound(juce::StringPairArray& merged, const juce::StringArray& changed,
                                    juce::MemoryBlock& text) const
    {
        juce::StringArray dropped;
        if (SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()))
            return dropped;
        const auto emptyBytes = SafeXml::write(*createPropertiesDocument({}), {}).getSize();
        auto excess = measure(*createPropertiesDocument(merged));
        excess.bytes =
            text.getSize() > SafeXml::maxDocumentBytes ? text.getSize() - SafeXml::maxDocumentBytes : 0;
        excess.nodes -= SafeXml::maxElements;
        excess.attributes -= SafeXml::maxAttributes;
        const auto keys = merged.getAllKeys();
        const auto values = merged.getAllValues();
        for (const bool productKeysToo : {false, true})
            for (int i = keys.size();
                 --i >= 0 && (excess.bytes > 0 || excess.nodes > 0 || excess.attributes > 0);)
            {
                if (changed.contains(keys[i]) || dropped.contains(keys[i]) ||
                    (!productKeysToo && isProductKey(keys[i], values[i])))
                    continue;
                juce::StringPairArray one(ignoreCaseOfKeys);
                one.set(keys[i], values[i]);
                const auto document = createPropertiesDocument(one);
                const auto bytes = SafeXml::write(*document, {}).getSize();
                const auto share = measure(*document);
                excess.bytes -= juce::jmin(excess.bytes, bytes > emptyBytes ? bytes - emptyBytes : 0);
                excess.nodes -= share.nodes - 1;
                excess.attributes -= share.attributes;
                dropped.add(keys[i]);
            }
        for (const auto& key : dropped)
            merged.remove(juce::StringRef(key));
        if (!dropped.isEmpty())
            text = SafeXml::write(*createPropertiesDocument(merged), {});
        return dropped;
    }

    /** A document's elements and attributes as the reader counts them (texts are elements too). */
    struct Measure
    {
        size_t bytes = 0;
        int nodes = 0, attributes = 0;
    };
    static Measure measure(const juce::XmlElement& element)
    {
        Measure total{0, 1, element.getNumAttributes()};
        for (const auto* child : element.getChildIterator())
        {
            const auto part = measure(*child);
            total.nodes += part.nodes;
            total.attributes += part.attributes;
        }
        return total;
    }

    LinkFollowingRule::Resolution resolveFile() const
    {
        return LinkFollowingRule({file.getParentDirectory()}).resolve(file.getFullPathName().toStdString());
    }

    /** A value that holds elements (a preset manager's recent files beside its default preset)
        merges per element: the elements changed here since the last load or save go over those
        in the file, the others stay as the file has them, so another instance's new default
        preset survives this one's new recent files. Any other value (and a list of like elements)
        is taken whole. */
    static juce::String mergedElements(const juce::String& saved, const juce::String& here,
                                       const juce::String& inFile)
    {
        if (!here.startsWithChar('<') || !inFile.startsWithChar('<'))
            return here;
        const auto mine = SafeXml::parse(here);
        auto merged = SafeXml::parse(inFile);
        if (mine == nullptr || merged == nullptr ||
            !mine->getTagName().equalsIgnoreCase(merged->getTagName()))
            return here;
        const auto before = saved.startsWithChar('<') ? SafeXml::parse(saved) : nullptr;
        // Elements told apart by their tags only: a list of like elements is taken whole.
        for (const auto* xml : {mine.get(), merged.get(), before.get()})
            if (xml != nullptr)
                for (const auto* element : xml->getChildIterator())
                    if (findChildIgnoringCase(*xml, element->getTagName()) != element)
                        return here;
        for (const auto* element : mine->getChildIterator())
        {
            const auto* was =
                before != nullptr ? findChildIgnoringCase(*before, element->getTagName()) : nullptr;
            if (was != nullptr && was->isEquivalentTo(element, false))
                continue;
            removeChildrenIgnoringCase(*merged, element->getTagName());
            merged->addChildElement(new juce::XmlElement(*element));
        }
        if (before != nullptr)
            for (const auto* element : before->getChildIterator())
                if (findChildIgnoringCase(*mine, element->getTagName()) == nullptr)
                    removeChildrenIgnoringCase(*merged, element->getTagName());
        return valueText(*merged);
    }

    // Writes into target every key whose value here differs from the last load or save; returns
    // those keys.
    juce::StringArray applyChanges(const juce::StringPairArray& current, juce::StringPairArray& target) const
    {
        juce::StringArray changed;
        for (const auto& key : current.getAllKeys())
        {
            const auto value = current[key];
            if (!savedValues.containsKey(key) || savedValues[key] != value)
            {
                target.set(key, mergedElements(savedValues[key], value, target[key]));
                changed.add(key);
            }
        }
        for (const auto& key : savedValues.getAllKeys())
            if (!current.containsKey(key))
                target.remove(juce::StringRef(key));
        return changed;
    }

    const juce::File file;
    const bool ignoreCaseOfKeys;
    const bool doNotSave;
    const int saveDelayMilliseconds;
    juce::StringPairArray savedValues;
    bool needsSaving = false;
    bool closing = false;
    std::mutex failureLock;
    SaveFailure lastFailure;
    bool failureShown = false;
    SaveTimer saveTimer;
};

PluginSettings::PluginSettings(const juce::PropertiesFile::Options& options,
                               std::function<const FrozenFlags*()> frozenFlagsToUse)
    : propertiesFile(std::make_unique<MergingPropertiesFile>(getSettingsFile(options), options)),
      frozenFlags(std::move(frozenFlagsToUse))
{
}

PluginSettings::~PluginSettings() = default;

juce::PropertiesFile::Options PluginSettings::createOptions(const juce::String& makerName,
                                                            const juce::String& productName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = "settings";
    options.folderName = makerName + "\\" + productName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File PluginSettings::getSettingsFile(const juce::PropertiesFile::Options& options)
{
    auto folder = PlatformFolders::getUserApplicationDataFolder();
    for (const auto& part : juce::StringArray::fromTokens(options.folderName, "\\/", {}))
        if (part.isNotEmpty())
            folder = folder.getChildFile(part);
    const auto& suffix = options.filenameSuffix;
    return suffix.startsWithChar('.') ? folder.getChildFile(options.applicationName).withFileExtension(suffix)
                                      : folder.getChildFile(options.applicationName + "." + suffix);
}

juce::String PluginSettings::getDefaultValue(const juce::String& key)
{
    for (const auto& entry : keyDefaults)
        if (key == entry.key)
            return entry.value;
    return {};
}

juce::PropertySet& PluginSettings::getProperties() noexcept
{
    return *propertiesFile;
}

const juce::File& PluginSettings::getFile() const noexcept
{
    return propertiesFile->getFile();
}

juce::String PluginSettings::getValue(const juce::String& key, const juce::String& defaultValue) const
{
    return propertiesFile->getValue(key, defaultValue);
}

juce::String PluginSettings::getValue(const juce::String& key) const
{
    return getValue(key, getDefaultValue(key));
}

void PluginSettings::setValue(const juce::String& key, const juce::String& value)
{
    propertiesFile->setValue(key, value);
}

std::unique_ptr<juce::XmlElement> PluginSettings::getXmlValue(const juce::String& key) const
{
    return SafeXml::parse(getValue(key, {}));
}

void PluginSettings::setXmlValue(const juce::String& key, const juce::XmlElement& xml)
{
    propertiesFile->setValue(key, valueText(xml));
}

juce::String PluginSettings::getLanguage() const
{
    return getValue(Keys::language, {});
}

void PluginSettings::setLanguage(const juce::String& code)
{
    setValue(Keys::language, code);
}

juce::String PluginSettings::getRecentFiles(const juce::String& key) const
{
    return getChildAttribute(key, recentTag, recentAttribute);
}

void PluginSettings::setRecentFiles(const juce::String& key, const juce::String& recentFiles)
{
    auto child = std::make_unique<juce::XmlElement>(recentTag);
    child->setAttribute(recentAttribute, recentFiles);
    replaceChild(key, key, std::move(child));
}

juce::String PluginSettings::getDefaultPreset(const juce::String& key) const
{
    return getChildAttribute(key, defaultTag, defaultAttribute);
}

void PluginSettings::setDefaultPreset(const juce::String& key, const juce::File& preset)
{
    // A path that is not whole text would leave a settings file its reader refuses: the default
    // stays as it was.
    if (!FileNameText::isWholeText(preset.getFullPathName()))
        return;
    auto child = std::make_unique<juce::XmlElement>(defaultTag);
    child->setAttribute(defaultAttribute, preset.getFullPathName());
    replaceChild(key, key, std::move(child));
}

juce::StringPairArray PluginSettings::getFrozenStates(const juce::StringArray& parameterIds) const
{
    juce::StringPairArray states(true);
    const auto root = getXmlValue(Keys::frozen);
    const auto* flags = root != nullptr ? findChildIgnoringCase(*root, frozenStatesTag) : nullptr;
    if (flags == nullptr)
        return states;
    for (const auto& id : parameterIds)
        states.set(id, flags->getBoolAttribute(id) ? "1" : "0");
    return states;
}

void PluginSettings::storeFrozenStates(const juce::StringArray& parameterIds,
                                       const std::function<bool(const juce::String&)>& isFrozen)
{
    auto flags = std::make_unique<juce::XmlElement>(frozenStatesTag);
    for (int i = parameterIds.size(); --i >= 0;)
        flags->setAttribute(parameterIds[i], isFrozen(parameterIds[i]) ? "1" : "0");
    replaceChild(Keys::frozen, frozenRootTag, std::move(flags));
}

juce::StringPairArray PluginSettings::getFrozenStates() const
{
    const auto* frozen = frozenFlags ? frozenFlags() : nullptr;
    return frozen != nullptr ? getFrozenStates(frozen->getParameterIds()) : juce::StringPairArray(true);
}

void PluginSettings::storeFrozenStates()
{
    if (const auto* frozen = frozenFlags ? frozenFlags() : nullptr)
        storeFrozenStates(frozen->getParameterIds(),
                          [frozen](const juce::String& id) { return frozen->isFrozen(id); });
}

std::optional<PluginSettings::SaveFailure> PluginSettings::takeSaveFailure()
{
    return propertiesFile->takeSaveFailure();
}

bool PluginSettings::save()
{
    return propertiesFile->saveMerged();
}

juce::String PluginSettings::getChildAttribute(const juce::String& key, const juce::String& childTag,
                                               const juce::String& attribute) const
{
    const auto root = getXmlValue(key);
    const auto* child = root != nullptr ? findChildIgnoringCase(*root, childTag) : nullptr;
    return child != nullptr ? child->getStringAttribute(attribute) : juce::String();
}

// Keeps the stored root whatever its tag; a missing or unreadable value gets a fresh root.
// Readers take the first child whose tag matches ignoring case, so every such child goes: an old
// "recent" child left in front would otherwise hide the new "RECENT" one.
void PluginSettings::replaceChild(const juce::String& key, const juce::String& rootTag,
                                  std::unique_ptr<juce::XmlElement> child)
{
    auto root = getXmlValue(key);
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement>(rootTag);
    removeChildrenIgnoringCase(*root, child->getTagName());
    root->addChildElement(child.release());
    setXmlValue(key, *root);
}
} // namespace quorin
