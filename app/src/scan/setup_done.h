#pragma once

#include <QWidget>

#include <memory>

namespace Scan {

class Context;

// The welcome dialog's last page: the signed-in user, if any, and
// guidelines for choosing an object to scan.
class SetupDone : public QWidget {
    Q_OBJECT
public:
    explicit SetupDone(Context& context);
    ~SetupDone() override;

    // Shows the signed-in user (loading it anew), or hides the user row
    // when nobody is signed in.
    void refresh();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
