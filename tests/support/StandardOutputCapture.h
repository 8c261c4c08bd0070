#pragma once

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace quorin::test
{
/** While it lives, what the process writes to its standard output goes to a file instead: a
    plug-in's standard output is the host's, and nothing of ours may write there. */
class StandardOutputCapture
{
public:
    StandardOutputCapture()
    {
        std::cout.flush();
        std::fflush(stdout);
        std::FILE* file = std::tmpfile();
        target = file != nullptr ? dup(fileno(file)) : -1;
        if (file != nullptr)
            std::fclose(file);
        saved = dup(STDOUT_FILENO);
        if (target != -1 && saved != -1)
            dup2(target, STDOUT_FILENO);
    }

    ~StandardOutputCapture() { take(); }

    /** Ends the capture; what was written during it. */
    std::string take()
    {
        if (saved == -1)
            return written;
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        saved = -1;
        char buffer[256];
        lseek(target, 0, SEEK_SET);
        for (ssize_t n; (n = read(target, buffer, sizeof buffer)) > 0;)
            written.append(buffer, (size_t)n);
        close(target);
        return written;
    }

    bool isCapturing() const { return saved != -1 && target != -1; }

private:
    int target = -1, saved = -1;
    std::string written;
};
} // namespace quorin::test
