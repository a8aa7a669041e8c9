#pragma once

class QLabel;

// A new label without parent, "X:", "Y:" or "Z:" for the axis 0, 1 or 2, in
// the default font and the axis' colour (red, green, blue).
QLabel* axisNameLabel(int axis);
