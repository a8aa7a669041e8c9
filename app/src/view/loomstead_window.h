#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

class EditorState;
class LoomsteadApplication;

namespace brindlex {
class BrindlexQt;
}

// The editor window of the printing program, reduced to what the application
// object relies on: a top-level window that owns the document state of one
// document, opens a file given to it, closes with the standard Close key and
// deletes itself when closed. It names the opened file in its middle; the 3D
// editor, menus and make dialogs are not part of it yet.
class LoomsteadWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens `path` unless it is empty (an untitled document).
    LoomsteadWindow(brindlex::BrindlexQt& connection, LoomsteadApplication* application,
                    const QString& path, QWidget* parent = nullptr);
    ~LoomsteadWindow() override;

    // Never null; owned by the window.
    EditorState* editorState() const;

public slots:
    // Makes the model or thing file at `path` the window's document.
    void openFile(QString path);

private:
    class Private;
    std::unique_ptr<Private> d;
};
