/*
 * Opens a CLAP module the way a host does and keeps it initialised while the object lives. The
 * constructor loads the file, finds clap_entry and calls its init with the path, and records the
 * first failure as the error text. factory and the destructor's deinit act only after init
 * succeeded.
 */
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>

namespace tarnwell::clap
{

ClapLibrary::ClapLibrary (const std::string& path) : library (path)
{
    if (! library.isOpen())
    {
        problem = library.error();
        return;
    }

    moduleEntry = static_cast<const clap_plugin_entry_t*> (library.symbol ("clap_entry"));

    if (moduleEntry == nullptr)
        problem = "no clap_entry";
    else if (moduleEntry->init == nullptr || ! moduleEntry->init (path.c_str()))
        problem = "init refused";
    else
        initialised = true;
}

std::unique_ptr<ClapLibrary> ClapLibrary::openBuilt()
{
    auto module = std::make_unique<ClapLibrary> (TARNWELL_CLAP_PATH);
    EXPECT_EQ (module->error(), "");
    EXPECT_NE (module->factory(), nullptr);
    return module->factory() != nullptr ? std::move (module) : nullptr;
}

ClapLibrary::~ClapLibrary()
{
    // This body runs before the SharedLibrary member closes the file, so deinit is called while
    // the module is still loaded.
    if (initialised && moduleEntry->deinit != nullptr)
        moduleEntry->deinit();
}

const clap_plugin_factory_t* ClapLibrary::factory() const
{
    if (! initialised || moduleEntry->get_factory == nullptr)
        return nullptr;

    return static_cast<const clap_plugin_factory_t*> (moduleEntry->get_factory (CLAP_PLUGIN_FACTORY_ID));
}

void* ClapLibrary::symbol (const char* name) const
{
    return library.symbol (name);
}

} // namespace tarnwell::clap
