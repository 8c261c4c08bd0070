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

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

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
/** Appended to the settings file's name for the file kept when it could not be read. */
constexpr const char* refusedSuffix = ".refused";

/** Appended to the settings file's name for the user's own lock. */
std::string lockSuffix()
{
    return ("." + juce::String((juce::int64)::geteuid()) + ".lock").toStdString();
}

/** The folder part of a path as walked, for messages. */
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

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
    the same turn. Its name holds the user's id: only the user's own instances share it, and no lock
    file another member of a shared folder makes (or leaves) is ever the user's. Held from before
    the file is read again until its replacement is in place. Anything at the user's name that is
    not the user's own regular file (another user put it there) is refused at once. */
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

/** The settings file as read from the entry the walk found. */
struct ReadSettings
{
    /** The values; none when something is at the name that was not read (see error and refusal). */
    std::optional<juce::StringPairArray> values;
    /** ELOOP or EINVAL: a link or something other than a file at the name, neither read nor
        written over; EFBIG: a file past the reader's bound; another error of the system. 0 for a
        file that was read (or refused by the reader), and for no file at all. */
    int error = 0;
    /** Why a file that exists gives no values, for the user to read. */
    juce::String refusal;

    /** Whether a file stands at the name that gives no values and may be written over only once
        it is kept aside. */
    bool isRefusedFile() const { return !values.has_value() && error != ELOOP && error != EINVAL; }
};

/** The values of the file as JUCE's properties file reads them, read by our bounded reader from the
    entry the walk found (the file may be shared or linked: others may swap it for a link or a FIFO
    meanwhile), and JUCE's parser must never see text from outside. No file is an empty set. */
ReadSettings readPropertiesDocument(const LinkFollowingRule::Resolution& place, bool ignoreCaseOfKeys)
{
    ReadSettings read;
    juce::MemoryBlock bytes;
    read.error = place.ok() ? LinkFollowingRule::readRegularFile(place.folder.get(), place.name, bytes,
                                                                 SafeXml::maxDocumentBytes)
                            : ENOENT;
    if (read.error == ENOENT)
    {
        read.error = 0;
        read.values = juce::StringPairArray(ignoreCaseOfKeys);
        return read;
    }
    if (read.error == EFBIG)
        read.refusal = TRANS("it is larger than the %1 MB a settings file may have")
                           .replace("%1", juce::String((int)(SafeXml::maxDocumentBytes >> 20)));
    else if (read.error != 0)
        read.refusal = juce::String(std::strerror(read.error));
    if (read.error != 0)
        return read;
    std::string decoded;
    const auto text = TextDecoder::toUtf8(
        std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()), decoded);
    if (!text.has_value() || !juce::CharPointer_UTF8::isValidString(text->data(), (int)text->size()))
    {
        read.refusal = TRANS("it holds bytes that are not text in UTF-8, as another editor may write");
        return read;
    }
    const auto document = SafeXml::parseUtf8(text->data(), text->size());
    if (document == nullptr || !document->getTagName().equalsIgnoreCase(fileTag))
    {
        read.refusal = TRANS("it is not a settings document the plug-in reads (broken, or more values, "
                             "names or levels than one may hold)");
        return read;
    }
    juce::StringPairArray values(ignoreCaseOfKeys);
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
    read.values = std::move(values);
    return read;
}

/** Keeps the file at name as keptName, in the same folder, before anything is written in its
    place: a hard link where the file system allows one (the file stays at its name, and keeps its
    mode, until the new one replaces it), else moved there. An older kept file goes; anything at
    keptName that is not a file (a folder) stops it. 0, or why not. */
