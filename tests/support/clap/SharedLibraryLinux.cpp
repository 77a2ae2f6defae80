#include "support/clap/SharedLibrary.h"

#include <dlfcn.h>

namespace tarnwell::clap
{

SharedLibrary::SharedLibrary (const std::string& path)
{
    // RTLD_LOCAL, as hosts open plug-ins: the module's copy of JUCE stays its own.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const auto* message = dlerror();
        problem = message != nullptr ? message : "dlopen failed";
    }
}

SharedLibrary::~SharedLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

void* SharedLibrary::symbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}

} // namespace tarnwell::clap
