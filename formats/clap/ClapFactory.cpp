/*
 * Serves the CLAP plug-in factory for a single product. One static record holds the C function
 * table together with a pointer to the product. Each callback gets the record back from the
 * factory pointer the host passes in, so it needs no global lookup. find hands out the factory
 * only for the plug-in factory id. createPlugin builds an instance only after checking the host,
 * the id and the CLAP version.
 */
#include "formats/clap/ClapFactory.h"

#include "formats/clap/ClapPlugin.h"

#include <cstring>

namespace
{
    struct ProductFactory
    {
        clap_plugin_factory_t factory;
        const ClapProduct* product;
    };

    const ProductFactory& productFactoryOf (const clap_plugin_factory_t* factory)
    {
        // The factory is the first member, so its address is the whole record's.
        return *reinterpret_cast<const ProductFactory*> (factory);
    }

    uint32_t CLAP_ABI pluginCount (const clap_plugin_factory_t*)
    {
        return 1;
    }

    const clap_plugin_descriptor_t* CLAP_ABI descriptorAt (const clap_plugin_factory_t* factory, uint32_t index)
    {
        // There is exactly one plug-in, so any index other than 0 gets nullptr.
        return index == 0 ? productFactoryOf (factory).product->descriptor : nullptr;
    }

    const clap_plugin_t* CLAP_ABI createPlugin (const clap_plugin_factory_t* factory, const clap_host_t* host, const char* id)
    {
        const auto& product = *productFactoryOf (factory).product;

        // A null host, a null id, an id naming another plug-in or an incompatible CLAP version all
        // give nullptr, which the host reads as a failure to create.
        if (host == nullptr || id == nullptr || std::strcmp (id, product.descriptor->id) != 0
            || ! clap_version_is_compatible (host->clap_version))
            return nullptr;

        return ClapPlugin::create (product, host);
    }
}

const clap_plugin_factory_t* ClapFactory::forProduct (const ClapProduct& product)
{
    // One product per module: the first call fixes it.
    static const ProductFactory productFactory { { pluginCount, descriptorAt, createPlugin }, &product };
    return &productFactory.factory;
}

const void* ClapFactory::find (const ClapProduct& product, const char* factoryId)
{
    if (factoryId == nullptr || std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
        return nullptr;

    return forProduct (product);
}
