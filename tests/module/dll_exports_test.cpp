// The plug-in DLL's COM entry points, loaded as the browser loads them.
#include "module/extension_factory.h"
#include "support/com/com_ptr.h"
#include "tests/module/outer_object.h"

#include <gtest/gtest.h>

#include <ocidl.h>
#include <oleidl.h>

namespace {

// {A41D6E09-3C7B-4B25-8F3A-91E2C05D7B64}
const IID IID_IEventsListener_ = { 0xA41D6E09, 0x3C7B, 0x4B25, { 0x8F, 0x3A, 0x91, 0xE2, 0xC0, 0x5D, 0x7B, 0x64 } };
// {2D0F4A62-8E25-4C1B-9A3E-55B0C1D2E3F4}
const CLSID CLSID_Other = { 0x2D0F4A62, 0x8E25, 0x4C1B, { 0x9A, 0x3E, 0x55, 0xB0, 0xC1, 0xD2, 0xE3, 0xF4 } };

template <class F>
F proc(HMODULE library, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

using get_class_object_t = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using can_unload_now_t = HRESULT(STDAPICALLTYPE*)();
using install_t = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);

class plugin_dll : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        library_ = LoadLibraryW(L"HvTavPluginIe8.dll");
        ASSERT_NE(nullptr, library_);
        get_class_object_ = proc<get_class_object_t>(library_, "DllGetClassObject");
        can_unload_now_ = proc<can_unload_now_t>(library_, "DllCanUnloadNow");
        install_ = proc<install_t>(library_, "DllInstall");
    }
    static void TearDownTestSuite()
    {
        FreeLibrary(library_);
        CoUninitialize();
    }
    void SetUp() override
    {
        ASSERT_NE(nullptr, get_class_object_);
        ASSERT_NE(nullptr, can_unload_now_);
        ASSERT_NE(nullptr, install_);
        ASSERT_EQ(S_OK, can_unload_now_());
    }
    void TearDown() override { EXPECT_EQ(S_OK, can_unload_now_()) << "a lock was left behind"; }

    hvcom::com_ptr<IClassFactory> factory()
    {
        hvcom::com_ptr<IClassFactory> f;
        EXPECT_EQ(S_OK, get_class_object_(CLSID_ExtensionImpl, IID_IClassFactory, f.put_void()));
        return f;
    }

    // A new tab object, made as the browser makes it.
    HRESULT create(IUnknown* outer, REFIID riid, void** object) { return factory()->CreateInstance(outer, riid, object); }

    static HMODULE library_;
    static get_class_object_t get_class_object_;
    static can_unload_now_t can_unload_now_;
    static install_t install_;
};

HMODULE plugin_dll::library_ = nullptr;
get_class_object_t plugin_dll::get_class_object_ = nullptr;
can_unload_now_t plugin_dll::can_unload_now_ = nullptr;
install_t plugin_dll::install_ = nullptr;