int keepAside(int folder, const std::string& name, const std::string& keptName)
{
    struct stat kept;
    if (::fstatat(folder, keptName.c_str(), &kept, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (S_ISDIR(kept.st_mode))
            return EISDIR;
        ::unlinkat(folder, keptName.c_str(), 0);
    }
    if (::linkat(folder, name.c_str(), folder, keptName.c_str(), 0) == 0)
        return 0;
    return ::renameat(folder, name.c_str(), folder, keptName.c_str()) == 0 ? 0 : errno;
}

/** Makes the folder and the missing ones above it, each the user's alone (0700, whatever the umask):
    links in the settings folder are followed only where no one else may write. Folders that exist
    keep their mode. */
bool createPrivateFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent != folder && !createPrivateFolder(parent))
        return false;
    const auto* path = folder.getFullPathName().toRawUTF8();
    if (::mkdir(path, 0700) != 0)
        return errno == EEXIST && folder.isDirectory();
    // A umask that takes the user's own bits would leave a folder even the user cannot use.
    struct stat made;
    if (::lstat(path, &made) == 0 && S_ISDIR(made.st_mode) && (made.st_mode & 07777) != 0700)
        ::chmod(path, 0700);
    return true;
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
                            PluginSettings::Keys::syncTimesStyle, UpdateChecker::lastFailedCheckSetting,
                            PluginSettings::keptFileNoticeSetting})
        if (key.equalsIgnoreCase(own))
            return true;
    if (!value.startsWithChar('<'))
        return false;
    const auto xml = SafeXml::parse(value);
    return xml != nullptr && (findChildIgnoringCase(*xml, recentTag) != nullptr ||
                              findChildIgnoringCase(*xml, defaultTag) != nullptr);
}

/** What a document holds as the reader counts it: elements (texts are elements too), attributes,
    and its distinct element and attribute names. */
struct Measure
{
    int nodes = 0, attributes = 0;
    std::vector<std::string> names;
};

void measureInto(const juce::XmlElement& element, Measure& total)
{
    total.nodes += 1;
    total.attributes += element.getNumAttributes();
    if (!element.isTextElement())
    {
        total.names.push_back(element.getTagName().toStdString());
        for (int i = 0; i < element.getNumAttributes(); ++i)
            total.names.push_back(element.getAttributeName(i).toStdString());
    }
    for (const auto* child : element.getChildIterator())
        measureInto(*child, total);
}

Measure measure(const juce::XmlElement& element)
{
    Measure total;
    measureInto(element, total);
    std::sort(total.names.begin(), total.names.end());
    total.names.erase(std::unique(total.names.begin(), total.names.end()), total.names.end());
    return total;
}

/** What a save drops to keep the file within the reader's bounds. */
struct Dropped
{
    /** Values the product does not use. */
    juce::StringArray unused;
    /** Values under the product's names whose text alone keeps the file past a bound. */
    juce::StringArray tooLarge;

    bool isEmpty() const { return unused.isEmpty() && tooLarge.isEmpty(); }
};

/** Drops values read from the file until the text would fit the reader's bytes, elements,
    attributes and distinct names: first values the product does not use, last first; then, only
    where those were not enough, values under the product's names that hold what keeps it past a
    bound (text another user wrote, which the writer may turn into elements), the largest share
    first. A value that holds nothing of an excess (the user's sizes and choices hold no name of
    their own) never goes, nor does one changed here. Each value's share is measured once, so a file
    at the bound costs one more writing of it, not one per value. */
