#pragma once

#include "gallerion/access_token.h"

#include <brindlex/printer.h>
#include <zaziv/version.h>

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// The printing program's settings: typed getters with defaults, setters and
// change signals over the user's INI settings file. Every getter reads the
// file anew, so a value written anywhere in the program is seen by the next
// read. Malformed stored values never throw: they read as the default (or as
// Qt converts them). The service UI library keeps its own groups in the same
// file through settings().
class Preferences : public QObject {
    Q_OBJECT
public:
    // The view settings, read as one value.
    struct Graphics {
        enum SkyboxSource : int { SkyboxDefault = 0, SkyboxSubtle = 1, SkyboxCustom = 2 };

        SkyboxSource skyboxSource = SkyboxDefault;
        // The folder of a custom skybox's images.
        QString skyboxCustomPath;
        bool drawSkyBox = true;
        bool drawMeshes = true;
        bool drawGround = true;
        bool drawCoarseGrid = true;
        bool drawFineGrid = true;
        bool drawSmoothLines = true;
    };

    enum SkyboxSide : int {
        SkyboxFront = 0,
        SkyboxLeft = 1,
        SkyboxBack = 2,
        SkyboxRight = 3,
        SkyboxTop = 4,
        SkyboxBottom = 5,
    };

    // Opens the settings of the program's organisation and application names
    // (set at start-up) and records the running version under "version".
    Preferences(Vantrell::Version version, QObject* parent);
    ~Preferences() override;

    // The settings object all writes go to.
    QSettings* settings() const;

    // The stored value of a key, else the value of the default settings
    // object (the same file unless the start-up code chose otherwise), else
    // the given default.
    QVariant value(const QString& key, const QVariant& defaultValue) const;

    bool dataTracking() const;
    bool firstRunMessageShown() const;
    bool skipUpdateCheck() const;
    bool syncScansToGallerion() const;
    // The type stored under "lastMachineType" (default the Corvela 2); an
    // unknown identifier reads as TYPE_UNKNOWN with an error line.
    brindlex::Printer::Type lastMachineType() const;
    // The three folders default to the user's things folder.
    QString lastOpenDir() const;
    QString lastPrintFromFileDir() const;
    QString lastSaveDir() const;
    QByteArray lastWindowGeometry() const;
    QColor leftExtruderColor() const;
    QColor rightExtruderColor() const;
    // Newest first.
    QStringList recentFilesList() const;
    Vantrell::Version postUpgradeMessageVersion() const;
    // Edge length of the sky cube.
    int skyBoxScale() const;
    // Empty when none is stored or the stored one cannot be opened (then
    // with an error line that never holds the token).
    Gallerion::AccessToken gallerionAccessToken() const;
    Graphics graphics() const;
    // The image of one side of the chosen skybox.
    QString skyboxImage(SkyboxSide side) const;

    void setSkyboxSource(Graphics::SkyboxSource source);

signals:
    void leftExtruderColorChanged(QColor color);
    void rightExtruderColorChanged(QColor color);
    void recentFilesListChanged(QStringList list);
    void skyboxChanged();
    void gallerionAccessTokenChanged(Gallerion::AccessToken token);

public slots:
    void setLastSaveDir(QString path);
    void setLastOpenDir(QString path);
    void setLastPrintFromFileDir(QString path);
    // Types without identifier (TYPE_UNKNOWN) are not stored; an error line
    // says so.
    void setLastMachineType(brindlex::Printer::Type type);
    void setLeftExtruderColor(QColor color);
    void setRightExtruderColor(QColor color);
    // Puts the path at the front of the list (removing its earlier entry,
    // letter case counting) and drops the oldest beyond "maxRecentFiles".
    void addRecentFile(QString path);
    // A smaller maximum shortens the stored list at once.
    void setMaxRecentFiles(int maximum);
    void markFirstRunMessageShown();
    // Records the running version under "postUpgradeMessageVersion".
    void markPostUpgradeMessageShown();
    void setLastWindowGeometry(QByteArray geometry);
    // Stores the token sealed for the current user (never in the clear); an
    // empty token removes it (signing the user out).
    void setGallerionAccessToken(Gallerion::AccessToken token);
    void setSyncScansToGallerion(bool enabled);
    void setDataTracking(bool enabled);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// "front.png", "left.png", "back.png", "right.png", "top.png" or
// "bottom.png"; "front.png" with an error line for other values.
QString skyboxFileNameFromSide(Preferences::SkyboxSide side);
// The folder of the chosen skybox: ":/skyboxes/default/", ":/skyboxes/subtle/"
// or the custom path.
QString skyboxPathPrefix(const Preferences::Graphics& graphics);
// "default", "subtle", "custom" (exact letter case); anything else reads as
// the default source with an error line.
Preferences::Graphics::SkyboxSource skyboxSourceFromIdentifier(const QString& identifier);
QString skyboxSourceToIdentifier(Preferences::Graphics::SkyboxSource source);

// A colour as the list of its red, green, blue and alpha in decimal.
QVariant colorToSetting(const QColor& color);
// The colour of such a list; alpha 255 when the fourth entry is missing or
// no number; the fallback when the value is no list of at least three
// numbers.
QColor colorFromSetting(const QVariant& value, const QColor& fallback);
