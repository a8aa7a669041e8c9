/*
 * Shows the result of a publication with a link to the thing's page and two buttons that share
 * that page. update must come first: it writes the message and stores the id, from which
 * openShareLink builds the page address anew at each click. Failures to make an address are caught
 * and logged here, and update also shows an error text.
 */
#include "scan/successful_share_widget.h"

#include "gallerion/public_zaziv_url.h"
#include "scan/theme.h"
#include "util/desktop.h"

#include <brindlex/log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace Scan {

namespace {

// The two literals join into one, so the "%" at the end of the first and the "23" after it form
// "%23", the escape for "#". Both prefixes end in an open parameter, because the page address is
// appended last.
const char kTweetAddress[] =
    "https://twitter.com/intent/tweet?text=Look%20what%20I%20just%20scanned%20with%20my%20%"
    "23Vantrell%20%23Velmarine%20Desktop%203D%20Scanner!&url=";
const char kFacebookShareAddress[] = "https://www.facebook.com/sharer/sharer.php?u=";

QPushButton* socialButton(const QString& text, const char* icon, const QString& toolTip) {
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("socialMediaButton"));
    setButtonIcon(button, QString::fromLatin1(icon));
    button->setToolTip(toolTip);
    return button;
}

}  // namespace

class SuccessfulShareWidget::Private {
public:
    // Opens the address of the shared thing's page after the prefix.
    void openShareLink(const char* prefix) const {
        // Called from a click, so an exception must not escape into Qt's event loop.
        try {
            openUrl(QString::fromLatin1(prefix) +
                    QString::fromStdString(Gallerion::publicZazivUrl(id)));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* message = new QLabel;
    QHBoxLayout* buttonRow = new QHBoxLayout;
    // Private is no QObject, so tr is called through the widget's class to get its translation
    // context.
    QPushButton* twitterButton =
        socialButton(SuccessfulShareWidget::tr("Share on Twitter"), ":/twitter_logo.png",
                     SuccessfulShareWidget::tr("Open a Twitter share link in your browser"));
    QPushButton* facebookButton =
        socialButton(SuccessfulShareWidget::tr("Share on Facebook"), ":/facebook_logo.png",
                     SuccessfulShareWidget::tr("Open a Facebook share link in your browser"));
    Gallerion::ZazivID id;
};

SuccessfulShareWidget::SuccessfulShareWidget() : d(std::make_unique<Private>()) {
    setObjectName(QStringLiteral("successfulShareWidget"));
    d->message->setAlignment(Qt::AlignCenter);
    d->message->setOpenExternalLinks(true);
    // Equal stretch with right and left alignment makes the two buttons meet in the middle of the
    // row.
    d->buttonRow->addWidget(d->twitterButton, 1, Qt::AlignRight);
    d->buttonRow->addWidget(d->facebookButton, 1, Qt::AlignLeft);
    d->layout->addWidget(d->message);
    d->layout->addLayout(d->buttonRow);
    d->layout->setAlignment(d->buttonRow, Qt::AlignCenter);
    d->layout->addStretch();
    setLayout(d->layout);

    connect(d->twitterButton, &QPushButton::clicked, this,
            &SuccessfulShareWidget::twitterButtonClicked);
    connect(d->facebookButton, &QPushButton::clicked, this,
            &SuccessfulShareWidget::facebookButtonClicked);
}

SuccessfulShareWidget::~SuccessfulShareWidget() = default;

void SuccessfulShareWidget::update(Gallerion::ZazivID id, const QString& name) {
    try {
        // Made first, so that an exception leaves before the success text is set. The text's arg
        // call below takes both values at once: with two chained calls, a "%2F" in the page
        // address would have its "%2" replaced by the name.
        const QString page = QString::fromStdString(Gallerion::publicZazivUrl(id));
        // The name is the user's text, never markup.
        d->message->setText(
            tr("<p>Successfully shared to Gallerion!</p><p>  <a style=\"color: #1473e2\" "
               "href=\"%1\">    View %2 on Gallerion  </a></p><br /><p>Share your "
               "creation:</p>")
                .arg(page.toHtmlEscaped(), name.toHtmlEscaped()));
        // Stored last, so an id for which no address could be made is not kept for the share
        // buttons.
        d->id = id;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        d->message->setText(tr("<p>An error occurred</p>"));
    }
}

void SuccessfulShareWidget::twitterButtonClicked() { d->openShareLink(kTweetAddress); }

void SuccessfulShareWidget::facebookButtonClicked() { d->openShareLink(kFacebookShareAddress); }

}  // namespace Scan