Dropped dropPastBound(juce::StringPairArray& merged, const juce::StringArray& changed,
                      juce::MemoryBlock& text, bool ignoreCaseOfKeys)
{
    Dropped dropped;
    if (SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()))
        return dropped;
    const auto emptyBytes = SafeXml::write(*createPropertiesDocument({}), {}).getSize();
    const auto keys = merged.getAllKeys();
    const auto values = merged.getAllValues();

    struct Share
    {
        size_t bytes = 0;
        int nodes = 0, attributes = 0;
        std::vector<std::string> names;
        bool gone = false;
    };
    std::vector<Share> shares((size_t)keys.size());
    std::unordered_map<std::string, int> users{{fileTag, 1}}; // the root's name stays
    for (int i = 0; i < keys.size(); ++i)
    {
        juce::StringPairArray one(ignoreCaseOfKeys);
        one.set(keys[i], values[i]);
        const auto document = createPropertiesDocument(one);
        const auto bytes = SafeXml::write(*document, {}).getSize();
        auto part = measure(*document);
        auto& share = shares[(size_t)i];
        share.bytes = bytes > emptyBytes ? bytes - emptyBytes : 0;
        share.nodes = part.nodes - 1;
        share.attributes = part.attributes;
        share.names = std::move(part.names);
        for (const auto& name : share.names)
            ++users[name];
    }

    struct Excess
    {
        long long bytes = 0, nodes = 0, attributes = 0, names = 0;
        bool any() const { return bytes > 0 || nodes > 0 || attributes > 0 || names > 0; }
    } excess;
    excess.bytes = (long long)text.getSize() - (long long)SafeXml::maxDocumentBytes;
    excess.nodes = 1 - SafeXml::maxElements;
    excess.attributes = -(long long)SafeXml::maxAttributes;
    for (const auto& share : shares)
    {
        excess.nodes += share.nodes;
        excess.attributes += share.attributes;
    }
    excess.names = (long long)users.size() - (long long)SafeXml::maxDistinctNames;

    // How much of each excess going would take away: names only this value holds count.
    const auto ownNames = [&](const Share& share)
    {
        long long own = 0;
        for (const auto& name : share.names)
            own += users[name] == 1 ? 1 : 0;
        return own;
    };
    const auto relief = [&](const Share& share) -> std::array<long long, 4>
    {
        return {excess.names > 0 ? ownNames(share) : 0, excess.nodes > 0 ? share.nodes : 0,
                excess.attributes > 0 ? share.attributes : 0, excess.bytes > 0 ? (long long)share.bytes : 0};
    };
    const auto helps = [&](const Share& share)
    {
        const auto r = relief(share);
        return std::any_of(r.begin(), r.end(), [](long long v) { return v > 0; });
    };
    const auto drop = [&](int i)
    {
        auto& share = shares[(size_t)i];
        share.gone = true;
        excess.bytes -= (long long)share.bytes;
        excess.nodes -= share.nodes;
        excess.attributes -= share.attributes;
        for (const auto& name : share.names)
            if (--users[name] == 0)
                --excess.names;
    };
    const auto mayGo = [&](int i) { return !shares[(size_t)i].gone && !changed.contains(keys[i]); };

    for (int i = keys.size(); --i >= 0 && excess.any();)
        if (mayGo(i) && !isProductKey(keys[i], values[i]) && helps(shares[(size_t)i]))
        {
            drop(i);
            dropped.unused.add(keys[i]);
        }
    while (excess.any())
    {
        int largest = -1;
        std::array<long long, 4> largestRelief{};
        for (int i = 0; i < keys.size(); ++i)
            if (mayGo(i) && helps(shares[(size_t)i]))
                if (const auto r = relief(shares[(size_t)i]); largest < 0 || r > largestRelief)
                {
                    largest = i;
                    largestRelief = r;
                }
        if (largest < 0)
            break;
        drop(largest);
        dropped.tooLarge.add(keys[largest]);
    }
    for (const auto& list : {dropped.unused, dropped.tooLarge})
        for (const auto& key : list)
            merged.remove(juce::StringRef(key));
    if (!dropped.isEmpty())
        text = SafeXml::write(*createPropertiesDocument(merged), {});
    return dropped;
}

/** One save of changes over the file as it is on disk, made by a holder or for one that closed. */
struct SaveJob
{
    juce::File file;
    bool ignoreCaseOfKeys = false;
    /** The values as last loaded or saved, and as the holder has them now. */
    juce::StringPairArray savedValues, current;
};

struct SaveResult
{
    enum class Outcome
    {
        saved,
        lockBusy,
        failed
    };
    Outcome outcome = Outcome::failed;
    /** Why it failed; after a save, what it did besides that the user should know. */
    juce::String message;
    /** What the holder's values become once merged (the others' changes in, dropped values out). */
    std::optional<juce::StringPairArray> merged;
    /** The values read from the file, when it read. */
    std::optional<juce::StringPairArray> onDisk;
};

