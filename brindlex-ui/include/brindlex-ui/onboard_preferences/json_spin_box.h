#pragma once

#include "brindlex-ui/widgets/double_spin_box.h"

#include <utility>

namespace Json {
class Value;
}

namespace brindlex {

// A spin box on a JSON number, edited in place (not owned). Edits keep the
// number's type: an integer stays an integer (truncated toward zero and held
// within its type's range), a real stays a real. Showing the value again
// (reset) never writes it, even where the box clamps or rounds what it shows.
class JsonSpinBox : public DoubleSpinBox {
    Q_OBJECT
public:
    // Throws std::runtime_error for a null value or one that is not a number.
    JsonSpinBox(Json::Value* value, const std::pair<double, double>& range, double step,
                int decimals, const QString& suffix, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    void reset();
    void slotValueChanged(double value);

private:
    Json::Value* value_;
};

}  // namespace brindlex
