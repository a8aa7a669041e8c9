#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zaziv/mesh.h>
#include <zaziv/triangle.h>
#include <zaziv/zaziv.h>

namespace archivetest {

LibZaziv::Triangle triangle(float ax, float ay, float az, float bx, float by, float bz, float cx,
                            float cy, float cz);

// A closed axis-aligned box of 12 outward-facing triangles.
std::vector<LibZaziv::Triangle> boxTriangles(float x0, float y0, float z0, float x1, float y1,
                                             float z1);

// A mesh outside the mesh cache with the given triangles.
std::shared_ptr<LibZaziv::Mesh> makeMesh(const std::string& name,
                                         const std::vector<LibZaziv::Triangle>& triangles);

// The thing as the STL stream writers give it.
std::string binaryStl(const LibZaziv::Zaziv& thing);
std::string asciiStl(const LibZaziv::Zaziv& thing);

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

// How a child process ended.
struct ChildEnd {
    bool exited = false;  // by exit(), with `code`
    int code = -1;
    int signal = 0;  // else the signal that ended it
};

// Runs `body` in a forked copy of this process; its result is the child's
// exit code. For what must not touch the test process: privileges, limits.
ChildEnd runInChild(const std::function<int()>& body);
// Waits for a child started with fork().
ChildEnd waitForChild(int pid);

}  // namespace archivetest
