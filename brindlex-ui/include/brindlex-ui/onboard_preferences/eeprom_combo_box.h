#pragma once

#include <QComboBox>
#include <QStringList>

namespace Json {
class Value;
}

namespace brindlex {

// A choice among the listed integers for one JSON integer, edited in place
// (not owned). The wheel scrolls the form, not the choice.
class EepromComboBox : public QComboBox {
    Q_OBJECT
public:
    // Throws std::runtime_error for an item that is no integer and for a
    // value that is missing or no integer.
    EepromComboBox(const QStringList items, Json::Value* value, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    void reset();
    void slotIndexChanged(const QString& text);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    Json::Value* value_;
};

}  // namespace brindlex
