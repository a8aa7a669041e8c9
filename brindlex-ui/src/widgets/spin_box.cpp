/*
 * Integer spin box that turns each value handed to committed into a triggered signal.
 */
#include "brindlex-ui/widgets/spin_box.h"

SpinBox::SpinBox(QWidget* parent) : CommittingSpinBox(parent) {}

SpinBox::~SpinBox() = default;

void SpinBox::setFocusOnScroll(bool on) { applyFocusOnScroll(on); }

void SpinBox::committed(int value) { emit triggered(value); }
