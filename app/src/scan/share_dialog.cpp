/*
 * Leads the user through three pages: take a photo, fill in and upload the scan, see the result.
 * The child widgets do the work and report back by signals, and showPage keeps the step chain, the
 * page and the bottom button in line. The photo and the ID of the shared scan are held here
 * between the pages. The ID outlasts the pages, for the caller to read through zazivID.
 */
#include "scan/share_dialog.h"

#include "scan/camera_release.h"
#include "scan/context.h"
#include "scan/gallerion_private_sync.h"
#include "scan/gallerion_upload_widget.h"
#include "scan/settings.h"
#include "scan/successful_share_widget.h"
#include "scan/take_photo_widget.h"
#include "scan/theme.h"
#include "scan/upload_photo_widget.h"
#include "widgets/chain_widget.h"
#include "widgets/link_button.h"

#include <brindlex-ui/core/messages.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Scan {

namespace {

// Compared with QString::size, which counts UTF-16 units: 50 pass, 51 are refused, and a character
// outside the basic plane counts as two.
constexpr int kMaxNameLength = 50;

// The values are indices into the step chain, the pages and the buttons alike, so the widgets must
// be added in this order.
enum Page { PhotoPage = 0, UploadPage = 1, SuccessPage = 2 };

}  // namespace

class ShareDialog::Private : public QObject {
public:
    Private(Context& context, ShareDialog* owner, std::shared_ptr<GallerionPrivateSync> sync)
        : context(context),
          owner(owner),
          steps(new ChainWidget({ShareDialog::tr("Take a Photo"),
                                 ShareDialog::tr("Share on Gallerion"), ShareDialog::tr("Done")})),
          takePhotoWidget(new TakePhotoWidget(context)),
          uploadWidget(new GallerionUploadWidget(context, std::move(sync))) {}

    void build() {
        uploadLayout->addWidget(uploadWidget);
        uploadLayout->addWidget(uploadPhotoWidget, 0, Qt::AlignRight);
        uploadLayout->setSpacing(36);
        uploadPage->setLayout(uploadLayout);
        pages->addWidget(takePhotoWidget);
        pages->addWidget(uploadPage);
        pages->addWidget(successWidget);

        // One button per page, in the order of Page.
        for (QPushButton* button : {takePhotoButton, shareButton, doneButton}) {
            makeFlatButton(button);
            buttons->addWidget(button);
        }
        bottomLayout->addWidget(autoShareBox);
        bottomLayout->addStretch();
        bottomLayout->addWidget(skipLink);
        bottomLayout->addWidget(buttons);

        layout->addWidget(steps);
        layout->addWidget(pages);
        layout->addLayout(bottomLayout);
        layout->setSpacing(24);
        owner->setContents(*layout);

        // The box says "don't ask" while the setting says "ask", hence the negation. The change is
        // stored at once, even if the dialog is then rejected.
        connect(autoShareBox, &QCheckBox::toggled, this, [this](bool checked) {
            context.settings().autoShowShareDialog.setValue(!checked);
        });
        connect(skipLink, &QPushButton::clicked, this, &Private::skip);
        connect(takePhotoWidget, &TakePhotoWidget::captureFinished, this, &Private::photoTaken);
        // A failed capture stays on the photo page, so the button must work again for another try.
        connect(takePhotoWidget, &TakePhotoWidget::captureFailed, this,
                [this] { takePhotoButton->setEnabled(true); });
        connect(takePhotoButton, &QPushButton::clicked, this, [this] {
            // Blocks a second release while a capture is running; photoTaken or the failure
            // handler enables the button again.
            takePhotoButton->setEnabled(false);
            takePhotoWidget->cameraRelease().release();
        });
        // Goes back without clearing the old photo, which stays in use until a new one is taken.
        connect(uploadPhotoWidget, &UploadPhotoWidget::takePhoto, this,
                [this] { showPage(PhotoPage); });
        connect(shareButton, &QPushButton::clicked, this, &Private::share);
        connect(uploadWidget, &GallerionUploadWidget::uploadFinished, this,
                &Private::uploadFinished);
        connect(uploadWidget, &GallerionUploadWidget::uploadFailed, this, [this] {
            // Blocks until the message is closed; only then can the user share again, with the
            // entered texts still in place.
            message::GallerionUploadFailed(this->owner).exec();
            shareButton->setEnabled(true);
        });
        connect(doneButton, &QPushButton::clicked, owner, &QDialog::accept);

        showPage(PhotoPage);
        // The handler is already connected: a stored false checks the box, which writes the same
        // false back. A stored true leaves the box as it is and writes nothing.
        autoShareBox->setChecked(!context.settings().autoShowShareDialog.value());
    }