LinkFollowingRule::Resolution resolveSettingsFile(const juce::File& file)
{
    return LinkFollowingRule({file.getParentDirectory()}).resolve(file.getFullPathName().toStdString());
}

/** Whether a value is a root without attributes whose elements have tags of their own (ignoring
    case, as readers find them): a preset manager's value or the frozen flags. */
bool holdsElements(const juce::XmlElement& xml)
{
    if (xml.getNumAttributes() > 0)
        return false;
    for (const auto* element : xml.getChildIterator())
        if (findChildIgnoringCase(xml, element->getTagName()) != element)
            return false;
    return true;
}

/** A value that holds elements (a preset manager's recent files beside its default preset)
    merges per element: the elements changed here since the last load or save go over those
    in the file, the others stay as the file has them, so another instance's new default
    preset survives this one's new recent files. A value the file no longer holds as elements
    (another instance removed it, the user deleted the file or put an older one in its place)
    gets only the elements changed here, so this one's new recent files do not bring back a
    default preset removed meanwhile. Any other value (a list of like elements, a root with
    attributes) is taken whole. */
juce::String mergedElements(const juce::String& saved, const juce::String& here, const juce::String& inFile)
{
    const auto mine = here.startsWithChar('<') ? SafeXml::parse(here) : nullptr;
    if (mine == nullptr || !holdsElements(*mine))
        return here;
    // Text that reads as no element holds none of them; the file's root stays whatever its tag,
    // as readers find the elements under any.
    auto merged = inFile.startsWithChar('<') ? SafeXml::parse(inFile) : nullptr;
    if (merged == nullptr)
        merged = std::make_unique<juce::XmlElement>(mine->getTagName());
    if (!holdsElements(*merged))
        return here;
    // What was read tells which elements changed here; readers take the first of a tag.
    const auto before = saved.startsWithChar('<') ? SafeXml::parse(saved) : nullptr;
    if (before != nullptr && before->getNumAttributes() > 0)
        return here;
    for (const auto* element : mine->getChildIterator())
    {
        const auto* was = before != nullptr ? findChildIgnoringCase(*before, element->getTagName()) : nullptr;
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

// Writes into target every key whose value in current differs from saved; returns those keys.
juce::StringArray applyChanges(const juce::StringPairArray& saved, const juce::StringPairArray& current,
                               juce::StringPairArray& target)
{
    juce::StringArray changed;
    for (const auto& key : current.getAllKeys())
    {
        const auto value = current[key];
        if (!saved.containsKey(key) || saved[key] != value)
        {
            target.set(key, mergedElements(saved[key], value, target[key]));
            changed.add(key);
        }
    }
    for (const auto& key : saved.getAllKeys())
        if (!current.containsKey(key))
            target.remove(juce::StringRef(key));
    return changed;
}

/** Reads the file again under the lock between processes, writes the job's changes over it and
    replaces it whole. The caller holds the mutex within the process. */
SaveResult saveOnce(const SaveJob& job, int lockWaitMilliseconds)
{
    SaveResult result;
    const auto fail = [&result](const juce::String& why)
    {
        result.outcome = SaveResult::Outcome::failed;
        result.message = why;
        return result;
    };
    const auto& file = job.file;
    if (!createPrivateFolder(file.getParentDirectory()))
        return fail(TRANS("The settings folder cannot be created:") + " " +
                    FileNameText::path(file.getParentDirectory().getFullPathName()));
    // Resolved once from the settings folder, following only trusted links: the lock, the
    // temporary file and the rename all happen in the folder so found.
    const auto landing = resolveSettingsFile(file);
    if (!landing.ok())
        return fail(AtomicFileWriter::describeRefusal(landing).getErrorMessage());
    SettingsFolderLock betweenProcesses;
    // On the name's bytes: the name a link leads to may be no whole text.
    const auto lockName = landing.name + lockSuffix();
    if (!betweenProcesses.enter(landing.folder.get(), lockName, lockWaitMilliseconds))
    {
        const auto lockPath = FileNameText::pathFromBytes(folderOf(landing.path) + "/" + lockName);
        if (betweenProcesses.notOwn)
            return fail(TRANS("The settings file's lock is not yours (it is %1's), and is not used:")
                            .replace("%1", LinkFollowingRule::describeUser(betweenProcesses.owner)) +
                        " " + lockPath);
        if (betweenProcesses.openError != 0)
            return fail(TRANS("The settings file's lock cannot be made:") + " " + lockPath + " (" +
                        juce::String(std::strerror(betweenProcesses.openError)) + ")");
        fail(TRANS("Another program keeps the settings file locked:") + " " + lockPath);
        result.outcome = SaveResult::Outcome::lockBusy;
        return result;
    }

    // Read from the entry the walk found: a link or a FIFO swapped in since is neither read nor
    // written over.
    auto onDisk = readPropertiesDocument(landing, job.ignoreCaseOfKeys);
    if (onDisk.error == ELOOP || onDisk.error == EINVAL)
        return fail(TRANS("The settings file was replaced meanwhile by a link or by something other "
                          "than a file; it is neither read nor written:") +
                    " " + FileNameText::pathFromBytes(landing.path));
    result.onDisk = onDisk.values;
    auto merged = onDisk.values.value_or(job.savedValues);
    const auto changed = applyChanges(job.savedValues, job.current, merged);
    // A file that could not be read is never written over unless it is kept. The notice goes into
    // the file written, so that the first editor of any instance tells it (an instance a host makes
    // only to scan its plug-ins shows none).
    const auto keptName = landing.name + refusedSuffix;
    const auto keptPath = FileNameText::pathFromBytes(folderOf(landing.path) + "/" + keptName);
    if (onDisk.isRefusedFile())
        merged.set(PluginSettings::keptFileNoticeSetting,
                   TRANS("The settings file could not be read (%1), so the plug-in started from its "
                         "defaults. It is kept, as it was, as:")
                           .replace("%1", onDisk.refusal) +
                       " " + keptPath);
    // Values of others (a hand-edited or merged file) may fill the reader's bound: those past it
    // go, the ones changed here never, so the user's change is saved and read back.
    auto text = SafeXml::write(*createPropertiesDocument(merged), {});
    result.merged = merged;
    const auto dropped = dropPastBound(merged, changed, text, job.ignoreCaseOfKeys);
    // What the reader would still refuse is not written: the next start would read nothing. The
    // old file stays, and the holder keeps every value (the others' changes in) and its own
    // changes pending.
    if (!SafeXml::isAcceptable(static_cast<const char*>(text.getData()), text.getSize()))
        return fail(TRANS("The settings would be too large to be read back, and are not written"));
    result.merged = merged;

    if (onDisk.isRefusedFile())
    {
        if (const int error = keepAside(landing.folder.get(), landing.name, keptName); error != 0)
            return fail(TRANS("The settings file could not be read (%1), nor kept aside as %2 (%3); it is "
                              "not written over:")
                            .replace("%1", onDisk.refusal)
                            .replace("%2", keptPath)
                            .replace("%3", juce::String(std::strerror(error))) +
                        " " + FileNameText::pathFromBytes(landing.path));
    }
    const auto written = AtomicFileWriter::writeInto(landing, text.getData(), text.getSize());
    if (!written.wasOk())
        return fail(written.getErrorMessage());
    juce::StringArray notices;
    if (!dropped.unused.isEmpty())
        notices.add(
            TRANS("Settings the plug-in does not use were dropped, so that the file stays readable:") + " " +
            dropped.unused.joinIntoString(", "));
    if (!dropped.tooLarge.isEmpty())
        notices.add(
            TRANS("Settings too large to be read back were dropped, so that the file stays readable:") + " " +
            dropped.tooLarge.joinIntoString(", "));
    result.outcome = SaveResult::Outcome::saved;
    result.message = notices.joinIntoString("\n");
    return result;
}

/** Saves of holders that closed while the user's other process held the lock: the change pending at
    close is saved here, off the thread that closed the holder, once the lock is free. Each waits as
    long as a save of a file at the reader's bound can take. The saves of a file run in the order
    they were handed over, and before any later save of it in this process (runPending), so a change
    handed over never undoes a later one. The last holder's going waits for those still to run, so
    no save outlives the plug-in's code. */
class ClosingSaves
{
public:
    /** The process's one, while some holder keeps it. */
    static std::shared_ptr<ClosingSaves> get()
    {
        static std::mutex lock;
        static std::weak_ptr<ClosingSaves> current;
        const std::lock_guard<std::mutex> held(lock);
        auto shared = current.lock();
        if (shared == nullptr)
        {
            shared = std::shared_ptr<ClosingSaves>(new ClosingSaves());
            current = shared;
        }
        return shared;
    }

    ~ClosingSaves()
    {
        {
            const std::lock_guard<std::mutex> held(lock);
            stopping = true;
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }

    void add(SaveJob job)
    {
        const std::lock_guard<std::mutex> held(lock);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)lockWaitMilliseconds;
        jobs.push_back({std::move(job), end});
        if (!worker.joinable())
            worker = std::thread([this] { run(); });
        wake.notify_all();
    }

    /** Runs the saves handed over, in order, waiting for the lock as long as given; the caller holds
        the mutex within the process (only its holders take saves off the list, so they stay in
        place meanwhile). The result of a save of that file still waiting for the lock, if any: a
        later save of the file waits behind it. */
    std::optional<SaveResult> runPending(const juce::File& of, int lockWait)
    {
        std::vector<juce::File> waiting;
        for (size_t i = 0;;)
        {
            Pending pending;
            {
                const std::lock_guard<std::mutex> held(lock);
                if (i >= jobs.size())
                    break;
                pending = jobs[i];
            }
            const auto& file = pending.job.file;
            if (std::find(waiting.begin(), waiting.end(), file) == waiting.end())
            {
                auto result = saveOnce(pending.job, lockWait);
                const bool late = juce::Time::getMillisecondCounter() >= pending.end;
                if (result.outcome != SaveResult::Outcome::lockBusy || late)
                {
                    const std::lock_guard<std::mutex> held(lock);
                    jobs.erase(jobs.begin() + (std::ptrdiff_t)i);
                    continue;
                }
                if (file == of)
                    return result;
                waiting.push_back(file);
            }
            ++i;
        }
        return std::nullopt;
    }

    /** The longest a closing save waits for the lock: a save of a file at the reader's bound takes
        a fraction of a second, repeated saves of the user's other process a few. */
    static constexpr int lockWaitMilliseconds = 5000;

private:
    ClosingSaves() = default;

    struct Pending
    {
        SaveJob job;
        juce::uint32 end = 0;
    };

    // The mutex within the process is only tried: holders saving on the host's thread never wait
    // for this one.
    void run()
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> held(lock);
                wake.wait(held, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    return;
            }
            {
                std::unique_lock<std::mutex> inProcess(fileMutex->withinProcess, std::try_to_lock);
                if (inProcess.owns_lock())
                    runPending({}, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Pending> jobs;
    bool stopping = false;
    juce::SharedResourcePointer<SettingsFileMutex> fileMutex;
    std::thread worker;
};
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
        if (auto read = readPropertiesDocument(resolveSettingsFile(file), ignoreCaseOfKeys); read.values)
            getAllProperties() = *read.values;
        savedValues = getAllProperties();
        saveTimer.callback = [this] { saveMerged(); };
    }

    // A change still pending is saved: here, or, when the user's other process holds the lock a
    // while, by a save that runs after on a thread of its own.
    ~MergingPropertiesFile() override
    {
        saveTimer.stopTimer();
        closing = true;
        if (needsSaving && !saveMerged() && lockWasBusy)
        {
            const juce::ScopedLock values(getLock());
            closingSaves->add({file, ignoreCaseOfKeys, savedValues, getAllProperties()});
        }
    }

    const juce::File& getFile() const noexcept { return file; }

    bool saveMerged()
    {
        const std::lock_guard<std::mutex> inProcess(fileMutex->withinProcess);
        const juce::ScopedLock values(getLock());
        // Whatever the outcome: a failed save is tried again at the next change, not in a loop.
        saveTimer.stopTimer();
        lockWasBusy = false;

        if (doNotSave || file == juce::File())
            return false;
        auto& current = getAllProperties();
        // A change handed over at close is older than this one: written first, or this one waits.
        SaveResult result;
        if (auto waiting = closingSaves->runPending(file, lockWaitMilliseconds))
        {
            result.outcome = waiting->outcome;
            result.message = waiting->message;
        }
        else
        {
            result = saveOnce({file, ignoreCaseOfKeys, savedValues, current}, lockWaitMilliseconds);
        }
        keptNoticeOnDisk.reset();
        if (result.onDisk.has_value())
            keptNoticeOnDisk = result.onDisk->containsKey(keptFileNoticeSetting);
        if (result.merged.has_value())
            current = *result.merged;
        if (result.outcome == SaveResult::Outcome::saved)
        {
            savedValues = current;
            needsSaving = false;
            const std::lock_guard<std::mutex> failures(failureLock);
            lastFailure = {};
            failureShown = false;
            if (result.message.isNotEmpty())
                lastFailure = {file, result.message, true};
            return true;
        }
        if (result.onDisk.has_value())
            savedValues = *result.onDisk;
        if (result.outcome == SaveResult::Outcome::lockBusy)
        {
            lockWasBusy = true;
            // Another instance of the user's is saving: tried again soon, never waited for here.
            if (saveDelayMilliseconds >= 0 && !closing)
                saveTimer.startTimer(lockRetryMilliseconds);
        }
        return failed(result.message);
    }

    /** The last failure not yet taken, once per different reason (see PluginSettings). */
    std::optional<SaveFailure> takeSaveFailure()
    {
        {
            const std::lock_guard<std::mutex> failures(failureLock);
            if (lastFailure.reason.isNotEmpty() && !failureShown)
            {
                failureShown = true;
                return lastFailure;
            }
        }
        // Told once, and gone from the file at once: another instance that read it too tells it
        // only while the file still holds it (when the file cannot be read or saved now, told
        // here all the same).
        const auto kept = getValue(keptFileNoticeSetting);
        if (kept.isEmpty())
            return std::nullopt;
        removeValue(keptFileNoticeSetting);
        saveMerged();
        {
            const juce::ScopedLock values(getLock());
            if (keptNoticeOnDisk == false)
                return std::nullopt;
        }
        return SaveFailure{file, kept, true};
    }

private:
    // A save of the user's other instance holds the lock for a moment: waited for that long at
    // most on the thread that saves (the host's UI thread); a holder that closes meanwhile hands
    // its change to ClosingSaves.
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

    const juce::File file;
    const bool ignoreCaseOfKeys;
    const bool doNotSave;
    const int saveDelayMilliseconds;
    juce::StringPairArray savedValues;
    bool needsSaving = false;
    bool closing = false;
    bool lockWasBusy = false;
    /** Whether the file held the notice of a kept file when the last save read it. */
    std::optional<bool> keptNoticeOnDisk;
    std::mutex failureLock;
    SaveFailure lastFailure;
    bool failureShown = false;
    SaveTimer saveTimer;
    const std::shared_ptr<ClosingSaves> closingSaves = ClosingSaves::get();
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

juce::String PluginSettings::getLockFileName(const juce::String& settingsFileName)
{
    return settingsFileName + lockSuffix();
}

juce::String PluginSettings::getRefusedFileName(const juce::String& settingsFileName)
{
    return settingsFileName + refusedSuffix;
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

bool PluginSettings::setDefaultPreset(const juce::String& key, const juce::File& preset)
{
    // A path that is not whole text would leave a settings file its reader refuses: the default
    // stays as it was.
    if (!FileNameText::isWholeText(preset.getFullPathName()))
        return false;
    auto child = std::make_unique<juce::XmlElement>(defaultTag);
    child->setAttribute(defaultAttribute, preset.getFullPathName());
    replaceChild(key, key, std::move(child));
    return true;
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
