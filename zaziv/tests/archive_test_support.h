#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zaziv/mesh.h>
#include <zaziv/triangle.h>

namespace testsupport {

// A folder of its own for one test, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::string root_;
};

LibZaziv::Triangle triangle(float ax, float ay, float az, float bx, float by, float bz, float cx,
                            float cy, float cz);

// A closed axis-aligned box of 12 outward-facing triangles.
std::vector<LibZaziv::Triangle> boxTriangles(float x0, float y0, float z0, float x1, float y1,
                                             float z1);

// A mesh outside the mesh cache with the given triangles.
std::shared_ptr<LibZaziv::Mesh> makeMesh(const std::string& name,
                                         const std::vector<LibZaziv::Triangle>& triangles);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// A zip file holding exactly these entries, in this order.
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries);

// The names of the entries of a zip file, in container order.
std::vector<std::string> zipEntryNames(const std::string& path);
std::string zipEntry(const std::string& path, const std::string& name);

// Runs a shell command; returns its standard output, or false when it failed.
bool runCommand(const std::string& command, std::string* output);
bool haveUnzip();

// Lowers the largest file this process may write, for tests of a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();

private:
    unsigned long previous_;
    void (*previousHandler_)(int);
};

}  // namespace testsupport
