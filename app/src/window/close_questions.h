#pragma once

class EditorState;
class QWidget;
class Scene;

namespace suite {

class DocumentCommands;
class WindowHost;

// The questions an editor window asks before it closes, behind its two close
// tests (LoomsteadWindow::SceneCloseTest and JobCloseTest): unsaved changes
// of its scene, and exports of the service UI library that have not
// finished when the last window closes. Each answers true to allow the
// close; `parent` is the window being closed, the parent of the question.
// An exception inside a question is logged and allows the close.
class CloseQuestions {
public:
    // None is owned; all must outlive the questions. `documents` saves the
    // scene when the user asks for it.
    CloseQuestions(Scene* scene, EditorState* editorState, WindowHost* host,
                   DocumentCommands* documents);

    // Asks only about a scene that is not empty and has unsaved changes;
    // Save lets the window go only when the scene reached its file.
    bool allowCloseWithScene(QWidget* const parent);
    // Asks only when exports are unfinished and this is the host's last
    // window.
    bool allowCloseWithUnfinishedExports(QWidget* const parent);

private:
    Scene* scene_;
    EditorState* editorState_;
    WindowHost* host_;
    DocumentCommands* documents_;
};

}  // namespace suite
