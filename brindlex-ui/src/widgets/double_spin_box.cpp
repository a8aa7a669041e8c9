/*
 * Floating-point spin box that turns each value handed to committed into a triggered signal.
 */
#include "brindlex-ui/widgets/double_spin_box.h"

DoubleSpinBox::DoubleSpinBox(QWidget* parent) : CommittingSpinBox(parent) {}

DoubleSpinBox::~DoubleSpinBox() = default;

void DoubleSpinBox::setFocusOnScroll(bool on) { applyFocusOnScroll(on); }

void DoubleSpinBox::committed(double value) { emit triggered(value); }
