// The module loaded at run time as the print system loads it: its class
// objects, the objects they make, and the count that says when the module
// may go.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <winlayer/print_oem.h>
#include <winlayer/print_pipeline.h>
#include <winlayer/unknown.h>

#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include "filtertypes.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;
using winlayer::ComPtr;

// Loads the module afresh for each test and reaches it only through the two entry points found by
// name. Factories and objects run code inside the module, so they must be released before TearDown
// closes it; pointers local to a test body are gone by then.
class Module : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves undefined functions during the load, so a missing one fails here and
        // not in the middle of a test. RTLD_LOCAL keeps the module's symbols out of the lookups of
        // libraries loaded later.
        handle_ = dlopen(MESHPIPE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        getClassObject_ =
            reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle_, "DllGetClassObject"));
        canUnloadNow_ =
            reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle_, "DllCanUnloadNow"));
        ASSERT_NE(getClassObject_, nullptr);
        ASSERT_NE(canUnloadNow_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
        if (handle_) dlclose(handle_);
    }

    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. The test therefore goes on after a failure, and a caller checks the
    // pointer before using it.
    ComPtr<IClassFactory> factory(const CLSID& clsid) {
        ComPtr<IClassFactory> result;
        EXPECT_EQ(getClassObject_(clsid, IClassFactory::iid, result.putVoid()), S_OK);
        return result;
    }

    void* handle_ = nullptr;
    DllGetClassObjectFunction getClassObject_ = nullptr;
    DllCanUnloadNowFunction canUnloadNow_ = nullptr;
};

TEST_F(Module, ExportsOnlyItsEntryPoints) {
    EXPECT_EQ(dlsym(handle_, "DllRegisterServer"), nullptr);
    // This is the mangled form of moduleCount() in the module's namespace, with 29 and 11 as the
    // lengths of the two names. It has to follow a rename, since a stale spelling is not found
    // either.
    EXPECT_EQ(dlsym(handle_, "_ZN29MS3DPrintDriver_Render_Filter11moduleCountEv"), nullptr);
}

TEST_F(Module, EachClassIsMadeAndReleasedUntilTheModuleMayUnload) {
    struct Case {
        const char* what;
        CLSID clsid;
        GUID iid;
    };
    const Case cases[] = {
        {"render filter", mp::CLSID_RenderFilter, IPrintPipelineFilter::iid},
        {"print-ticket provider", mp::CLSID_PrintTicketProvider, IPrintOemPrintTicketProvider::iid},
        {"UI plug-in", mp::CLSID_OemUI, IPrintOemUI::iid},
    };
    // The count has to start at nothing, or the S_FALSE checks below would prove nothing about the
    // factory and the object.
    ASSERT_EQ(canUnloadNow_(), S_OK);
    for (const Case& c : cases) {
        // Raw pointers are used here because the test checks the counts that Release returns.
        IClassFactory* factory = nullptr;
        ASSERT_EQ(getClassObject_(c.clsid, IClassFactory::iid, reinterpret_cast<void**>(&factory)),
                  S_OK)
            << c.what;
        // The factory's reference alone is enough to hold the module.
        EXPECT_EQ(canUnloadNow_(), S_FALSE) << c.what;
        IUnknown* object = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, c.iid, reinterpret_cast<void**>(&object)), S_OK)
            << c.what;
        // Only the caller's reference is left on each.
        EXPECT_EQ(factory->Release(), 0u) << c.what;
        // With the factory gone, this answer can only come from the live object.
        EXPECT_EQ(canUnloadNow_(), S_FALSE) << c.what;

        // COM identity: asking for IUnknown has to give the object's one identity pointer. Here it
        // equals the interface pointer first handed out.
        IUnknown* same = nullptr;
        ASSERT_EQ(object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&same)), S_OK);
        EXPECT_EQ(same, object);
        // The query added a second reference; giving it back leaves the one from CreateInstance.
        EXPECT_EQ(same->Release(), 1u);
        // Starts as a non-null value so that the null check below proves the refused query cleared
        // it.
        void* other = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->QueryInterface(IStream::iid, &other), E_NOINTERFACE) << c.what;
        EXPECT_EQ(other, nullptr);
        EXPECT_EQ(object->QueryInterface(c.iid, nullptr), E_POINTER) << c.what;
        EXPECT_EQ(object->Release(), 0u) << c.what;
        // The last release brings the count back to nothing, which the next case also needs as its
        // starting point.
        EXPECT_EQ(canUnloadNow_(), S_OK) << c.what;
    }
}

