// The profile widgets in a process whose profile folder was never set.
#include <brindlex-ui/profile/create_profile_dialog.h>
#include <brindlex-ui/profile/profile_combo_box.h>
#include <brindlex-ui/profile/profile_list_model.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count as well: "aa"
    // is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ProfileListWithoutFolder, OffersOnlyThePresetsAndWatchesNothing) {
    testsupport::LogCapture log;
    brindlex::ProfileListModel model(true, false);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toString(), "Low");
    EXPECT_EQ(model.index(1, 0).data().toString(), "Standard");
    EXPECT_EQ(model.index(2, 0).data().toString(), "High");
    EXPECT_EQ(model.watcher(), nullptr);
    // One message is due from construction alone; the count is taken before update(), so anything
    // that call logs stays out of it.
    EXPECT_EQ(count(log.text(), "Profile directory not set"), 1u);
    model.update();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(ProfileListWithoutFolder, CreateOnlyLogsTheMissingFolder) {
    testsupport::LogCapture log;
    brindlex::CreateProfileDialog dialog;
    int created = 0;
    QObject::connect(&dialog, &brindlex::CreateProfileDialog::profileCreated, [&] { ++created; });
    dialog.show();
    // Clearing the log here, after the dialog is built and shown, means the message found at the
    // end must come from the steps below.
    log.clear();
    testsupport::qt::ModalAnswerer answerer;  // no box is expected
    dialog.nameField()->setText("Anything");
    dialog.createProfile();
    EXPECT_TRUE(answerer.shown().empty());
    EXPECT_EQ(created, 0);
    // The window staying open is part of the result: an attempt that creates nothing must not
    // close it.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(log.text().find("Profile directory not set"), std::string::npos);
}

}  // namespace
