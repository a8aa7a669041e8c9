/*
 * Shows a preview of a color and lets the user pick another in a dialog that does not block the
 * window. While the dialog is open, each change passes through setColor() into both the stored
 * color and the preview, and rejecting it brings back the saved color.
 */
#include "brindlex-ui/direct_controls/led_settings.h"

#include "brindlex-ui/widgets/color_label.h"

#include <QColorDialog>
#include <QHBoxLayout>

namespace brindlex {

class LEDSettings::Private {
public:
    ColorLabel* preview = nullptr;
    QColor saved;
    QColor current;
    QColorDialog* dialog = nullptr;
};

LEDSettings::LEDSettings(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
    d->preview = new ColorLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(d->preview);
}

LEDSettings::~LEDSettings() = default;

QColor LEDSettings::color() const { return d->current; }

void LEDSettings::showColorDialog() {
    if (d->dialog == nullptr) {
        // Saved only when a dialog is built; raising an open one must not overwrite the color that
        // a cancel restores.
        d->saved = d->current;
        d->dialog = new QColorDialog(d->current, this);
        connect(d->dialog, &QColorDialog::currentColorChanged, this, &LEDSettings::setColor);
        connect(d->dialog, &QColorDialog::rejected, this, &LEDSettings::restoreColor);
        connect(d->dialog, &QColorDialog::finished, this, &LEDSettings::dialogClosed);
    }
    d->dialog->show();
    d->dialog->raise();
    d->dialog->activateWindow();
}

void LEDSettings::setColor(const QColor& color) {
    d->current = color;
    d->preview->setColor(color);
}

void LEDSettings::restoreColor() { setColor(d->saved); }

void LEDSettings::dialogClosed() {
    // The next request builds a fresh dialog.
    if (d->dialog != nullptr) d->dialog->deleteLater();
    // The dialog is still emitting its signal here, hence the deferred deletion; clearing the
    // pointer at once keeps showColorDialog() from reusing it.
    d->dialog = nullptr;
}

}  // namespace brindlex
