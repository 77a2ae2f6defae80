// A plain CLAP host on a busy machine, where every new thread starts late: it opens the module,
// makes one instance, destroys it and unloads the module at once, then waits. The instance has
// started its notification request thread meanwhile, which must hold the module before the host
// can unload it: had the module gone, that thread would start in code that is no longer there
// and end the program. Ends with status 0 when all went well.
//
//     LateThreadsHost <module path> <delay of each thread start, ms>

#include "support/HeldNameLookup.h"
#include "support/ThreadNamesLinux.h"
#include "support/ThrowAwayHomeLinux.h"

#include <clap/entry.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);

std::chrono::milliseconds startDelay { 0 };

struct LateStart
{
    void* (*routine) (void*);
    void* argument;
};

// Lives in the program, which stays loaded: it runs safely before the thread's own code.
void* startLate (void* parameter)
{
    const auto start = *static_cast<LateStart*> (parameter);
    delete static_cast<LateStart*> (parameter);
    std::this_thread::sleep_for (startDelay);
    return start.routine (start.argument);
}

Create realCreate()
{
    static const auto real = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "pthread_create"));
    return real;
}

using Name = int (*) (pthread_t, const char*);

Name realName()
{
    static const auto real = reinterpret_cast<Name> (dlsym (RTLD_NEXT, "pthread_setname_np"));
    return real;
}

// The request thread names itself once it holds the module.
constexpr const char* requestThreadName = "VelmoraPN";
std::atomic<int> requestThreadsNamed { 0 };

int fail (const char* why)
{
    std::fprintf (stderr, "%s\n", why);
    return 1;
}

// Settings and caches go to a home of the program's own, where nothing switches the request off.
struct ThrowAwayHome
{
    ThrowAwayHome()
    {
        char name[] = "/tmp/tarnwell-late-threads-home-XXXXXX";

        if (mkdtemp (name) == nullptr)
            return;

        folder = name;
        tarnwell::test::pointHomeAt (name);
    }

    ~ThrowAwayHome()
    {
        std::error_code ignored;

        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    std::filesystem::path folder;
};

const void* CLAP_ABI noExtension (const clap_host_t*, const char*) { return nullptr; }
void CLAP_ABI noRequest (const clap_host_t*) {}
} // namespace

// Every thread of the process, the module's and its libraries' included, starts through here.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*routine) (void*), void* argument)
{
    auto* start = new LateStart { routine, argument };
    const auto result = realCreate() (thread, attributes, startLate, start);

    if (result != 0)
        delete start;

    return result;
}

extern "C" int pthread_setname_np (pthread_t thread, const char* name)
{
    const auto result = realName() (thread, name);

    // Counted once the name is set, so that a count seen means the thread is found by its name.
    if (std::strcmp (name, requestThreadName) == 0)
        ++requestThreadsNamed;

    return result;
}

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: LateThreadsHost <module path> <delay of each thread start, ms>");

    const std::string path = argv[1];
    startDelay = std::chrono::milliseconds (std::atoi (argv[2]));

    if (dlsym (RTLD_DEFAULT, "pthread_create") != reinterpret_cast<void*> (&::pthread_create) || realCreate() == nullptr
        || dlsym (RTLD_DEFAULT, "pthread_setname_np") != reinterpret_cast<void*> (&::pthread_setname_np) || realName() == nullptr)
        return fail ("the program's thread functions are not the ones every library calls");

    if (! tarnwell::test::HeldNameLookup::isAvailable())
        return fail ("the program's getaddrinfo is not the one every library calls");

    const ThrowAwayHome home;

    // The request asks the maker's address, if it gets that far before the instance lets go of
    // it: off the network here, its lookup fails at once.
    tarnwell::test::HeldNameLookup unanswered ("notices.velmora.invalid", "");
    unanswered.release();

    {
        clap_host_t host { CLAP_VERSION_INIT, nullptr, "Late threads host", "Velmora", "", "1",
                           noExtension, noRequest, noRequest, noRequest };

        auto* module = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
            return fail (dlerror());

        const auto* entry = static_cast<const clap_plugin_entry_t*> (dlsym (module, "clap_entry"));

        if (entry == nullptr || ! entry->init (path.c_str()))
            return fail ("the module did not initialise");

        const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        const auto* descriptor = factory != nullptr ? factory->get_plugin_descriptor (factory, 0) : nullptr;
        const auto* plugin = descriptor != nullptr ? factory->create_plugin (factory, &host, descriptor->id) : nullptr;

        if (plugin == nullptr || ! plugin->init (plugin))
            return fail ("no plug-in");

        plugin->destroy (plugin);
        entry->deinit();
        dlclose (module);
    }

    // Long beside any thread's late start: a thread that starts in an unloaded module crashes here.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    // The thread names itself after it holds the module, as late as a busy machine lets it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while (requestThreadsNamed == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    if (requestThreadsNamed == 0)
        return fail ("the instance started no request thread");

    // The thread ends inside the module it kept; the program does not end before it.
    if (! tarnwell::test::waitUntilNoThreadNamed (requestThreadName, std::chrono::seconds (30)))
        return fail ("the request thread did not end");

    return 0;
}
