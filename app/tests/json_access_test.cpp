// The JSON access functions: what they return and the exceptions and texts
// they throw for documents of the wrong shape.
#include "network/json_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::Throws;
using ::testing::ThrowsMessage;

const Json::Value kObject = Json::parse(R"({
    // comments are kept
    "text": "abc", "count": 7, "real": 3.0, "limit": 65535, "over": 65536,
    "negative": -1, "quoted": "1", "list": [1, 2]
})");

TEST(JsonAccess, ParsesDocumentsWithCommentsAndReportsTheReadersErrors) {
    EXPECT_EQ(kObject["text"].asString(), "abc");
    EXPECT_EQ(Json::parse("/* before */ [1, 2] // after").size(), 2u);

    EXPECT_THAT([] { Json::parse("{\"a\": }"); },
                ThrowsMessage<Json::ParseError>(HasSubstr("Line 1, Column 7")));
    EXPECT_THAT([] { Json::parse(""); }, Throws<Json::ParseError>());
    // Deeper than the reader goes: its own exception becomes a ParseError.
    EXPECT_THAT([] { Json::parse(std::string(100000, '[')); }, Throws<Json::ParseError>());
}

TEST(JsonAccess, MembersOfObjectsAreFoundAndOthersThrowWithTheValuesText) {
    EXPECT_EQ(Json::objectMember(kObject, "count").asInt(), 7);
    EXPECT_TRUE(Json::objectMember(Json::parse(R"({"null": null})"), "null").isNull());

    const Json::Value array = kObject["list"];
    EXPECT_THAT([&] { Json::objectMember(array, "text"); },
                ThrowsMessage<Json::TypeError>(StrEq(array.toStyledString())));
    EXPECT_THAT([&] { Json::objectMember(kObject, "missing"); },
                ThrowsMessage<Json::KeyError>(StrEq(kObject.toStyledString())));
}

TEST(JsonAccess, TypedMembersAreReadOrRefused) {
    EXPECT_EQ(Json::objectMemberAs<std::string>(kObject, "text"), "abc");
    EXPECT_EQ(Json::objectMemberAs<unsigned>(kObject, "count"), 7u);
    EXPECT_EQ(Json::objectMemberAs<unsigned>(kObject, "real"), 3u);
    EXPECT_EQ(Json::objectMemberAs<uint16_t>(kObject, "limit"), 65535);
    EXPECT_EQ(Json::objectMemberAs<uint16_t>(kObject, "count"), 7);

    // The type errors carry the whole object's text.
    const auto typeError = ThrowsMessage<Json::TypeError>(StrEq(kObject.toStyledString()));
    EXPECT_THAT([] { Json::objectMemberAs<std::string>(kObject, "count"); }, typeError);
    EXPECT_THAT([] { Json::objectMemberAs<unsigned>(kObject, "quoted"); }, typeError);
    EXPECT_THAT([] { Json::objectMemberAs<uint16_t>(kObject, "list"); }, typeError);
    for (const char* key : {"over", "negative"}) {
        EXPECT_THAT(
            [key] { Json::objectMemberAs<uint16_t>(kObject, key); },
            ThrowsMessage<std::out_of_range>(StrEq("objectMemberAs<uint16_t>: range error")))
            << key;
    }
    // Every form looks the member up first.
    EXPECT_THAT([] { Json::objectMemberAs<std::string>(kObject, "missing"); },
                Throws<Json::KeyError>());
    EXPECT_THAT([] { Json::objectMemberAs<unsigned>(kObject, "missing"); },
                Throws<Json::KeyError>());
    EXPECT_THAT([] { Json::objectMemberAs<uint16_t>(kObject, "missing"); },
                Throws<Json::KeyError>());
}

}  // namespace
