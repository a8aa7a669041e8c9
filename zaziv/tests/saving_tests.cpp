/*
 * Saves a small model to real files, links, pipes and devices and checks what is left on disk
 * afterwards, both when the save succeeds and when it is abandoned, killed or refused. Results are
 * compared with the bytes that binaryStl and asciiStl give for the same model, and folder listings
 * show whether a temporary file stayed behind. Whether temporary files have a name is a setting of
 * the whole process, which NamedTemporaryFiles switches for one scope. Steps that end or change a
 * process, such as signals and a change of user, run in a child.
 */
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <zaziv/atomic_file.h>
#include <zaziv/file_format.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include "archive_test_support.h"
#include "atomic_file_private.h"

#include <testsupport/temp_dir.h>

using archivetest::asciiStl;
using archivetest::binaryStl;
using LibZaziv::IOError;
using LibZaziv::Zaziv;

namespace {

// An unprivileged user and group for tests that need one while run as root.
constexpr uid_t kNobody = 65534;

// One unit cube of twelve triangles, so its binary STL takes 84 + 12 * 50 = 684 bytes.
Zaziv cubeThing() {
    Zaziv thing;
    thing.addInstance(LibZaziv::Instance(
        archivetest::makeMesh("cube", archivetest::boxTriangles(0, 0, 0, 1, 1, 1)),
        LibZaziv::Transform(), LibZaziv::Construction("plastic A")));
    return thing;
}

// readlink adds no terminating zero, so its return value sets the length. A path that is no longer
// a link gives an empty string, which matches no target used below.
std::string linkText(const std::string& path) {
    char text[4096];
    const ssize_t n = readlink(path.c_str(), text, sizeof text);
    return n < 0 ? std::string() : std::string(text, static_cast<std::size_t>(n));
}

mode_t modeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Turns unnamed temporary files off for one scope.
class NamedTemporaryFiles {
public:
    // Leaving the scope turns unnamed files on, whatever the setting was before, so these scopes
    // are not to be nested.
    explicit NamedTemporaryFiles(bool named) { LibZaziv::allowUnnamedTemporaryFiles(!named); }
    ~NamedTemporaryFiles() { LibZaziv::allowUnnamedTemporaryFiles(true); }
};

TEST(Saving, ThroughLinksTheLinkedFileIsReplacedAndTheLinksStay) {
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it names
        std::string saveTo;
        std::string real;  // the file that must hold the result
        bool realExisted;
    };
    // A relative target is looked up from the folder of the link itself: sub/link.stl naming
    // ../real.stl means real.stl in the top folder. In the chain, a.stl leads to sub/b.stl and
    // from there back up to real.stl. The last row's link points at nothing until the save creates
    // the file.
    const Row rows[] = {
        {"beside its file", {{"link.stl", "real.stl"}}, "link.stl", "real.stl", true},
        {"in a subfolder", {{"sub/link.stl", "../real.stl"}}, "sub/link.stl", "real.stl", true},
        {"chain of two",
         {{"a.stl", "sub/b.stl"}, {"sub/b.stl", "../real.stl"}},
         "a.stl",
         "real.stl",
         true},
        {"to a file not there yet",
         {{"link.stl", "sub/new.stl"}},
         "link.stl",
         "sub/new.stl",
         false},
    };
    const Zaziv thing = cubeThing();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir folder;
        ASSERT_EQ(mkdir(folder.filePath("sub").c_str(), 0755), 0);
        if (row.realExisted) {
            testsupport::writeFile(folder.filePath(row.real), "previous contents");
            chmod(folder.filePath(row.real).c_str(), 0640);
        }
        for (const auto& link : row.links) {
            ASSERT_EQ(symlink(link.second.c_str(), folder.filePath(link.first).c_str()), 0);
        }

        thing.write(folder.filePath(row.saveTo), LibZaziv::kFileFormatStlBinary);

        for (const auto& link : row.links) {
            EXPECT_EQ(linkText(folder.filePath(link.first)), link.second) << link.first;
        }
        EXPECT_EQ(testsupport::readFile(folder.filePath(row.real)), binaryStl(thing));
        if (row.realExisted) {
            EXPECT_EQ(modeOf(folder.filePath(row.real)), 0640u);
        }
    }
}

