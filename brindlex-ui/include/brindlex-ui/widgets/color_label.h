#pragma once

#include <QColor>
#include <QLabel>

#include <memory>

namespace brindlex {

// A rounded colour swatch with a grey border. While disabled it shows the
// platform's disabled button colour instead of its own.
class ColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit ColorLabel(QWidget* parent = nullptr);
    ~ColorLabel() override;

    QColor color() const;

public slots:
    void setColor(const QColor& color);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
