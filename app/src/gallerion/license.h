#pragma once

#include <QCoreApplication>
#include <QString>

#include <list>
#include <string>
#include <utility>

namespace Gallerion {

// A licence a thing carries on the sharing service: the code the service
// knows it by ("cc", ...) and the name shown to the user (translated).
class License {
    Q_DECLARE_TR_FUNCTIONS(Gallerion::License)
public:
    License() = default;
    License(std::string code, QString displayName)
        : code_(std::move(code)), displayName_(std::move(displayName)) {}

    const std::string& code() const { return code_; }
    const QString& displayName() const { return displayName_; }

    // The licences the program offers, one by one ("cc", "cc-sa", "cc-nd",
    // "cc-nc", "cc-nc-sa", "cc-nc-nd", "pd0", "gpl", "lgpl", "bsd").
    static License creativeCommonsAttribution();
    static License creativeCommonsShareAlike();
    static License creativeCommonsNoDerivatives();
    static License creativeCommonsNonCommercial();
    static License creativeCommonsNonCommercialShareAlike();
    static License creativeCommonsNonCommercialNoDerivatives();
    static License publicDomainDedication();
    static License gnuGeneralPublicLicense();
    static License gnuLesserGeneralPublicLicense();
    static License bsdLicense();

private:
    std::string code_;
    QString displayName_;
};

// Every licence the program offers, in the order it offers them.
std::list<License> allLicenses();

}  // namespace Gallerion
