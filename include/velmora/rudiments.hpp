// The fifteen procedural patterns: eight motion rudiments and seven drum rudiments.
#pragma once

#include <velmora/export.hpp>
#include <velmora/time.hpp>

namespace velmora {

// Motion rudiments.
VELMORA_API Offset3 bounce(int pip) noexcept;           // period 64, x only
VELMORA_API Offset3 sway(int pip) noexcept;             // period 128, x only
VELMORA_API Offset3 circle(int pip) noexcept;           // period 64
VELMORA_API Offset3 figure_eight(int pip) noexcept;     // period 128
VELMORA_API Offset3 step_touch(int pip) noexcept;       // period 128
VELMORA_API Offset3 box_step(int pip) noexcept;         // period 256
VELMORA_API Offset3 helix(int pip) noexcept;            // period 256, three axes
VELMORA_API Offset3 clay_background(int pip) noexcept;  // period 256, table filled at load

// Drum rudiments, rendered as sideways-and-down swings of two hands.
VELMORA_API Offset3 single_stroke_roll(int pip) noexcept;    // period 64
VELMORA_API Offset3 double_stroke_roll(int pip) noexcept;    // period 64
VELMORA_API Offset3 multiple_bounce_roll(int pip) noexcept;  // period 64
VELMORA_API Offset3 single_paradiddle(int pip) noexcept;     // period 128
VELMORA_API Offset3 flam(int pip) noexcept;                  // period 64
VELMORA_API Offset3 drag(int pip) noexcept;                  // period 64
VELMORA_API Offset3 five_stroke_roll(int pip) noexcept;      // period 128

}  // namespace velmora
