#pragma once

#include "model/file_loader.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace loadtest {

// A read step for a FileLoader that holds every read on its worker until the
// test releases its path, then reads the file with Scene::readFile (or, for
// a path set with giveMesh, hands over that mesh as read from an STL file).
// The state is shared with the workers, so it may go before they end;
// destroying it releases every read.
class HeldReads {
public:
    HeldReads();
    ~HeldReads();
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    FileLoader::ReadStep step() const;

    // Lets the read of that path (asked or still to come) go on.
    void release(const QString& path);
    void releaseAll();
    // The paths whose reads have begun and wait, in the order they began.
    QStringList waiting() const;
    // Runs the event loop until the read of the path has begun and waits.
    bool waitUntilHeld(const QString& path) const;
    // The read of the path brings this mesh instead of the file's.
    void giveMesh(const QString& path, std::shared_ptr<LibZaziv::Mesh> mesh);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace loadtest
