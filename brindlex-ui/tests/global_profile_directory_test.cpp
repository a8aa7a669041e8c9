#include <brindlex-ui/profile/global_profile_directory.h>

#include "test_files.h"

#include <testsupport/log_capture.h>

#include <gtest/gtest.h>

// The folder is process-wide and set once, so the whole life cycle is one
// test: unset, set, and a second hand-over refused.
TEST(GlobalProfileDirectory, IsSetOnceAndThenKept) {
    testsupport::LogCapture log;
    EXPECT_EQ(test::errorOf([] { brindlex::getGlobalProfileDirectory(); }),
              "Profile directory not set");
    EXPECT_TRUE(brindlex::safeGetGlobalProfileDirectory().isNull());
    EXPECT_NE(log.text().find("Profile directory not set"), std::string::npos);

    brindlex::setGlobalProfileDirectory(QDir("/tmp/first-profiles"));
    EXPECT_EQ(test::errorOf([] { brindlex::setGlobalProfileDirectory(QDir("/tmp/second")); }),
              "Profile directory already set");
    EXPECT_EQ(brindlex::getGlobalProfileDirectory().absolutePath(), "/tmp/first-profiles");
    const auto copy = brindlex::safeGetGlobalProfileDirectory();
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy->absolutePath(), "/tmp/first-profiles");
}
