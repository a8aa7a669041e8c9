#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

// The progress of a multi-page dialog as a chain of numbered squares, each
// with its step's title under it, joined by lines: the steps up to the active
// one in red, the later ones in grey. The squares stand at equal distances,
// at least the largest natural one; spare width widens them.
class ChainWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChainWidget(const QStringList& titles, QWidget* parent = nullptr);
    ~ChainWidget() override;

    // Steps outside 0 .. count - 1 are refused with an error line.
    void setActiveStep(int step);
    int activeStep() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
