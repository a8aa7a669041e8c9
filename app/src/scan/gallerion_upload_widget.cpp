/*
 * Gathers name, description, category and licence from the user and publishes the scan with them.
 * Opening the form starts the download of the category tree; until it arrives, a placeholder
 * without an address stands in the box, and an upload then uses the default scans category.
 * upload() builds a new GallerionPublish from the current fields and disables the form, and the
 * flow's finished or failed signal enables it again.
 */
#include "scan/gallerion_upload_widget.h"

#include "core/preferences.h"
#include "gallerion/category.h"
#include "gallerion/request_categories.h"
#include "scan/context.h"
#include "scan/gallerion_private_sync.h"
#include "scan/gallerion_publish.h"
#include "scan/gallerion_scan_defaults.h"
#include "scan/library.h"
#include "util/fonts.h"
#include "widgets/user_widget.h"

#include <brindlex/log.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>
#include <iterator>
#include <stdexcept>

namespace Scan {

namespace {

constexpr int kMaxNameLength = 50;

}  // namespace

class GallerionUploadWidget::Private {
public:
    Private(Context& context, std::shared_ptr<GallerionPrivateSync> privateSync)
        : context(context),
          privateSync(std::move(privateSync)),
          categories(*context.networkAccessManager()),
          userWidget(
              new Gallerion::UserWidget(*context.networkAccessManager(), *context.preferences())) {}

    // Adds the categories below `parent`, depth first, indented by level.
    void addCategories(const Gallerion::Category& parent, int level) {
        for (const Gallerion::Category& category : parent.children()) {
            // The text carries the indentation, and the item's data the category's address, which
            // upload() looks up. A category at level 0 gets no space in front, one of its children
            // gets one.
            categoryBox->addItem(GallerionUploadWidget::tr(" ").repeated(level) +
                                     QString::fromStdString(category.name()),
                                 QString::fromStdString(category.url()));
            addCategories(category, level + 1);
        }
    }

