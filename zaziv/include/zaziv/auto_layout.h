#pragma once

#include <vector>

#include <zaziv/packing_box.h>

namespace LibZaziv {

// Places every box that fits on a plate of the given size (mm), each with one
// spacing added to its width and depth, without overlap. Placed boxes get the
// position of their lower-left corner relative to the plate centre and
// whether they were turned by 90 degrees; boxes that fit nowhere are left
// unchanged and reported on the standard error stream.
void autoLayout2D(std::vector<PackingBox>* boxes, float plateWidth, float plateDepth,
                  float spacing);

}  // namespace LibZaziv
