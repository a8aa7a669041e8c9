/*
 * Lets a test program declare that it needs an X server, and fails the run with an explanation if
 * DISPLAY is unset or empty. The check is registered once, however often it is required.
 */
#include <testsupport/qt/x_server.h>

#include <QtGlobal>

#include <gtest/gtest.h>

#include <iostream>

namespace testsupport::qt {

namespace {

// Constant initialization makes this ready even when requireXServer runs during another file's
// static initialization.
bool required = false;

const char kMissing[] =
    "This test program draws with OpenGL and needs an X server, but DISPLAY is not set. "
    "Run it under one, for example: xvfb-run -a -s \"-screen 0 1280x1024x24\" <program>, "
    "or through ctest under xvfb-run as test.sh does.";

class XServerCheck : public testing::Environment {
public:
    void SetUp() override {
        if (!xServerMissing()) return;
        std::cerr << kMissing << std::endl;
        FAIL() << kMissing;
    }
};

}  // namespace

void requireXServer() {
    if (required) return;
    required = true;
    testing::AddGlobalTestEnvironment(new XServerCheck);
}

bool xServerMissing() { return required && qEnvironmentVariableIsEmpty("DISPLAY"); }

}  // namespace testsupport::qt
