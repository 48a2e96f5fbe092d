// The COM layer: owners, smart pointer, object wrappers, class factory and module lock count.
#include "support/com/bstr.h"
#include "support/com/com_ptr.h"
#include "support/com/module.h"
#include "support/com/object.h"
#include "support/com/variant.h"
#include "tests/module/outer_object.h"

#include <gtest/gtest.h>

#include <ocidl.h>
#include <oleidl.h>

#include <new>
#include <stdexcept>

namespace {

// {2D0F4A61-8E25-4C1B-9A3E-55B0C1D2E3F4}
const CLSID CLSID_TestThing = { 0x2D0F4A61, 0x8E25, 0x4C1B, { 0x9A, 0x3E, 0x55, 0xB0, 0xC1, 0xD2, 0xE3, 0xF4 } };
// {2D0F4A62-8E25-4C1B-9A3E-55B0C1D2E3F4}
const CLSID CLSID_Other = { 0x2D0F4A62, 0x8E25, 0x4C1B, { 0x9A, 0x3E, 0x55, 0xB0, 0xC1, 0xD2, 0xE3, 0xF4 } };

// What the next construction of a test_thing does.
enum class construction { normal, throw_bad_alloc, throw_other, fail_final_construct };
construction g_next_construction = construction::normal;
int g_live_things = 0;
int g_module_starts = 0;
int g_module_stops = 0;

class test_thing : public hvcom::object_root, public IPersist, public IOleWindow {
public:
    test_thing()
    {
        if (g_next_construction == construction::throw_bad_alloc)
            throw std::bad_alloc();
        if (g_next_construction == construction::throw_other)
            throw std::runtime_error("constructor failed");
        ++g_live_things;
    }
    ~test_thing() { --g_live_things; }

    HRESULT final_construct() noexcept
    {
        // AddRef and Release inside final_construct must not destroy the object.
        static_cast<IPersist*>(this)->AddRef();
        static_cast<IPersist*>(this)->Release();
        return g_next_construction == construction::fail_final_construct ? E_ACCESSDENIED : S_OK;
    }

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept
    {
        return hvcom::query_interface_map(riid, object,
                                          { hvcom::iface<IPersist>(this), hvcom::iface<IOleWindow>(this) });
    }

