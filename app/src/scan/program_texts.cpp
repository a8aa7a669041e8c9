/*
 * Builds fixed texts and file filters afresh on each call. Only the program name goes through Qt's
 * translation, so it follows the translators installed at that moment; the address and the filter
 * labels stay the same in every language.
 */
#include "scan/program_texts.h"

#include <brindlex-ui/core/file_filter.h>
#include <brindlex-ui/core/file_filter_list.h>

#include <QCoreApplication>

QString Scan::applicationName() {
    return QCoreApplication::translate("Scan", "Loomstead for Velmarine");
}

QString Scan::supportPageAddress() {
    return QStringLiteral("https://www.vantrell.example/support/velmarine");
}

brindlex::FileFilterList Scan::pointCloudFileFilters() {
    return brindlex::FileFilterList(
        {brindlex::FileFilter(QStringLiteral("XYZ Point Cloud"), QStringLiteral("xyz"))});
}

brindlex::FileFilterList Scan::calibrationFileFilters() {
    return brindlex::FileFilterList(
        {brindlex::FileFilter(QStringLiteral("Velmarine calibration"), QStringLiteral("yml"))});
}
