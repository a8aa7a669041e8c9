#pragma once

#include <QToolButton>

namespace brindlex {

// The checkable header of an optional form section: a right arrow while the
// section is collapsed, a down arrow while it is open. The owner connects
// toggled(bool) to the section's visibility.
class CollapseExpandHeader : public QToolButton {
    Q_OBJECT
public:
    explicit CollapseExpandHeader(const QString& text, QWidget* parent = nullptr);

private slots:
    void buttonToggled(bool checked);
};

}  // namespace brindlex
