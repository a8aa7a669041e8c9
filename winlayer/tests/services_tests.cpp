/*
 * Checks the service manager, print monitor list and print ticket provider through their
 * Windows-style calls. Static helpers on winlayer classes prepare and inspect the state behind
 * those calls: failNext makes a coming call fail with a chosen error, and the open counts show
 * whether what was opened has been closed. That state is static, so each test starts with a reset.
 * streamOf and textOf carry ticket XML into and out of streams.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <winlayer/print_ticket_services.h>
#include <winlayer/service_manager.h>
#include <winlayer/spooler.h>

namespace {

using winlayer::ComPtr;

TEST(ServiceManager, KeepsTheCommandAsAnArgumentVectorAndScriptsFailures) {
    winlayer::ServiceManager::reset();
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    // The path contains a space and must stay one argument, not be split at it.
    const ServiceCommand command{u"C:\\Program Files\\App\\svc.exe", u"--flag"};
    SC_HANDLE service =
        CreateServiceW(manager, u"svc", u"Service", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                       SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, command, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(winlayer::ServiceManager::services()["svc"].command,
              (std::vector<std::string>{"C:\\Program Files\\App\\svc.exe", "--flag"}));
    // A name already in use gives a null handle, with the reason in the last error.
    EXPECT_EQ(CreateServiceW(manager, u"svc", u"Service", 0, 0, 0, 0, command, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);

    EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_TRUE(StartServiceW(service, 0, nullptr));
    // One Control call is made to fail: the next stop is refused and the service keeps running,
    // and the stop after that goes through.
    winlayer::ServiceManager::failNext(winlayer::ServiceManager::Call::Control,
                                       ERROR_ACCESS_DENIED);
    EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(winlayer::ServiceManager::services()["svc"].running);
    EXPECT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
    EXPECT_FALSE(winlayer::ServiceManager::services()["svc"].running);
    EXPECT_TRUE(DeleteService(service));
    // The handle is still open, but the deleted service cannot be started. It has to be closed all
    // the same for openHandles to come back to 0.
    EXPECT_FALSE(StartServiceW(service, 0, nullptr));
    EXPECT_TRUE(CloseServiceHandle(service));
    EXPECT_TRUE(CloseServiceHandle(manager));
    EXPECT_EQ(winlayer::ServiceManager::openHandles(), 0);
    EXPECT_TRUE(winlayer::ServiceManager::services().empty());
}

TEST(MonitorRegistry, EnumerationPacksEntriesIntoTheCallersBuffer) {
    winlayer::MonitorRegistry::reset();
    winlayer::MonitorRegistry::putMonitor({"Local Port", "", "localspl.dll"});
    winlayer::MonitorRegistry::putMonitor({"Other", "Linux", "other.dll"});
    DWORD needed = 0, returned = 0;
    EXPECT_FALSE(EnumMonitorsW(nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // More than two structures, as the strings they point to take space in the same buffer, which
    // must therefore outlive monitors.
    ASSERT_GT(needed, 2 * sizeof(MONITOR_INFO_2W));
    std::vector<BYTE> buffer(needed);
    // One byte short must fail as a whole. The call writes needed again, so the next line has the
    // full size.
    EXPECT_FALSE(EnumMonitorsW(nullptr, 2, buffer.data(), needed - 1, &needed, &returned));
    ASSERT_TRUE(EnumMonitorsW(nullptr, 2, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 2u);
    const auto* monitors = reinterpret_cast<const MONITOR_INFO_2W*>(buffer.data());
    EXPECT_EQ(winlayer::toUtf8(monitors[1].pDLLName), "other.dll");
    EXPECT_EQ(winlayer::toUtf8(monitors[1].pEnvironment), "Linux");

    // Same name but another DLL and no environment: the call must still count the monitor as
    // installed.
    MONITOR_INFO_2W added{const_cast<char16_t*>(u"Other"), nullptr,
                          const_cast<char16_t*>(u"x.dll")};
    EXPECT_FALSE(AddMonitorW(nullptr, 2, reinterpret_cast<const BYTE*>(&added)));
    EXPECT_EQ(GetLastError(), ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
    // The buffer is large enough, so the failure comes from the script alone.
    winlayer::MonitorRegistry::failNext(winlayer::MonitorRegistry::Call::Enumerate,
                                        ERROR_ACCESS_DENIED);
    EXPECT_FALSE(EnumMonitorsW(nullptr, 2, buffer.data(), needed, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

ComPtr<IStream> streamOf(const std::string& text) {
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG written;
    stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Rewinds first, because writing left the position at the end, then makes one read of at most
// 65536 bytes; longer text would be cut.
std::string textOf(IStream* stream) {
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    std::string text(1 << 16, '\0');
    ULONG read = 0;
    stream->Read(&text[0], static_cast<ULONG>(text.size()), &read);
    text.resize(read);
    return text;
}

TEST(PrintTicketServices, MergeReplacesAndAddsFeaturesAsTheUser) {
    winlayer::PrintTicketServices::reset();
    winlayer::PrintTicketServices::addPrinter("printer", 1);
    DWORD version = 0;
    ASSERT_EQ(PTQuerySchemaVersionSupport(u"printer", &version), S_OK);
    EXPECT_EQ(PTQuerySchemaVersionSupport(u"unknown", &version), E_INVALIDARG);
    HPTPROVIDER provider = nullptr;
    DWORD used = 0;
    ASSERT_EQ(PTOpenProviderEx(u"printer", version, version, &provider, &used), S_OK);
    EXPECT_EQ(winlayer::PrintTicketServices::openProviders(), 1);

    const char* head =
        "<psf:PrintTicket xmlns:psf=\"http://example.com/psf\" "
        "xmlns:psk3d=\"http://example.com/k\">";
    // The two tickets share Job3DQuality; Job3DRaft is in base alone and Job3DDensity in delta
    // alone, which covers replacing, keeping and adding.
    const auto base = streamOf(
        std::string(head) +
        "<psf:Feature name=\"psk3d:Job3DQuality\"><psf:Option name=\"psk3d:Draft\"/></psf:Feature>"
        "<psf:Feature name=\"psk3d:Job3DRaft\"><psf:Option "
        "name=\"psk3d:RaftIncluded\"/></psf:Feature>"
        "</psf:PrintTicket>");
    const auto delta = streamOf(
        std::string(head) +
        "<psf:Feature name=\"psk3d:Job3DQuality\"><psf:Option name=\"psk3d:High\"/></psf:Feature>"
        "<psf:Feature name=\"psk3d:Job3DDensity\"><psf:Option name=\"psk3d:Low\"/></psf:Feature>"
        "</psf:PrintTicket>");
    ComPtr<IStream> result;
    CreateStreamOnHGlobal(nullptr, TRUE, result.put());
    // The address of a local serves as the token: the merge is expected to record the calling
    // thread's token, and just the pointer is compared.
    int token = 0;
    ASSERT_TRUE(SetThreadToken(nullptr, &token));
    BSTR message = nullptr;
    EXPECT_EQ(PTMergeAndValidatePrintTicket(provider, base.get(), delta.get(), kPTJobScope,
                                            result.get(), &message),
              S_PT_NO_CONFLICT);
    EXPECT_EQ(winlayer::PrintTicketServices::lastMergeToken(), &token);
    // token is a local variable, so the thread must let go of its address before the test ends.
    SetThreadToken(nullptr, nullptr);
    const std::string merged = textOf(result.get());
    EXPECT_NE(merged.find("psk3d:High"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("psk3d:Draft"), std::string::npos) << merged;
    EXPECT_NE(merged.find("psk3d:RaftIncluded"), std::string::npos) << merged;
    EXPECT_NE(merged.find("psk3d:Low"), std::string::npos) << merged;

    // A document type declaration makes the ticket invalid even though its entity is not used.
    const auto broken = streamOf("<!DOCTYPE x [<!ENTITY e \"e\">]><psf:PrintTicket/>");
    EXPECT_EQ(PTMergeAndValidatePrintTicket(provider, base.get(), broken.get(), kPTJobScope,
                                            result.get(), &message),
              PT_E_INVALID_TICKET);
    EXPECT_NE(message, nullptr);
    // The caller owns the message and frees it.
    SysFreeString(message);
    EXPECT_EQ(PTCloseProvider(provider), S_OK);
    EXPECT_EQ(winlayer::PrintTicketServices::openProviders(), 0);
}

}  // namespace
