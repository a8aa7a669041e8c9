/*
 * Stacks a preset's button and wrapped description in a layout that makes both children of this
 * widget, which then deletes them.
 */
#include "scan/preset_widget.h"

#include "scan/preset_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Scan {

PresetWidget::PresetWidget(const Preset& preset, QWidget* parent)
    : QWidget(parent), button_(new PresetButton(preset)) {
    auto* layout = new QVBoxLayout(this);
    auto* description = new QLabel(preset.description());
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The button has no laid-out size yet, so its size hint sets the wrapping width.
    description->setFixedWidth(button_->sizeHint().width());
    layout->addWidget(button_);
    layout->addWidget(description, 0, Qt::AlignTop);
}

PresetWidget::~PresetWidget() = default;

}  // namespace Scan
