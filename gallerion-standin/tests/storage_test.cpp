#include "web_client.h"

#include <gallerion_standin/rule.h>
#include <gallerion_standin/server.h>

#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using gallerion_standin::Role;
using gallerion_standin::testing::trustingClient;

TEST(Storage, TakesAMultipartUploadAndRedirectsToItsCompletion) {
    testsupport::WebStandin standin;
    const std::string completion = standin->apiBaseUrl() + "things/12/files/34/uploaded";
    // A zero byte, a byte above 127 and a line resembling a boundary show whether the content
    // passes through unaltered.
    const char raw[] = "solid x\0\xff\r\n--not-a-boundary\r\nendsolid";
    // The explicit length keeps the bytes after the embedded zero; from the pointer alone the
    // string would end after "solid x". The minus one drops the literal's terminator.
    const std::string fileBytes(raw, sizeof raw - 1);
    const httplib::MultipartFormDataItems form = {
        {"key", "uploads/34/scan.stl", "", ""},
        {"acl", "private", "", ""},
        {"success_action_redirect", completion, "", ""},
        {"Content-Type", "application/sla", "", ""},
        {"file", fileBytes, "scan_one.stl", "application/sla"},
    };
    auto storage = trustingClient(standin, Role::Storage);
    const auto reply = storage->Post("/", form);
    ASSERT_TRUE(reply);
    EXPECT_EQ(303, reply->status);
    EXPECT_EQ(completion, reply->get_header_value("Location"));

    ASSERT_EQ(1u, standin->uploads().size());
    const auto upload = standin->uploads()[0];
    ASSERT_EQ(5u, upload.parts.size());
    const char* order[] = {"key", "acl", "success_action_redirect", "Content-Type", "file"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(order[i], upload.parts[i].name);
    }
    EXPECT_EQ("private", upload.fields.at("acl"));
    // The file part is counted under files only, hence 4 fields from 5 parts.
    EXPECT_EQ(4u, upload.fields.size());
    ASSERT_EQ(1u, upload.files.size());
    EXPECT_EQ("scan_one.stl", upload.files[0].fileName);
    EXPECT_EQ("application/sla", upload.files[0].contentType);
    EXPECT_EQ(fileBytes, upload.files[0].content);
}

TEST(Storage, AnswersWithoutRedirectOrRefusesWhatIsNoUpload) {
    testsupport::WebStandin standin;
    auto storage = trustingClient(standin, Role::Storage);
    // Without a success_action_redirect field the answer is 204 instead of 303.
    const auto plain = storage->Post("/", httplib::MultipartFormDataItems{{"key", "k", "", ""}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(204, plain->status);

    const auto notAForm = storage->Post("/", "key=k", "application/x-www-form-urlencoded");
    ASSERT_TRUE(notAForm);
    EXPECT_EQ(400, notAForm->status);
    const auto elsewhere =
        storage->Post("/bucket", httplib::MultipartFormDataItems{{"k", "v", "", ""}});
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(404, elsewhere->status);
    // Every form is kept, also one a rule answers.
    standin->script(gallerion_standin::Rule::drop(Role::Storage, "POST", "/"));
    EXPECT_FALSE(storage->Post("/", httplib::MultipartFormDataItems{{"last", "1", "", ""}}));
    // Of the four posts only the urlencoded one is not kept, so the form refused at /bucket has
    // index 1 and the dropped one index 2.
    ASSERT_EQ(3u, standin->uploads().size());
    EXPECT_EQ("k", standin->uploads()[1].parts.at(0).name);
    EXPECT_EQ("1", standin->uploads()[2].fields.at("last"));
    // The request that was not a form is recorded with its body.
    EXPECT_EQ("key=k", standin->requests().at(1).body);
}

}  // namespace