ULONG ref_count(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

TEST_F(plugin_dll, exports_the_com_entries_by_name)
{
    for (const char* name : { "DllCanUnloadNow", "DllGetClassObject", "DllInstall", "DllRegisterServer",
                              "DllUnregisterServer" })
        EXPECT_NE(nullptr, GetProcAddress(library_, name)) << name;
}

// The browser loads the plug-in into its own process: nothing but system libraries may be needed.
TEST_F(plugin_dll, imports_system_libraries_only)
{
    const BYTE* base = reinterpret_cast<const BYTE*>(library_);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(0u, imports.VirtualAddress);
    const char* const system_libraries[] = { "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
                                             "ole32.dll", "oleaut32.dll", "msvcrt.dll", "shell32.dll",
                                             "shlwapi.dll", "comctl32.dll", "version.dll", "uxtheme.dll",
                                             "msimg32.dll" };
    int count = 0;
    for (auto d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        const char* name = reinterpret_cast<const char*>(base + d->Name);
        bool known = false;
        for (const char* system : system_libraries)
            known = known || lstrcmpiA(name, system) == 0;
        EXPECT_TRUE(known) << name;
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST_F(plugin_dll, attach_registers_the_dialog_class_as_a_copy_of_the_system_one)
{
    WNDCLASSW system_dialog = {};
    ASSERT_TRUE(GetClassInfoW(nullptr, WC_DIALOG, &system_dialog));
    WNDCLASSW own = {};
    ASSERT_TRUE(GetClassInfoW(library_, L"HV_RUX_MS_DIALOG", &own));
    EXPECT_EQ(system_dialog.lpfnWndProc, own.lpfnWndProc);
    EXPECT_EQ(system_dialog.cbWndExtra, own.cbWndExtra);
    EXPECT_EQ(system_dialog.style, own.style);
}

TEST_F(plugin_dll, dll_install_always_fails)
{
    EXPECT_EQ(E_FAIL, install_(TRUE, L""));
    EXPECT_EQ(E_FAIL, install_(FALSE, nullptr));
    EXPECT_EQ(E_FAIL, install_(TRUE, L"i"));
}

TEST_F(plugin_dll, class_object_lookup)
{
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, get_class_object_(CLSID_Other, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, get_class_object_(CLSID_ExtensionImpl, IID_IClassFactory, nullptr));

    hvcom::com_ptr<IClassFactory> first = factory();
    hvcom::com_ptr<IClassFactory> second = factory();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get()) << "the class factory is made once and kept";
    EXPECT_TRUE(first.as<IUnknown>());
    EXPECT_FALSE(first.as<IDispatch>());
    EXPECT_FALSE(first.as<IClassFactory2>());
}

TEST_F(plugin_dll, factory_references_and_server_locks_keep_the_library)
{
    {
        hvcom::com_ptr<IClassFactory> held = factory();
        EXPECT_EQ(S_FALSE, can_unload_now_());
        EXPECT_EQ(S_OK, held->LockServer(TRUE));
        EXPECT_EQ(S_OK, held->LockServer(TRUE));
    }
    EXPECT_EQ(S_FALSE, can_unload_now_());
    hvcom::com_ptr<IClassFactory> again = factory();
    EXPECT_EQ(S_OK, again->LockServer(FALSE));
    again = nullptr;
    EXPECT_EQ(S_FALSE, can_unload_now_());
    EXPECT_EQ(S_OK, factory()->LockServer(FALSE));
    EXPECT_EQ(S_OK, can_unload_now_());
}

TEST_F(plugin_dll, aggregation_needs_iunknown)
{
    hvcom::com_ptr<IUnknown> outer;
    ASSERT_EQ(S_OK, factory()->QueryInterface(IID_IUnknown, outer.put_void()));
    for (const IID* iid : { &IID_IObjectWithSite, &IID_IDispatch, &IID_IEventsListener_ }) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CLASS_E_NOAGGREGATION, factory()->CreateInstance(outer.get(), *iid, &object));
        EXPECT_EQ(nullptr, object);
    }
    EXPECT_EQ(E_POINTER, factory()->CreateInstance(nullptr, IID_IObjectWithSite, nullptr));
}

TEST_F(plugin_dll, a_live_tab_object_keeps_the_library)
{
    hvcom::com_ptr<IObjectWithSite> tab;
    ASSERT_EQ(S_OK, create(nullptr, IID_IObjectWithSite, tab.put_void()));
    EXPECT_EQ(1u, ref_count(tab.get()));
    EXPECT_EQ(S_FALSE, can_unload_now_());
    tab = nullptr;
    EXPECT_EQ(S_OK, can_unload_now_());
}

TEST_F(plugin_dll, tab_object_answers_its_interfaces_with_one_identity)
{
    hvcom::com_ptr<IUnknown> tab;
    ASSERT_EQ(S_OK, create(nullptr, IID_IUnknown, tab.put_void()));
    hvcom::com_ptr<IObjectWithSite> with_site = tab.as<IObjectWithSite>();
    ASSERT_TRUE(with_site);
    EXPECT_EQ(static_cast<IUnknown*>(with_site.get()), tab.get()) << "IObjectWithSite is the primary interface";
    for (const IID* iid : { &IID_IDispatch, &IID_IEventsListener_ }) {
        hvcom::com_ptr<IUnknown> part;
        ASSERT_EQ(S_OK, tab->QueryInterface(*iid, part.put_void()));
        EXPECT_TRUE(hvcom::same_object(part.get(), tab.get()));
    }
    for (const IID* iid : { &IID_IPersist, &IID_IOleWindow, &IID_IClassFactory, &IID_IConnectionPointContainer }) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, tab->QueryInterface(*iid, &object));
        EXPECT_EQ(nullptr, object);
    }
}

TEST_F(plugin_dll, aggregated_tab_object_delegates_to_the_outer_object)
{
    outer_object outer;
    hvcom::com_ptr<IUnknown> inner;
    ASSERT_EQ(S_OK, create(&outer, IID_IUnknown, inner.put_void()));
    outer.inner = inner.get();
    EXPECT_EQ(S_FALSE, can_unload_now_());
    hvcom::com_ptr<IObjectWithSite> with_site;
    ASSERT_EQ(S_OK, inner.query(with_site));
    EXPECT_EQ(2u, outer.count);
    EXPECT_EQ(static_cast<IUnknown*>(&outer), with_site.as<IUnknown>().get());
    with_site = nullptr;
    EXPECT_EQ(1u, outer.count);
    outer.inner = nullptr;
    inner = nullptr;
    EXPECT_EQ(S_OK, can_unload_now_());
}

} // namespace
