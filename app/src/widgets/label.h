#pragma once

#include <QString>
#include <QWidget>

#include <memory>

// A painted one-line text in white. Style 0 is boxed (small font on a
// translucent black box with an 8-pixel inset), 1 shadowed (default font
// with a drop shadow), any other value plain (default font). The label is
// as large as its text plus the inset on each side (and 3 pixels for the
// shadow); it only grows: a shorter text later keeps the larger size.
class Label : public QWidget {
public:
    Label(int style, const QString& text, QWidget* parent);
    ~Label() override;

    QString text() const;
    void setText(const QString& text);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();

    class Private;
    std::unique_ptr<Private> d;
};
