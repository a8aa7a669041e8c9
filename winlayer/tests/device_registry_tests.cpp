/*
 * Checks that device interface events reach registered callbacks on a separate thread, and that
 * the registry store matches names without regard to case. listen records what it is told in a
 * Heard object passed as the context, and the tests read that record after waitForNotifications
 * has let pending deliveries finish. The state behind the calls is static, so a test begins with a
 * reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <winlayer/device_registry.h>
#include <winlayer/registry.h>

namespace {

using winlayer::DeviceRegistry;
using winlayer::KeyStore;

const GUID kInterface = {
    0x77267826, 0xFF06, 0x4142, {0xA5, 0x49, 0x8B, 0xBD, 0xE3, 0x18, 0xF4, 0x5F}};

struct Heard {
    std::atomic<int> calls{0};
    // Plain fields written on the notification thread; the test reads them after
    // waitForNotifications and not while events may still arrive.
    std::thread::id thread;
    std::vector<CM_NOTIFY_ACTION> actions;
    bool unregisterInside = false;
};

DWORD listen(HCMNOTIFICATION notification, void* context, CM_NOTIFY_ACTION action,
             CM_NOTIFY_EVENT_DATA*, DWORD) {
    auto* heard = static_cast<Heard*>(context);
    heard->thread = std::this_thread::get_id();
    heard->actions.push_back(action);
    ++heard->calls;
    if (heard->unregisterInside) CM_Unregister_Notification(notification);
    return 0;
}

HCMNOTIFICATION registerFor(Heard* heard) {
    CM_NOTIFY_FILTER filter{};
    filter.cbSize = sizeof filter;
    filter.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
    filter.u.DeviceInterface.ClassGuid = kInterface;
    HCMNOTIFICATION notification = nullptr;
    // listen gets this address back as its context, so heard must outlive the registration.
    EXPECT_EQ(CM_Register_Notification(&filter, heard, listen, &notification), CR_SUCCESS);
    return notification;
}

TEST(DeviceRegistry, InterfaceChangesReachCallbacksOnTheNotificationThreadOnly) {
    DeviceRegistry::reset();
    EXPECT_EQ(sizeof(CM_NOTIFY_FILTER), 416u);
    Heard heard;
    HCMNOTIFICATION notification = registerFor(&heard);
    DeviceRegistry::installDevice("3DPrinter\\X\\1", kInterface);
    DeviceRegistry::enableInterface("3DPrinter\\X\\1", kInterface);
    DeviceRegistry::enableInterface("3DPrinter\\X\\1", GUID{});  // another class: not heard
    DeviceRegistry::disableInterface("3DPrinter\\X\\1", kInterface);
    DeviceRegistry::waitForNotifications();
    EXPECT_EQ(heard.actions,
              (std::vector<CM_NOTIFY_ACTION>{CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL,
                                             CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL}));
    EXPECT_NE(heard.thread, std::this_thread::get_id());
    EXPECT_EQ(CM_Unregister_Notification(notification), CR_SUCCESS);
    // Enabled after unregistering, so the count must stay at 2.
    DeviceRegistry::enableInterface("3DPrinter\\X\\1", kInterface);
    DeviceRegistry::waitForNotifications();
    EXPECT_EQ(heard.calls, 2);
}

TEST(DeviceRegistry, ACallbackMayUnregisterItself) {
    DeviceRegistry::reset();
    // Compared with the count at the end, so registrations that were already there do not matter.
    const int before = DeviceRegistry::registrations();
    Heard heard;
    heard.unregisterInside = true;
    registerFor(&heard);
    DeviceRegistry::notify(kInterface, CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL, "a");
    // May be queued before the first callback has run, yet must not be heard once that callback
    // has unregistered.
    DeviceRegistry::notify(kInterface, CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL, "b");
    DeviceRegistry::waitForNotifications();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(DeviceRegistry::registrations(), before);
}

TEST(KeyStore, NamesIgnoreCaseAndReadsAreBoundedByTheCallersBuffer) {
    KeyStore::reset();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char16_t value[] = u"12345";
    ASSERT_EQ(
        RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value),
        ERROR_SUCCESS);
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\test", 0, KEY_QUERY_VALUE, &reader),
              ERROR_SUCCESS);
    // The 0xAA fill shows whether a failing read touches the buffer. The value takes 12 bytes with
    // its terminator and 4 are offered, so the call should report ERROR_MORE_DATA, set size to 12
    // and leave the bytes alone.
    BYTE buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(reader, u"NAME", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof value);
    EXPECT_EQ(buffer[0], 0xAA);
    // The key was opened for querying alone, so a write through it is refused.
    EXPECT_EQ(RegSetValueExW(reader, u"Other", 0, REG_SZ, buffer, 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Missing", 0, KEY_READ, &reader),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The name keeps the case it was written with, and the refused Other has left no trace.
    EXPECT_EQ(KeyStore::valueNames("software\\TEST"), std::vector<std::string>{"Name"});
}

}  // namespace
