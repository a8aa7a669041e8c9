/*
 * Tracks one window's document through the record functions, which are told about each open, add,
 * save and edit after it happened and do no file work themselves. They update the state, emit
 * signals for the window and pass file paths to the recent files in the preferences. Separately,
 * the printer chosen in the machine selection sets the build volume.
 */
#include "model/editor_state.h"

#include "core/preferences.h"
#include "model/machine_selection.h"

class EditorState::Private {
public:
    Preferences* preferences = nullptr;
    MachineSelection* machineSelection = nullptr;
    bool untouched = true;
    bool hasSaveLocation = false;
    bool modified = false;
    QString documentLocation;
    const LibZaziv::FileFormat* documentFormat = LibZaziv::kFileFormatInvalid;
    // With these values successive pastes land at (0, 0, 0), (12, 6, 0), (24, 12, 0) and so on.
    QVector3D pasteOffset{0, 0, 0};
    QVector3D pasteOffsetStep{12, 6, 0};
    // Centred on the origin in X and Y with its floor at Z = 0: 285 by 148 by 150.
    Vantrell::BoundingBox buildVolume{QVector3D(-142.5f, -74.0f, 0.0f),
                                      QVector3D(142.5f, 74.0f, 150.0f)};
};

EditorState::EditorState(brindlex::BrindlexQt& connection, Preferences* preferences,
                         QObject* parent)
    : QObject(parent), d(new Private) {
    d->preferences = preferences;
    d->machineSelection = new MachineSelection(connection, preferences, this);
    connect(d->machineSelection, &MachineSelection::machineTypeChanged, preferences,
            &Preferences::setLastMachineType);
    connect(d->machineSelection, &MachineSelection::selected, this, &EditorState::machineSelected);
    // The machine selection picks its first printer inside its own constructor, before the
    // connections above exist, so that choice has to be taken over by hand.
    machineSelected(d->machineSelection->printer());
}

// Defined here because unique_ptr needs the complete Private type to delete it.
EditorState::~EditorState() = default;

MachineSelection* EditorState::machineSelection() const { return d->machineSelection; }

Vantrell::BoundingBox EditorState::buildVolume() const { return d->buildVolume; }

bool EditorState::isUntouched() const { return d->untouched; }

bool EditorState::hasSaveLocation() const { return d->hasSaveLocation; }

bool EditorState::isModified() const { return d->modified; }

QString EditorState::documentLocation() const { return d->documentLocation; }

const LibZaziv::FileFormat* EditorState::documentFormat() const { return d->documentFormat; }

QVector3D EditorState::nextPasteOffset() {
    const QVector3D offset = d->pasteOffset;
    d->pasteOffset += d->pasteOffsetStep;
    return offset;
}

// The next paste is already one step away: after a reset to (5, 5, 0) the offsets are (5, 5, 0),
// then (10, 10, 0).
void EditorState::resetPasteOffset(QVector3D step) {
    d->pasteOffset = step;
    d->pasteOffsetStep = step;
}

void EditorState::recordOpenedFile(QString path, const LibZaziv::FileFormat* fileFormat) {
    if (isZazivFile(QFileInfo(path))) {
        d->documentLocation = path;
        d->documentFormat = fileFormat;
        d->hasSaveLocation = true;
    } else {
        // The previous location and format stay in place, so hasSaveLocation() has to be checked
        // before they are used as a save target.
        d->hasSaveLocation = false;
    }
    d->preferences->addRecentFile(path);
    emit documentLocationChanged(QFileInfo(path).fileName());
    d->modified = false;
    emit modifyStateChanged(false);
    // Cleared last: slots called directly by the signals above still see an untouched window.
    d->untouched = false;
}

void EditorState::recordAddedFile(QString path, const LibZaziv::FileFormat* fileFormat) {
    if (d->untouched) {
        recordOpenedFile(path, fileFormat);
        return;
    }
    // The document keeps its location and format; the added file only changes its content.
    d->modified = true;
    emit modifyStateChanged(true);
    d->preferences->addRecentFile(path);
}

// Unlike opening, saving does not look at the suffix: whatever was written becomes the save
// location.
void EditorState::recordSave(QString path, const LibZaziv::FileFormat* fileFormat) {
    d->documentLocation = path;
    d->documentFormat = fileFormat;
    d->hasSaveLocation = true;
    d->modified = false;
    emit modifyStateChanged(false);
    d->preferences->addRecentFile(path);
    emit documentLocationChanged(QFileInfo(path).fileName());
}

void EditorState::recordModified(bool modified) {
    d->modified = modified;
    emit modifyStateChanged(modified);
}

void EditorState::recordModified() { recordModified(true); }

void EditorState::setBuildVolume(Vantrell::BoundingBox volume) {
    if (volume != d->buildVolume) {
        d->buildVolume = volume;
        emit buildVolumeChanged(volume);
    }
}

void EditorState::machineSelected(brindlex::Printer* printer) {
    // A lost printer is reported as null, and the window then keeps the last build volume.
    if (printer == nullptr) {
        return;
    }
    Vantrell::BoundingBox volume;
    volume.addPoint(QVector3D(printer->buildVolumeXmin(), printer->buildVolumeYmin(),
                              printer->buildVolumeZmin()));
    volume.addPoint(QVector3D(printer->buildVolumeXmax(), printer->buildVolumeYmax(),
                              printer->buildVolumeZmax()));
    // Going through setBuildVolume() keeps a change between printers of equal size silent.
    setBuildVolume(volume);
}

// Only the part after the last dot counts: "a.b.ZAZIV" matches, "a.zaziv.bak" does not.
bool isZazivFile(const QFileInfo& file) {
    return file.suffix().toLower() == QLatin1String("zaziv");
}
