#pragma once

#include <string>

namespace LibZaziv {

// The build material of an instance, and so the extruder that prints it
// ("plastic A" right, "plastic B" left in the suite's programs).
struct Construction {
    Construction();
    Construction(const std::string& name);
    Construction(const Construction& other);
    Construction& operator=(const Construction& other);
    ~Construction();

    std::string name;
};

}  // namespace LibZaziv
