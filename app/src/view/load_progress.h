#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;

// The busy indicator of a window whose model files are still being read:
// "Loading <file name>" (with how many more follow) and dots that count up
// twice a second. Hidden while no file loads. It repaints no more often
// than that: the window's view is drawn again for every repaint.
class LoadProgress : public QWidget {
    Q_OBJECT
public:
    explicit LoadProgress(QWidget* parent);

    // The files loading, the one read first first; none hides it.
    void showFiles(const QStringList& paths);
    // The text without the dots.
    QString text() const;

private:
    QLabel* label_;
    QLabel* dots_;
    // Runs while shown.
    QTimer dotTimer_;
};
