// The whole print path: a 3D print document through the render filter into
// the hand-off folder, the port monitor on the port of a printer that the
// filter driver announced, the print request at the service stand-in, and
// the job's end back in the spooler.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include <winlayer/print_spooler.h>
#include <winlayer/print_ticket_services.h>
#include <winlayer/service_manager.h>
#include <winlayer/variant.h>

#include <meshpipe_support/model_xml.h>
#include <meshpipe_support/package_builder.h>
#include <meshpipe_support/pipeline_doubles.h>
#include <testsupport/wait.h>

#include "monitor_fixture.h"
#include "render_filter.h"

namespace {

using meshpipe_support::PipelineJob;
using winlayer::PrintSpooler;

const std::string kPrinterDevice = "USB\\VID_23C1&PID_B016\\CHAIN1";

class PrintChain : public spoolgate_test::JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        // The spooler's pauses as they are: the cancel must come within the
        // monitor's own poll.
        winlayer::ServiceManager::setSleepFunction(nullptr);
        winlayer::PrintTicketServices::reset();
        plugPrinter(kPrinterDevice);
        port = devicePortName(kPrinterDevice);
        ASSERT_FALSE(port.empty());
    }

    // The document through the render filter; the port data it wrote.
    std::u16string render() {
        const std::string model = meshpipe_support::boxModel(0, 0, 0, 20, 20, 20);
        const std::string ticket = meshpipe_support::ticketXml(
            {{"psk3d:Job3DQuality", "psk3d:High"}, {"psk3d:Job3DMaterialType", "vwk3d:PCL"}});
        PipelineJob job(meshpipe_support::printPackage(model, ticket), ticket);
        auto* filter = new MS3DPrintDriver_Render_Filter::RenderFilter();
        const HRESULT hr = job.run(filter);
        filter->Release();
        EXPECT_EQ(hr, S_OK);
        const std::string& bytes = job.writer->bytes;
        std::u16string data(bytes.size() / 2, u'\0');
        std::memcpy(&data[0], bytes.data(), data.size() * 2);
        return data;
    }

    // The spooler's calls for one job on the printer's port, up to WritePort.
    HANDLE spool(DWORD jobId, const std::string& document, const std::u16string& data) {
        PrintSpooler::addJob(PipelineJob::kPrinterName, jobId, document);
        HANDLE handle = openPort(port);
        EXPECT_TRUE(table->pfnStartDocPort(
            handle, winlayer::toUtf16(PipelineJob::kPrinterName).c_str(), jobId, 1, nullptr))
            << GetLastError();
        std::u16string copy = data;
        DWORD written = 0;
        EXPECT_TRUE(table->pfnWritePort(handle, reinterpret_cast<BYTE*>(&copy[0]),
                                        static_cast<DWORD>(copy.size() * 2), &written));
        EXPECT_EQ(written, copy.size() * 2);
        return handle;
    }

    std::string port;
};

TEST_F(PrintChain, ADocumentPrintsOnTheDevicePortAndASecondIsCancelledFromTheQueue) {
    PrintSpooler::addPrinter(PipelineJob::kPrinterName);
    EXPECT_EQ(portNames(), (std::vector<std::string>{kPort, port}));

    // The first document prints to its end.
    const std::u16string data = render();
    const std::string path = winlayer::toUtf8(data);
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    HANDLE first = spool(31, "Calibration Cube", data);
    const standin::RequestRecord print = service->server().waitForRequest("print");
    EXPECT_EQ(print.params["input_file"].asString(), folder + "Calibration Cube.zaziv");
    EXPECT_EQ(print.params["material_name"][0].asString(), "PCL");
    EXPECT_EQ(print.params["machine_name"].asString(), kServicePrinter);
    ASSERT_TRUE(table->pfnEndDocPort(first));
    Json::Value jobs = service->server().jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["conclusion"].asString(), "ENDED");
    EXPECT_EQ(PrintSpooler::jobCommands(PipelineJob::kPrinterName, 31), std::vector<DWORD>{6});
    EXPECT_EQ(PrintSpooler::prompts().size(), 1u);
    ASSERT_TRUE(printerIdle());

    // The second is held by the service and deleted from the queue.
    service->server().holdJobs("print");
    HANDLE second = spool(32, "Second", render());
    std::future<BOOL> ended =
        std::async(std::launch::async, [&] { return table->pfnEndDocPort(second); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return service->server().jobs().size() == 2; }));
    const int held = service->server().jobs()[1]["id"].asInt();
    const auto deleted = std::chrono::steady_clock::now();
    PrintSpooler::deleteJob(PipelineJob::kPrinterName, 32);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const Json::Value now = service->server().jobs();
        return now[1]["conclusion"].asString() == "CANCELED";
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - deleted, std::chrono::seconds(1));
    EXPECT_TRUE(ended.get());
    EXPECT_EQ(service->server().waitForRequest("canceljob").params["id"].asInt(), held);
    EXPECT_EQ(PrintSpooler::prompts().size(), 2u);
    EXPECT_EQ(PrintSpooler::openPrinterHandles(), 0);
}

}  // namespace
