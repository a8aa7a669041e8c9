// The module as the spooler loads it: the load starts the monitor and the
// background service, the table comes from InitializePrintMonitor2, and the
// unload stops the service again.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

#include <winlayer/device_registry.h>
#include <winlayer/port_monitor.h>
#include <winlayer/registry.h>
#include <winlayer/service_manager.h>

namespace {

using Initialize = MONITOR2* (*)(const MONITORINIT*, HANDLE*);

TEST(SpoolgateModule, LoadingStartsTheServiceAndUnloadingStopsIt) {
    winlayer::ServiceManager::reset();
    winlayer::KeyStore::reset();
    winlayer::ServiceRecord service;
    // The record goes in before the load, because loading the module is what starts this service.
    winlayer::ServiceManager::putService("Vantrell Brindlex Service", service);
    // The count is only compared with itself: one more while the module is loaded, the same again
    // after the unload.
    const int registrations = winlayer::DeviceRegistry::registrations();

    // RTLD_NOW makes an unresolved symbol fail here, and RTLD_LOCAL keeps the module's symbols out
    // of the global scope, so the entry point is fetched with dlsym.
    void* module = dlopen(SPOOLGATE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_TRUE(winlayer::ServiceManager::services()["Vantrell Brindlex Service"].running);
    EXPECT_EQ(winlayer::DeviceRegistry::registrations(), registrations + 1);

    auto initialize = reinterpret_cast<Initialize>(dlsym(module, "InitializePrintMonitor2"));
    ASSERT_NE(initialize, nullptr);
    winlayer::KeyStore::putValue(
        "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\spoolgate\\Ports", "Vantrell.Module",
        REG_SZ, std::string(2, '\0'));
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    const MONITOR2* table = initialize(
        winlayer::monitorInitFor("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\spoolgate"),
        &handle);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(handle, nullptr);
    DWORD needed = 0;
    DWORD returned = 0;
    // One entry needs a pointer and the 16 UTF-16 units of "Vantrell.Module" with its terminator,
    // so 256 bytes are enough without asking for the size first.
    std::vector<BYTE> buffer(256);
    EXPECT_TRUE(table->pfnEnumPorts(handle, nullptr, 1, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), &needed, &returned));
    EXPECT_EQ(returned, 1u);
    // Shutdown has to run before dlclose, since the table's functions are code inside the module.
    table->pfnShutdown(handle);

    ASSERT_EQ(dlclose(module), 0);
    // RTLD_NOLOAD gives a handle only if the library is still resident, and that handle counts as
    // a new reference which must be closed too.
    if (void* kept = dlopen(SPOOLGATE_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD)) {
        // Some loaders (a sanitizer's) keep a closed library.
        dlclose(kept);
        GTEST_SKIP() << "the loader kept the module loaded";
    }
    EXPECT_FALSE(winlayer::ServiceManager::services()["Vantrell Brindlex Service"].running);
    EXPECT_EQ(winlayer::DeviceRegistry::registrations(), registrations);
}

}  // namespace
