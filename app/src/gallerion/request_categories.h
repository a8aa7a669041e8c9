#pragma once

#include "gallerion/access_token.h"
#include "gallerion/category.h"

#include <json/value.h>

#include <QNetworkReply>
#include <QObject>

#include <cstddef>
#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

// Downloads the sharing service's category tree: one request for the top
// level, then one per category (at most kMaxConcurrentRequests at a time),
// each with the run's access token, which goes to no address off the API.
// A run ends in finished(), with the tree in categories(), or in failed();
// once it has ended, nothing that still arrives for it counts. Each run
// starts from nothing; a failed one keeps the previous tree.
class RequestCategories : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxConcurrentRequests = 16;

    explicit RequestCategories(QNetworkAccessManager& manager);
    ~RequestCategories() override;

    // The root of the last completed tree (nameless, with the top-level
    // categories as its children); an empty root before the first.
    const Category& categories() const;

signals:
    void finished();
    void failed();

public slots:
    void sendRequest(Gallerion::AccessToken accessToken);

private slots:
    void fail();
    void finish();
    void requestTopLevelCategories();
    void topLevelCategoriesReceived(QNetworkReply& reply);
    void categoryReceived(QNetworkReply& reply);

private:
    void processCategoryArray(const Json::Value& array);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