    STDMETHODIMP GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_TestThing;
        return S_OK;
    }
    STDMETHODIMP GetWindow(HWND* window) override
    {
        *window = nullptr;
        return E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
};

HRESULT create_test_thing(IUnknown* outer, REFIID riid, void** object)
{
    return hvcom::create_aggregatable<test_thing>(outer, riid, object);
}

void test_object_main(bool starting)
{
    (starting ? g_module_starts : g_module_stops)++;
}

// The test program's module, like the plug-in's g_PluginModule.
hvcom::module_base g_test_module;

ULONG ref_count(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

class com_layer : public ::testing::Test {
protected:
    void SetUp() override
    {
        entries_[0] = { &CLSID_TestThing, &create_test_thing, 0, &test_object_main, nullptr };
        g_module_starts = g_module_stops = 0;
        ASSERT_EQ(S_OK, g_test_module.Init(entries_, 1, GetModuleHandleW(nullptr)));
        g_next_construction = construction::normal;
    }
    void TearDown() override
    {
        g_test_module.Term();
        EXPECT_EQ(0, g_test_module.GetLockCount());
        EXPECT_EQ(0, g_live_things);
    }

    hvcom::com_ptr<IClassFactory> factory()
    {
        hvcom::com_ptr<IClassFactory> result;
        EXPECT_EQ(S_OK, g_test_module.GetClassObject(CLSID_TestThing, IID_IClassFactory, result.put_void()));
        return result;
    }

    hvcom::object_entry entries_[1];
};

TEST_F(com_layer, module_start_and_stop_reach_every_entry)
{
    EXPECT_EQ(1, g_module_starts);
    g_test_module.Term();
    EXPECT_EQ(1, g_module_stops);
    // After Term the map is gone.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, g_test_module.GetClassObject(CLSID_TestThing, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
}

TEST_F(com_layer, class_object_lookup)
{
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, g_test_module.GetClassObject(CLSID_Other, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, g_test_module.GetClassObject(CLSID_TestThing, IID_IClassFactory, nullptr));

    // The factory is made once and kept: the same object every time.
    hvcom::com_ptr<IClassFactory> first = factory();
    hvcom::com_ptr<IClassFactory> second = factory();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());

    hvcom::com_ptr<IUnknown> unknown;
    EXPECT_EQ(S_OK, g_test_module.GetClassObject(CLSID_TestThing, IID_IUnknown, unknown.put_void()));
    EXPECT_TRUE(hvcom::same_object(unknown.get(), first.get()));
    hvcom::com_ptr<IPersist> not_a_factory_interface;
    EXPECT_EQ(E_NOINTERFACE, first.query(not_a_factory_interface));
    EXPECT_FALSE(not_a_factory_interface);
}

TEST_F(com_layer, references_to_the_factory_and_lock_server_hold_the_module)
{
    EXPECT_EQ(S_OK, g_test_module.DllCanUnloadNow());
    {
        hvcom::com_ptr<IClassFactory> held = factory();
        EXPECT_EQ(1, g_test_module.GetLockCount());
        hvcom::com_ptr<IClassFactory> another = held;   // one more outside reference: still one lock
        EXPECT_EQ(1, g_test_module.GetLockCount());
        EXPECT_EQ(S_FALSE, g_test_module.DllCanUnloadNow());
        EXPECT_EQ(S_OK, held->LockServer(TRUE));
    }
    // The factory is given back, the server lock remains.
    EXPECT_EQ(1, g_test_module.GetLockCount());
    EXPECT_EQ(S_FALSE, g_test_module.DllCanUnloadNow());
    EXPECT_EQ(S_OK, factory()->LockServer(FALSE));
    EXPECT_EQ(0, g_test_module.GetLockCount());
    EXPECT_EQ(S_OK, g_test_module.DllCanUnloadNow());
}

TEST_F(com_layer, a_live_object_holds_the_module)
{
    hvcom::com_ptr<IPersist> thing;
    ASSERT_EQ(S_OK, factory()->CreateInstance(nullptr, IID_IPersist, thing.put_void()));
    EXPECT_EQ(1, g_live_things);
    EXPECT_EQ(1u, ref_count(thing.get()));
    EXPECT_EQ(S_FALSE, g_test_module.DllCanUnloadNow());
    thing = nullptr;
    EXPECT_EQ(0, g_live_things);
    EXPECT_EQ(S_OK, g_test_module.DllCanUnloadNow());
}

TEST_F(com_layer, query_interface_identity_and_refusals)
{
    hvcom::com_ptr<IPersist> persist;
    ASSERT_EQ(S_OK, factory()->CreateInstance(nullptr, IID_IPersist, persist.put_void()));
    hvcom::com_ptr<IOleWindow> window = persist.as<IOleWindow>();
    ASSERT_TRUE(window);
    EXPECT_EQ(2u, ref_count(persist.get()));
    // The first entry of the map is the identity, whichever interface is asked.
    hvcom::com_ptr<IUnknown> from_persist = persist.as<IUnknown>();
    hvcom::com_ptr<IUnknown> from_window = window.as<IUnknown>();
    EXPECT_EQ(from_persist.get(), from_window.get());
    EXPECT_EQ(static_cast<IUnknown*>(persist.get()), from_persist.get());
    EXPECT_TRUE(hvcom::same_object(persist.get(), window.get()));

    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, persist->QueryInterface(IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, persist->QueryInterface(IID_IPersist, nullptr));
}

TEST_F(com_layer, create_instance_argument_rules)
{
    hvcom::com_ptr<IClassFactory> f = factory();
    outer_object outer;
    EXPECT_EQ(E_POINTER, f->CreateInstance(nullptr, IID_IPersist, nullptr));

    // An outer object may only ask for IID_IUnknown.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, f->CreateInstance(&outer, IID_IPersist, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0, g_live_things);

    // The same rule holds for code that calls the creator itself.
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, hvcom::create_aggregatable<test_thing>(&outer, IID_IPersist, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(1u, outer.count);

    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, f->CreateInstance(nullptr, IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0, g_live_things);
    EXPECT_EQ(1, g_test_module.GetLockCount());   // only the held factory
}

TEST_F(com_layer, aggregated_object_delegates_to_its_outer_object)
{
    outer_object outer;
    hvcom::com_ptr<IUnknown> inner;
    ASSERT_EQ(S_OK, factory()->CreateInstance(&outer, IID_IUnknown, inner.put_void()));
    outer.inner = inner.get();
    EXPECT_EQ(1, g_live_things);
    EXPECT_EQ(1u, outer.count);                   // making the inner object keeps no outer reference
    EXPECT_EQ(S_FALSE, g_test_module.DllCanUnloadNow());

    // Interfaces of the inner object count on the outer object...
    hvcom::com_ptr<IPersist> persist;
    ASSERT_EQ(S_OK, inner.query(persist));
    EXPECT_EQ(2u, outer.count);
    EXPECT_EQ(1u, ref_count(inner.get()));
    // ... and answer QueryInterface as the outer object does.
    hvcom::com_ptr<IUnknown> identity = persist.as<IUnknown>();
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.get());
    identity = nullptr;
    persist = nullptr;
    EXPECT_EQ(1u, outer.count);

    // The inner IUnknown is its own: asked for IUnknown it answers itself.
    hvcom::com_ptr<IUnknown> inner_again = inner.as<IUnknown>();
    EXPECT_EQ(inner.get(), inner_again.get());
    inner_again = nullptr;

    outer.inner = nullptr;
    inner = nullptr;
    EXPECT_EQ(0, g_live_things);
    EXPECT_EQ(S_OK, g_test_module.DllCanUnloadNow());
}

TEST_F(com_layer, failed_construction_leaves_nothing_behind)
{
    struct failure_case {
        construction what;
        HRESULT expected;
    };
    const failure_case cases[] = {
        { construction::throw_bad_alloc, E_OUTOFMEMORY },
        { construction::throw_other, E_FAIL },
        { construction::fail_final_construct, E_ACCESSDENIED },
    };
    hvcom::com_ptr<IClassFactory> f = factory();
    for (const failure_case& c : cases) {
        for (bool aggregated : { false, true }) {
            g_next_construction = c.what;
            outer_object outer;
            void* object = reinterpret_cast<void*>(1);
            HRESULT hr = f->CreateInstance(aggregated ? &outer : nullptr, IID_IUnknown, &object);
            EXPECT_EQ(c.expected, hr) << "case " << static_cast<int>(c.what) << " aggregated " << aggregated;
            EXPECT_EQ(nullptr, object);
            EXPECT_EQ(0, g_live_things);
            EXPECT_EQ(1, g_test_module.GetLockCount());
            EXPECT_EQ(1u, outer.count);
        }
    }
}

TEST_F(com_layer, com_ptr_ownership)
{
    hvcom::com_ptr<IPersist> a;
    ASSERT_EQ(S_OK, factory()->CreateInstance(nullptr, IID_IPersist, a.put_void()));
    IPersist* raw = a.get();
    {
        hvcom::com_ptr<IPersist> copy = a;
        EXPECT_EQ(2u, ref_count(raw));
        hvcom::com_ptr<IPersist> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(2u, ref_count(raw));
        moved = moved;                               // self-assignment keeps the reference
        EXPECT_EQ(2u, ref_count(raw));
        hvcom::com_ptr<IPersist>& same = moved;
        moved = std::move(same);
        EXPECT_EQ(2u, ref_count(raw));
    }
    EXPECT_EQ(1u, ref_count(raw));

    // operator& releases what was held, so an out parameter never leaks it.
    hvcom::com_ptr<IPersist> holder = a;
    EXPECT_EQ(2u, ref_count(raw));
    IPersist** out = &holder;
    EXPECT_EQ(nullptr, *out);
    EXPECT_EQ(1u, ref_count(raw));

    // attach adopts, detach gives away.
    raw->AddRef();
    hvcom::com_ptr<IPersist> adopted = hvcom::com_ptr<IPersist>::attach(raw);
    EXPECT_EQ(2u, ref_count(raw));
    IPersist* given = adopted.detach();
    EXPECT_EQ(2u, ref_count(raw));
    given->Release();

    IPersist* copied = nullptr;
    EXPECT_EQ(S_OK, a.copy_to(&copied));
    EXPECT_EQ(2u, ref_count(raw));
    copied->Release();
    EXPECT_EQ(E_POINTER, a.copy_to(nullptr));

    hvcom::com_ptr<IDispatch> missing;
    EXPECT_EQ(E_NOINTERFACE, a.query(missing));
    EXPECT_FALSE(missing);
    hvcom::com_ptr<IPersist> empty;
    EXPECT_EQ(E_POINTER, empty.query(missing));
    EXPECT_TRUE(hvcom::same_object(nullptr, nullptr));
    EXPECT_FALSE(hvcom::same_object(raw, nullptr));
}

TEST(bstr_owner, owns_one_string)
{
    hvcom::bstr_owner empty;
    EXPECT_STREQ(L"", empty.c_str());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(std::wstring(), empty.str());

    const wchar_t with_zero[] = { L'a', L'\0', L'b' };
    hvcom::bstr_owner text = hvcom::bstr_owner::attach(SysAllocStringLen(with_zero, 3));
    EXPECT_EQ(3u, text.length());
    EXPECT_EQ(std::wstring(with_zero, 3), text.str());

    hvcom::bstr_owner copy = text;
    EXPECT_NE(copy.get(), text.get());
    EXPECT_EQ(text.str(), copy.str());

    BSTR out = nullptr;
    EXPECT_EQ(S_OK, text.copy_to(&out));
    EXPECT_NE(out, text.get());
    EXPECT_EQ(3u, SysStringLen(out));
    SysFreeString(out);

    hvcom::bstr_owner moved = std::move(copy);
    EXPECT_EQ(nullptr, copy.get());
    EXPECT_EQ(3u, moved.length());

    // operator& frees first and hands out an empty slot.
    BSTR* slot = &moved;
    EXPECT_EQ(nullptr, *slot);
    *slot = SysAllocString(L"new");
    EXPECT_EQ(L"new", moved.str());

    BSTR given = moved.detach();
    EXPECT_EQ(nullptr, moved.get());
    SysFreeString(given);
    EXPECT_EQ(L"xyz", hvcom::bstr_owner(std::wstring(L"xyz")).str());
}

TEST_F(com_layer, variant_owner_keeps_references_right)
{
    hvcom::com_ptr<IPersist> thing;
    ASSERT_EQ(S_OK, factory()->CreateInstance(nullptr, IID_IPersist, thing.put_void()));
    IUnknown* raw = thing.get();
    {
        hvcom::variant_owner v = hvcom::variant_owner::from_unknown(raw);
        EXPECT_EQ(VT_UNKNOWN, v.vt());
        EXPECT_EQ(2u, ref_count(raw));
        hvcom::variant_owner copy = v;               // VariantCopy: one more reference
        EXPECT_EQ(3u, ref_count(raw));
        hvcom::variant_owner moved = std::move(copy);
        EXPECT_EQ(VT_EMPTY, copy.vt());
        EXPECT_EQ(3u, ref_count(raw));
        VARIANT* slot = &moved;                      // cleared first
        EXPECT_EQ(VT_EMPTY, V_VT(slot));
        EXPECT_EQ(2u, ref_count(raw));

        VARIANT out;
        v.detach(&out);
        EXPECT_EQ(VT_EMPTY, v.vt());
        EXPECT_EQ(2u, ref_count(raw));
        hvcom::variant_owner back = hvcom::variant_owner::attach(out);
        EXPECT_EQ(VT_EMPTY, V_VT(&out));
        EXPECT_EQ(2u, ref_count(raw));
    }
    EXPECT_EQ(1u, ref_count(raw));

    EXPECT_TRUE(hvcom::variant_owner::from_bool(true).is_bool_true());
    EXPECT_FALSE(hvcom::variant_owner::from_bool(false).is_bool_true());
    EXPECT_FALSE(hvcom::variant_owner::from_i4(-1).is_bool_true());   // VARIANT_TRUE is -1, but not a bool
    hvcom::variant_owner s = hvcom::variant_owner::from_string(L"hello");
    ASSERT_EQ(VT_BSTR, s.vt());
    EXPECT_STREQ(L"hello", V_BSTR(&s.get()));
    EXPECT_EQ(VT_DISPATCH, hvcom::variant_owner::from_dispatch(nullptr).vt());
}

} // namespace
