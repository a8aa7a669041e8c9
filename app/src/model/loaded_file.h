#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace LibZaziv {
class Mesh;
class Zaziv;
struct FileFormat;
}  // namespace LibZaziv

// What reading a model file brought (Scene::readFile), before any of it is
// in a scene: a thing archive, or else a mesh with the format its suffix
// names, or the reader's exception. Made on any thread, handed to the GUI
// thread as a whole (Scene::addLoadedFile).
struct LoadedFile {
    QString path;
    // False when the file did not exist; nothing else is set then.
    bool found = false;
    // The archive when the file was one.
    std::shared_ptr<LibZaziv::Zaziv> thing;
    // Otherwise the imported mesh and the format of the file's suffix.
    std::shared_ptr<LibZaziv::Mesh> mesh;
    const LibZaziv::FileFormat* format = nullptr;
    // Why the file was not read as an archive, when it was tried as a mesh.
    std::string notAnArchive;
    // The exception that ended the read; `newerVersion` when it says that
    // the archive is of a newer version.
    std::exception_ptr error;
    bool newerVersion = false;
};
