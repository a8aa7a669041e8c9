#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace brindlex {

// One line of text that is elided in the middle when the widget is narrower
// than the text.
class ElidedLabel : public QWidget {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    ~ElidedLabel() override;

    QString text() const;
    void setText(const QString& text);
    // The text as drawn at the widget's current width.
    QString elidedText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
