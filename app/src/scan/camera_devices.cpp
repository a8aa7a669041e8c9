/*
 * Turns the service's device paths into camera device names and keeps one program-wide list of the
 * synthetic ones. deviceName() fills that list as a side effect, and syntheticDevices() returns a
 * copy of it; both hold the list's mutex.
 */
#include "scan/camera_devices.h"

#include <QMutex>
#include <QMutexLocker>

namespace Scan::CameraDevices {

namespace {

constexpr char kSyntheticPrefix[] = "synthetic:";

struct Announced {
    QMutex mutex;
    QList<QByteArray> names;
};

Announced& announced() {
    static Announced list;
    return list;
}

}  // namespace

QByteArray monikerPrefix() {
#ifdef Q_OS_WIN
    return QByteArrayLiteral("@device:pnp:");
#else
    return QByteArray();
#endif
}

QByteArray deviceName(const QByteArray& devicePath) {
    const QByteArray name = monikerPrefix() + devicePath;
    if (isSynthetic(name)) {
        Announced& list = announced();
        QMutexLocker lock(&list.mutex);
        // Asking for the same path again must not list the device twice.
        if (!list.names.contains(name)) list.names.append(name);
    }
    return name;
}

bool isSynthetic(const QByteArray& deviceName) {
    const QByteArray prefix = monikerPrefix();
    // On Windows "@device:pnp:synthetic:x" is cut to "synthetic:x" before the test; elsewhere the
    // prefix is empty and the whole name is tested.
    return deviceName.startsWith(prefix) &&
           deviceName.mid(prefix.size()).startsWith(kSyntheticPrefix);
}

QList<QByteArray> syntheticDevices() {
    Announced& list = announced();
    QMutexLocker lock(&list.mutex);
    return list.names;
}

}  // namespace Scan::CameraDevices
