#pragma once

#include <zaziv/version.h>

#include <QDialog>
#include <QPixmap>

// The about box: the program's icon beside a text with the version, and a
// "Close" button that accepts the dialog.
class AboutDialog : public QDialog {
public:
    AboutDialog(QPixmap icon, const Vantrell::Version& version, QWidget* parent);
};
