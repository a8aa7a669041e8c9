#pragma once

#include <QFrame>

#include <memory>

// The camera buttons over the 3D view: a home button with its caption, and
// a zoom-in and zoom-out pair 4 pixels right of the home picture, level with
// its top. They only emit signals; the owner connects them to the view's
// camera.
class NavigationControls : public QFrame {
    Q_OBJECT
public:
    explicit NavigationControls(QWidget* parent);
    ~NavigationControls() override;

    QSize sizeHint() const override;

signals:
    void navIn();
    void navOut();
    void navHome();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
