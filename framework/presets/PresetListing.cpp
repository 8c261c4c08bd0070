#include "framework/presets/PresetListing.h"

#include "framework/core/RawPath.h"
#include "framework/presets/PresetFolderVisits.h"
#include "framework/presets/PresetFolderWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quorin
{
namespace
{
// What a file's outcome is kept with: any write changes the change time, which no user can set.
struct Signature
{
    juce::uint64 device = 0, inode = 0;
    juce::int64 size = 0, modified = 0, changed = 0;

    bool operator==(const Signature& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

juce::int64 nanoseconds(const struct timespec& t)
{
    return (juce::int64)t.tv_sec * 1000000000 + (juce::int64)t.tv_nsec;
}

// What the walk learnt of a candidate file (a link followed), read relative to its open folder.
struct FileStat
{
    bool exists = false, regular = false;
    Signature signature;

    bool operator==(const FileStat& other) const
    {
        return exists == other.exists && regular == other.regular && signature == other.signature;
    }
};

FileStat statAt(int folder, const char* name)
{
    struct stat info;
    if (::fstatat(folder, name, &info, 0) != 0)
        return {};
    return {true, S_ISREG(info.st_mode),
            Signature{(juce::uint64)info.st_dev, (juce::uint64)info.st_ino, (juce::int64)info.st_size,
                      nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)}};
}

// Files changed this recently may change again within one tick of the file system's clock without
// any of the signature's times moving.
constexpr juce::int64 settledNanoseconds = (juce::int64)2 * 1000000000;

juce::int64 nowNanoseconds()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

bool isSettled(const Signature& signature, juce::int64 now)
{
    return now - signature.changed > settledNanoseconds && now - signature.modified > settledNanoseconds;
}

// The outcomes of the process, in shards so that threads of different listings rarely meet on one
// lock, and then only for one look-up.
class TestedFiles
{
public:
    static TestedFiles& get()
    {
        static TestedFiles instance;
        return instance;
    }

    bool find(const std::string& key, const Signature& signature, bool& valid)
    {
        auto& shard = shardOf(key);
        const std::lock_guard<std::mutex> sl(shard.lock);
        const auto it = shard.entries.find(key);
        if (it == shard.entries.end() || !(it->second.signature == signature))
            return false;
        valid = it->second.valid;
        return true;
    }

    void keep(const std::string& key, const Signature& signature, bool valid)
    {
        auto& shard = shardOf(key);
        const std::lock_guard<std::mutex> sl(shard.lock);
        // A bound on memory: a shard that grew past it starts again.
        if (shard.entries.size() >= maxEntriesPerShard)
            shard.entries.clear();
        shard.entries[key] = {signature, valid};
    }

    void clear()
    {
        for (auto& shard : shards)
        {
            const std::lock_guard<std::mutex> sl(shard.lock);
            shard.entries.clear();
        }
    }

private:
    struct Entry
    {
        Signature signature;
        bool valid = false;
    };
    struct Shard
    {
        std::mutex lock;
        std::unordered_map<std::string, Entry> entries;
    };
    static constexpr size_t numShards = 64;
    static constexpr size_t maxEntriesPerShard = 8192;

    Shard& shardOf(const std::string& key) { return shards[std::hash<std::string>{}(key) % numShards]; }

    std::array<Shard, numShards> shards;
};

// Values kept for each root in the process, a bounded number of them; one short lock per call. A
// value given up is destroyed outside the lock.
template <typename Value> class KeptPerRoot
{
public:
    explicit KeptPerRoot(size_t maxKeptToUse) : maxKept(maxKeptToUse) {}

    std::shared_ptr<const Value> find(const std::string& key)
    {
        const std::lock_guard<std::mutex> sl(lock);
        const auto it = kept.find(key);
        return it != kept.end() ? it->second : nullptr;
    }

    void keep(const std::string& key, std::shared_ptr<const Value> value)
    {
        Map givenUp;
        std::shared_ptr<const Value> replaced;
        const std::lock_guard<std::mutex> sl(lock);
        if (kept.size() >= maxKept)
            givenUp.swap(kept);
        auto& slot = kept[key];
        replaced = std::move(slot);
        slot = std::move(value);
    }

    /** Forgets the key's value when it is still this one. */
    void forget(const std::string& key, const Value* value)
    {
        std::shared_ptr<const Value> givenUp;
        const std::lock_guard<std::mutex> sl(lock);
        if (const auto it = kept.find(key); it != kept.end() && it->second.get() == value)
        {
            givenUp = std::move(it->second);
            kept.erase(it);
        }
    }

    void clear()
    {
        Map givenUp;
        const std::lock_guard<std::mutex> sl(lock);
        givenUp.swap(kept);
    }

private:
    using Map = std::unordered_map<std::string, std::shared_ptr<const Value>>;
    const size_t maxKept;
    std::mutex lock;
    Map kept;
};

// The sorted order of the last listing of each root, with the files as that walk read them: a walk
// that reads the same files in the same order takes that order without comparing any two paths.
struct SortedListing
{
    std::vector<std::string> read;
    std::vector<int> order;
};

KeptPerRoot<SortedListing>& sortedListings()
{
    static KeptPerRoot<SortedListing> kept(256);
    return kept;
}

// A root's finished listing with what tells whether it still holds: the folders walked (path,
// device and inode, watched before each was read) and every candidate file as the walk found it.
//
// A folder's watch sees what is done through its own entries, not what is done to a file by another
// name (a hard link made later, then written through) or to what a link's path leads to (a folder
// link outside the bank switched to another folder). So every file is looked at again before the
// listing is given: any such change moves its device, inode, size or times (a new name moves the
// change time). A file changed within the file system's clock tick could change again without its
// times moving, so a file not yet settled is watched as well, by whatever name it is written.
struct FinishedListing
{
    struct Folder
    {
        std::string path;
        juce::uint64 device = 0, inode = 0;
        size_t firstFile = 0, endFile = 0; // its range of files
    };
    struct File
    {
        size_t name = 0; // offset into names
        FileStat stat;
    };

    juce::StringArray presets;
    std::vector<Folder> folders;
    std::vector<File> files;
    std::string names; // every file's name, each ended by a zero
    std::vector<int> watches;
    PresetFolderWatch::Moment moment = 0;
    // Set when a folder or file could not be watched: the listing cannot be kept.
    bool unwatched = false;

    // A folder can change under its path with no notice in the tree (a drive mounted on it, a
    // link or a folder above it replaced): each path must still lead to the folder walked.
    bool isUnchanged() const;

    ~FinishedListing() { PresetFolderWatch::get().release(watches); }

private:
    bool isUnchanged(const Folder& folder) const
    {
        const int fd = ::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info;
        bool same = ::fstat(fd, &info) == 0 && (juce::uint64)info.st_dev == folder.device &&
                    (juce::uint64)info.st_ino == folder.inode;
        for (size_t i = folder.firstFile; same && i < folder.endFile; ++i)
            same = statAt(fd, names.c_str() + files[i].name) == files[i].stat;
        ::close(fd);
        return same;
    }
};

// A listing watches at most this many folders and files; a larger tree is listed whole each time.
constexpr size_t maxWatches = 2000;

// Each root's finished listing, reused while nothing in its tree changed: an unchanged bank of
// thousands of presets is then listed without a look at any of its files.
KeptPerRoot<FinishedListing>& finishedListings()
{
    // The watch is made first, so it outlives the listings that release their watches at exit.
    PresetFolderWatch::get();
    static KeptPerRoot<FinishedListing> kept(64);
    return kept;
}

// The order of comparePresetFiles for files below one root. Whole paths that share the root's
// prefix compare as their rest from the prefix's last "/" on (the natural comparison passes the
// shared prefix character by character and is at that "/" in the same state), which spares
// comparing the root's path again and again.
std::vector<int> sortedOrder(const std::vector<std::string>& files, size_t prefixLength)
{
    std::vector<juce::String> rests;
    rests.reserve(files.size());
    for (const auto& path : files)
        rests.push_back(RawPath::fromBytes({path.data() + prefixLength - 1, path.size() - prefixLength + 1}));
    std::vector<int> order(files.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int)i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b)
                     { return rests[(size_t)a].compareNatural(rests[(size_t)b], false) < 0; });
    return order;
}

// Reading a file takes no lock (the reader makes no JUCE names), only a look-up in one shard of the
// kept outcomes does, so the listing's threads read files side by side; past four, a bank's listing goes no
// faster (the walk and the sort are one thread's, and the kernel's work per file dominates).
constexpr int maxThreads = 4;

int availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        return juce::jmax(1, CPU_COUNT(&set));
    return juce::jmax(1, (int)std::thread::hardware_concurrency());
}

