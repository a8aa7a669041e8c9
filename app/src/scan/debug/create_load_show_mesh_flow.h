#pragma once

#include <brindlex/velmarine/ids.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Scan {

class Context;

// "Open Mesh...": the user picks an STL file, the service loads a copy of it
// as a service mesh, and the file is shown in the 3D view and saved in the
// scan library under its own name. The service mesh only proves that the
// service reads the file; it is destroyed once the load is through. A
// failure tells the user which file could not be opened.
class CreateLoadShowMeshFlow : public QObject {
    Q_OBJECT
public:
    explicit CreateLoadShowMeshFlow(Context& context);
    ~CreateLoadShowMeshFlow() override;

signals:
    // The mesh is shown and saved.
    void finished();
    // The user closed the file dialog.
    void canceled();

public slots:
    // Asks for the file; dialogs and messages go on `parent` while it lives.
    void start(QPointer<QWidget> parent);
    void meshCreateFinished(const brindlex::velmarine::MeshID& mesh);
    void meshLoadFinished();
    void fail();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
