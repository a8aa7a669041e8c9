/*
 * Tests the path a print ticket takes: the parser reduces a ticket stream to JSON,
 * copyStreamToMemory duplicates a stream, and the handler merges a job's ticket into the user's.
 * Ticket texts are turned into streams, and the parsed settings are mostly compared as one-line
 * JSON. The handler tests share the process-wide state of winlayer::PrintTicketServices, which
 * must be reset before each of them because failures are armed there ahead of a call. Errors that
 * arrive as exceptions are turned into HRESULTs by MESHPIPE_GUARDED so that they can be compared.
 */
#include <gtest/gtest.h>

#include <functional>

#include <json/json.h>

#include <winlayer/print_ticket_services.h>

#include <meshpipe_support/model_xml.h>
#include <meshpipe_support/pipeline_doubles.h>

#include "filtertypes.h"
#include "om_convertor.h"
#include "print_ticket_parser.h"
#include "pt_handler.h"
#include "trace.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;
// Equals HRESULT_FROM_WIN32(5), that is 0x80070000 combined with the Win32 code 5,
// ERROR_ACCESS_DENIED.
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);
using meshpipe_support::ticketXml;
using winlayer::ComPtr;

// TRUE makes the stream free its global memory on the last Release, so the returned ComPtr is the
// sole thing a caller has to keep.
ComPtr<IStream> streamOf(const std::string& text) {
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG written = 0;
    stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    // Writing leaves the position at the end; without this seek a reader would find no bytes.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Reads from the current position until a read comes back short. 50000 bytes take 12 full chunks
// (49152) and a last one of 848; a length that is a multiple of 4096 costs one more read, which
// returns 0 bytes.
std::string textOf(IStream* stream) {
    std::string text;
    char chunk[4096];
    ULONG read = 0;
    do {
        stream->Read(chunk, sizeof chunk, &read);
        text.append(chunk, read);
    } while (read == sizeof chunk);
    return text;
}

// JsonCpp keeps object members sorted by key, so expected strings list the keys alphabetically
// whatever their order in the ticket. A value that was never filled prints as "null".
std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// The root element is left open, so a case must close it itself or break off on purpose. The
// prefix psk3d is bound to "x" here, yet the cases expect its features to be found: the prefixed
// text of the name attribute decides.
const char* const kTicketHead =
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
    "printschemaframework\" xmlns:psk3d=\"x\" xmlns:vwk3d=\"y\" xmlns:ns0000=\"z\">";

TEST(PrintTicketParser, KeepsTheOptionsOfTheSevenTopLevelFeatures) {
    struct Case {
        const char* what;
        std::string ticket;
        const char* settings;
    };
    const std::string head = kTicketHead;
    // Expected results fix the edge rules: a feature outside the seven is dropped, a nested one is
    // ignored even if its name is known, properties inside an option do not matter, and the last
    // of several options stands.
    const std::vector<Case> cases = {
        {"all seven and one more",
         ticketXml({{"psk3d:Job3DMaterialType", "psk3d:PLA"},
                    {"psk3d:Job3DQuality", "psk3d:High"},
                    {"psk3d:Job3DDensity", "psk3d:Low"},
                    {"psk3d:Job3DSupports", "psk3d:SupportsExcluded"},
                    {"psk3d:Job3DRaft", "psk3d:RaftIncluded"},
                    {"psk3d:Job3DSliceHeight", "psk3d:Fine"},
                    {"vwk3d:JobVWKAutoCentering", "vwk3d:AutoCenterNo"},
                    {"psk:PageMediaSize", "psk:ISOA4"}}),
         "{\"psk3d:Job3DDensity\":\"psk3d:Low\",\"psk3d:Job3DMaterialType\":\"psk3d:PLA\","
         "\"psk3d:Job3DQuality\":\"psk3d:High\",\"psk3d:Job3DRaft\":\"psk3d:RaftIncluded\","
         "\"psk3d:Job3DSliceHeight\":\"psk3d:Fine\",\"psk3d:Job3DSupports\":"
         "\"psk3d:SupportsExcluded\",\"vwk3d:JobVWKAutoCentering\":\"vwk3d:AutoCenterNo\"}"},
        {"none of the seven", ticketXml({{"psk:PageMediaSize", "psk:ISOA4"}}), "null"},
        {"an option holding properties",
         head + "<psf:Feature name=\"psk3d:Job3DQuality\"><psf:Option name=\"psk3d:Draft\">"
                "<psf:ScoredProperty name=\"psk3d:Layer\"><psf:Value>1</psf:Value>"
                "</psf:ScoredProperty></psf:Option></psf:Feature></psf:PrintTicket>",
         "{\"psk3d:Job3DQuality\":\"psk3d:Draft\"}"},
        {"two options, the second wins",
         head + "<psf:Feature name=\"psk3d:Job3DDensity\"><psf:Option name=\"psk3d:Low\"/>"
                "<psf:Option name=\"psk3d:Solid\"/></psf:Feature></psf:PrintTicket>",
         "{\"psk3d:Job3DDensity\":\"psk3d:Solid\"}"},
        {"a feature inside a feature",
         head + "<psf:Feature name=\"psk:Other\"><psf:Feature name=\"psk3d:Job3DRaft\">"
                "<psf:Option name=\"psk3d:RaftIncluded\"/></psf:Feature></psf:Feature>"
                "</psf:PrintTicket>",
         "null"},
        {"a ticket that breaks off keeps what came before",
         head + "<psf:Feature name=\"psk3d:Job3DQuality\"><psf:Option name=\"psk3d:High\"/>"
                "</psf:Feature><psf:Feature name=\"psk3d:Job3DRaft\"><psf:Opt",
         "{\"psk3d:Job3DQuality\":\"psk3d:High\"}"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that no case sees keys left by the one before.
        Json::Value settings;
        // The temporary stream lives until the end of this statement, so the raw pointer stays
        // valid during parse. There is no guard here: even the ticket that breaks off must not
        // throw.
        mp::PrintTicketParser().parse(streamOf(c.ticket).get(), settings);
        EXPECT_EQ(compact(settings), c.settings) << c.what;
    }
}

TEST(CopyStreamToMemory, CopiesEveryByteWhateverThePieces) {
    std::string bytes;
    // 7 is odd, so the low byte runs through all 256 values, zero included, before it repeats.
    for (int i = 0; i < 50000; ++i) bytes += static_cast<char>(i * 7);
    // The sizes cover one byte, a size that does not divide the length (150 times 333 is 49950,
    // leaving 50) and one larger than the whole.
    for (ULONG piece : {1u, 333u, 65536u}) {
        auto* source = new meshpipe_support::TestReadStream(bytes, piece);
        // The copy is still expected to hold all the bytes, so copying has to begin at the start
        // of the source and not at its current position.
        source->Seek(100, STREAM_SEEK_SET, nullptr);
        ComPtr<IStream> copy = ComPtr<IStream>::attach(mp::copyStreamToMemory(source));
        EXPECT_EQ(textOf(copy.get()), bytes) << piece;
        // The copy is still alive here, so a count of 0 shows that it holds no reference to the
        // source.
        EXPECT_EQ(source->Release(), 0u);
    }
    auto* failing = new meshpipe_support::TestReadStream(bytes);
    failing->failReadWith = STG_E_READFAULT;
    const HRESULT hr = MESHPIPE_GUARDED([&]() -> HRESULT {
        // The function returns the new stream itself, so a read error can reach hr only as an
        // exception; Release frees the copy should none be thrown.
        mp::copyStreamToMemory(failing)->Release();
        return S_OK;
    });
    EXPECT_EQ(hr, STG_E_READFAULT);
    failing->Release();
}

class TicketHandler : public ::testing::Test {
protected:
    void SetUp() override { winlayer::PrintTicketServices::reset(); }
    // Runs after the locals of the test body are gone, so a provider that a destroyed handler left
    // open is noticed here.
    void TearDown() override { EXPECT_EQ(winlayer::PrintTicketServices::openProviders(), 0); }

    // The pointer is assigned only when the factory returns, so after a failure the caller's
    // handler is still null.
    HRESULT create(meshpipe_support::PipelineJob& job,
                   std::unique_ptr<mp::PrintTicketHandler>* handler) {
        return MESHPIPE_GUARDED([&]() -> HRESULT {
            *handler = mp::PrintTicketHandler::create(job.propertyBag);
            return S_OK;
        });
    }
};

TEST_F(TicketHandler, MergesTheJobTicketIntoTheUsersAsTheUser) {
    meshpipe_support::PipelineJob job("", ticketXml({{"psk3d:Job3DQuality", "psk3d:Draft"},
                                                     {"psk3d:Job3DRaft", "psk3d:RaftIncluded"}}));
    std::unique_ptr<mp::PrintTicketHandler> handler;
    ASSERT_EQ(create(job, &handler), S_OK);
    EXPECT_EQ(currentThreadToken(), nullptr);
    ComPtr<IStream> merged;
    // A null ticket is answered with a return value, not an exception; this call stands outside
    // any guard.
    EXPECT_EQ(handler->mergeJobTicket(nullptr, merged.put()), E_INVALIDARG);
    ASSERT_EQ(handler->mergeJobTicket(
                  streamOf(ticketXml({{"psk3d:Job3DQuality", "psk3d:High"}})).get(), merged.put()),
              S_OK);
    // The merge ran under the user's token, while the thread has none before and after. So the
    // token is put on for the call and taken off again.
    EXPECT_EQ(winlayer::PrintTicketServices::lastMergeToken(), job.userToken);
    EXPECT_EQ(currentThreadToken(), nullptr);
    Json::Value settings;
    // The job's High replaces the user's Draft, and the raft option that only the user set
    // survives.
    mp::PrintTicketParser().parse(merged.get(), settings);
    EXPECT_EQ(compact(settings),
              "{\"psk3d:Job3DQuality\":\"psk3d:High\",\"psk3d:Job3DRaft\":\"psk3d:RaftIncluded\"}");

    ComPtr<IStream> user = ComPtr<IStream>::attach(handler->userTicket());
    // Cleared so that High from the merged ticket cannot remain; the user's own ticket must still
    // say Draft after the merge.
    settings = Json::Value();
    mp::PrintTicketParser().parse(user.get(), settings);
    EXPECT_EQ(settings["psk3d:Job3DQuality"].asString(), "psk3d:Draft");
}

TEST_F(TicketHandler, FailuresOfTheBagTheTokenOrTheProviderAreThrown) {
    using Call = winlayer::PrintTicketServices::Call;
    struct Case {
        const char* what;
        std::function<void(meshpipe_support::PipelineJob&)> arrange;
        HRESULT result;
    };
    const std::vector<Case> cases = {
        {"no user ticket", [](auto& job) { job.propertyBag->remove(u"PerUserPrintTicket"); },
         E_INVALIDARG},
        {"a printer name that is no string",
         [](auto& job) { job.propertyBag->setHandle(u"PrinterName", nullptr); },
         mp::E_PROPERTY_TYPE_MISMATCH},
        {"no token", [](auto& job) { job.propertyBag->remove(u"UserSecurityToken"); },
         E_INVALIDARG},
        {"an unknown printer",
         [](auto& job) { job.propertyBag->setString(u"PrinterName", "other"); }, E_INVALIDARG},
        {"a token that cannot be set",
         [](auto&) {
             // This call is failed with a Win32 code, which the handler must convert to an
             // HRESULT; OpenProvider below is failed with an HRESULT that passes through
             // unchanged.
             winlayer::PrintTicketServices::failNext(Call::SetThreadToken, ERROR_ACCESS_DENIED);
         },
         HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"a provider that cannot be opened",
         [](auto&) { winlayer::PrintTicketServices::failNext(Call::OpenProvider, kAccessDenied); },
         kAccessDenied},
    };
    for (const Case& c : cases) {
        meshpipe_support::PipelineJob job("", ticketXml({}));
        c.arrange(job);
        std::unique_ptr<mp::PrintTicketHandler> handler;
        EXPECT_EQ(create(job, &handler), c.result) << c.what;
        EXPECT_EQ(handler, nullptr) << c.what;
        // Matters most when the provider cannot be opened, as the thread token may already be set
        // by then.
        EXPECT_EQ(currentThreadToken(), nullptr) << c.what;
        // Drops the armed failure and other service state before the next case.
        winlayer::PrintTicketServices::reset();
    }
}

TEST_F(TicketHandler, AFailingMergeIsThrownWithTheTokenTakenOff) {
    meshpipe_support::PipelineJob job("", ticketXml({}));
    std::unique_ptr<mp::PrintTicketHandler> handler;
    ASSERT_EQ(create(job, &handler), S_OK);
    winlayer::PrintTicketServices::failNext(winlayer::PrintTicketServices::Call::Merge, E_FAIL);
    // The guard yields the same hr for a returned and a thrown error, so the check on the thread
    // token is what shows the clean-up.
    const HRESULT hr = MESHPIPE_GUARDED([&]() -> HRESULT {
        ComPtr<IStream> merged;
        return handler->mergeJobTicket(streamOf(ticketXml({})).get(), merged.put());
    });
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(currentThreadToken(), nullptr);
}

}  // namespace
