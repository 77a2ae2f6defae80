#pragma once

#include "formats/clap/ClapProduct.h"
#include "support/clap/StandInEditor.h"

#include <optional>

namespace tarnwell::clap
{

/** The stand-in processor as a CLAP product ("com.Velmora.StandIn"), with an editor of the
    shape given or without one. Inside a module it runs the module's own message thread, as the
    product does. */
const ClapProduct& standInClapProduct (std::optional<StandInEditor::Shape> editorShape);

} // namespace tarnwell::clap
