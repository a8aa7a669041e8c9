/*
 * Runs the whole render filter on packages built in memory and checks what a job leaves behind. A
 * PipelineJob carries the package, the user's ticket and the doubles for reader, writer and
 * property bag; the filter writes a model file and settings.json into a folder of its own and
 * sends the model file's path down the pipeline. The fixture points the handoff root into a
 * temporary directory and resets the shared ticket services before each test. Failing jobs must
 * leave neither output nor folder, but still close the writer.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <json/value.h>
#include <algorithm>
#include <filesystem>
#include <regex>

#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include <winlayer/opc.h>
#include <winlayer/print_ticket_services.h>

#include <meshpipe_support/model_xml.h>
#include <meshpipe_support/package_builder.h>
#include <meshpipe_support/pipeline_doubles.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include "filtertypes.h"
#include "render_filter.h"
#include "settings_file.h"
#include "trace.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;
namespace fs = std::filesystem;
using meshpipe_support::PipelineJob;
using meshpipe_support::ticketXml;
using winlayer_support::PackagePart;

class RenderFilter : public ::testing::Test {
protected:
    void SetUp() override {
        winlayer::PrintTicketServices::reset();
        // Must be set before a filter runs, so that its folders land in the test's own directory.
        // The space in the root's name tests that paths with blanks survive.
        env.set("MESHPIPE_HANDOFF_ROOT", handoffRoot);
    }

    // Runs one job; the filter is released afterwards.
    HRESULT run(PipelineJob& job) {
        auto* filter = new mp::RenderFilter();
        const HRESULT hr = job.run(filter);
        // A count of 0 shows that the pipeline and the filter's own helpers gave back their
        // references. The job outlives the filter, so a test can still inspect its writer.
        EXPECT_EQ(filter->Release(), 0u);
        return hr;
    }

    std::vector<std::string> handoffFolders() const {
        std::vector<std::string> names;
        std::error_code error;
        // With the error code, a root that does not exist gives an empty list instead of an
        // exception; failed jobs rely on this.
        for (const auto& entry : fs::directory_iterator(handoffRoot, error)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted to make the result stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir root{"meshpipe-filter"};
    // Members are initialised in the order they are declared, so root has to stand above this
    // line.
    const std::string handoffRoot = root.filePath("hand off");
    testsupport::ScopedEnv env;
    const std::string userTicket =
        ticketXml({{"psk3d:Job3DQuality", "psk3d:Medium"}, {"psk3d:Job3DDensity", "psk3d:Low"}});
};

TEST_F(RenderFilter, AJobLeavesTheThingTheSettingsAndThePortData) {
    const std::string model = meshpipe_support::boxModel(0, 0, 0, 20, 20, 20);
    // Quality is set in both tickets and the job's High must win over Medium; density comes from
    // the user alone and raft from the job alone.
    const std::string jobTicket = ticketXml(
        {{"psk3d:Job3DQuality", "psk3d:High"}, {"psk3d:Job3DRaft", "psk3d:RaftIncluded"}});
    PipelineJob job(meshpipe_support::printPackage(model, jobTicket), userTicket);
    ASSERT_EQ(run(job), S_OK);
    EXPECT_EQ(job.writer->closes, 1);
    EXPECT_EQ(job.writer->writes, 1);

    // The port data: the thing file's path, UTF-16LE, no terminator.
    const std::string path = job.portDataPath();
    // Holds because the path is plain ASCII, where each character takes two bytes in UTF-16. A
    // terminator would add two more.
    EXPECT_EQ(job.writer->bytes.size(), 2 * path.size());
    const std::vector<std::string> folders = handoffFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(std::regex_match(folders[0], std::regex("vantrell_[0-9a-f]{32}"))) << folders[0];
    const std::string folder = handoffRoot + "/" + folders[0];
    EXPECT_EQ(path, folder + "/My 3D Print.zaziv");
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask removes the file type bits; 0700 leaves the folder open to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    LibZaziv::Zaziv thing;
    thing.read(path);
    ASSERT_EQ(thing.instances().size(), 1u);
    EXPECT_EQ(thing.instances()[0].construction().name, "plastic A");
    // A box has six faces of two triangles each.
    EXPECT_EQ(thing.instances()[0].mesh()->triangles().size(), 12u);
    // Measured with the instance's transform applied, so the checks apply to the model as placed:
    // centred on the origin in x and y, with its lowest point at height 0.
    const auto box = thing.instances()[0].mesh()->nonLocalAabb(
        thing.instances()[0].transform().asAffine3f().matrix());
    EXPECT_NEAR(box.center().x(), 0, 1e-4);
    EXPECT_NEAR(box.center().y(), 0, 1e-4);
    EXPECT_NEAR(box.min().z(), 0, 1e-4);

    EXPECT_EQ(testsupport::readFile(folder + "/settings.json"),
              "{\"psk3d:Job3DDensity\":\"psk3d:Low\",\"psk3d:Job3DQuality\":\"psk3d:High\","
              "\"psk3d:Job3DRaft\":\"psk3d:RaftIncluded\"}\n");
    EXPECT_EQ(winlayer::PrintTicketServices::openProviders(), 0);
    EXPECT_EQ(job.reader->references(), 2u);  // the job's and the communicator's
}

TEST_F(RenderFilter, WithoutAJobTicketTheUsersTicketDecides) {
    PipelineJob job(meshpipe_support::printPackage(meshpipe_support::boxModel(0, 0, 0, 5, 5, 5)),
                    userTicket);
    ASSERT_EQ(run(job), S_OK);
    // The settings lie beside the model file, so the folder is found from the port data.
    EXPECT_EQ(testsupport::readFile(fs::path(job.portDataPath()).parent_path() / "settings.json"),
              "{\"psk3d:Job3DDensity\":\"psk3d:Low\",\"psk3d:Job3DQuality\":\"psk3d:Medium\"}\n");
}

// The parser leaves the settings null when no known feature is present. The job still succeeds,
// and the file then holds the JSON word null.
TEST_F(RenderFilter, ATicketWithoutTheSevenFeaturesWritesNull) {
    PipelineJob job(meshpipe_support::printPackage(meshpipe_support::boxModel(0, 0, 0, 5, 5, 5)),
                    ticketXml({{"psk:PageMediaSize", "psk:ISOA4"}}));
    ASSERT_EQ(run(job), S_OK);
    EXPECT_EQ(testsupport::readFile(fs::path(job.portDataPath()).parent_path() / "settings.json"),
              "null\n");
}

TEST_F(RenderFilter, TwoJobsGetFoldersOfTheirOwn) {
    const std::string package =
        meshpipe_support::printPackage(meshpipe_support::boxModel(0, 0, 0, 5, 5, 5));
    // Both jobs use the same package and ticket, so the folder name cannot be derived from the
    // content alone.
    PipelineJob first(package, userTicket);
    PipelineJob second(package, userTicket);
    ASSERT_EQ(run(first), S_OK);
    ASSERT_EQ(run(second), S_OK);
    EXPECT_NE(first.portDataPath(), second.portDataPath());
    EXPECT_EQ(handoffFolders().size(), 2u);
}

TEST_F(RenderFilter, FailedJobsWriteNoOutputAndStillCloseTheStream) {
    const std::string model = meshpipe_support::boxModel(0, 0, 0, 5, 5, 5);
    const std::string types = winlayer_support::contentTypesXml();
    // Builds a relationships part whose only entry points to the given target, so the cases differ
    // in the target and in the parts present.
    auto relationships = [](const std::string& target) {
        return winlayer_support::relationshipsXml(
            {{meshpipe_support::kModelRelationshipType, target}});
    };
    // 64 << 20 is 67108864 spaces, which compress to very little. The limit therefore has to act
    // on the unpacked size.
    const std::string bomb = "<model>" + std::string(64 << 20, ' ') + "</model>";
    struct Case {
        const char* what;
        std::string package;
        HRESULT result;
    };
    // The cases fail at different stages: opening the zip, finding the model part, unpacking it,
    // placing the model and reading the job's ticket. The outcome for writer and folders must be
    // the same for each.
    const std::vector<Case> cases = {
        {"no model relationship",
         winlayer_support::zipParts({{"[Content_Types].xml", types}, {"3D/3dmodel.model", model}}),
         E_INVALIDARG},
        {"a missing model part",
         winlayer_support::zipParts(
             {{"[Content_Types].xml", types}, {"_rels/.rels", relationships("/3D/3dmodel.model")}}),
         OPC_E_NO_SUCH_PART},
        {"a model outside the package",
         winlayer_support::zipParts(
             {{"[Content_Types].xml", types}, {"_rels/.rels", relationships("../../etc/passwd")}}),
         OPC_E_NONCONFORMING_URI},
        {"a model at an address",
         winlayer_support::zipParts({{"[Content_Types].xml", types},
                                     {"_rels/.rels", relationships("http://example.com/m.model")}}),
         OPC_E_NONCONFORMING_URI},
        {"a compressed bomb",
         winlayer_support::zipParts({{"[Content_Types].xml", types},
                                     {"_rels/.rels", relationships("/3D/3dmodel.model")},
                                     {"3D/3dmodel.model", bomb}}),
         OPC_E_LIMIT_EXCEEDED},
        {"no zip at all", "PK but nothing more", OPC_E_INVALID_PACKAGE},
        {"a model outside the build volume",
         meshpipe_support::printPackage(meshpipe_support::boxModel(0, 0, 0, 300, 5, 5)),
         mp::E_MODEL_OUTSIDE_BUILD_VOLUME},
        {"a ticket that is no ticket", meshpipe_support::printPackage(model, "<notATicket/>"),
         PT_E_INVALID_TICKET},
    };
    for (const Case& c : cases) {
        PipelineJob job(c.package, userTicket);
        EXPECT_EQ(run(job), c.result) << c.what;
        EXPECT_EQ(job.writer->writes, 0) << c.what;
        EXPECT_EQ(job.writer->closes, 1) << c.what;
        // The cases share one root, so a folder left by one would also fail those after it.
        EXPECT_TRUE(handoffFolders().empty()) << c.what;
        EXPECT_EQ(winlayer::PrintTicketServices::openProviders(), 0) << c.what;
    }
}

// Density is written first although it was set second, because JsonCpp sorts the keys.
TEST(SettingsFile, IsCompactJsonWithALineFeedAndAFailedWriteIsAnError) {
    testsupport::TempDir folder;
    Json::Value settings;
    settings["psk3d:Job3DQuality"] = "psk3d:High";
    settings["psk3d:Job3DDensity"] = "psk3d:Low";
    mp::writeSettingsFile(folder.filePath("settings.json"), settings);
    EXPECT_EQ(testsupport::readFile(folder.filePath("settings.json")),
              "{\"psk3d:Job3DDensity\":\"psk3d:Low\",\"psk3d:Job3DQuality\":\"psk3d:High\"}\n");
    struct Case {
        const char* what;
        std::string path;
        HRESULT result;
    };
    // On Linux /dev/full opens normally and refuses writes with ENOSPC. The error may show only
    // when buffered data is flushed, so success cannot be judged from the open. The missing folder
    // fails at the open itself.
    const Case cases[] = {
        {"a full disk", "/dev/full", HRESULT_FROM_WIN32(ERROR_DISK_FULL)},
        {"a missing folder", folder.filePath("missing/settings.json"),
         HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        const HRESULT hr = MESHPIPE_GUARDED([&]() -> HRESULT {
            mp::writeSettingsFile(c.path, settings);
            return S_OK;
        });
        EXPECT_EQ(hr, c.result) << c.what;
    }
}

TEST_F(RenderFilter, NullArgumentsAndMissingStreamsAreRefused) {
    auto* filter = new mp::RenderFilter();
    PipelineJob job("", userTicket);
    EXPECT_EQ(filter->InitializeFilter(nullptr, job.propertyBag, job.control), E_POINTER);
    EXPECT_EQ(filter->InitializeFilter(job.communicator, nullptr, job.control), E_POINTER);
    EXPECT_EQ(filter->InitializeFilter(job.communicator, job.propertyBag, nullptr), E_POINTER);
    // None of the three calls above succeeded, so the filter has no streams to work on.
    EXPECT_EQ(filter->StartOperation(), E_UNEXPECTED);

    // The callback comes with a reference the test must release. It answers S_OK until shutdown
    // and then tells the rasterizer to stop.
    IXpsRasterizerNotificationCallback* liveness = filter->liveness();
    EXPECT_EQ(liveness->Continue(), S_OK);
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    // 0x3F is 63, the Win32 code ERROR_PRINT_CANCELLED, wrapped as an HRESULT.
    EXPECT_EQ(liveness->Continue(), static_cast<HRESULT>(0x8007003Fu));
    liveness->Release();
    EXPECT_EQ(filter->Release(), 0u);
    // The same count as after a successful job: the refused initialisations kept no reference to
    // the reader.
    EXPECT_EQ(job.reader->references(), 2u);
}

}  // namespace
