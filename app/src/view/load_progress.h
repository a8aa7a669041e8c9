#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;

// The busy indicator of a window whose model files are still being read:
// "Loading <file name>" (with how many more follow) over a bar that runs
// back and forth. Hidden while no file loads.
class LoadProgress : public QWidget {
    Q_OBJECT
public:
    explicit LoadProgress(QWidget* parent);

    // The files loading, the one read first first; none hides it.
    void showFiles(const QStringList& paths);
    QString text() const;

private:
    QLabel* label_;
    QProgressBar* bar_;
};
