#pragma once

#include <winlayer/types.h>

namespace MS3DPrintDriver_Render_Filter {

// The module's count of live objects and server locks: the module may be
// unloaded only while it is 0.
LONG moduleCount();
void incrementModuleCount();
void decrementModuleCount();

// A member or base that counts its object as live while it exists.
class ModuleObject {
public:
    ModuleObject() { incrementModuleCount(); }
    ModuleObject(const ModuleObject&) { incrementModuleCount(); }
    ModuleObject& operator=(const ModuleObject&) = default;
    ~ModuleObject() { decrementModuleCount(); }
};

}  // namespace MS3DPrintDriver_Render_Filter
