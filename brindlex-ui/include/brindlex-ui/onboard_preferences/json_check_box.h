#pragma once

#include <QCheckBox>

namespace Json {
class Value;
}

namespace brindlex {

// An "Enabled" box editing a JSON bool or integer in place (not owned). An
// integer is checked when it is not 0 and is written back as 1 or 0.
class JsonCheckBox : public QCheckBox {
    Q_OBJECT
public:
    // Throws std::runtime_error for a null value or one neither bool nor integer.
    JsonCheckBox(Json::Value* value, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    void reset();
    void slotToggled(bool checked);

private:
    Json::Value* value_;
};

}  // namespace brindlex
