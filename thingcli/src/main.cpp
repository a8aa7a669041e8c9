#include <exception>
#include <iostream>

#include "thing_tool.h"

int main(int argc, char** argv) {
    try {
        return thingcli::run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "unexpected exception: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "really unexpected exception\n";
    }
    return thingcli::kUnexpected;
}