bool FinishedListing::isUnchanged() const
{
    if (PresetFolderWatch::get().changedSince(watches, moment))
        return false;
    // Each file is looked at: in a large bank two threads share the folders.
    std::atomic<bool> same{true};
    std::atomic<size_t> next{0};
    const auto work = [&]
    {
        for (auto i = next.fetch_add(1); i < folders.size() && same.load(); i = next.fetch_add(1))
            if (!isUnchanged(folders[i]))
                same = false;
    };
    constexpr size_t filesForTwoThreads = 2000;
    std::thread helper;
    if (files.size() >= filesForTwoThreads && folders.size() > 1 &&
        juce::jmin(maxThreads, availableCores()) > 1)
    {
        try
        {
            helper = std::thread(work);
        }
        catch (const std::system_error&)
        {
            // no thread to be had: this one looks at them all
        }
    }
    work();
    if (helper.joinable())
        helper.join();
    return same.load();
}

bool endsWith(const char* name, const std::string& suffix)
{
    const auto length = std::strlen(name);
    return length >= suffix.size() &&
           std::memcmp(name + length - suffix.size(), suffix.data(), suffix.size()) == 0;
}

struct Folder
{
    std::string path; // ends with "/"
    int depth = 0;
    juce::uint64 device = 0, inode = 0;
};

