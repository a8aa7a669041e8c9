#pragma once

#include <string>
#include <vector>

namespace standin {

// One service method as the stand-in documents and checks it: the params
// keys a request must carry (all of them, in argument order) and what the
// result is.
struct MethodEntry {
    std::string method;
    std::vector<std::string> keys;
    std::string result;
};

// Every service method the stand-in answers, in name order.
const std::vector<MethodEntry>& methodCatalogue();
const MethodEntry* findMethod(const std::string& method);

}  // namespace standin
