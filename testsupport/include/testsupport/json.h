#pragma once

#include <json/value.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

// Parses a JSON document written in a test; throws std::runtime_error naming
// the mistake and showing the text when it is not valid JSON.
Json::Value parseJson(const std::string& text);
// The value on one line, and indented over several.
std::string compactJson(const Json::Value& value);
std::string styledJson(const Json::Value& value);

// JSON text of `depth` arrays each inside the one before ("[[[...]]]"),
// for the readers' nesting limits; with OpenOnly just the opening brackets,
// a text that never ends.
enum class Brackets { Closed, OpenOnly };
std::string deeplyNested(int depth, Brackets brackets = Brackets::Closed);

// Where two values first differ, as a path from the root ("$", "$.a[2].b"),
// with what each side holds there; empty when they are equal. Numbers are
// equal when their values are (2, 2u and 2.0 alike), as the service reads
// them; members are compared by name, whatever their order.
std::string jsonDifference(const Json::Value& actual, const Json::Value& expected);

// The assertion behind EXPECT_JSON_EQ: on failure it shows both values
// indented and the first differing path.
::testing::AssertionResult jsonEqual(const char* actualExpression, const char* expectedExpression,
                                     const Json::Value& actual, const Json::Value& expected);

}  // namespace testsupport

namespace Json {
// Lets gtest and gmock show JSON values as text in their messages.
void PrintTo(const Value& value, std::ostream* out);
}  // namespace Json

// EXPECT_JSON_EQ(actual, expected): both Json::Value (write an expected
// document as testsupport::parseJson(R"(...)")).
#define EXPECT_JSON_EQ(actual, expected) \
    EXPECT_PRED_FORMAT2(::testsupport::jsonEqual, actual, expected)
#define ASSERT_JSON_EQ(actual, expected) \
    ASSERT_PRED_FORMAT2(::testsupport::jsonEqual, actual, expected)
