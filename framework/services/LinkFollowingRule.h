#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace quorin
{
/** Which links a write follows: only those the user could have made safely. Anyone who may write
    in a shared bank folder can put a link there, and a save through it would replace whatever file
    of the user's it leads to; so a write follows a link only when

    - every link on the way is the user's own (whatever the folder it sits in: a folder of another
      user's may hold that user's link to one of ours), and
    - where the links end there is a regular file or, when nothing is there yet, that place lies
      inside one of the folders given for new files (the preset banks, the settings folder).

    Otherwise nothing is written: the write is refused with a message that says which link was not
    followed and why. A target that is no link is written in place, as always. */
class LinkFollowingRule
{
public:
    /** foldersForNewFiles: where a link may lead to a file not made yet. user: whose links are
        followed, the process's effective user unless a test stands in for another. */
    explicit LinkFollowingRule(std::initializer_list<juce::File> foldersForNewFiles = {},
                               uid_t user = ::geteuid());

    /** Where a write to a target lands, or why it does not. */
    struct Resolution
    {
        /** The file written: every link followed, joined as text and never tidied, so the system
            takes each ".." where it stands (after the link before it). Empty when nothing may be
            written. */
        std::string path;
        /** Why a link is not followed, for the user to read; empty unless one is refused. */
        juce::String refusal;
        /** A system error met on the way (a loop of links, a missing folder), with the folder it
            concerns. */
        int error = 0;
        std::string errorFolder;

        bool ok() const noexcept { return !path.empty(); }
    };

    Resolution resolve(const std::string& target) const;

    /** The folder part and the name part of a path, as text, without tidying. */
    static std::string folderOf(const std::string& path);
    static std::string nameOf(const std::string& path);

    /** Links followed before a write gives up with ELOOP, as the system's own limit. */
    static constexpr int maxLinks = 40;

private:
    bool isInsideFoldersForNewFiles(int folderDescriptor) const;

    juce::Array<juce::File> foldersForNewFiles;
    uid_t user;
};
} // namespace quorin
