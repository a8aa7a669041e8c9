#pragma once

#include <QStackedWidget>

#include <memory>

// The place of the open popout: page 0 shows the current one of the
// popouts (pages()), page 1 shows nothing. It starts on page 0, so the
// popouts count in its size, and turns to page 1 when it is first painted.
class PopoutHolder : public QStackedWidget {
    Q_OBJECT
public:
    explicit PopoutHolder(QWidget* parent);
    ~PopoutHolder() override;

    // One page per popout; the group adds them and picks the current one.
    QStackedWidget* pages() const;
    // Page 0 is shown.
    bool isPopoutShown() const;

public slots:
    // These switch pages and never hide the holder itself; they stand in for
    // QWidget's slots of the same names. hide() also takes the keyboard focus
    // away from the popout's fields.
    void hide();
    void show();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
