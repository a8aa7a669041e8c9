/*
 * Keeps firmware packages in a vector and shows them in a combo box whose items carry vector
 * indices as data, so sorting the items leaves the packages where they are. Callers clear, add
 * packages and then call finishAdding, which sorts, selects the newest and falls back to a
 * placeholder. A selection query goes from the current item through its index to a copy of the
 * package.
 */
#include "firmware/firmware_combo_box.h"

#include <firmware/firmware_version.h>

#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vantrell {

class FirmwareComboBox::Private {
public:
    explicit Private(FirmwareComboBox* widget)
        : q(widget), layout(new QVBoxLayout(widget)), comboBox(new QComboBox(widget)) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(comboBox);
        q->setFocusProxy(comboBox);
    }

    // A copy of the package of the item at `index`.
    FirmwarePackage packageFromIndex(int index) const;
    void selectNewest();

    FirmwareComboBox* q;
    // The packages added since the last clear, in order; the items' data are
    // indices into it.
    std::vector<FirmwarePackage> packages;
    QVBoxLayout* layout;
    QComboBox* comboBox;
};

FirmwarePackage FirmwareComboBox::Private::packageFromIndex(int index) const {
    // A combo box without a current item reports -1, which ends here.
    if (index < 0 || index >= comboBox->count()) {
        throw std::out_of_range("packageFromIndex: index not in model");
    }
    const QVariant data = comboBox->itemData(index);
    bool isNumber = false;
    const unsigned position = data.toUInt(&isNumber);
    // The placeholder is added without data, so its QVariant is invalid and it is told apart from
    // a package here.
    if (!data.isValid() || !isNumber)
        throw std::runtime_error("packageFromIndex: invalid itemData");
    if (position >= packages.size()) {
        throw std::out_of_range("packageFromIndex: no package for the item");
    }
    return packages[position];
}

void FirmwareComboBox::Private::selectNewest() {
    // A lone item may be the placeholder, for which packageFromIndex would throw, so nothing is
    // compared. On an empty box the call has no effect.
    if (comboBox->count() < 2) {
        comboBox->setCurrentIndex(0);
        return;
    }
    int best = 0;
    std::vector<unsigned> bestVersion = packageFromIndex(0).manifest().version;
    for (int i = 1; i < comboBox->count(); ++i) {
        std::vector<unsigned> version = packageFromIndex(i).manifest().version;
        // Strictly greater: of equal versions the first in the sorted order stays selected.
        if (compareVersions(version, bestVersion) > 0) {
            best = i;
            bestVersion = std::move(version);
        }
    }
    comboBox->setCurrentIndex(best);
}

FirmwareComboBox::FirmwareComboBox(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(this)) {
    connect(d->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FirmwareComboBox::selectionChanged);
}

FirmwareComboBox::~FirmwareComboBox() = default;

void FirmwareComboBox::addPackage(const FirmwarePackage& package) {
    // No packages means the box holds at most the placeholder. Removing it keeps items and
    // packages matched one to one.
    if (d->packages.empty()) d->comboBox->clear();
    d->comboBox->setEnabled(true);
    d->packages.push_back(package);
    d->comboBox->addItem(QString::fromStdString(package.displayName()),
                         QVariant(static_cast<unsigned>(d->packages.size() - 1)));
}

void FirmwareComboBox::clear() {
    d->packages.clear();
    d->comboBox->clear();
}

void FirmwareComboBox::finishAdding() {
    // Sorted by text; items of the same text keep their order.
    std::vector<std::pair<QString, QVariant>> items;
    for (int i = 0; i < d->comboBox->count(); ++i) {
        items.emplace_back(d->comboBox->itemText(i), d->comboBox->itemData(i));
    }
    // Text order puts "10" before "9", so the last item need not be the newest; selectNewest
    // compares the version numbers instead.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    {
        // Rebuilding would emit a change for each intermediate state. It stays silent and ends at
        // index -1, so that selectNewest then makes a real change and listeners hear of it once,
        // even when the chosen index is the same as before.
        const QSignalBlocker quiet(d->comboBox);
        d->comboBox->clear();
        for (const auto& [text, data] : items) d->comboBox->addItem(text, data);
        d->comboBox->setCurrentIndex(-1);
    }
    d->selectNewest();
    if (!d->packages.empty()) {
        d->comboBox->setEnabled(true);
    } else {
        // Only the placeholder, also when it was there already.
        d->comboBox->clear();
        d->comboBox->addItem(tr("No firmware found"));
        d->comboBox->setEnabled(false);
    }
}

FirmwarePackage FirmwareComboBox::selectedPackage() const {
    return d->packageFromIndex(d->comboBox->currentIndex());
}

bool FirmwareComboBox::hasSelection() const {
    try {
        selectedPackage();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace Vantrell
