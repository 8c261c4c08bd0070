#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorin
{
/** The settings file shared by every instance of the plug-in on the machine.

    Each processor holds one. Values are strings; XML values are stored as child elements of the
    file and read back as single-line XML text. The file may be shared or linked, so it is read by
    SafeXml, like everything else that comes from outside, from the entry the walk of
    LinkFollowingRule found (never through a link or a FIFO put at its name since). A save re-reads
    the file under a lock shared by the user's processes (a lock file whose name holds the user's id,
    beside the file a save replaces, where the settings file's links lead; anything else at that
    name is refused at once, and the user's own is waited for a moment only) and writes back only the
    keys this holder changed, so instances never undo each other's changes. Values the product does
    not use are dropped, last first, where the file would pass the reader's bound, with a notice
    given as a save failure is; the user's own values never. A file the reader refuses is kept beside
    itself (getRefusedFileName) before anything is written in its place, with a notice. The file is
    replaced whole or not at all: after a failed save the old file stays and the changes are written
    at the next change or when the holder closes; a holder that closes while the user's other
    process holds the lock leaves its change to a save that runs after, on a thread of its own. The
    folders the first save makes are the user's alone, whatever the umask. */
class PluginSettings
{
public:
    /** The keys of the settings file. */
    struct Keys
    {
        static constexpr const char* language = "language";
        static constexpr const char* checkVersionOnStartup = "checkVersionOnStartup";
        static constexpr const char* allowHiResUI = "allowHiResUI";
        static constexpr const char* lastVersionCheck = "lastVersionCheck";
        static constexpr const char* lastChangeLogTime = "lastChangeLogTime";
        static constexpr const char* frozen = "frozen";
        static constexpr const char* defaultWidth = "defaultWidth";
        static constexpr const char* defaultHeight = "defaultHeight";
        static constexpr const char* defaultTheme = "defaultTheme";
        static constexpr const char* hideTapTempo = "hideTapTempo";
        static constexpr const char* syncTimesStyle = "syncTimesStyle";
    };

    /** The frozen flags of the owner's parameters, for the forms without arguments. */
    class FrozenFlags
    {
    public:
        virtual ~FrozenFlags() = default;
        /** The identifiers of the parameters covered, in order. */
        virtual juce::StringArray getParameterIds() const = 0;
        virtual bool isFrozen(const juce::String& parameterId) const = 0;
    };

    /** Opens the file the options name (see getSettingsFile) and reads it at once; a file that does
        not read gives no values and is replaced by the first save. Keys ignore case as the options
        say; the file is always XML, saved by this class as described above. frozenFlags
        gives the owner's current flags for the forms without arguments, or null while it has none
        (as does an empty function). */
    explicit PluginSettings(const juce::PropertiesFile::Options& options,
                            std::function<const FrozenFlags*()> frozenFlags = {});

    /** Saves the changes not yet written, then closes the file. */
    ~PluginSettings();

    /** The options of a maker's settings file: XML, suffix "settings", per user, saved 10 ms after a
        change, in the folder maker\\productName. */
    static juce::PropertiesFile::Options createOptions(const juce::String& makerName,
                                                       const juce::String& productName);

    /** Where the options put the file: the per-user application data folder ($XDG_CONFIG_HOME,
        else ~/.config), the option's folder name split at its separators, then
        applicationName.suffix. */
    static juce::File getSettingsFile(const juce::PropertiesFile::Options& options);

    /** The setting that holds, until an editor has told it, what became of a settings file that
        could not be read (where it is kept). */
    static constexpr const char* keptFileNoticeSetting = "keptSettingsFileNotice";

    /** The name of the lock file beside a settings file of that name: the user's own, by the user's
        id in it. */
    static juce::String getLockFileName(const juce::String& settingsFileName);
    /** The name under which a settings file that could not be read is kept beside itself. */
    static juce::String getRefusedFileName(const juce::String& settingsFileName);

    /** The value used when a key of the file is absent; empty for keys without one. */
    static juce::String getDefaultValue(const juce::String& key);

    /** The file's values as this holder has them. */
    juce::PropertySet& getProperties() noexcept;
    const juce::File& getFile() const noexcept;

    juce::String getValue(const juce::String& key, const juce::String& defaultValue) const;
    /** The value, or the key's default (getDefaultValue) when it is absent. */
    juce::String getValue(const juce::String& key) const;
    void setValue(const juce::String& key, const juce::String& value);

    /** The parsed value, or null when it is absent or does not read (SafeXml). */
    std::unique_ptr<juce::XmlElement> getXmlValue(const juce::String& key) const;
    void setXmlValue(const juce::String& key, const juce::XmlElement& xml);

    juce::String getLanguage() const;
    void setLanguage(const juce::String& code);

    /** Recent presets (paths joined with "\n") and default preset of the preset manager whose first
        state section is named key. */
    juce::String getRecentFiles(const juce::String& key) const;
    void setRecentFiles(const juce::String& key, const juce::String& recentFiles);
    juce::String getDefaultPreset(const juce::String& key) const;
    /** Keeps the previous default when the path is not whole text (it could not be read back), and
        then returns false. */
    bool setDefaultPreset(const juce::String& key, const juce::File& preset);

    /** The default frozen flags of the given parameters ("1" or "0", keys ignoring case); empty when
        no default is stored. */
    juce::StringPairArray getFrozenStates(const juce::StringArray& parameterIds) const;
    /** Stores the flags of the given parameters as the default frozen flags. */
    void storeFrozenStates(const juce::StringArray& parameterIds,
                           const std::function<bool(const juce::String&)>& isFrozen);
    /** The same for the owner's frozen flags ("Save As Default" and its recall); empty, and
        storing nothing, while the owner has none. */
    juce::StringPairArray getFrozenStates() const;
    void storeFrozenStates();

    /** Writes this holder's changes now; false when the file could not be written (the old file
        then stays as it was and the changes stay pending). */
    bool save();

    /** Where and why a save of this holder's changes failed; or, for a save that worked (saved),
        what it did that the user should know (values dropped, an unreadable file kept aside). */
    struct SaveFailure
    {
        juce::File file;
        juce::String reason;
        bool saved = false;
    };
    /** The last failure of a save, for the user to be told once: given once per different reason
        and not again until a save fails for another reason (a success clears it, unless it dropped
        values, which it then names). Then, once, where a settings file that could not be read is
        kept, whichever instance kept it. */
    std::optional<SaveFailure> takeSaveFailure();

private:
    class MergingPropertiesFile;

    juce::String getChildAttribute(const juce::String& key, const juce::String& childTag,
                                   const juce::String& attribute) const;
    void replaceChild(const juce::String& key, const juce::String& rootTag,
                      std::unique_ptr<juce::XmlElement> child);

    std::unique_ptr<MergingPropertiesFile> propertiesFile;
    const std::function<const FrozenFlags*()> frozenFlags;

    JUCE_DECLARE_NON_COPYABLE(PluginSettings)
};
} // namespace quorin
