#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace quorin
{
/** Owns a file descriptor and closes it when it goes. */
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fdToOwn) noexcept : fd(fdToOwn) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return fd; }
    bool isOpen() const noexcept { return fd >= 0; }
    int release() noexcept
    {
        const int owned = fd;
        fd = -1;
        return owned;
    }
    void reset(int fdToOwn = -1) noexcept
    {
        if (fd >= 0)
            ::close(fd);
        fd = fdToOwn;
    }

private:
    int fd = -1;
};

/** Which links a write follows, and where it lands. Anyone who may write in a shared bank folder
    can put a link there (at a preset's name, or at a folder's on the way to it), and a save through
    it would replace whatever file of the user's it leads to. So a write resolves its path one part
    at a time, from a descriptor of the root folder the product chose for it (a bank root, the
    settings folder), and follows a link only where it is trusted:

    - the folder holding it is writable by no one else (owned by the user or root, and neither
      group- nor world-writable), so only the user or root put it there; or
    - the folder is sticky (as /tmp) and the link is the folder owner's, whom no one else may
      replace there, as the kernel's protected_symlinks has it.

    Who owns a link says nothing of who put it at that name: where others may rename entries, a
    member can move the user's own link into a folder's place. So the user's own link is refused
    there too.

    Each folder is opened without following a link (a link swapped in meanwhile is looked at again,
    never followed unchecked) and the write then happens in the descriptor of the last folder, so
    nothing is resolved twice. A trusted link is followed wherever it leads, to a place not made yet
    too (a settings file kept with the user's dotfiles); what it leads to must be a regular file or
    nothing yet (a trusted link of /proc, which only the system can follow, only to a folder).
    Refusals name the link and whose it is. Parts above the root are the system's to
    resolve, as for any path the product itself chose; a target outside every root is resolved from
    the file system's root. */
class LinkFollowingRule
{
public:
    /** roots: the folders the product chose for writes (a target below one is resolved from it).
        user: whose links are followed, the process's effective user unless a test stands in for
        another. */
    explicit LinkFollowingRule(std::initializer_list<juce::File> roots = {}, uid_t user = ::geteuid());

    /** Where a write to a target lands, or why it does not. */
    struct Resolution
    {
        /** The folder the file is in (or is to be made in), open; and the file's name in it. */
        FileDescriptor folder;
        std::string name;
        /** The path as walked, every link followed, for messages; never tidied or resolved again. */
        std::string path;
        /** Why a link is not followed, for the user to read; empty unless one is refused. */
        juce::String refusal;
        /** A system error met on the way (a loop of links, a missing folder), with the folder it
            concerns. */
        int error = 0;
        std::string errorFolder;

        bool ok() const noexcept { return folder.isOpen() && refusal.isEmpty() && error == 0; }
    };

    /** The file a write to target replaces or makes: links at its own name are followed too. */
    Resolution resolve(const std::string& target) const;
    /** The entry at target itself (to rename, remove or make as a folder): every folder on the way
        resolved, a link at its own name left as it is. */
    Resolution resolveEntry(const std::string& target) const;

    /** Whether a link with that status, in a folder with that status, is followed for user. */
    static bool isTrusted(const struct stat& link, const struct stat& folder, uid_t user) noexcept;

    /** Reads a file's bytes from a folder others may fill, by descriptor: the entry itself (never
        through a link), without blocking (a FIFO), only a regular file of at most maxBytes. 0, or
        why not: ENOENT for no entry, ELOOP for a link, EINVAL for something other than a regular
        file, EFBIG past maxBytes, or the system's error. */
    static int readRegularFile(int folder, const std::string& name, juce::MemoryBlock& bytes,
                               size_t maxBytes);
    /** A user's name, or "uid N" where the system knows none. */
    static juce::String describeUser(uid_t uid);

    /** Links followed before a write gives up with ELOOP, as the system's own limit. */
    static constexpr int maxLinks = 40;

private:
    class Walk;

    juce::Array<juce::File> roots;
    uid_t user;
};
} // namespace quorin
