#pragma once

#include "framework/core/ClosableAsyncUpdater.h"
#include "framework/core/PresetStateManager.h"
#include "framework/core/RealtimeAsyncUpdater.h"
#include "framework/presets/PresetFileManagerListener.h"
#include "framework/services/LinkFollowingRule.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace quorin
{
class PluginSettings;

/** The preset files of one state section: three bank roots (factory, designers, user) and their
    preset lists, the current preset with its modified flag, its author and description, recent and
    default presets, loading (undoable or not), saving, renaming, deleting, stepping through the
    banks, creating banks and copying the state to and from the clipboard.

    Used on the message thread. The one exception is stateChanged, which a parameter change from the
    host or MIDI makes on the audio thread: the modified flag is atomic there and the notification is
    handed to the message thread, ahead of any later notification. The program functions
    (getProgramList, getNumPrograms, getProgramPath, getProgramIndex, getCurrentProgramIndex) may be
    called on any thread: the lists and the current file change only under a lock of this manager,
    which they take. The lists are complete when the constructor returns. */
class PresetFileManager : public PresetStateManager::Listener, private RealtimeAsyncUpdater
{
public:
    /** An undoable preset load: keeps the state before the load and returns to it on undo. */
    class LoadPresetFileAction : public juce::UndoableAction
    {
    public:
        LoadPresetFileAction(PresetFileManager* manager, const juce::File& file);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }

        PresetFileManager* const manager;
        const juce::File file;
        juce::XmlElement state{"state"};
    };

    /** What the manager takes from the processor that owns it. Without an owner (the default) preset
        files have no root tag, stored paths in the maker's folders are not resolved, loads record no
        undo step and nothing can be saved. */
    struct Owner
    {
        juce::String companyName;
        /** The root tag of states and preset files. */
        juce::String stateTagName;
        juce::UndoManager* undoManager = nullptr;
        /** The root element of a new preset file; the caller owns it. */
        std::function<juce::XmlElement*()> createPresetXml;
    };

    PresetFileManager(const Owner& owner, PresetStateManager* stateManager, const juce::File& factoryFolder,
                      const juce::File& designersFolder, const juce::File& userFolder,
                      const juce::String& extension, PluginSettings* settings);
    ~PresetFileManager() override;

    /** Called first by applyState with its arguments when set. */
    std::function<void(const juce::XmlElement&, const juce::File&)> applyStateHook;

    /** Adds the listener once, then reports the current preset (when it exists) to every listener.
        The registration is empty when the listener is null or already registered. */
    ListenerRegistration addListener(PresetFileManagerListener* listener);

    //==============================================================================
    /** Loads a valid preset file unless it is the current one and unmodified. With an undo manager
        the load is one undoable step (recorded even when the file applies nothing); loading the
        current unmodified preset records none. Off the message thread a load with an undo manager
        is queued for the message thread.

        Returns true only when this call applied the file's values: a state manager of this
        manager read its section, and the file became the current preset. False when the file was
        refused as no readable preset (damaged, cut short, too large, not a regular file), when it
        is the current unmodified preset, when no state manager reads any section of it (a
        MIDI-mapping file given to the main manager: nothing changes), and when the load was only
        queued (what it does later is not reported). */
    bool loadPresetFile(const juce::File& file, juce::UndoManager* undoManager);

    /** Applies a preset's XML (file = that preset) or a state's XML (file empty). Only a state's
        reference to its preset is followed, and that preset's own reference is not. */
    bool applyState(const juce::XmlElement& xml, const juce::File& file);

    /** Adds this manager's sections and, when a preset is current, its "lastPreset" reference. */
    void writeState(juce::XmlElement& parent) const;
    /** Whether the element of a state is one this manager names its preset with (either form). */
    bool isPresetReference(const juce::XmlElement& element) const;

    /** Writes the current state as a preset file and makes it the current preset. The file is
        written whole or not at all: false, with the old file (if any) unchanged, when it could not
        be. Every write to the user's banks (saves, renames, deletions, new banks) resolves its path
        from the user root through trusted links only (LinkFollowingRule). */
    bool savePresetFile(const juce::File& file);
    /** savePresetFile, with what failed for the user to read: a folder that cannot be written to,
        a full disk, a name too long, or a preset this manager could not read back (too large),
        which is never written. */
    juce::Result savePreset(const juce::File& file);

    void setAuthor(const juce::String& text);
    void setDescription(const juce::String& text);
    const juce::String& getCurrentAuthor() const noexcept { return author; }
    const juce::String& getCurrentDescription() const noexcept { return description; }

    /** Renames a user preset within its folder to the name followed by the manager's extension (a
        dot in the name stays part of it); refuses names that are empty, hold a separator or a
        control character, start with a dot, are too long for a file name, or name a file that
        exists. */
    bool renamePreset(const juce::File& file, const juce::String& newName);
    /** Moves a user preset to the trash. */
    bool deletePreset(const juce::File& file);
    /** Creates a bank folder; bankCreated is sent either way. */
    bool createBank(const juce::File& folder);

    /** Whether a name typed for a preset or bank stays a plain file name in its folder: not empty,
        no separator, no leading dot, no control character (a line break in a name would split it
        in every list kept one path a line, as the recent presets are). */
    static bool isValidPresetName(const juce::String& name);
    /** Whether the text holds a control character (C0, DEL or C1). */
    static bool hasControlCharacters(const juce::String& text);
    /** The text with every control character replaced by a space. */
    static juce::String replaceControlCharacters(const juce::String& text);
    /** The name cut at a whole character so that with the extension it fits the file system's
        255 bytes. */
    static juce::String fitToFileName(const juce::String& name, const juce::String& extension);

    /** Steps through the user, factory and designers lists taken as one ring (undoable). */
    void loadAdjacentPreset(int delta);
    void loadNextPreset() { loadAdjacentPreset(1); }
    void loadPreviousPreset() { loadAdjacentPreset(-1); }

    /** Makes the file the default preset in the settings; false, the default kept, when its path
        is not whole text (the settings could not read it back). */
    bool setDefaultPreset(const juce::File& file);

    /** Puts the clipboard form of the current state on the clipboard; fails, saying why, when
        there is none (a state too large to be pasted back), and the clipboard keeps its text. */
    juce::Result copyStateToClipboard();
    void pasteStateFromClipboard();
    /** The state on the clipboard, read as bytes up to the largest document the XML reader takes;
        null when there is none, it is no valid UTF-8 state, it is longer than that, or its owner
        did not answer. Message thread. */
    static std::unique_ptr<juce::XmlElement> readClipboardState();
    /** The clipboard form of the current state: one line, no declaration, no preset reference. */
    juce::String createClipboardText() const;

    const juce::RecentlyOpenedFilesList& getRecentFiles() const noexcept { return recentFiles; }
    void restoreRecentFiles(const juce::String& text);
    void setDefaultMaxRecentFiles();
    void saveRecentFiles();

    void setFactoryFolder(const juce::File& folder);
    void setDesignersFolder(const juce::File& folder);
    void setUserFolder(const juce::File& folder);

    void stateChanged(PresetStateManager* manager) override;

    //==============================================================================
    bool isValidPresetFile(const juce::File& file) const;
    juce::String getDescription(const juce::XmlElement& xml) const;
    juce::String getAuthor(const juce::XmlElement& xml) const;
    juce::String getPresetFileDescription(const juce::File& file) const;
    juce::String getPresetFileAuthor(const juce::File& file) const;
    /** What a preset file's details show; valid false when it is no valid preset file. */
    struct PresetFileDetails
    {
        bool valid = false;
        juce::String author, description;
    };
    /** The details of the file. The last few files' are kept by the path's bytes and the file's
        identity (which file, its size, its times to the nanosecond): pointing at a row again, or
        every page showing the preset just loaded, reads the file once. Any thread. */
    PresetFileDetails getPresetFileDetails(const juce::File& file) const;
    /** How many times a file was read for its details (what getPresetFileDetails did not find
        kept). */
    int getNumDetailsReads() const noexcept { return detailsReads.load(); }
    bool folderContainsPresets(const juce::File& folder) const;
    bool isFactoryFolderEmpty() const { return !folderContainsPresets(factoryFolder); }
    bool isDesignersFolderEmpty() const { return !folderContainsPresets(designersFolder); }
    bool isUserFolderEmpty() const { return !folderContainsPresets(userFolder); }

    /** Each rebuilds one list whole before it returns (see PresetListing), then tells the
        listeners. */
    void scanFactoryPresets();
    void scanDesignersPresets();
    void scanUserPresets();

    /** Lists the three roots again and tells the listeners of each list that changed: banks copied
        in or removed while the plug-in runs. A bank nothing changed in is not read again (see
        PresetListing), so this is cheap enough to run whenever the banks are shown. Returns whether
        a list changed. Message thread. */
    bool refreshPresetLists();

    /** User presets, then factory, then designers: the host's program list. Any thread. */
    juce::StringArray getProgramList() const;
    /** Copies of the three lists, taken together: what is shown of the banks without reading a
        file. Any thread. */
    struct PresetLists
    {
        juce::StringArray user, factory, designers;
    };
    PresetLists getPresetLists() const;
    /** The size of the program list, and one entry of it (empty when out of range). Any thread. */
    int getNumPrograms() const;
    juce::String getProgramPath(int index) const;
    /** The index of a path in the program list (case-sensitive or not), -1 when absent. Any thread. */
    int getProgramIndex(const juce::String& path, bool ignoreCase) const;
    /** The index of the current file in the program list, ignoring case; -1 when absent. Any thread. */
    int getCurrentProgramIndex() const;
    juce::File getInitPresetFile() const;
    juce::File getFirstPresetOfCurrentRoot() const;

    const juce::String& getFileExtension() const noexcept { return extension; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getDesignersFolder() const noexcept { return designersFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }
    const juce::StringArray& getFactoryPresets() const noexcept { return factoryPresets; }
    const juce::StringArray& getDesignersPresets() const noexcept { return designersPresets; }
    const juce::StringArray& getUserPresets() const noexcept { return userPresets; }

    /** A copy: a host thread may set the current file while another reads it. */
    juce::File getCurrentFile() const { return lockedCurrentFile(); }
    bool isDirty() const noexcept { return dirty.load(); }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

private:
    void removeListener(PresetFileManagerListener* listener);
    // What a state's "lastPreset" (or older) element refers to; an empty file when nothing.
    struct Reference
    {
        juce::File file;
        bool dirty = false;
    };

    void handleAsyncUpdate() override;
    void deliverPendingDirtyNotice();
    template <typename Callback> void notify(Callback&& callback);
    void setCurrentFile(const juce::File& file);

    PresetStateManager* getFirstStateManager() const;
    juce::String getFirstTag() const;
    juce::String getStateTagName() const;
    Reference resolveReference(const juce::XmlElement& xml) const;
    const juce::XmlElement* findLastPresetElement(const juce::XmlElement& xml) const;
    juce::File resolveLegacyPath(juce::String path) const;
    bool readSections(const juce::XmlElement& xml);
    void addSections(juce::XmlElement& parent) const;
    /** The document of a valid preset file as the reader read it, or null: what isValidPresetFile
        tests, with no JUCE tree made. */
    std::unique_ptr<SafeXmlOutline> readValidFile(const juce::File& file) const;
    /** The document of a valid preset file, or null: isValidPresetFile with one reading. */
    std::unique_ptr<juce::XmlElement> parseValidFile(const juce::File& file) const;
    /** applyState, with whether the file is a valid preset known already. */
    bool applyState(const juce::XmlElement& xml, const juce::File& file, bool fileIsValid);
    bool applyValidFile(const juce::XmlElement& xml, const juce::File& file);
    /** Author and description from the current preset's file; empty when none can be read. */
    void takeTextsOfCurrentPreset();
    juce::String getPresetAttribute(const juce::XmlElement& xml, const juce::String& name) const;
    bool loadPresetFileNow(const juce::File& file, juce::UndoManager* undoManager);
    enum Root
    {
        factoryRoot,
        designersRoot,
        userRoot,
        numRoots
    };
    juce::StringArray listRoot(Root root) const;
    void rescan(Root root);
    void sendPresetsChanged(Root root);
    /** The current file, read under listsLock: a host thread may set it meanwhile. */
    juce::File lockedCurrentFile() const;
    /** The entry at an index of the program list; the caller holds listsLock. */
    const juce::String& programAt(int index) const;
    juce::StringArray& listOf(Root root);
    const juce::File& folderOf(Root root) const;
    bool isInReadOnlyBank(const juce::File& file) const;
    /** How every write to the user's banks resolves its path: from the user root, through trusted
        links only. */
    LinkFollowingRule userFolderRule() const;

    // Called on the message thread and on the host's thread while it loads a state: the list's
    // lock keeps the two walks (and registrations) apart.
    juce::ListenerList<PresetFileManagerListener,
                       juce::Array<PresetFileManagerListener*, juce::CriticalSection>>
        listeners;
    const Owner owner;
    juce::UndoManager* const undoManager;
    juce::Array<juce::WeakReference<PresetStateManager>> stateManagers;
    std::vector<ListenerRegistration> stateRegistrations;
    PluginSettings* const settings;
    juce::String description;
    juce::String author;
    juce::String extension;
    juce::File currentFile;
    juce::StringArray factoryPresets;
    juce::StringArray designersPresets;
    juce::StringArray userPresets;
    juce::RecentlyOpenedFilesList recentFiles;
    juce::File factoryFolder;
    juce::File designersFolder;
    juce::File userFolder;
    std::atomic<bool> dirty{false};
    // Set when the first change after a load came from another thread; its presetDirtyChanged is
    // delivered on the message thread before anything else is sent.
    std::atomic<bool> dirtyNoticePending{false};

    // Guards the three lists and currentFile where they change, every read of the lists from
    // another thread (the program functions) and every read of currentFile, which a state load on
    // the host's thread sets. This manager's own: no listing holds it.
    mutable std::mutex listsLock;
    // What the last LoadPresetFileAction::perform applied.
    bool actionApplied = false;

    /** What tells a file's content has changed without reading it: which file the path names
        now, its size, and when it and its entry last changed. */
    struct FileIdentity
    {
        bool exists = false;
        std::uint64_t device = 0, number = 0;
        juce::int64 size = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static FileIdentity identityOf(const juce::File& file);
    // The details of the files read last, most recent first; what a save changes is forgotten.
    struct KeptDetails
    {
        juce::String path;
        FileIdentity identity;
        PresetFileDetails details;
    };
    void forgetDetails();
    mutable std::mutex detailsLock;
    mutable std::vector<KeptDetails> keptDetails;
    mutable std::atomic<int> detailsReads{0};

    // Loads asked for off the message thread run there later, never after this manager has begun
    // to go.
    ClosableMessageCalls messageCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetFileManager)
    JUCE_DECLARE_NON_COPYABLE(PresetFileManager)
};
} // namespace quorin
