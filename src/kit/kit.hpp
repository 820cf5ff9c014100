// Registration of the kit's native parts beside the batch sampler.
#pragma once

#include <pybind11/pybind11.h>

void register_interp(pybind11::module_& m);  // interp.cpp: fractional-pip sampling
void register_player(pybind11::module_& m);  // player.cpp: the player's mixer

// tempo.cpp: a tempo map's arithmetic
void register_tempo(pybind11::module_& m);
