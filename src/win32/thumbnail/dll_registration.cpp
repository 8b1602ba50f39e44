// Registration of the thumbnail handler by hand, for the current user: regsvr32 registers it
// (DllRegisterServer) and removes it (DllUnregisterServer); regsvr32 /n /i:user does the
// same through DllInstall. The keys are those the setup writes (packaging/windows-setup.nsi),
// under HKEY_CURRENT_USER\Software\Classes, so that no administrator rights are needed: the
// handler's class with this DLL as its server, and .trk's thumbnail handler where no other
// program's is registered (another one is left as it is, and taken away only when ours).

#include "thumbnail_clsid.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kClasses[] = L"Software\\Classes";
// Explorer's key of a type's thumbnail handler: ShellEx\{IID_IThumbnailProvider}.
constexpr wchar_t kTypeHandlerKey[] =
    L"Software\\Classes\\.trk\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";
constexpr wchar_t kDescription[] = L"MarrowgateCircuiteer track thumbnails";

std::wstring classKey() {
    return std::wstring(kClasses) + L"\\CLSID\\" + mc::win32::kThumbnailClsid;
}

// This DLL's own file name; empty when it cannot be told.
std::wstring dllFileName() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&dllFileName), &self))
        return {};
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

HRESULT setString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(status);
}

// The default value of KEY under HKEY_CURRENT_USER or, where the user has none, the
// machine's; empty when neither has one.
std::wstring defaultValue(const wchar_t* key) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        wchar_t value[64] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(root, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
                ERROR_SUCCESS &&
            value[0] != L'\0')
            return value;
    }
    return {};
}

HRESULT registerForUser() {
    const std::wstring dll = dllFileName();
    if (dll.empty())
        return E_FAIL;
    const std::wstring key = classKey();
    HRESULT hr = setString(key, nullptr, kDescription);
    if (SUCCEEDED(hr))
        hr = setString(key + L"\\InprocServer32", nullptr, dll);
    if (SUCCEEDED(hr))
        hr = setString(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    const std::wstring owner = defaultValue(kTypeHandlerKey);
    if (SUCCEEDED(hr) &&
        (owner.empty() || _wcsicmp(owner.c_str(), mc::win32::kThumbnailClsid) == 0))
        hr = setString(kTypeHandlerKey, nullptr, mc::win32::kThumbnailClsid);
    return hr;
}

HRESULT unregisterForUser() {
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, classKey().c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return HRESULT_FROM_WIN32(status);
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kTypeHandlerKey, nullptr, RRF_RT_REG_SZ, nullptr, value,
                     &size) == ERROR_SUCCESS &&
        _wcsicmp(value, mc::win32::kThumbnailClsid) == 0) {
        RegDeleteKeyW(HKEY_CURRENT_USER, kTypeHandlerKey);
        // The keys above it only where they are left empty.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Classes\\.trk\\ShellEx");
    }
    return S_OK;
}

} // namespace

extern "C" HRESULT __stdcall DllRegisterServer() {
    return registerForUser();
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
    return unregisterForUser();
}

// regsvr32 /n /i:user: the same for the current user ("user"; no other scope is offered).
extern "C" HRESULT __stdcall DllInstall(BOOL install, PCWSTR commandLine) {
    if (commandLine && *commandLine && _wcsicmp(commandLine, L"user") != 0)
        return E_INVALIDARG;
    return install ? registerForUser() : unregisterForUser();
}
