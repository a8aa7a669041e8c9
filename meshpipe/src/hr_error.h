#pragma once

#include <stdexcept>

#include <winlayer/types.h>

namespace MS3DPrintDriver_Render_Filter {

// The exception of the render filter: a failing step and its result code.
class hr_error : public std::runtime_error {
public:
    explicit hr_error(HRESULT hr);
    HRESULT hr() const { return hr_; }

private:
    HRESULT hr_;
};

}  // namespace MS3DPrintDriver_Render_Filter
