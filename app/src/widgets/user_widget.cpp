/*
 * Loads the signed-in user in two network steps and shows the result in two labels. refresh()
 * fetches a new User; its loaded signal runs userLoaded, which sets the name and starts the
 * picture request, and iconReceived then shows the picture. The User and a busy icon request are
 * retired before a new one takes their place, so that a late answer is not taken for the newer
 * one's.
 */
#include "widgets/user_widget.h"

#include "core/preferences.h"
#include "gallerion/network_request.h"
#include "gallerion/user.h"

#include <brindlex/log.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QUrl>

#include <chrono>
#include <exception>

namespace Gallerion {

// A child object of the widget, so Qt deletes it together with the widget; that is why UserWidget
// keeps a plain pointer and deletes nothing.
class UserWidget::Private : public QObject {
public:
    Private(QNetworkAccessManager& manager, Preferences& preferences, UserWidget* widget)
        : QObject(widget),
          manager(manager),
          preferences(preferences),
          widget(widget),
          layout(new QHBoxLayout),
          nameLabel(new QLabel),
          iconLabel(new QLabel) {
        // From here on iconRequest is set, so userLoaded can use it without a null test.
        makeIconRequest();
        iconLabel->setObjectName(QStringLiteral("userIcon"));
        iconLabel->setMinimumSize(48, 48);
        iconLabel->setMaximumSize(48, 48);
        nameLabel->setObjectName(QStringLiteral("userName"));
        layout->addWidget(iconLabel);
        layout->addWidget(nameLabel);
        layout->addStretch();
        layout->setContentsMargins(0, 0, 0, 0);
        widget->setLayout(layout);
    }

    ~Private() override {
        retire(user);
        retire(iconRequest);
    }

    // Lets an object go: nothing it still reports arrives here, and it is
    // deleted on the event loop (it may be emitting now).
    static void retire(QObject* object) {
        if (object == nullptr) return;
        object->disconnect();
        object->deleteLater();
    }

    void makeIconRequest() {
        iconRequest = new NetworkRequest(manager);
        connect(iconRequest, &NetworkRequest::replyReceived, this, &Private::iconReceived);
    }

    void refresh() {
        // The old user goes first: its late loaded signal would otherwise run userLoaded, which
        // reads the new user before that one is filled.
        retire(user);
        user = User::me(nullptr);
        const AccessToken token = preferences.gallerionAccessToken();
        // Connected before fetch, so that no answer can come before there is a listener.
        connect(user, &APIObject::loaded, this, &Private::userLoaded);
        user->fetch(manager, token);
    }

    void userLoaded() {
        try {
            nameLabel->setText(user->name());
            BRINDLEX_LOG_INFO << "Requesting user icon" << std::endl;
            const QUrl address(user->thumbnailUrl());
            // Only a web address: a reply must not make the program read its
            // own files (or a device that never ends).
            if (address.scheme() != QLatin1String("https") &&
                address.scheme() != QLatin1String("http")) {
                BRINDLEX_LOG_ERROR << "Not a web address for the user icon: "
                                   << address.toDisplayString().left(256).toStdString()
                                   << std::endl;
                iconLabel->clear();
                return;
            }
            if (iconRequest->isBusy()) {
                // The picture of an earlier user.
                retire(iconRequest);
                makeIconRequest();
            }
            iconRequest->get(QNetworkRequest(address), std::chrono::milliseconds(0));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void iconReceived(QNetworkReply& reply) {
        BRINDLEX_LOG_INFO << "Icon received" << std::endl;
        // Data that is not a readable image gives a null pixmap, which leaves the label empty.
        iconLabel->setPixmap(QPixmap::fromImage(QImage::fromData(reply.readAll())));
    }

    QNetworkAccessManager& manager;
    Preferences& preferences;
    UserWidget* const widget;
    User* user = nullptr;
    NetworkRequest* iconRequest = nullptr;
    QHBoxLayout* const layout;
    QLabel* const nameLabel;
    QLabel* const iconLabel;
};

UserWidget::UserWidget(QNetworkAccessManager& manager, Preferences& preferences)
    : d(new Private(manager, preferences, this)) {}

UserWidget::~UserWidget() = default;

void UserWidget::refresh() { d->refresh(); }

}  // namespace Gallerion
