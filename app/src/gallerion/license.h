#pragma once

#include <QString>

#include <string>

namespace Gallerion {

// A licence a thing carries on the sharing service: the code the service
// knows it by ("cc", ...) and the name shown to the user.
class License {
public:
    License() = default;
    License(std::string code, QString displayName)
        : code_(std::move(code)), displayName_(std::move(displayName)) {}

    const std::string& code() const { return code_; }
    const QString& displayName() const { return displayName_; }

private:
    std::string code_;
    QString displayName_;
};

}  // namespace Gallerion
