#pragma once

#include "formats/clap/ClapApi.h"
#include "support/clap/SharedLibrary.h"

#include <memory>
#include <string>

namespace tarnwell::clap
{

/** A built CLAP module, opened the way a host opens one: the module file, clap_entry, init with
    the module's path; deinit and closing the file when the object goes. */
class ClapLibrary
{
public:
    explicit ClapLibrary (const std::string& path);
    ~ClapLibrary();

    /** The module this build made (TARNWELL_CLAP_PATH), or null after a test failure saying why. */
    static std::unique_ptr<ClapLibrary> openBuilt();

    /** Empty when the module opened and initialised, else what went wrong. */
    const std::string& error() const noexcept { return problem; }

    const clap_plugin_entry_t* entry() const noexcept { return moduleEntry; }
    /** The module's plug-in factory, or null. */
    const clap_plugin_factory_t* factory() const;
    /** Any symbol the module exports. */
    void* symbol (const char* name) const;

    ClapLibrary (const ClapLibrary&) = delete;
    ClapLibrary& operator= (const ClapLibrary&) = delete;

private:
    SharedLibrary library;
    const clap_plugin_entry_t* moduleEntry = nullptr;
    bool initialised = false;
    std::string problem;
};

} // namespace tarnwell::clap
