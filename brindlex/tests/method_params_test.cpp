/*
 * Checks that kMethodParams has unique methods, unique well-formed keys within each entry, and a
 * lookup that agrees with the table.
 */
#include <gtest/gtest.h>

#include <brindlex/method_params.h>

#include <set>
#include <string>

namespace {

TEST(MethodParamsTest, TableIsWellFormed) {
    std::set<std::string> methods;
    // Iterating by reference matters: the lookup is compared by address below, so a copied entry
    // would never match.
    for (const brindlex::MethodParams& entry : brindlex::kMethodParams) {
        EXPECT_TRUE(methods.insert(entry.method).second) << "twice: " << entry.method;
        // Created anew for each entry, because different methods may share a key.
        std::set<std::string> keys;
        for (std::size_t i = 0; i < entry.keyCount(); ++i) {
            const std::string key = entry.keys[i];
            EXPECT_TRUE(keys.insert(key).second) << entry.method << " repeats " << key;
            for (char c : key) {
                EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << entry.method << ": " << key;
            }
        }
        EXPECT_EQ(brindlex::findMethodParams(entry.method), &entry);
    }
    // An unlisted method must give null rather than some neighbouring entry.
    EXPECT_EQ(brindlex::findMethodParams("hello"), nullptr);
    // The wire names that other programs already rely on.
    for (const char* fixed : {"print_to_file", "slice", "downloadfirmware", "getmachineversions",
                              "getuploadablemachines", "uploadfirmware", "connect_to_port"}) {
        EXPECT_NE(brindlex::findMethodParams(fixed), nullptr) << fixed;
    }
}

}  // namespace
