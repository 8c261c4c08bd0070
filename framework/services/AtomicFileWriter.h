#pragma once

#include "framework/services/LinkFollowingRule.h"

#include <juce_core/juce_core.h>

#include <string>

namespace quorin
{
/** Writes a file whole or not at all. The bytes go to a hidden temporary file beside the target,
    every write is checked (a short write on a nearly full disk included), the size on disk is
    compared with what was meant, the file is synced and closed, and only then renamed over the
    target in one step. On any failure the temporary file is removed and the old target, if any,
    stays as it was. A replaced target of the user's keeps its permissions, and its group where the
    user may give a file that group; another user's file is replaced by one with the user's default
    mode (what the umask leaves of 0666), never with bits taken from it.

    The path is resolved by the rule given (LinkFollowingRule: one part at a time from the root the
    product chose, following only trusted links, to a regular file or to a place not made yet) and
    the file is written into the folder so resolved: the file a link leads to is replaced, beside
    itself, and the links stay. Where the rule does not allow it, nothing is written and the message
    says which link was not followed and whose it is.
    A failure's message says what failed (the folder cannot be written to, the disk is full, the
    name is too long) for the user to read.

    Temporary files are named "." + the target's name + "." + 16 hex digits + ".part", the target's
    name shortened before its extension where the whole would pass the file system's 255 bytes. A
    write first removes such files left in the folder for an hour or more by a write that never
    ended (a crash): only files of that pattern for the target's extension, owned by the user, in
    the folder the file is written in as the system resolves it, and none that a write still holds
    (a write holds an advisory lock, flock, on its temporary file until it is closed). */
class AtomicFileWriter
{
public:
    static juce::Result write(const juce::File& target, const void* data, size_t size,
                              const LinkFollowingRule& links = LinkFollowingRule());
    static juce::Result write(const juce::File& target, const juce::MemoryBlock& data,
                              const LinkFollowingRule& links = LinkFollowingRule());
    /** Writes into a place already resolved (so that a caller may hold a lock there first). */
    static juce::Result writeInto(const LinkFollowingRule::Resolution& place, const void* data, size_t size);
    /** Why nothing may be written to a place that is not ok(). */
    static juce::Result describeRefusal(const LinkFollowingRule::Resolution& place);
    /** The XML as SafeXml::write puts it with that format (JUCE's file form, text outside ASCII as
        UTF-8). */
    static juce::Result writeXml(const juce::File& target, const juce::XmlElement& xml,
                                 const juce::XmlElement::TextFormat& format = {},
                                 const LinkFollowingRule& links = LinkFollowingRule());

    /** The longest file name, in UTF-8 bytes, that file systems take. */
    static constexpr size_t maxFileNameBytes = 255;
    /** A temporary file older than this is left by a write that never ended. */
    static constexpr int staleTemporarySeconds = 3600;

    /** The text cut to whole characters of at most maxBytes UTF-8 bytes. */
    static juce::String cutToBytes(const juce::String& text, size_t maxBytes);
    /** The name of a temporary file for the target, with that random part. */
    static juce::String getTemporaryName(const juce::String& targetName, juce::uint64 random);
    /** Whether a name in the target's folder is a temporary name of a target of that name's
        extension (of that name, when it has no extension). */
    static bool isTemporaryName(const juce::String& name, const juce::String& targetName);
    /** Removes the stale temporary files of the pattern for targetName from the folder; returns
        how many went. */
    static int removeStaleTemporaryFiles(const juce::File& folder, const juce::String& targetName);

private:
    static int removeStaleTemporaryFilesIn(int folder, const juce::String& targetName);
    static juce::Result writeIn(int folder, const std::string& name, const juce::String& shownPath,
                                const juce::String& shownFolder, const void* data, size_t size);
};
} // namespace quorin