// Watches a folder or file for a listing to be kept, before it is read; gives up (the listing is
// not kept) when one cannot be watched or the tree needs too many watches.
void watchFor(FinishedListing* watching, const std::string& path, bool folder)
{
    if (watching == nullptr || watching->unwatched)
        return;
    const int id =
        watching->watches.size() < maxWatches ? PresetFolderWatch::get().watch(path.c_str(), folder) : -1;
    if (id < 0)
        watching->unwatched = true;
    else
        watching->watches.push_back(id);
}

// Reads one folder: its preset candidates go to files, its subfolders (links to folders included)
// to folders when the visits allow them. Folders are read one at a time, so a walk keeps one open.
// With watching, the folder is watched before it is read, and every file is noted with what the
// walk found of it.
void readFolder(const Folder& folder, const std::string& suffix, PresetFolderVisits& visits,
                std::vector<std::string>& files, std::vector<FileStat>& stats, std::vector<Folder>& folders,
                FinishedListing* watching, juce::int64 now)
{
    if (watching != nullptr)
    {
        watchFor(watching, folder.path, true);
        const auto first = watching->files.size();
        watching->folders.push_back({folder.path, folder.device, folder.inode, first, first});
    }
    DIR* dir = ::opendir(folder.path.c_str());
    if (dir == nullptr)
        return;
    struct Subfolder
    {
        std::string path;
        juce::uint64 device, inode;
    };
    std::vector<Subfolder> subfolders;
    while (const auto* entry = ::readdir(dir))
    {
        if (!visits.countEntry())
            break;
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue; // hidden, or "." and ".."
        auto path = folder.path + name;
        bool isFolder = false;
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            // A link counts as what it leads to; a broken one is a file, as JUCE lists it.
            struct stat info;
            if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            {
                isFolder = true;
                subfolders.push_back({path, (juce::uint64)info.st_dev, (juce::uint64)info.st_ino});
            }
        }
        if (!isFolder && endsWith(name, suffix))
        {
            // One name looked up in the open folder, not the whole path again.
            auto fileStat = statAt(::dirfd(dir), name);
            if (watching != nullptr)
            {
                if (fileStat.exists && !isSettled(fileStat.signature, now))
                {
                    watchFor(watching, path, false);
                    // A change between the look and the watch would go unseen.
                    if (!(statAt(::dirfd(dir), name) == fileStat))
                        watching->unwatched = true;
                }
                watching->files.push_back({watching->names.size(), fileStat});
                watching->names.append(name, std::strlen(name) + 1);
                watching->folders.back().endFile = watching->files.size();
            }
            files.push_back(std::move(path));
            stats.push_back(fileStat);
        }
    }
    ::closedir(dir);
    // Where two links lead to one folder, the one that sorts first is followed, whatever order the
    // file system reads them in.
    std::sort(subfolders.begin(), subfolders.end(),
              [](const Subfolder& a, const Subfolder& b)
              { return juce::String(a.path).compareNatural(juce::String(b.path), false) < 0; });
    std::vector<Folder> entered;
    for (auto& subfolder : subfolders)
        if (visits.enter(subfolder.device, subfolder.inode, folder.depth + 1))
            entered.push_back(
                {std::move(subfolder.path) + "/", folder.depth + 1, subfolder.device, subfolder.inode});
    // Depth first, the first folder next.
    folders.insert(folders.end(), std::make_move_iterator(entered.rbegin()),
                   std::make_move_iterator(entered.rend()));
}

