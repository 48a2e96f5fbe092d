#pragma once
// The plug-in's one creatable class and the seam through which the module creates it.
//
// include_extension/ builds the static library hv_extension, whose ExtensionImpl.cpp defines
// create_extension_object, normally as
//
//   HRESULT create_extension_object(IUnknown* outer, REFIID riid, void** object)
//   {
//       return hvcom::create_aggregatable<CExtensionImpl>(outer, riid, object);
//   }
//
// The module's object map calls it from the class factory: outer is null for a plain object;
// with an outer object the factory has already checked that IID_IUnknown is asked for. It must
// set *object (null on failure) and never throw.
#include <windows.h>
#include <unknwn.h>

// {7C2E91B4-5A3D-4F06-9E18-2B4D6A0C83F1}
inline constexpr CLSID CLSID_ExtensionImpl = {
    0x7C2E91B4, 0x5A3D, 0x4F06, { 0x9E, 0x18, 0x2B, 0x4D, 0x6A, 0x0C, 0x83, 0xF1 } };

HRESULT create_extension_object(IUnknown* outer, REFIID riid, void** object);
