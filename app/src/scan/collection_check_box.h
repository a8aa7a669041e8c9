#pragma once

#include <QCheckBox>

#include <memory>

namespace Scan {

class Settings;

// The user's consent to share usage statistics: ticked as the settings say;
// stored only by save().
class CollectionCheckBox : public QCheckBox {
    Q_OBJECT
public:
    // The settings outlive the box.
    explicit CollectionCheckBox(Settings& settings);
    ~CollectionCheckBox() override;

    // Stores the ticked state as the consent.
    void save();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
