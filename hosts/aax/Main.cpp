// quorin-aax-host LIBRARY: loads an AAX plug-in library, starts it, registers it against the fake
// host and prints what it described, the traces it sent and the answers of its exports.
// Registration may build the plug-in's processor, which reads and writes its settings: the
// process runs in a fresh temporary home, removed afterwards.

#include "AaxLibrary.h"
#include "FakeHost.h"
#include "hosts/TemporaryHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace quorin::aaxhost;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }

    quorin::test::TemporaryHome home("quorin-aax-host");

    if (!home.ready())
    {
        std::fprintf(stderr, "cannot make a temporary home\n");
        return 1;
    }

    AaxLibrary library;

    if (!library.open(argv[1]))
    {
        std::fprintf(stderr, "%s\n", library.lastError().c_str());
        return 1;
    }

    FakeHost host;
    uint64_t version = 0;
    library.getSDKVersion(&version);
    std::printf("sdk version 0x%016llx\n", static_cast<unsigned long long>(version));
    std::printf("startup %d\n", library.startup(host.unknown()));

    IACFUnknown* definition = nullptr;
    const auto registered = library.registerPlugin(host.unknown(), &definition);
    std::printf("register %d\n", registered);

    for (const auto& call : host.calls)
        std::printf("  %s\n", call.c_str());

    for (const auto& trace : host.traces)
        std::printf("trace 0x%08x %s\n", static_cast<unsigned>(trace.priority), trace.message.c_str());

    for (const auto& assertion : host.assertions)
        std::printf("assert %s:%d %s\n", assertion.file.c_str(), assertion.line, assertion.note.c_str());

    if (definition != nullptr)
        definition->Release();

    std::printf("can unload %d\n", library.canUnloadNow(host.unknown()));
    std::printf("shutdown %d\n", library.shutdown(nullptr));
    return registered == 0 ? 0 : 1;
}