// An unknown class, a missing out pointer and an unsupported interface each have their own code.
// The two refusals that get an out pointer also set it to null, and none of the three leaves a
// count behind.
TEST_F(Module, ClassObjectsRefuseWhatTheyCannotServe) {
    void* object = reinterpret_cast<void*>(1);
    const CLSID unknown{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(getClassObject_(unknown, IClassFactory::iid, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject_(mp::CLSID_RenderFilter, IClassFactory::iid, nullptr), E_POINTER);
    // The refusal above left null here, so the marker is set again before the next check.
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject_(mp::CLSID_RenderFilter, IStream::iid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(Module, FactoriesRefuseAggregationAndMissingPointers) {
    ComPtr<IClassFactory> made = factory(mp::CLSID_OemUI);
    ASSERT_TRUE(made);
    // Serves merely as a non-null outer object; being a factory plays no part in the refusal.
    ComPtr<IClassFactory> other = factory(mp::CLSID_PrintTicketProvider);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(made->CreateInstance(other.get(), IPrintOemUI::iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(made->CreateInstance(nullptr, IPrintOemUI::iid, nullptr), E_POINTER);
    EXPECT_EQ(made->CreateInstance(nullptr, IStream::iid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(Module, ServerLocksKeepTheModuleLoaded) {
    ComPtr<IClassFactory> made = factory(mp::CLSID_RenderFilter);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->LockServer(TRUE), S_OK);
    EXPECT_EQ(made->LockServer(TRUE), S_OK);
    EXPECT_EQ(made->LockServer(FALSE), S_OK);
    // Two locks less one unlock leaves one, so the module has to stay although its factory is
    // released.
    made.reset();
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    // The lock outlives the factory object, as the print system expects.
}

TEST_F(Module, ALiveProviderKeepsTheModuleLoaded) {
    // Declared outside the block so that it outlives the factory, which is released at the closing
    // brace. The S_FALSE that follows is then the provider's doing alone.
    ComPtr<IPrintOemPrintTicketProvider> provider;
    {
        ComPtr<IClassFactory> made = factory(mp::CLSID_PrintTicketProvider);
        ASSERT_EQ(
            made->CreateInstance(nullptr, IPrintOemPrintTicketProvider::iid, provider.putVoid()),
            S_OK);
    }
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    provider.reset();
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

// Traces are written only when MESHPIPE_TRACE asks for them, to the file
// MESHPIPE_TRACE_FILE names. The module reads them when it is loaded.
TEST(ModuleTrace, EntryAndErrorTracesFollowTheEnableFlags) {
    // This test loads the module itself, without the fixture, because the variables must be set
    // before the load.
    testsupport::TempDir folder;
    const std::string file = folder.filePath("trace.log");
    struct Case {
        const char* flags;
        bool entries;
        bool errors;
    };
    // An empty value turns both kinds of trace off, 4 turns on the entry traces, 1 the error
    // traces and all both. The cases for 4 and 1 also show that neither kind brings the other with
    // it.
    for (const Case& c : {Case{"", false, false}, Case{"4", true, false}, Case{"1", false, true},
                          Case{"all", true, true}}) {
        // Removes the log of the case before, whose lines would otherwise be found again by the
        // searches below.
        std::remove(file.c_str());
        testsupport::ScopedEnv env;
        env.set("MESHPIPE_TRACE", c.flags);
        env.set("MESHPIPE_TRACE_FILE", file);
        void* handle = dlopen(MESHPIPE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr);
        auto getClassObject =
            reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(getClassObject(mp::CLSID_RenderFilter, IClassFactory::iid, factory.putVoid()),
                  S_OK);
        ComPtr<IPrintPipelineFilter> filter;
        ASSERT_EQ(factory->CreateInstance(nullptr, IPrintPipelineFilter::iid, filter.putVoid()),
                  S_OK);
        // A failing job: nothing to read from.
        EXPECT_EQ(filter->StartOperation(), E_UNEXPECTED);
        // Both pointers are released before dlclose, because their Release code lies in the module
        // being closed.
        filter.reset();
        factory.reset();
        // The log is read only after the close, since the process detach entry is written while
        // the module unloads.
        dlclose(handle);
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string log = text.str();
        EXPECT_EQ(
            log.find("MS3DPrintDriverRenderFilter enter DllGetClassObject") != std::string::npos,
            c.entries)
            << c.flags << "\n"
            << log;
        EXPECT_EQ(log.find("enter StartOperation") != std::string::npos, c.entries) << log;
        EXPECT_EQ(log.find("enter process attach") != std::string::npos, c.entries) << log;
        EXPECT_EQ(log.find("enter process detach") != std::string::npos, c.entries) << log;
        // 0x8000FFFF is E_UNEXPECTED, the code StartOperation returned above for a job with no
        // input.
        EXPECT_EQ(log.find("error 0x8000FFFF at render_filter.cpp") != std::string::npos, c.errors)
            << c.flags << "\n"
            << log;
    }
}

}  // namespace
