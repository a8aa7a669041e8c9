#pragma once

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/printer.h>
#include <viewkit/bounding_box.h>
#include <zaziv/file_format.h>

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QVector3D>

#include <memory>

class MachineSelection;
class Preferences;

// The document state of one editor window: where the document lives and in
// which format, whether it has unsaved changes, whether the window is still
// untouched, the build volume of the selected printer and where the next
// paste goes. Owns the window's MachineSelection.
class EditorState : public QObject {
    Q_OBJECT
public:
    // Creates the machine selection, which remembers each chosen printer
    // type in the preferences, and takes the build volume of its printer.
    EditorState(brindlex::BrindlexQt& connection, Preferences* preferences, QObject* parent);
    ~EditorState() override;

    // Never null; owned by this object.
    MachineSelection* machineSelection() const;
    // (-142.5, -74, 0) to (142.5, 74, 150) millimetres until a printer is
    // selected, then that printer's build volume.
    Vantrell::BoundingBox buildVolume() const;
    // True until a file is opened or added (saving does not end it).
    bool isUntouched() const;
    // True when Save writes documentLocation in place: an opened thing
    // archive or the target of the last save.
    bool hasSaveLocation() const;
    bool isModified() const;
    QString documentLocation() const;
    const LibZaziv::FileFormat* documentFormat() const;

    // Where the next paste goes relative to the copied objects; each call
    // moves the offset on by the step.
    QVector3D nextPasteOffset();
    // Sets both the offset and the step to `step`.
    void resetPasteOffset(QVector3D step);

signals:
    // The file name (no folder) of the document.
    void documentLocationChanged(QString fileName);
    void modifyStateChanged(bool modified);
    void buildVolumeChanged(Vantrell::BoundingBox volume);

public slots:
    void recordOpenedFile(QString path, const LibZaziv::FileFormat* fileFormat);
    // The first file added to an untouched window becomes its document;
    // later ones mark it modified.
    void recordAddedFile(QString path, const LibZaziv::FileFormat* fileFormat);
    void recordSave(QString path, const LibZaziv::FileFormat* fileFormat);
    // Emits modifyStateChanged even when nothing changed.
    void recordModified(bool modified);
    void recordModified();
    // Emits buildVolumeChanged only for a different box.
    void setBuildVolume(Vantrell::BoundingBox volume);
    // Takes the printer's build volume; null changes nothing.
    void machineSelected(brindlex::Printer* printer);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Whether the file's suffix is "zaziv", letter case ignored.
bool isZazivFile(const QFileInfo& file);
