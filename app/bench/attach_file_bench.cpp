// Attaching a file read from disk while it uploads to a thing on the web
// services' stand-in, which runs as a program of its own so that only this
// process's memory is measured:
//   file_mb                 the file's size
//   peak_growth_mb          the growth of this process's peak resident memory
//                           from the start of the attachment to its end
//   peak_growth_per_file    peak_growth_mb / file_mb (target: a few MB for
//                           100 MB, well below 0.1)
//   upload_s, copy_s        the attachment's wall time, and that of a plain
//                           local copy of the file in the same run
//   time_ratio              upload_s / copy_s
//   bytes_upload_s          the wall time of attaching the same bytes held in
//                           memory (read before the clock starts)
//   stream_ratio            upload_s / bytes_upload_s: what reading the file
//                           while uploading costs
// SUITE_BENCH_SMOKE (the tests' smoke run): a 4 MB file.
#include <app_support/program_home.h>

#include "gallerion/attach_file_to_zaziv.h"
#include "gallerion/authorization_flow.h"
#include "gallerion/category.h"
#include "gallerion/create_zaziv.h"
#include "gallerion/license.h"
#include "gallerion/zaziv.h"
#include "network/certificate_authorities.h"

#include <testsupport/program_folder.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const qint64 kFileBytes = (kSmoke ? 4 : 100) * 1024 * 1024;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    throw std::runtime_error(std::string("no ") + field + " in /proc/self/status");
}

// Makes the peak resident memory start again from the current one.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The stand-in's program with a new authority, until destroyed; what it
// printed at start, by the lines' first word.
class StandinProgram {
public:
    explicit StandinProgram(const std::string& folder) {
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QString::fromStdString(testsupport::programFolder() + "/gallerion-standin"),
                      {QStringLiteral("--authority"), QString::fromStdString(folder)});
        while (!lines.contains(QStringLiteral("ready"))) {
            if (!process.canReadLine() && !process.waitForReadyRead(60000)) {
                throw std::runtime_error("gallerion-standin did not start");
            }
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                const int space = line.indexOf(QLatin1Char(' '));
                lines[space < 0 ? line : line.left(space)] =
                    space < 0 ? QString() : line.mid(space + 1);
            }
        }
    }
    ~StandinProgram() {
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
        process.waitForFinished();
    }
    std::string operator[](const char* key) const { return lines.value(key).toStdString(); }

private:
    QProcess process;
    QMap<QString, QString> lines;
};

// A file of incompressible bytes, written a block at a time.
void writeFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the file");
    std::mt19937_64 random(7);
    std::vector<quint64> block(1 << 17);
    for (qint64 written = 0; written < size;) {
        for (quint64& word : block) word = random();
        const qint64 bytes = std::min<qint64>(size - written, qint64(block.size() * 8));
        file.write(reinterpret_cast<const char*>(block.data()), bytes);
        written += bytes;
    }
}

void BM_AttachBigFile(benchmark::State& state) {
    apptest::ProgramHome home;
    testsupport::TempDir folder;
    StandinProgram standin(folder.filePath("authority"));
    network::trustCertificateAuthorities({QString::fromStdString(standin["authority"])});
    testsupport::ScopedEnv env;
    env.set("GALLERION_API_URL", standin["api"]);
    env.set("GALLERION_SITE_URL", standin["site"]);
    env.set("GALLERION_CLIENT_ID", standin["client"]);
    env.set("GALLERION_CLIENT_SECRET_FILE", standin["client-secret-file"]);
    QNetworkAccessManager manager;

    // Signed in as the stand-in's user, with a thing to attach to.
    Gallerion::AccessToken token;
    Gallerion::AuthorizationFlow signIn(manager);
    QObject::connect(&signIn, &Gallerion::AuthorizationFlow::tokenAcquired,
                     [&](const Gallerion::AccessToken& t) { token = t; });
    signIn.signIn(QStringLiteral("maker"), QStringLiteral("maker-password"));
    if (!testsupport::qt::waitUntil([&] { return token.isValid(); })) {
        state.SkipWithError("no sign-in");
        return;
    }
    Gallerion::ZazivID thing;
    Gallerion::CreateZaziv create(manager);
    QObject::connect(&create, &Gallerion::CreateZaziv::finished,
                     [&](Gallerion::ZazivID id) { thing = id; });
    create.send(Gallerion::Zaziv(QStringLiteral("Big"), Gallerion::License::bsdLicense(),
                                 Gallerion::Category(), QString(), {}, nullptr),
                token);
    if (!testsupport::qt::waitUntil([&] { return thing.isValid(); })) {
        state.SkipWithError("no thing");
        return;
    }

    const QString path = QString::fromStdString(folder.filePath("big.stl"));
    writeFile(path, kFileBytes);
    double growthMb = 0, uploadSeconds = 0, copySeconds = 0, bytesSeconds = 0;
    int n = 0;
    for (auto _ : state) {
        const QString copy = QString::fromStdString(folder.filePath("copy.stl"));
        QFile::remove(copy);
        const auto copyStart = std::chrono::steady_clock::now();
        if (!QFile::copy(path, copy)) state.SkipWithError("no copy");
        copySeconds += seconds(std::chrono::steady_clock::now() - copyStart);

        Gallerion::AttachFileToZaziv attach(manager);
        int finished = 0, failed = 0;
        QObject::connect(&attach, &Gallerion::AttachFileToZaziv::finished, [&] { ++finished; });
        QObject::connect(&attach, &Gallerion::AttachFileToZaziv::failed, [&] { ++failed; });
        auto attached = [&] {
            return testsupport::qt::waitUntil([&] { return finished + failed > 0; }) && !failed;
        };
        resetPeak();
        const long before = statusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        attach.send(thing, path, QStringLiteral("big.stl"), token);
        if (!attached()) {
            state.SkipWithError("the attachment failed");
            return;
        }
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        uploadSeconds += elapsed;
        growthMb += double(statusKb("VmHWM") - before) / 1024.0;
        state.SetIterationTime(elapsed);

        QByteArray bytes;
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read the file");
            bytes = file.readAll();
        }
        finished = 0;
        const auto bytesStart = std::chrono::steady_clock::now();
        attach.send(thing, bytes, QStringLiteral("big.stl"), token);
        if (!attached()) {
            state.SkipWithError("the attachment of bytes failed");
            return;
        }
        bytesSeconds += seconds(std::chrono::steady_clock::now() - bytesStart);
        ++n;
    }
    const double fileMb = double(kFileBytes) / (1024.0 * 1024.0);
    state.counters["file_mb"] = fileMb;
    state.counters["peak_growth_mb"] = growthMb / n;
    state.counters["peak_growth_per_file"] = growthMb / n / fileMb;
    state.counters["upload_s"] = uploadSeconds / n;
    state.counters["copy_s"] = copySeconds / n;
    state.counters["time_ratio"] = uploadSeconds / copySeconds;
    state.counters["bytes_upload_s"] = bytesSeconds / n;
    state.counters["stream_ratio"] = uploadSeconds / bytesSeconds;
}
BENCHMARK(BM_AttachBigFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
