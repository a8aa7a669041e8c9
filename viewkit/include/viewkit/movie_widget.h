#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Vantrell {

// Plays an animated image in a label without margins, fixed to the size of
// the first frame.
class MovieWidget : public QWidget {
public:
    explicit MovieWidget(const QString& fileName);
    ~MovieWidget() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