std::string prefixOf(const juce::File& root)
{
    const auto rootPath = root.getFullPathName();
    return rootPath.endsWithChar('/') ? rootPath.toStdString() : rootPath.toStdString() + "/";
}

// The candidate files below the root, unsorted, with what the walk learnt of each; stops early
// when stop returns true after a folder was read.
struct Walked
{
    std::vector<std::string> files;
    std::vector<FileStat> stats;
};

Walked walk(const juce::File& root, const juce::String& extension,
            const std::function<bool(const Walked&)>& stop = {}, FinishedListing* watching = nullptr)
{
    Walked walked;
    PresetFolderVisits visits;
    const auto prefix = prefixOf(root);
    struct stat info;
    if (root.getFullPathName().isEmpty() || extension.isEmpty() || ::stat(prefix.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode) || !visits.enter((juce::uint64)info.st_dev, (juce::uint64)info.st_ino, 0))
    {
        if (watching != nullptr)
            watching->unwatched = true; // a root that appears sends no notice
        return walked;
    }
    std::vector<Folder> folders{{prefix, 0, (juce::uint64)info.st_dev, (juce::uint64)info.st_ino}};
    const auto suffix = extension.toStdString();
    const auto now = nowNanoseconds();
    while (!folders.empty())
    {
        const auto folder = std::move(folders.back());
        folders.pop_back();
        readFolder(folder, suffix, visits, walked.files, walked.stats, folders, watching, now);
        if (stop && stop(walked))
            break;
    }
    return walked;
}

// The walk's files with their sorted order (from the last listing of the root when the walk read
// the same files in the same order).
struct Sorted
{
    std::shared_ptr<const SortedListing> listing;
    std::vector<FileStat> stats; // in the order read
};

Sorted walkSorted(const juce::File& root, const juce::String& extension, FinishedListing* watching = nullptr)
{
    auto walked = walk(root, extension, {}, watching);
    const auto prefix = prefixOf(root);
    const auto key = prefix + '\n' + extension.toStdString();
    auto& sorted = sortedListings();
    auto listing = sorted.find(key);
    if (listing == nullptr || listing->read != walked.files)
    {
        auto order = sortedOrder(walked.files, prefix.size());
        listing =
            std::make_shared<const SortedListing>(SortedListing{std::move(walked.files), std::move(order)});
        sorted.keep(key, listing);
    }
    return {std::move(listing), std::move(walked.stats)};
}

juce::File fileOf(const std::string& path)
{
    // The walk made the path from an absolute root and plain names.
    return juce::File::createFileWithoutCheckingPath(RawPath::fromBytes(path));
}

