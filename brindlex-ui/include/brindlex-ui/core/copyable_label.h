#pragma once

#include <QLabel>

class QUrl;

namespace brindlex {

// The informative text of a message box. A click anywhere on it copies the
// whole text (markup included) to the clipboard. Links in it open in the
// desktop's browser, but only http and https addresses: a message may carry
// text from the network, and a click must never open a local file or hand an
// address of another kind to whatever program claims it.
class CopyableLabel : public QLabel {
    Q_OBJECT
public:
    explicit CopyableLabel(const QString& text, QWidget* parent = nullptr);

    // Whether a link may be opened from a message: http and https addresses
    // with a host.
    static bool isOpenableLink(const QUrl& url);

public slots:
    // Opens the link when it is openable; refuses (and logs) anything else.
    // Returns whether it was handed to the browser.
    bool openLink(const QString& link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace brindlex
