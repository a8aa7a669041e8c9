#pragma once

#include <QObject>

#include <memory>
#include <string>

namespace brindlex {
class Brindlex;
}

// Connects a service client to an address, trying again every 500 ms until it
// succeeds. Each failed attempt is logged with its number; there is no limit
// and nothing is shown to the user. Runs on the event loop of its thread.
class WaitForBrindlex : public QObject {
    Q_OBJECT
public:
    // Does not try yet. The client is not owned and must outlive this object.
    WaitForBrindlex(brindlex::Brindlex* client, const std::string& address,
                    QObject* parent = nullptr);
    ~WaitForBrindlex() override;

    const brindlex::Brindlex* client() const;
    const std::string& address() const;
    // True once an attempt has succeeded.
    bool hasConnected() const;

public slots:
    // One attempt, unless connected already; on failure the next one is due
    // in 500 ms.
    void wait();

private:
    class Private;
    std::unique_ptr<Private> d;
};
