#pragma once

#include "formats/clap/ClapProduct.h"

/** The module's plug-in factory over one product: it lists the product's descriptor and makes
    its instances. The module's entry (init, deinit, get_factory) hands it out. */
class ClapFactory
{
public:
    /** The factory for the product; it must outlive every call into the module. */
    static const clap_plugin_factory_t* forProduct (const ClapProduct& product);

    /** The entry's get_factory: the plug-in factory, and no other kind. */
    static const void* find (const ClapProduct& product, const char* factoryId);

    ClapFactory() = delete;
};
