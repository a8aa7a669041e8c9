/*
 * Builds a two-column page, the name editor on the left and the consent text with its check box on
 * the right, and stores the consent on each toggle. The widgets are created in Private without a
 * parent and become children of the page when setLayout installs the finished layout tree. The
 * name has no such wiring here and is sent when saveName is called.
 */
#include "scan/hardware_and_collection_setup.h"

#include "scan/collection_check_box.h"
#include "scan/context.h"
#include "scan/eeprom_name_line_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Scan {

class HardwareAndCollectionSetup::Private {
public:
    explicit Private(Context& context)
        : context(context),
          nameEdit(new EepromNameLineEdit(context)),
          collectionBox(new CollectionCheckBox(context.settings())) {}

    Context& context;
    QHBoxLayout* layout = new QHBoxLayout;
    QVBoxLayout* leftColumn = new QVBoxLayout;
    QLabel* nameLabel = new QLabel(HardwareAndCollectionSetup::tr("Name your Machine"));
    EepromNameLineEdit* nameEdit;
    QVBoxLayout* rightColumn = new QVBoxLayout;
    QLabel* helpLabel = new QLabel(HardwareAndCollectionSetup::tr("Help Improve Velmarine"));
    QLabel* helpText = new QLabel(HardwareAndCollectionSetup::tr(
        "You can help us improve the Vantrell Velmarine and your support experience by sharing "
        "your activity with us."));
    CollectionCheckBox* collectionBox;
};

HardwareAndCollectionSetup::HardwareAndCollectionSetup(Context& context)
    : d(std::make_unique<Private>(context)) {
    d->nameLabel->setObjectName(QStringLiteral("section"));
    d->helpLabel->setObjectName(QStringLiteral("section"));
    // Without wrapping, the label would ask for the full width of its text on one line and upset
    // the equal columns.
    d->helpText->setWordWrap(true);

    d->leftColumn->addWidget(d->nameLabel, 0, Qt::AlignTop);
    d->leftColumn->addWidget(d->nameEdit, 0, Qt::AlignTop);
    d->leftColumn->addStretch();
    d->leftColumn->setSpacing(12);
    d->rightColumn->addWidget(d->helpLabel);
    d->rightColumn->addWidget(d->helpText);
    d->rightColumn->addWidget(d->collectionBox);
    d->rightColumn->addStretch();
    d->rightColumn->setSpacing(12);
    // Equal stretch factors share what the 24-pixel gap leaves: a page 624 pixels wide gives each
    // column 300, where the minimum sizes allow it.
    d->layout->addLayout(d->leftColumn, 1);
    d->layout->addLayout(d->rightColumn, 1);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(24);
    setLayout(d->layout);

    // Connected after the box is built, so a state it takes on in its own constructor is not saved
    // through this connection.
    connect(d->collectionBox, &QCheckBox::toggled, d->collectionBox, &CollectionCheckBox::save);
}

HardwareAndCollectionSetup::~HardwareAndCollectionSetup() = default;

void HardwareAndCollectionSetup::saveName() { d->nameEdit->saveToEeprom(); }

}  // namespace Scan
