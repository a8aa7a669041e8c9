#pragma once

#include <QSpinBox>

namespace brindlex {

class EepromMap;

namespace ui {

// A spin box on one integer element of a setting of an EepromMap (not
// owned), addressed by key path ("SECTION/SETTING") and index.
class EepromSpinBox : public QSpinBox {
    Q_OBJECT
public:
    EepromSpinBox(EepromMap* map, const QString& keyPath, int index, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    // Stores the value in the map; throws std::runtime_error for an index
    // past the end of the setting's list (and for a path the map lacks).
    void updateEepromMap(int value);

private:
    EepromMap* map_;
    QString keyPath_;
    int index_;
};

}  // namespace ui
}  // namespace brindlex
