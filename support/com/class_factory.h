#pragma once
// The class factory that the module makes once per class and keeps until it terminates.
// The module's own reference does not lock the server; every reference held outside it does
// (the first one taken locks, the last one given back unlocks), as does LockServer(TRUE).
#include "support/com/module.h"

#include <windows.h>
#include <unknwn.h>

namespace hvcom {

class class_factory final : public IClassFactory {
public:
    // Made with one reference: the module's.
    explicit class_factory(creator_function create) noexcept;
    ~class_factory();
    class_factory(const class_factory&) = delete;
    class_factory& operator=(const class_factory&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // E_POINTER for a null out pointer; CLASS_E_NOAGGREGATION when an outer object asks for
    // anything but IID_IUnknown; otherwise the creator's result.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    creator_function create_;
    LONG ref_count_ = 1;
    CRITICAL_SECTION lock_;     // tab threads share the factory
};

} // namespace hvcom
