/*
 * Builds a dialog of five check boxes, each tied directly to one boolean setting. They all go
 * through add(), which shows the current value and then connects the box to the setting's own
 * setValue. No step collects the boxes at the end, so closing the dialog has nothing left to
 * store.
 */
#include "scan/debug/archive_dialog.h"

#include "scan/context.h"
#include "scan/settings.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace Scan {

class ArchiveDialog::Private {
public:
    Private(Context& context, ArchiveDialog& dialog)
        : context(context), dialog(dialog), contents(new QVBoxLayout) {
        // The layout is created in the initialiser list, ahead of these calls, because add() puts
        // each box into it. The order of the calls is the order on screen.
        Settings& settings = context.settings();
        scanImages = add(QStringLiteral("Archive Scan Images"), settings.archiveScanImages);
        pointClouds = add(QStringLiteral("Archive Point Clouds"), settings.archivePointClouds);
        cameraCalibration = add(QStringLiteral("Archive Camera Calibration Images"),
                                settings.archiveCameraCalibration);
        turntableCalibration = add(QStringLiteral("Archive Turntable Calibration Images"),
                                   settings.archiveTurntableCalibration);
        laserCalibration = add(QStringLiteral("Archive Laser Calibration Images"),
                               settings.archiveLaserCalibration);
    }

    // A box showing the setting and storing every toggle.
    QCheckBox* add(const QString& text, Settings::Setting<bool>& setting) {
        auto* box = new QCheckBox(text);
        // Set before the connection is made, so that showing the stored value does not write it
        // back.
        box->setChecked(setting.value());
        // The setting is the receiver, so Qt drops the connection when either the box or the
        // setting is destroyed.
        QObject::connect(box, &QCheckBox::toggled, &setting, &Settings::Setting<bool>::setValue);
        contents->addWidget(box);
        return box;
    }

    Context& context;
    ArchiveDialog& dialog;
    QVBoxLayout* contents;
    QCheckBox* scanImages;
    QCheckBox* pointClouds;
    QCheckBox* cameraCalibration;
    QCheckBox* turntableCalibration;
    QCheckBox* laserCalibration;
};

ArchiveDialog::ArchiveDialog(Context& context, QWidget* parent)
    : StyledDialog(QStringLiteral("Ark of the Bishop"), parent),
      d(std::make_unique<Private>(context, *this)) {
    setContents(*d->contents);
}

ArchiveDialog::~ArchiveDialog() = default;

}  // namespace Scan
