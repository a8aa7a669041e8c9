#pragma once

#include <brindlex-ui/core/file_chooser_validator.h>

namespace brindlex {

// The printers' own displays show file names of at most 30 characters: a
// longer x3g or s3g name is offered shortened (base name cut, suffix kept).
// Saving under the short name replaces the chosen path; cancelling sends the
// user back to the file dialog on the short name. Other names pass as they
// are.
class LengthValidator : public FileChooserValidator {
public:
    Result validate(const QString& path, QWidget* parent) override;
    ~LengthValidator() override;
};

}  // namespace brindlex
