/*
 * Makes, parses, writes and compares JSON for tests. The comparison walks both values together and
 * stops at the first difference, which it describes with a path from the root "$"; an empty string
 * means equal. The assertion wraps that text and adds both values in indented form.
 */
#include <testsupport/json.h>

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace testsupport {

// Depth 3 gives "[[[", or "[[[]]]" when closed; zero or a negative depth gives an empty string.
std::string deeplyNested(int depth, Brackets brackets) {
    const std::size_t count = depth > 0 ? static_cast<std::size_t>(depth) : 0;
    std::string text(count, '[');
    if (brackets == Brackets::Closed) text.append(count, ']');
    return text;
}

Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
        throw std::runtime_error("not valid JSON: " + errors + "in:\n" + text);
    }
    return value;
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // An empty indentation makes the writer put everything on one line, which keeps the difference
    // messages short.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string styledJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, value);
}

namespace {

bool sameNumber(const Json::Value& a, const Json::Value& b) {
    // A real with a whole value counts as integral too, so 1 and 1.0 are equal.
    if (a.isIntegral() && b.isIntegral()) {
        // Compared exactly, also beyond the precision of a double.
        if (a.isInt64() && b.isInt64()) return a.asInt64() == b.asInt64();
        if (a.isUInt64() && b.isUInt64()) return a.asUInt64() == b.asUInt64();
        // Reached only when one number is negative and the other lies above the signed 64-bit
        // range, so they can't be equal.
        return false;
    }
    return a.asDouble() == b.asDouble();
}

// Letters, digits and underscores give "$.name"; other names, the empty one included, are quoted,
// as in $["a b"].
std::string memberPath(const std::string& path, const std::string& name) {
    bool plain = !name.empty();
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) plain = false;
    }
    return plain ? path + "." + name : path + "[" + compactJson(Json::Value(name)) + "]";
}

// Depth first: for actual {"a":[1,2]} and expected {"a":[1,3]} it returns "$.a[1]: actual 2,
// expected 3".
std::string difference(const Json::Value& a, const Json::Value& b, const std::string& path) {
    const auto mismatch = [&] {
        return path + ": actual " + compactJson(a) + ", expected " + compactJson(b);
    };
    // Numbers go before the type check, because signed, unsigned and real values have different
    // types even when they are equal. Booleans are kept out so that true never equals 1.
    if (a.isNumeric() && b.isNumeric() && !a.isBool() && !b.isBool()) {
        return sameNumber(a, b) ? std::string() : mismatch();
    }
    if (a.type() != b.type()) return mismatch();
    if (a.isArray()) {
        // The shared elements are compared first, so a differing element is reported ahead of a
        // differing length.
        const Json::ArrayIndex common = std::min(a.size(), b.size());
        for (Json::ArrayIndex i = 0; i < common; ++i) {
            std::string found = difference(a[i], b[i], path + "[" + std::to_string(i) + "]");
            if (!found.empty()) return found;
        }
        if (a.size() != b.size()) {
            return path + ": actual has " + std::to_string(a.size()) + " elements, expected " +
                   std::to_string(b.size());
        }
        return std::string();
    }
    if (a.isObject()) {
        // Missing members are reported before unexpected or differing ones.
        for (const std::string& name : b.getMemberNames()) {
            if (!a.isMember(name)) return memberPath(path, name) + ": missing in actual";
        }
        for (const std::string& name : a.getMemberNames()) {
            if (!b.isMember(name)) {
                return memberPath(path, name) + ": not expected, actual " + compactJson(a[name]);
            }
            std::string found = difference(a[name], b[name], memberPath(path, name));
            if (!found.empty()) return found;
        }
        return std::string();
    }
    return a == b ? std::string() : mismatch();
}

}  // namespace

std::string jsonDifference(const Json::Value& actual, const Json::Value& expected) {
    return difference(actual, expected, "$");
}

::testing::AssertionResult jsonEqual(const char* actualExpression, const char* expectedExpression,
                                     const Json::Value& actual, const Json::Value& expected) {
    const std::string found = jsonDifference(actual, expected);
    if (found.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "JSON differs at " << found << "\n"
                                         << actualExpression << " is:\n"
                                         << styledJson(actual) << "\n"
                                         << expectedExpression << " is:\n"
                                         << styledJson(expected);
}

}  // namespace testsupport

namespace Json {

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of
// Json::Value.
void PrintTo(const Value& value, std::ostream* out) { *out << testsupport::styledJson(value); }

}  // namespace Json
