#pragma once

#include "formats/clap/ClapProduct.h"

/** Tarnwell as CLAP hosts know it: id "com.Velmora.Tarnwell", name, maker, version and the
    "audio-effect" feature, with the product's processor factory and state check. */
const ClapProduct& tarnwellClapProduct();
