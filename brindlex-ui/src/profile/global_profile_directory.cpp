/*
 * Keeps one profile directory for the whole process. It must be set before the first read and
 * cannot be replaced: a second set and an early get both throw.
 */
#include "brindlex-ui/profile/global_profile_directory.h"

#include <brindlex/log.h>

#include <memory>
#include <stdexcept>

namespace brindlex {

namespace {

// Written once on the GUI thread before anything reads it, so no lock.
std::unique_ptr<QDir>& profileDirectory() {
    // Null means not set yet.
    static std::unique_ptr<QDir> dir;
    return dir;
}

}  // namespace

void setGlobalProfileDirectory(const QDir& dir) {
    auto& stored = profileDirectory();
    if (stored) throw std::runtime_error("Profile directory already set");
    stored = std::make_unique<QDir>(dir);
}

QDir getGlobalProfileDirectory() {
    const auto& stored = profileDirectory();
    if (!stored) throw std::runtime_error("Profile directory not set");
    return *stored;
}

// For callers that need a null pointer instead of an exception when no directory is set.
QSharedPointer<QDir> safeGetGlobalProfileDirectory() {
    try {
        return QSharedPointer<QDir>::create(getGlobalProfileDirectory());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return {};
    }
}

}  // namespace brindlex
