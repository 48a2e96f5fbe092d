#pragma once
// Common ground of the browser stand-in's objects: real reference counts (the hv_com object
// wrappers), a count of live stand-in objects for leak checks, and a reader of any COM
// object's current count.
//
// Objects are made with make<T>() and held as standin_ptr<T>, a com_ptr of the wrapper type,
// so AddRef and Release are never ambiguous between the interfaces a class implements.
#include "support/com/com_ptr.h"
#include "support/com/object.h"

#include <windows.h>
#include <unknwn.h>

#include <stdexcept>

namespace ie_standin {

// Stand-in objects alive in this process (for "nothing was leaked" checks).
LONG live_objects() noexcept;

// The current reference count of any COM object (AddRef, then Release's answer).
ULONG ref_count(IUnknown* object) noexcept;

class standin_root : public hvcom::object_root {
protected:
    standin_root() noexcept;
    ~standin_root();
};

template <class T>
using standin_ptr = hvcom::com_ptr<hvcom::com_object<T>>;

// A new object with one reference, held by the returned pointer.
template <class T>
standin_ptr<T> make()
{
    hvcom::com_object<T>* raw = nullptr;
    if (FAILED(hvcom::com_object<T>::create_instance(&raw)))
        throw std::runtime_error("stand-in object not created");
    return standin_ptr<T>(raw);
}

} // namespace ie_standin
