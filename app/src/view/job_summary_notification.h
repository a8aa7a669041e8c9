#pragma once

#include "view/notification.h"

#include <memory>

class QLabel;

// The one line that stands for the jobs without a notice of their own, such
// as "and 9,980 more jobs". It stays until closed.
class JobSummaryNotification : public Notification {
    Q_OBJECT
public:
    explicit JobSummaryNotification(QWidget* parent);
    ~JobSummaryNotification() override;

    void setCount(int jobs);
    QLabel* textLabel() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
