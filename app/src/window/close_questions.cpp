/*
 * Decides whether a window may close. Both tests work alike: the conditions that need no question
 * return true first, and only then does a dialog run and its answer decide.
 */
#include "window/close_questions.h"

#include "model/editor_state.h"
#include "model/scene.h"
#include "window/document_commands.h"
#include "window/window_host.h"

#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex/log.h>

#include <exception>

namespace suite {

CloseQuestions::CloseQuestions(Scene* scene, EditorState* editorState, WindowHost* host,
                               DocumentCommands* documents)
    : scene_(scene), editorState_(editorState), host_(host), documents_(documents) {}

bool CloseQuestions::allowCloseWithScene(QWidget* const parent) {
    try {
        if (scene_->isEmpty() || !editorState_->isModified()) return true;
        // save() also returns false when the user cancels its file dialog, so the window then
        // stays open. An answer other than Save or Cancel closes without saving.
        switch (message::SaveBeforeClosing(parent).exec()) {
            case message::SaveBeforeClosing::Cancel:
                return false;
            case message::SaveBeforeClosing::Save:
                // Only a scene that reached its file lets the window go.
                return documents_->save();
            default:
                return true;
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return true;
    }
}

bool CloseQuestions::allowCloseWithUnfinishedExports(QWidget* const parent) {
    try {
        if (host_->widgetFactory()->unfinishedExportJobs().isEmpty()) return true;
        // The closing window still counts, so 1 means it is the last; with two open, closing the
        // first asks nothing.
        if (host_->windowCount() != 1) return true;
        return message::UnfinishedExportJobs(parent).exec() !=
               message::UnfinishedExportJobs::Cancel;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return true;
    }
}

}  // namespace suite
