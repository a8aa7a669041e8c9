#pragma once

#include <QPushButton>
#include <QString>
#include <QUrl>

#include <memory>

// A push button drawn as a link: its text alone, underlined while the mouse
// is over it. A click opens the target with the desktop; with an empty
// target it opens nothing, and the owner connects clicked() itself.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    LinkButton(const QString& text, const QUrl& target);
    ~LinkButton() override;

    // Qt::Alignment flags of the text; centred at first.
    void setAlignment(int alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