TEST(Saving, AFifoTakesTheDataAndStaysAFifo) {
    testsupport::TempDir folder;
    const std::string fifo = folder.filePath("pipe.stl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened first without waiting, so the save finds a reader; the ASCII
    // cube fits into the pipe's buffer.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Zaziv thing = cubeThing();
    thing.write(fifo, LibZaziv::kFileFormatStlAscii);
    std::string received;
    char buffer[4096];
    ssize_t n;
    // The save has closed its end by now, so read returns 0 once the pipe is drained and the loop
    // ends.
    while ((n = read(reader, buffer, sizeof buffer)) > 0) {
        received.append(buffer, static_cast<std::size_t>(n));
    }
    close(reader);
    EXPECT_EQ(received, asciiStl(thing));
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"pipe.stl"});
}

// A character device to save to: the system's own where a mistake could not
// replace it (without root), else a node of the same device in `folder`.
std::string device(const testsupport::TempDir& folder, const char* name, unsigned minor) {
    const std::string system = std::string("/dev/") + name;
    if (geteuid() != 0) return system;
    const std::string own = folder.filePath(name);
    // On Linux, character device 1,7 is /dev/full and 1,3 is /dev/null. Where a node cannot be
    // made or opened, the empty result tells the caller to skip.
    if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return std::string();
    const int fd = open(own.c_str(), O_WRONLY);
    if (fd < 0) return std::string();  // device nodes not usable here
    close(fd);
    return own;
}

bool isCharacterDevice(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

TEST(Saving, DevicesAreWrittenNotReplaced) {
    testsupport::TempDir folder;
    const std::string full = device(folder, "full", 7);
    const std::string null = device(folder, "null", 3);
    if (full.empty() || null.empty() || !isCharacterDevice(full)) {
        GTEST_SKIP() << "no device to write to";
    }
    const Zaziv thing = cubeThing();
    for (const LibZaziv::FileFormat* format :
         {LibZaziv::kFileFormatStlAscii, LibZaziv::kFileFormatZaziv}) {
        SCOPED_TRACE(format->name);
        try {
            // Opening /dev/full succeeds and it is the writing that fails, with ENOSPC. Such a
            // late failure carries kOpenForWriteFailed too, so systemError is what tells it from a
            // failed open.
            thing.write(full, format);
            ADD_FAILURE() << "no exception";
        } catch (const IOError& e) {
            EXPECT_EQ(e.type, IOError::kOpenForWriteFailed);
            EXPECT_EQ(e.systemError, ENOSPC);
        }
        EXPECT_TRUE(isCharacterDevice(full));
    }
    thing.write(null, LibZaziv::kFileFormatStlBinary);
    EXPECT_TRUE(isCharacterDevice(null));
}

TEST(Saving, NamesUpToTheSystemLimitSave) {
    const Zaziv thing = cubeThing();
    for (bool named : {false, true}) {
        NamedTemporaryFiles kind(named);
        // 255 bytes is the usual limit for one file name. A temporary name made by adding some
        // characters to the target's name would go over it at these lengths, though the target
        // itself is still valid.
        for (std::size_t length : {245u, 250u, 255u}) {
            SCOPED_TRACE(std::to_string(length) + (named ? " named" : " unnamed"));
            testsupport::TempDir folder;
            const std::string name = std::string(length - 4, 'n') + ".stl";
            testsupport::writeFile(folder.filePath(name), "previous contents");
            thing.write(folder.filePath(name), LibZaziv::kFileFormatStlBinary);
            EXPECT_EQ(testsupport::readFile(folder.filePath(name)), binaryStl(thing));
            EXPECT_EQ(folder.fileNames(), std::vector<std::string>{name});
        }
    }
}

TEST(Saving, AnAbandonedSaveKeepsThePreviousFile) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        NamedTemporaryFiles kind(named);
        testsupport::TempDir folder;
        const std::string path = folder.filePath("model.stl");
        testsupport::writeFile(path, "previous contents");
        {
            LibZaziv::AtomicFile file(path);
            ASSERT_TRUE(file.isOpen());
            // The block ends without the save being completed, so the destructor has to drop these
            // 200000 bytes, more than a usual stream buffer holds.
            file.stream() << std::string(200000, 'x');
        }
        EXPECT_EQ(testsupport::readFile(path), "previous contents");
        EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"model.stl"});
    }
}

