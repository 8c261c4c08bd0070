#include "framework/services/PluginSettings.h"
#include "framework/core/SafeXml.h"
#include "framework/services/AtomicFileWriter.h"
#include "framework/services/LinkFollowingRule.h"
#include "framework/services/PlatformFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
    again until its replacement is in place. */
class SettingsFolderLock
{
public:
    ~SettingsFolderLock()
    {
        if (fd >= 0)
            ::close(fd); // closing releases the lock
    }

    /** False when the lock could not be taken within the time (or its file not be opened): the
        caller then writes nothing. */
    bool enter(const std::string& lockFile, int timeoutMilliseconds)
    {
        fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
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

/** The values of the file as JUCE's properties file reads them, read by our bounded reader: the file
    may be shared or linked, and JUCE's parser must never see text from outside. No file is an
    empty set; a file that is not a properties document (or that the reader refuses) is none. */
std::optional<juce::StringPairArray> readPropertiesDocument(const juce::File& file, bool ignoreCaseOfKeys)
{
    juce::StringPairArray values(ignoreCaseOfKeys);
    if (!file.exists())
        return values;
    const auto document = SafeXml::parse(file);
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
        if (auto values = readFile())
            getAllProperties() = *values;
        savedValues = getAllProperties();
        saveTimer.callback = [this] { saveMerged(); };
    }

    ~MergingPropertiesFile() override
    {
        saveTimer.stopTimer();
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

        if (doNotSave || file == juce::File() || file.isDirectory() ||
            !file.getParentDirectory().createDirectory())
            return false;
        // Links are followed only where the user made them, to a file or to a new one in this folder.
        const LinkFollowingRule links({file.getParentDirectory()});
        const auto landing = links.resolve(file.getFullPathName().toStdString());
        if (!landing.ok())
            return false;
        SettingsFolderLock betweenProcesses;
        if (!betweenProcesses.enter(landing.path + ".lock", lockTimeoutMilliseconds))
            return false;

        const auto onDisk = readFile();
        auto& current = getAllProperties();
        auto merged = onDisk.value_or(savedValues);
        applyChanges(current, merged);
        current = merged;
        // What the reader would refuse (more keys than a document may hold) is not written: the
        // next start would read nothing. The old file stays and the changes stay pending.
        const auto text = SafeXml::write(*createPropertiesDocument(merged), {});
        const bool saved = SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()) &&
                           AtomicFileWriter::write(file, text, links).wasOk();

        if (saved)
        {
            savedValues = merged;
            needsSaving = false;
        }
        else if (onDisk.has_value())
        {
            savedValues = *onDisk;
        }
        return saved;
    }

private:
    static constexpr int lockTimeoutMilliseconds = 2000;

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

    std::optional<juce::StringPairArray> readFile() const
    {
        return readPropertiesDocument(file, ignoreCaseOfKeys);
    }

    // Writes into target every key whose value here differs from the last load or save.
    void applyChanges(const juce::StringPairArray& current, juce::StringPairArray& target) const
    {
        for (const auto& key : current.getAllKeys())
        {
            const auto value = current[key];
            if (!savedValues.containsKey(key) || savedValues[key] != value)
                target.set(key, value);
        }
        for (const auto& key : savedValues.getAllKeys())
            if (!current.containsKey(key))
                target.remove(juce::StringRef(key));
    }

    const juce::File file;
    const bool ignoreCaseOfKeys;
    const bool doNotSave;
    const int saveDelayMilliseconds;
    juce::StringPairArray savedValues;
    bool needsSaving = false;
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
