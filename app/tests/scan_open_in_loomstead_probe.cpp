// A stand-in for the scanner window's "Open in Loomstead": opens the file
// named by its one argument in the printing program, as the window does, and
// ends once the launch is over. Message boxes it shows are written to the
// standard output ("message: <title>|<text>") and closed.
#include <scan/run_loomstead.h>

#include <brindlex-ui/core/message_box.h>
#include <brindlex/log.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <iostream>

namespace {

// Every log line on the standard output, after "log: ".
class PrintedLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override { return std::cout << "log: "; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    PrintedLog log;
    brindlex::Log::setGlobalLog(&log, brindlex::Log::NO_FLUSH);
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::INFO);
    QApplication app(argc, argv);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* box = qobject_cast<brindlex::MessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        std::cout << "message: " << box->title().toStdString() << "|" << box->text().toStdString()
                  << std::endl;
        box->reject();
    });
    answer.start(20);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(0, [path] {
        Scan::RunLoomstead::launch(path, nullptr);
        // The launcher deletes itself once the start is reported.
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    });
    return app.exec();
}
