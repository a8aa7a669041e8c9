#pragma once

#include <QSize>
#include <QVBoxLayout>

// A vertical layout whose minimum height is what its items need at the width
// of the widest one: word-wrapped labels in it ask for the lines they take
// at that width instead of their one-line height. Hidden items count for the
// width only.
class ConstrainedVBoxLayout : public QVBoxLayout {
    Q_OBJECT
public:
    using QVBoxLayout::QVBoxLayout;

    QSize minimumSize() const override;
};
