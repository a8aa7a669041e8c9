#pragma once

#include <QString>

class QWidget;

namespace brindlex {

// A caller's check of a path chosen in the save dialog: it may accept the
// path, replace it, or send the user back to the dialog.
class FileChooserValidator {
public:
    enum Action : int {
        AskAgain = 0,           // show the dialog again, starting from Result::path
        AcceptChosen = 1,       // keep the chosen path; Result::path is ignored
        AcceptReplacement = 2,  // use Result::path instead of the chosen path
    };
    struct Result {
        Action action;
        QString path;
    };

    virtual Result validate(const QString& path, QWidget* parent) = 0;
    virtual ~FileChooserValidator();
};

}  // namespace brindlex
