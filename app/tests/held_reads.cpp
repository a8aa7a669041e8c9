#include "held_reads.h"

#include "model/scene.h"

#include <testsupport/qt/wait.h>

#include <zaziv/file_format.h>

#include <QMap>

#include <condition_variable>
#include <mutex>

namespace loadtest {

struct HeldReads::State {
    mutable std::mutex mutex;
    std::condition_variable released;
    QStringList releasedPaths;
    bool all = false;
    QStringList waiting;
    QMap<QString, std::shared_ptr<LibZaziv::Mesh>> meshes;
};

HeldReads::HeldReads() : state_(std::make_shared<State>()) {}

HeldReads::~HeldReads() { releaseAll(); }

FileLoader::ReadStep HeldReads::step() const {
    const std::shared_ptr<State> state = state_;
    return [state](const QString& path) {
        std::shared_ptr<LibZaziv::Mesh> mesh;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->waiting << path;
            state->released.wait(lock,
                                 [&] { return state->all || state->releasedPaths.contains(path); });
            state->waiting.removeOne(path);
            mesh = state->meshes.take(path);
        }
        if (!mesh) return Scene::readFile(path);
        LoadedFile file;
        file.path = path;
        file.found = true;
        file.mesh = std::move(mesh);
        file.format = LibZaziv::kFileFormatStlBinary;
        return file;
    };
}

void HeldReads::release(const QString& path) {
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->releasedPaths << path;
    }
    state_->released.notify_all();
}

void HeldReads::releaseAll() {
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->all = true;
    }
    state_->released.notify_all();
}

QStringList HeldReads::waiting() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->waiting;
}

bool HeldReads::waitUntilHeld(const QString& path) const {
    return testsupport::qt::waitUntil([&] { return waiting().contains(path); });
}

void HeldReads::giveMesh(const QString& path, std::shared_ptr<LibZaziv::Mesh> mesh) {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->meshes.insert(path, std::move(mesh));
}

}  // namespace loadtest
