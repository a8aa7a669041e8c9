#pragma once

#include <QLineEdit>

namespace Json {
class Value;
}

namespace brindlex {

// A line edit on a JSON string, edited in place (not owned), as UTF-8.
class JsonLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // Throws std::runtime_error for a null value or one that is not a string.
    JsonLineEdit(Json::Value* value, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    void reset();
    void slotTextEdited(const QString& text);

private:
    Json::Value* value_;
};

}  // namespace brindlex
