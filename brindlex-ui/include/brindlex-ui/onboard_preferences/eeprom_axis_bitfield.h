#pragma once

#include <QWidget>

#include <array>

class QCheckBox;

namespace Json {
class Value;
}

namespace brindlex {

// Five boxes "X" to "B" on the bits 0 to 4 of one JSON integer, edited in
// place (not owned).
class EepromAxisBitfield : public QWidget {
    Q_OBJECT
public:
    // Throws std::runtime_error when the value is missing or no integer.
    EepromAxisBitfield(Json::Value* value, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    void reset();
    void slotAnyToggled();

private:
    Json::Value* value_;
    std::array<QCheckBox*, 5> boxes_;
};

}  // namespace brindlex
