#pragma once

#include <QPushButton>

#include <memory>

// A push button that can be made "tight": then its preferred width is the
// width of its caption (mnemonic markers not counted) plus 24 pixels.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    explicit PushButton(const QString& text, QWidget* parent = nullptr);
    explicit PushButton(QWidget* parent = nullptr);
    ~PushButton() override;

    void setTight(bool tight);
    bool isTight() const;

    QSize sizeHint() const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

namespace brindlex {
using ::PushButton;
}