bool testFile(const juce::File& file, const std::string& path, const FileStat& fileStat,
              const std::string& cacheKey, const PresetListing::FileTest& isPreset, juce::int64 now)
{
    if (!fileStat.exists)
        return false;
    if (cacheKey.empty() || !fileStat.regular)
        return isPreset(file);
    const auto& signature = fileStat.signature;
    const auto key = cacheKey + path;
    auto& tested = TestedFiles::get();
    bool valid = false;
    if (tested.find(key, signature, valid))
        return valid;
    valid = isPreset(file);
    if (isSettled(signature, now))
        tested.keep(key, signature, valid);
    return valid;
}
} // namespace

juce::Array<juce::File> PresetListing::findFiles(const juce::File& root, const juce::String& extension)
{
    const auto sorted = walkSorted(root, extension);
    juce::Array<juce::File> result;
    result.ensureStorageAllocated((int)sorted.listing->order.size());
    for (const int index : sorted.listing->order)
        result.add(fileOf(sorted.listing->read[(size_t)index]));
    return result;
}

juce::StringArray PresetListing::list(const juce::File& root, const juce::String& extension,
                                      const juce::String& testKey, const FileTest& isPreset)
{
    const auto cacheKey = testKey.isEmpty() ? std::string() : testKey.toStdString() + '\n';
    // Reused while no notice tells of a change in its tree since it was made.
    const auto listingKey = cacheKey + prefixOf(root) + '\n' + extension.toStdString();
    auto& finished = finishedListings();
    std::shared_ptr<FinishedListing> made;
    if (!cacheKey.empty())
    {
        if (const auto kept = finished.find(listingKey))
        {
            if (kept->isUnchanged())
                return kept->presets;
            finished.forget(listingKey, kept.get());
        }
        made = std::make_shared<FinishedListing>();
        made->moment = PresetFolderWatch::get().now();
    }

    const auto sorted = walkSorted(root, extension, made.get());
    const auto& order = sorted.listing->order;
    const auto& paths = sorted.listing->read;
    const int count = (int)order.size();
    juce::Array<juce::File> files;
    files.ensureStorageAllocated(count);
    for (const int index : order)
        files.add(fileOf(paths[(size_t)index]));
    std::vector<char> valid((size_t)count, 0);
    const auto nowNs = nowNanoseconds();

    // Files are handed out in small runs, so a slow file (a large or damaged one) holds up one
    // thread while the others go on.
    constexpr int run = 16;
    std::atomic<int> next{0};
    const auto work = [&]
    {
        for (int start = next.fetch_add(run); start < count; start = next.fetch_add(run))
            for (int i = start; i < juce::jmin(count, start + run); ++i)
            {
                const auto index = (size_t)order[(size_t)i];
                valid[(size_t)i] = testFile(files.getReference(i), paths[index], sorted.stats[index],
                                            cacheKey, isPreset, nowNs)
                                       ? 1
                                       : 0;
            }
    };
    const int helpers = juce::jmin(maxThreads, availableCores(), count / (4 * run) + 1) - 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i)
    {
        try
        {
            threads.emplace_back(work);
        }
        catch (const std::system_error&)
        {
            break; // no thread to be had: the calling thread does the rest
        }
    }
    work();
    for (auto& thread : threads)
        thread.join();

    juce::StringArray presets;
    presets.ensureStorageAllocated(count);
    for (int i = 0; i < count; ++i)
        if (valid[(size_t)i] != 0)
            presets.add(files.getReference(i).getFullPathName());
    if (made != nullptr && !made->unwatched)
    {
        made->presets = presets;
        finished.keep(listingKey, std::move(made));
    }
    return presets;
}

bool PresetListing::containsFile(const juce::File& root, const juce::String& extension)
{
    // A broken link is no file that exists.
    bool found = false;
    walk(root, extension,
         [&](const Walked& walked)
         {
             for (const auto& fileStat : walked.stats)
                 found = found || fileStat.exists;
             return found;
         });
    return found;
}

void PresetListing::forgetTestedFiles()
{
    TestedFiles::get().clear();
    sortedListings().clear();
    finishedListings().clear();
}
} // namespace quorin
