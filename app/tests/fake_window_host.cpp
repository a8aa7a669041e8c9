/*
 * Keeps a test's paste buffer as clones it owns: a new selection replaces and deletes the old
 * ones, the destructor deletes the last, and each replacement is signalled to the connected
 * receivers.
 */
#include "fake_window_host.h"

#include "model/scene_node.h"

#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/service/brindlex_qt.h>

namespace commandtest {

FakeWindowHost::FakeWindowHost(Preferences* preferences, brindlex::BrindlexQt& connection)
    : preferences_(preferences),
      factory_(std::make_unique<brindlex::WidgetFactory>(connection)),
      loader_(std::make_unique<FileLoader>()) {}

FakeWindowHost::~FakeWindowHost() { qDeleteAll(pasteBuffer_); }

void FakeWindowHost::setPasteBuffer(SceneSelection selection) {
    qDeleteAll(pasteBuffer_);
    pasteBuffer_.clear();
    for (SceneNode* node : selection.nodes()) pasteBuffer_.append(node->cloneTree());
    emit pasteBufferChanged();
}

QMetaObject::Connection FakeWindowHost::onPasteBufferChanged(QObject* receiver,
                                                             std::function<void()> slot) {
    // With a receiver as context, Qt drops the connection when that object is destroyed, so the
    // slot is not called after it.
    return connect(this, &FakeWindowHost::pasteBufferChanged, receiver, std::move(slot));
}

}  // namespace commandtest
