// thumbnail_harness: drives the thumbnail handler DLL as Explorer does, through COM's entry
// points and interfaces, with the track handed over as a stream in memory.
//
//   thumbnail_harness DLL TRACK SIZE OUT.png   the bitmap for SIZE pixels, as a PNG
//   thumbnail_harness DLL --damaged TRACK      damaged copies of TRACK fail, and the DLL's
//                                              entry points and objects behave
//
// Exit status 0 when everything was as it should be, 1 otherwise (each fault on stderr), 2 on
// a usage error.

#include "thumbnail_clsid.h"

#include "picture/png_file.h"

#include <windows.h>

#include <propsys.h>
#include <shlwapi.h>
#include <thumbcache.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using GetClassObject = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT(__stdcall*)();

int faults = 0;

void fault(const char* what, HRESULT hr = S_OK) {
    std::fprintf(stderr, "thumbnail_harness: %s (0x%08lX)\n", what, static_cast<unsigned long>(hr));
    ++faults;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Dll {
    HMODULE module = nullptr;
    GetClassObject getClassObject = nullptr;
    CanUnloadNow canUnloadNow = nullptr;
};

bool load(const wchar_t* file, Dll& dll) {
    dll.module = LoadLibraryW(file);
    if (!dll.module)
        return false;
    dll.getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(dll.module, "DllGetClassObject")));
    dll.canUnloadNow = reinterpret_cast<CanUnloadNow>(
        reinterpret_cast<void*>(GetProcAddress(dll.module, "DllCanUnloadNow")));
    return dll.getClassObject && dll.canUnloadNow;
}

CLSID handlerClass() {
    CLSID clsid{};
    CLSIDFromString(mc::win32::kThumbnailClsid, &clsid);
    return clsid;
}

// A new provider through the class factory, as Explorer makes one.
IInitializeWithStream* createProvider(const Dll& dll) {
    IClassFactory* factory = nullptr;
    HRESULT hr =
        dll.getClassObject(handlerClass(), IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || !factory) {
        fault("DllGetClassObject refused the handler's class", hr);
        return nullptr;
    }
    IInitializeWithStream* provider = nullptr;
    hr = factory->CreateInstance(nullptr, __uuidof(IInitializeWithStream),
                                 reinterpret_cast<void**>(&provider));
    factory->Release();
    if (FAILED(hr) || !provider)
        fault("CreateInstance failed", hr);
    return provider;
}

// GetThumbnail for the bytes of a track handed over as a stream in memory.
HRESULT thumbnailOf(const Dll& dll, const Bytes& bytes, UINT size, HBITMAP* bitmap,
                    WTS_ALPHATYPE* alpha) {
    IInitializeWithStream* init = createProvider(dll);
    if (!init)
        return E_FAIL;
    IStream* stream =
        SHCreateMemStream(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    if (!stream) {
        init->Release();
        fault("SHCreateMemStream failed");
        return E_FAIL;
    }
    HRESULT hr = init->Initialize(stream, STGM_READ);
    stream->Release();
    if (FAILED(hr)) {
        init->Release();
        return hr;
    }
    IThumbnailProvider* provider = nullptr;
    hr = init->QueryInterface(__uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider));
    init->Release();
    if (FAILED(hr) || !provider) {
        fault("no IThumbnailProvider", hr);
        return E_FAIL;
    }
    *bitmap = nullptr;
    hr = provider->GetThumbnail(size, bitmap, alpha);
    provider->Release();
    return hr;
}

int draw(const Dll& dll, const std::filesystem::path& track, int size,
         const std::filesystem::path& out) {
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    const HRESULT hr = thumbnailOf(dll, readFile(track), static_cast<UINT>(size), &bitmap, &alpha);
    if (FAILED(hr) || !bitmap) {
        fault("GetThumbnail failed on the track", hr);
        return 1;
    }
    DIBSECTION dib{};
    if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) {
        fault("the bitmap is no DIB section");
        return 1;
    }
    if (dib.dsBm.bmWidth != size || dib.dsBm.bmHeight != size || dib.dsBm.bmBitsPixel != 32)
        fault("the bitmap is not SIZE x SIZE pixels of 32 bits");
    if (alpha != WTSAT_RGB)
        fault("the bitmap is not handed over as RGB");
    // The pixels as shown, rows from the top whichever way the bitmap stores them: a bitmap
    // stored upside down would show the track upside down here too.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                   4);
    HDC screen = GetDC(nullptr);
    const int rows =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(size), bgra.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != size)
        fault("GetDIBits failed");
    mc::Image image(size, size);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = bgra[i + 2];
        image.pixels[i + 1] = bgra[i + 1];
        image.pixels[i + 2] = bgra[i];
        image.pixels[i + 3] = 255;
    }
    DeleteObject(bitmap);
    mc::writePng(image, out);
    return faults == 0 ? 0 : 1;
}

