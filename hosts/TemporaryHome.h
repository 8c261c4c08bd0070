#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorin::test
{
/** Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so that a
    test, benchmark or test-host process never reads or writes the real user's files. */
class TemporaryHome
{
public:
    explicit TemporaryHome(const char* prefix)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        home = pattern;
        for (auto sub : {".config", ".local/share", "usr-local-share"})
            std::filesystem::create_directories(home / sub);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home / "usr-local-share").c_str(), 1);
    }

    ~TemporaryHome()
    {
        if (keep || home.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    /** False when no temporary folder could be made: the environment is left as it was. */
    bool ready() const { return !home.empty(); }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    std::filesystem::path home;
    bool keep = false;
};
} // namespace quorin::test