    void showPage(Page page) {
        steps->setActiveStep(page);
        buttons->setCurrentIndex(page);
        pages->setCurrentIndex(page);
        // The last page has nothing to skip.
        skipLink->setVisible(page != SuccessPage);
    }

    void photoTaken(const QPixmap& taken) {
        // The user may come back to the photo page, so the button is made ready before leaving it.
        takePhotoButton->setEnabled(true);
        photo = taken;
        uploadPhotoWidget->setPhoto(photo);
        showPage(UploadPage);
    }

    // Skipping the photo leads on to the upload page, with no photo unless one was taken earlier;
    // skipping the upload rejects the dialog.
    void skip() {
        switch (pages->currentIndex()) {
            case PhotoPage:
                showPage(UploadPage);
                break;
            case UploadPage:
                owner->reject();
                break;
            default:
                break;
        }
    }

    // Checks the name, then its length, then the description. The first problem found shows its
    // message and returns before anything is sent, with the share button still enabled.
    void share() {
        const QString name = uploadWidget->name();
        if (name.isEmpty()) {
            message::GallerionNameRequired(owner).exec();
            return;
        }
        if (name.size() > kMaxNameLength) {
            message::GallerionNameTooLong(owner).exec();
            return;
        }
        if (uploadWidget->description().isEmpty()) {
            message::GallerionDescriptionRequired(owner).exec();
            return;
        }
        // Prevents a second upload of the same scan while this one runs; both outcomes enable the
        // button again.
        shareButton->setEnabled(false);
        // May be a null pixmap if the photo step was skipped.
        uploadWidget->setPhoto(photo);
        uploadWidget->upload();
    }

    // Keeps the ID before showing the last page, so zazivID returns it even if the user closes
    // that page without "DONE".
    void uploadFinished(Gallerion::ZazivID id) {
        zazivId = id;
        shareButton->setEnabled(true);
        successWidget->update(id, uploadWidget->name());
        showPage(SuccessPage);
    }

    Context& context;
    ShareDialog* const owner;
    // Stays default-constructed until an upload succeeds.
    Gallerion::ZazivID zazivId;
    QPixmap photo;
    QVBoxLayout* layout = new QVBoxLayout;
    ChainWidget* steps;
    QStackedWidget* pages = new QStackedWidget;
    TakePhotoWidget* takePhotoWidget;
    QWidget* uploadPage = new QWidget;
    QHBoxLayout* uploadLayout = new QHBoxLayout;
    GallerionUploadWidget* uploadWidget;
    UploadPhotoWidget* uploadPhotoWidget = new UploadPhotoWidget;
    SuccessfulShareWidget* successWidget = new SuccessfulShareWidget;
    QHBoxLayout* bottomLayout = new QHBoxLayout;
    QCheckBox* autoShareBox =
        new QCheckBox(ShareDialog::tr("Don't automatically ask to share my scans"));
    LinkButton* skipLink = new LinkButton(ShareDialog::tr("Skip this step"), QUrl());
    QStackedWidget* buttons = new QStackedWidget;
    QPushButton* takePhotoButton = new QPushButton(ShareDialog::tr("TAKE A PHOTO"));
    QPushButton* shareButton = new QPushButton(ShareDialog::tr("SHARE ON GALLERION"));
    QPushButton* doneButton = new QPushButton(ShareDialog::tr("DONE"));
};

ShareDialog::ShareDialog(Context& context, std::shared_ptr<GallerionPrivateSync> privateSync,
                         QWidget* parent)
    : StyledDialog(tr("Share on Gallerion"), parent),
      d(std::make_unique<Private>(context, this, std::move(privateSync))) {
    d->build();
}

ShareDialog::~ShareDialog() = default;

// Tells whether the scan was shared more reliably than the dialog's result, because the ID is set
// by the upload and not by accept.
Gallerion::ZazivID ShareDialog::zazivID() const { return d->zazivId; }

}  // namespace Scan