TEST(Saving, AnInterruptedSaveLeavesNoFileBehind) {
    for (bool named : {false, true}) {
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " " + strsignal(signal));
            testsupport::TempDir folder;
            const std::string path = folder.filePath("model.stl");
            testsupport::writeFile(path, "previous contents");
            int ready[2];
            // Carries one byte from child to parent once the data is flushed; a signal sent
            // earlier could arrive before there is a temporary file to clean up.
            ASSERT_EQ(pipe(ready), 0);
            std::fflush(nullptr);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // As a program that has not changed what these signals do.
                ::signal(SIGTERM, SIG_DFL);
                ::signal(SIGINT, SIG_DFL);
                close(ready[0]);
                LibZaziv::allowUnnamedTemporaryFiles(!named);
                LibZaziv::AtomicFile file(path);
                file.stream() << std::string(200000, 'x');
                file.stream().flush();
                const char state = file.isOpen() && file.stream().good() ? 'y' : 'n';
                if (write(ready[1], &state, 1) != 1) _exit(1);
                // The child waits here until the signal ends it. The destructor of file does not
                // run on that way out, so the clean-up cannot rest on it.
                for (;;) pause();
            }
            // With this end open, the parent would wait forever for a child that died early;
            // closed, read returns 0 and the checks fail instead.
            close(ready[1]);
            char state = 0;
            EXPECT_EQ(read(ready[0], &state, 1), 1);
            close(ready[0]);
            EXPECT_EQ(state, 'y');
            if (named) {
                // model.stl and the temporary file make two. An unnamed one has no entry in the
                // folder that could be counted.
                EXPECT_EQ(folder.fileNames().size(), 2u)
                    << "the temporary file is there while saving";
            }
            kill(pid, signal);
            const archivetest::ChildEnd end = archivetest::waitForChild(pid);
            EXPECT_FALSE(end.exited);
            EXPECT_EQ(end.signal, signal) << "ended by the signal, as without the save";
            EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"model.stl"});
            EXPECT_EQ(testsupport::readFile(path), "previous contents");
        }
    }
}

TEST(Saving, AWritableFileInAFolderThatIsNotIsOverwrittenInPlace) {
    testsupport::TempDir folder;
    const std::string locked = folder.filePath("locked");
    const std::string path = locked + "/model.stl";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    testsupport::writeFile(path, std::string(5000, 'p'));
    // Root may write anywhere: the save then runs as an unprivileged user.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    }
    // Done after the file exists, as an ordinary user can create or rename nothing in the folder
    // from here on. The file itself stays writable, which leaves overwriting as the one way to
    // save.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The group goes first, since after setuid the process may no longer change it. The change of
    // user is not undone, so this is called in child processes.
    auto asUser = [root] { return !root || (setgid(kNobody) == 0 && setuid(kNobody) == 0); };

    const Zaziv thing = cubeThing();
    const archivetest::ChildEnd saved = archivetest::runInChild([&] {
        if (!asUser()) return 77;
        try {
            thing.write(path, LibZaziv::kFileFormatStlBinary);
        } catch (const IOError& e) {
            // Puts the error type into the exit code: 11 would mean kOpenForWriteFailed, whose
            // value is 1.
            return 10 + e.type;
        }
        return 0;
    });
    if (saved.code == 77) GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(saved.code, 0);
    // The old file had 5000 bytes and the cube takes 684, so a tail of the old contents would show
    // here.
    EXPECT_EQ(testsupport::readFile(path), binaryStl(thing)) << "shorter than before: cut";
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // An equal inode number shows that the file was written in place, not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"locked"});

    // A write that fails there is still reported.
    const archivetest::ChildEnd full = archivetest::runInChild([&] {
        if (!asUser()) return 77;
        // The cube's ASCII text is far longer than 100 bytes, so the write breaks off with EFBIG.
        // Code 3 stands for that error, 2 for a different IOError and 0 for none.
        archivetest::FileSizeLimit limit(100);
        try {
            thing.write(path, LibZaziv::kFileFormatStlAscii);
        } catch (const IOError& e) {
            return e.type == IOError::kOpenForWriteFailed && e.systemError == EFBIG ? 3 : 2;
        }
        return 0;
    });
    EXPECT_EQ(full.code, 3);
    // Gives back write permission, without which the file could not be removed from the folder.
    chmod(locked.c_str(), 0755);
}

}  // namespace
