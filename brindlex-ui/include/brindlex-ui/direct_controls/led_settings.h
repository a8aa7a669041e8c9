#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace brindlex {

// A chooser of an LED colour: a preview swatch and a colour dialog that
// changes the colour live and puts the saved one back when it is cancelled.
class LEDSettings : public QWidget {
    Q_OBJECT
public:
    explicit LEDSettings(QWidget* parent = nullptr);
    ~LEDSettings() override;

    QColor color() const;

public slots:
    // Opens the colour dialog (a new one after the last was closed), or
    // raises the open one.
    void showColorDialog();
    void setColor(const QColor& color);
    void restoreColor();
    void dialogClosed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
