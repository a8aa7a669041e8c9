#pragma once

// The extruder a scene node prints with, as the scene numbers them: 0 the
// left, 1 the right extruder. (The printer's own toolhead index counts the
// other way round: 0 is its right or only extruder.)
enum Toolhead : int {
    LEFT_TOOLHEAD = 0,
    RIGHT_TOOLHEAD = 1,
};
