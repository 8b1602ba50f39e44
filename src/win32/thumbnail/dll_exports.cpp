// The DLL's entry points for COM: the class factory of the thumbnail handler, and whether the
// DLL may be unloaded. Registration by hand is in dll_registration.cpp; the setup writes
// the same keys itself (packaging/windows-setup.nsi).

#include "thumbnail_clsid.h"
#include "thumbnail_provider.h"

#include <new>

namespace mc::win32 {
namespace {

class ClassFactory final : public IClassFactory {
  public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One factory for the DLL's lifetime: its references are the DLL's own.
    IFACEMETHODIMP_(ULONG) AddRef() override { return 2; }
    IFACEMETHODIMP_(ULONG) Release() override { return 1; }

    IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* provider = new (std::nothrow) ThumbnailProvider;
        if (!provider)
            return E_OUTOFMEMORY;
        const HRESULT hr = provider->QueryInterface(riid, object);
        provider->Release(); // the caller's reference, if any, keeps it
        return hr;
    }
    IFACEMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            ++g_dllReferences;
        else
            --g_dllReferences;
        return S_OK;
    }
};

ClassFactory g_factory;

} // namespace
} // namespace mc::win32

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CLSID ours;
    if (FAILED(CLSIDFromString(mc::win32::kThumbnailClsid, &ours)) || !IsEqualCLSID(clsid, ours))
        return CLASS_E_CLASSNOTAVAILABLE;
    return mc::win32::g_factory.QueryInterface(riid, object);
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
    return mc::win32::g_dllReferences == 0 ? S_OK : S_FALSE;
}
