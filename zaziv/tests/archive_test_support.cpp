/*
 * Supplies archive tests with geometry, zip files and ways to run risky code apart. Triangles are
 * built into boxes and meshes, and the zip helpers use minizip directly, so they do not depend on
 * the library's own archive code. FileSizeLimit changes state of the whole process until it is
 * destroyed. Running a body in a child process keeps a crash there from ending the test program.
 */
#include "archive_test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace archivetest {

LibZaziv::Triangle triangle(float ax, float ay, float az, float bx, float by, float bz, float cx,
                            float cy, float cz) {
    LibZaziv::Triangle t;
    t.vertices[0] = {ax, ay, az};
    t.vertices[1] = {bx, by, bz};
    t.vertices[2] = {cx, cy, cz};
    t.normal[0] = t.normal[1] = t.normal[2] = 0.0f;
    return t;
}

std::vector<LibZaziv::Triangle> boxTriangles(float x0, float y0, float z0, float x1, float y1,
                                             float z1) {
    // Corners 0 to 3 go round the z0 side and 4 to 7 lie over them in the same order. The faces
    // look outward as long as the first value on each axis is below the second.
    const float v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<LibZaziv::Triangle> result;
    for (const auto& f : faces) {
        result.push_back(triangle(v[f[0]][0], v[f[0]][1], v[f[0]][2], v[f[1]][0], v[f[1]][1],
                                  v[f[1]][2], v[f[2]][0], v[f[2]][1], v[f[2]][2]));
    }
    return result;
}

std::shared_ptr<LibZaziv::Mesh> makeMesh(const std::string& name,
                                         const std::vector<LibZaziv::Triangle>& triangles) {
    std::shared_ptr<LibZaziv::Mesh> mesh = LibZaziv::Mesh::emptyMesh(name, false);
    for (const LibZaziv::Triangle& t : triangles) mesh->addTriangle(t);
    mesh->updateAabb();
    return mesh;
}

std::string binaryStl(const LibZaziv::Zaziv& thing) {
    std::ostringstream out;
    thing.writeStlBinary(&out);
    return out.str();
}

std::string asciiStl(const LibZaziv::Zaziv& thing) {
    std::ostringstream out;
    thing.writeStlAscii(&out);
    return out.str();
}

void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // A fatal assertion returns from this function only, so the caller goes on unless it checks
    // for the failure.
    ASSERT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        ASSERT_EQ(zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.second.data(),
                                      static_cast<unsigned>(entry.second.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::vector<std::string> zipEntryNames(const std::string& path) {
    std::vector<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return names;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[4096];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.push_back(name);
    }
    unzClose(zip);
    return names;
}

std::string zipEntry(const std::string& path, const std::string& name) {
    std::string data;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return data;
    // The 1 asks for a case-sensitive name match. A missing entry and an empty one both give an
    // empty string.
    if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int got;
        while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) data.append(buffer, got);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

bool runCommand(const std::string& command, std::string* output) {
    output->clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
    // Output is read to its end before closing. The wait status is 0 only for a normal exit with
    // code 0, so a command killed by a signal counts as failed.
    return pclose(pipe) == 0;
}

bool haveUnzip() {
    std::string output;
    return runCommand("command -v unzip >/dev/null 2>&1", &output);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; the hard one stays, which lets the destructor raise it
    // again.
    previous_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Writes beyond the limit then fail instead of ending the process.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The handler returns after the limit, so no write meets it while the limit is still low.
    signal(SIGXFSZ, previousHandler_);
}

ChildEnd waitForChild(int pid) {
    ChildEnd end;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait, which is then repeated; other errors give back the
        // default result.
        if (errno != EINTR) return end;
    }
    end.exited = WIFEXITED(status);
    // Exit code 3 gives code 3 and signal 0, while an end by SIGKILL gives code -1 and signal 9.
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

ChildEnd runInChild(const std::function<int()>& body) {
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return ChildEnd();
    if (pid == 0) {
        int code = 125;
        try {
            code = body();
        } catch (...) {
            // An exception must not leave the child's branch, or the child would carry on as a
            // second test run.
            code = 126;
        }
        // _exit skips exit handlers and static destructors inherited from the parent, but also the
        // flushing of stdio, which is therefore done by hand.
        std::fflush(nullptr);
        _exit(code);
    }
    return waitForChild(pid);
}

}  // namespace archivetest
