/*
 * Implements the COM object that turns a stream into a bitmap handle. Initialize must succeed
 * first: it copies the stream into `m_bytes`, and GetThumbnail later draws from that copy without
 * touching the stream. Constructor and destructor keep `g_dllReferences` in step with the living
 * objects, while Release deletes the object when its own count reaches zero.
 */
#include "thumbnail_provider.h"

#include "thumbnail/thumbnail_pixels.h"

#include <cstring>
#include <new>

namespace mc::win32 {

std::atomic<long> g_dllReferences{0};

ThumbnailProvider::ThumbnailProvider() {
    ++g_dllReferences;
}

ThumbnailProvider::~ThumbnailProvider() {
    --g_dllReferences;
}

IFACEMETHODIMP ThumbnailProvider::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    // Both interfaces derive from IUnknown, so the cast has to name one of them. COM compares
    // objects by their IUnknown pointer, which must therefore be the same at every query.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(IInitializeWithStream)))
        *object = static_cast<IInitializeWithStream*>(this);
    else if (IsEqualIID(riid, __uuidof(IThumbnailProvider)))
        *object = static_cast<IThumbnailProvider*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

IFACEMETHODIMP_(ULONG) ThumbnailProvider::AddRef() {
    return ++m_references;
}

IFACEMETHODIMP_(ULONG) ThumbnailProvider::Release() {
    // The new count is kept in a local because `m_references` is gone once the object is deleted.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

IFACEMETHODIMP ThumbnailProvider::Initialize(IStream* stream, DWORD) {
    if (!stream)
        return E_INVALIDARG;
    if (m_initialized)
        return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    HRESULT readResult = S_OK;
    // Adapts IStream::Read to readStreamBytes, which knows only "nothing" for a failure. The
    // HRESULT is saved in `readResult` so that Initialize can return the stream's own error.
    const auto readSome = [stream,
                           &readResult](std::span<std::uint8_t> out) -> std::optional<std::size_t> {
        ULONG got = 0;
        const HRESULT hr = stream->Read(out.data(), static_cast<ULONG>(out.size()), &got);
        if (FAILED(hr)) {
            readResult = hr;
            return std::nullopt;
        }
        // S_FALSE: fewer bytes than asked, the end of the stream.
        return got;
    };
    try {
        std::optional<std::vector<std::uint8_t>> bytes = readStreamBytes(readSome);
        if (!bytes)
            return readResult;
        m_bytes = std::move(*bytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Set only after the bytes are stored, so an Initialize that failed can be tried again.
    m_initialized = true;
    return S_OK;
}

IFACEMETHODIMP ThumbnailProvider::GetThumbnail(UINT cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) {
    if (!bitmap || !alpha)
        return E_POINTER;
    *bitmap = nullptr;
    *alpha = WTSAT_UNKNOWN;
    if (!m_initialized)
        return E_UNEXPECTED;
    // Clamped to what an int holds; thumbnailFromBytes draws at most kLargestThumbnail.
    const int side =
        cx > static_cast<UINT>(kLargestThumbnail) ? kLargestThumbnail : static_cast<int>(cx);
    const Thumbnail thumbnail = thumbnailFromBytes(m_bytes, side);
    switch (thumbnail.failure) {
    case ThumbnailFailure::None:
        break;
    case ThumbnailFailure::BadSize:
        return E_INVALIDARG;
    case ThumbnailFailure::OutOfMemory:
        return E_OUTOFMEMORY;
    case ThumbnailFailure::EmptyStream:
    case ThumbnailFailure::DamagedTrack:
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = thumbnail.side;
    info.bmiHeader.biHeight = -thumbnail.side; // negative: rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // A handle without a pixel pointer cannot be filled, so it is deleted here rather than leaked.
    if (!made || !pixels) {
        if (made)
            DeleteObject(made);
        return E_OUTOFMEMORY;
    }
    // Rows of 32-bit pixels need no padding, so one copy does for all of them. The section holds
    // side * side * 4 bytes, 262,144 for a side of 256, and `bgra` must not be longer. The caller
    // owns the bitmap afterwards.
    std::memcpy(pixels, thumbnail.bgra.data(), thumbnail.bgra.size());
    *bitmap = made;
    *alpha = WTSAT_RGB;
    return S_OK;
}

} // namespace mc::win32
