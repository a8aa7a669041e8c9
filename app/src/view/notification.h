#pragma once

#include "widgets/translucent_widget.h"

// A small notice over the 3D view: a dark translucent rounded box that fades
// in (200 ms), stays for its life time (or until closed), fades out (500 ms)
// and then announces closed(), for its group to remove it.
class Notification : public TranslucentWidget {
    Q_OBJECT
public:
    // A life time of -1.0 keeps the notice until close() is called.
    Notification(double lifeTimeMs, QWidget* parent);
    ~Notification() override;

signals:
    void closed(Notification* const notification);

public slots:
    // Fades out, then emits closed(). The notice stays in place, nearly
    // transparent, until its group removes it.
    void close();

private slots:
    void sendClosed();
    void unsetGraphicsEffect();

protected:
};
