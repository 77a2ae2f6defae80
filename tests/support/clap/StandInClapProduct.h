#pragma once

#include "formats/clap/ClapProduct.h"

namespace tarnwell::clap
{

/** The stand-in processor as a CLAP product ("com.Velmora.StandIn"), with its editor or
    without one. Inside a module it runs the module's own message thread, as the product does. */
const ClapProduct& standInClapProduct (bool withEditor);

} // namespace tarnwell::clap
