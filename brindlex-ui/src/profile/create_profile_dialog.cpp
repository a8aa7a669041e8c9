/*
 * Makes a new profile folder from a template: the user picks a template, types a name, and the
 * template is copied into the global profile directory. The template list and the name field drive
 * two slots, one that enables the create button and one that shows the template's slicer. A click
 * on the button checks the name and looks for an existing entry before anything is copied. If that
 * check refuses the name or the copy throws a std::runtime_error, the dialog stays open with the
 * input intact.
 */
#include "brindlex-ui/profile/create_profile_dialog.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/core/slicer_type.h"
#include "brindlex-ui/profile/global_profile_directory.h"
#include "brindlex-ui/profile/profile_combo_box.h"
#include "brindlex-ui/profile/profile_json.h"
#include "util/ui_log.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace brindlex {

namespace {

enum class NameCheck { Good, Slashes, Invalid };

// A profile's name is a folder name of its own: no path separators, nothing
// that names the folder itself or its parent, no control characters.
NameCheck checkName(const QString& name) {
    // Separators are tested first because they have a message of their own: "a/b" gives Slashes,
    // while ".." gives Invalid.
    if (name.contains('/') || name.contains('\\')) return NameCheck::Slashes;
    if (name.isEmpty() || name == "." || name == "..") return NameCheck::Invalid;
    for (const QChar c : name) {
        // One control character, such as a tab, is enough to refuse the whole name.
        if (c.category() == QChar::Other_Control) return NameCheck::Invalid;
    }
    return NameCheck::Good;
}

}  // namespace

CreateProfileDialog::CreateProfileDialog(QWidget* parent)
    : QDialog(parent),
      template_(new ProfileComboBox(false, true, this)),
      slicer_(new QLabel(this)),
      name_(new QLineEdit(this)),
      close_(new QPushButton(tr("&Close"), this)),
      create_(new QPushButton(tr("C&reate"), this)) {
    setWindowTitle(tr("Create Profile"));
    // The combo box starts on row 1, which may be disabled, so the first enabled row is looked up
    // here. If there is none, the selection stays and the create button remains disabled.
    for (int row = 0; row < template_->count(); ++row) {
        if (template_->isIndexEnabled(row)) {
            template_->setCurrentIndex(row);
            break;
        }
    }
    create_->setAutoDefault(true);
    create_->setDefault(true);

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Template:"), template_);
    form->addRow(tr("&Slicer:"), slicer_);
    form->addRow(tr("&Name:"), name_);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(close_, 0, Qt::AlignLeft);
    row->addWidget(create_, 0, Qt::AlignRight);
    form->addRow(buttons);

    name_->setFocus();

    connect(template_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CreateProfileDialog::updateEnabledness);
    connect(template_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CreateProfileDialog::updateSlicer);
    connect(name_, &QLineEdit::textChanged, this, &CreateProfileDialog::updateEnabledness);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_, &QPushButton::clicked, this, &CreateProfileDialog::createProfile);

    // The starting row was chosen before the signals were connected, so both slots are called once
    // by hand.
    updateEnabledness();
    updateSlicer();
}

void CreateProfileDialog::updateEnabledness() {
    // Only an empty text blocks the button here. A name such as ".." enables it and is refused
    // with a message on the click.
    create_->setEnabled(!name_->text().isEmpty() && template_->isCurrentIndexEnabled());
}

void CreateProfileDialog::updateSlicer() {
    SlicerConfiguration::Slicer slicer = SlicerConfiguration::TESSALOOM;
    try {
        // slicer() reads the template's JSON and throws if that is missing or malformed; the label
        // then gets the text for the fallback value set in the handler.
        const Profile* profile = template_->currentProfile();
        if (!profile) throw std::runtime_error("No template selected");
        slicer = profile->slicer();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogInfo, QString::fromStdString(e.what()));
        slicer = static_cast<SlicerConfiguration::Slicer>(1);
    }
    slicer_->setText(slicerToHumanString(slicer));
}

void CreateProfileDialog::createProfile() {
    try {
        const Profile* profile = template_->currentProfile();
        if (!profile) throw std::runtime_error("No template selected");
        const QDir parent = getGlobalProfileDirectory();
        const QString name = name_->text();
        switch (checkName(name)) {
            case NameCheck::Slashes:
                message::SlashesInCustomProfileName(this).exec();
                return;
            case NameCheck::Invalid:
                message::InvalidCustomProfileName(this).exec();
                return;
            case NameCheck::Good:
                break;
        }
        // A dangling link counts as taken too: the folder could not be made.
        const QFileInfo existing(parent.absoluteFilePath(name));
        if (existing.exists() || existing.isSymLink()) {
            message::CustomProfileAlreadyExists(name, this).exec();
            return;
        }
        const QDir created = profile->copyToDisk(parent, name, allMachineTypes());
        // Reached only when copyToDisk() has returned, so the signal never names a folder whose
        // copy failed. It goes out after the dialog has been accepted.
        accept();
        emit profileCreated(created);
    } catch (const std::runtime_error& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromStdString(e.what()));
    }
}

}  // namespace brindlex