    Context& context;
    std::shared_ptr<GallerionPrivateSync> privateSync;
    QPixmap photo;
    Gallerion::RequestCategories categories;
    std::unique_ptr<GallerionPublish> publish;
    QVBoxLayout* layout = new QVBoxLayout;
    Gallerion::UserWidget* userWidget;
    QLabel* nameLabel = new QLabel(GallerionUploadWidget::tr("Zaziv Name"));
    QLineEdit* nameEdit = new QLineEdit;
    QLabel* descriptionLabel = new QLabel(GallerionUploadWidget::tr("Description"));
    QTextEdit* descriptionEdit = new QTextEdit;
    QLabel* categoryLabel = new QLabel(GallerionUploadWidget::tr("Category"));
    QComboBox* categoryBox = new QComboBox;
    QLabel* licenseLabel = new QLabel(GallerionUploadWidget::tr("License"));
    QComboBox* licenseBox = new QComboBox;
};

GallerionUploadWidget::GallerionUploadWidget(Context& context,
                                             std::shared_ptr<GallerionPrivateSync> privateSync)
    : d(std::make_unique<Private>(context, std::move(privateSync))) {
    // Pasted text loses its formatting, in line with description(), which returns plain text only.
    d->descriptionEdit->setAcceptRichText(false);
    d->descriptionEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (QWidget* widget :
         {static_cast<QWidget*>(d->userWidget), static_cast<QWidget*>(d->nameLabel),
          static_cast<QWidget*>(d->nameEdit), static_cast<QWidget*>(d->descriptionLabel),
          static_cast<QWidget*>(d->descriptionEdit), static_cast<QWidget*>(d->categoryLabel),
          static_cast<QWidget*>(d->categoryBox), static_cast<QWidget*>(d->licenseLabel),
          static_cast<QWidget*>(d->licenseBox)}) {
        d->layout->addWidget(widget);
    }
    d->layout->setContentsMargins(0, 0, 0, 0);
    setLayout(d->layout);

    d->userWidget->refresh();
    d->descriptionEdit->setPlainText(defaultZazivDescription());
    d->nameEdit->setMaxLength(kMaxNameLength);
    try {
        // Only the last suffix is dropped: an archive "vase.v2.zip" gives the name "vase.v2". If
        // getting the path throws, the name stays empty and the form still opens.
        d->nameEdit->setText(QFileInfo(context.library().lastScanArchivePath()).completeBaseName());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
    setFont(defaultTitleFont());

    connect(&d->categories, &Gallerion::RequestCategories::finished, this,
            &GallerionUploadWidget::categoriesReceived);
    requestCategories();
    d->categoryBox->addItem(tr("Retrieving categories..."), QString());
    // Filled in the order of allLicenses(), because licenseAt() turns the box's index back into a
    // licence by position.
    for (const Gallerion::License& license : Gallerion::allLicenses()) {
        d->licenseBox->addItem(license.displayName());
    }
}

GallerionUploadWidget::~GallerionUploadWidget() = default;

QString GallerionUploadWidget::name() const { return d->nameEdit->text(); }

QString GallerionUploadWidget::description() const { return d->descriptionEdit->toPlainText(); }

void GallerionUploadWidget::setPhoto(const QPixmap& photo) { d->photo = photo; }

Gallerion::License GallerionUploadWidget::licenseAt(int index) const {
    const std::list<Gallerion::License> licenses = Gallerion::allLicenses();
    // A box without a selection reports index -1, which is rejected here together with anything
    // past the end.
    if (index < 0 || index >= int(licenses.size())) throw std::runtime_error("Invalid license");
    return *std::next(licenses.begin(), index);
}

void GallerionUploadWidget::upload() {
    try {
        const QString url = d->categoryBox->currentData().toString();
        // An empty address comes from the placeholder or from a box without entries, and both mean
        // the default scans category.
        const Gallerion::Category category =
            url.isEmpty() ? defaultScanCategory()
                          : d->categories.categories().findByUrl(url.toStdString());
        const Gallerion::License license = licenseAt(d->licenseBox->currentIndex());
        // The new flow is built before the old one is released. If encoding the photo throws, the
        // earlier object stays and the form has not been disabled yet.
        d->publish = std::make_unique<GallerionPublish>(d->context, d->privateSync, name(),
                                                        description(), license, category, d->photo);
        connect(d->publish.get(), &GallerionPublish::finished, this,
                &GallerionUploadWidget::publishFinished);
        connect(d->publish.get(), &GallerionPublish::failed, this,
                &GallerionUploadWidget::publishFailed);
        // Disabled before start(), because the flow can fail inside that call, for instance
        // without a private backup. publishFailed() then enables the form, and disabling it
        // afterwards would leave it locked.
        setEnabled(false);
        d->publish->start();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        emit uploadFailed();
    }
}

void GallerionUploadWidget::requestCategories() {
    d->categories.sendRequest(d->context.preferences()->gallerionAccessToken());
}

void GallerionUploadWidget::categoriesReceived() {
    try {
        // The box is rebuilt from the downloaded tree, which drops the placeholder and, after a
        // repeated request, also the user's earlier choice.
        d->categoryBox->clear();
        d->addCategories(d->categories.categories(), 0);
        const int scans =
            d->categoryBox->findData(QString::fromStdString(defaultScanCategory().url()));
        // findData() gives -1 when the tree lacks the scans category; the first entry then stays
        // chosen.
        if (scans >= 0) d->categoryBox->setCurrentIndex(scans);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void GallerionUploadWidget::publishFinished(Gallerion::ZazivID id) {
    // Enabled before the signal, so listeners find the form ready for another upload.
    setEnabled(true);
    emit uploadFinished(id);
}

void GallerionUploadWidget::publishFailed() {
    BRINDLEX_LOG_ERROR << "Gallerion upload failed" << std::endl;
    setEnabled(true);
    emit uploadFailed();
}

}  // namespace Scan