int damaged(const Dll& dll, const std::filesystem::path& track) {
    const Bytes whole = readFile(track);
    if (whole.size() < 40) {
        fault("the track is too short to damage");
        return 1;
    }
    // Each is no track the reader takes: the handler must fail, and hand no bitmap over.
    const Bytes header{0x05, 0x01, 'G', 'R'};
    Bytes negativeCount = header;
    negativeCount.resize(64, 0xFF); // a cell map count of 0xFFFFFFFF
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an empty stream", {}},
        {"three bytes", Bytes(whole.begin(), whole.begin() + 3)},
        {"the header alone", header},
        {"a track cut inside its cell map", Bytes(whole.begin(), whole.begin() + 21)},
        {"a track cut at a third",
         Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 3))},
        {"a negative cell map count", negativeCount},
    };
    for (const auto& c : cases) {
        HBITMAP bitmap = nullptr;
        WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
        const HRESULT hr = thumbnailOf(dll, c.bytes, 256, &bitmap, &alpha);
        std::printf("%s: 0x%08lX\n", c.what, static_cast<unsigned long>(hr));
        if (SUCCEEDED(hr))
            fault(("GetThumbnail succeeded on " + std::string(c.what)).c_str(), hr);
        if (bitmap) {
            fault(("a bitmap for " + std::string(c.what)).c_str());
            DeleteObject(bitmap);
        }
    }
    // The whole track does give one: the failures above are the damage's.
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    HRESULT hr = thumbnailOf(dll, whole, 256, &bitmap, &alpha);
    if (FAILED(hr) || !bitmap)
        fault("GetThumbnail failed on the whole track", hr);
    if (bitmap)
        DeleteObject(bitmap);
    // A size of 0 is refused.
    hr = thumbnailOf(dll, whole, 0, &bitmap, &alpha);
    if (hr != E_INVALIDARG)
        fault("GetThumbnail(0) is not E_INVALIDARG", hr);

    // Another class is not served.
    IClassFactory* factory = nullptr;
    hr = dll.getClassObject(IID_IUnknown, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (hr != CLASS_E_CLASSNOTAVAILABLE || factory)
        fault("DllGetClassObject served another class", hr);

    // The DLL stays while an object of it lives, and may go once none does.
    IInitializeWithStream* init = createProvider(dll);
    if (!init)
        return 1;
    if (dll.canUnloadNow() != S_FALSE)
        fault("DllCanUnloadNow says yes while a provider lives");
    // Asked before it has a stream, the provider fails; a second stream is refused.
    IThumbnailProvider* provider = nullptr;
    init->QueryInterface(__uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider));
    if (!provider) {
        fault("no IThumbnailProvider");
    } else {
        hr = provider->GetThumbnail(256, &bitmap, &alpha);
        if (hr != E_UNEXPECTED || bitmap)
            fault("GetThumbnail before Initialize is not E_UNEXPECTED", hr);
        IStream* stream = SHCreateMemStream(whole.data(), static_cast<UINT>(whole.size()));
        if (FAILED(init->Initialize(stream, STGM_READ)))
            fault("Initialize failed");
        hr = init->Initialize(stream, STGM_READ);
        if (hr != HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED))
            fault("a second Initialize is not ERROR_ALREADY_INITIALIZED", hr);
        stream->Release();
        provider->Release();
    }
    init->Release();
    if (dll.canUnloadNow() != S_OK)
        fault("DllCanUnloadNow says no when no object lives");
    return faults == 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Dll dll;
    if (argc < 2 || !load(argv[1], dll)) {
        std::fprintf(stderr, "thumbnail_harness: cannot load the DLL or its entry points\n");
        return argc < 2 ? 2 : 1;
    }
    if (argc == 4 && std::wstring(argv[2]) == L"--damaged")
        return damaged(dll, argv[3]);
    if (argc == 5)
        return draw(dll, argv[2], _wtoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: thumbnail_harness DLL TRACK SIZE OUT.png\n"
                         "       thumbnail_harness DLL --damaged TRACK\n");
    return 2;
}
