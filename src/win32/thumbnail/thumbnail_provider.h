#pragma once
// Explorer's thumbnail of a track file: a COM object that Explorer (or its isolated host)
// creates through the class factory, hands the file as a stream (IInitializeWithStream) and
// asks for a bitmap (IThumbnailProvider). It never sees the file's name.

#include <windows.h>

#include <propsys.h>
#include <thumbcache.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace mc::win32 {

// Live objects and class factory locks of the DLL: DllCanUnloadNow says yes only at zero.
extern std::atomic<long> g_dllReferences;

class ThumbnailProvider final : public IInitializeWithStream, public IThumbnailProvider {
  public:
    ThumbnailProvider();
    ThumbnailProvider(const ThumbnailProvider&) = delete;
    ThumbnailProvider& operator=(const ThumbnailProvider&) = delete;

    // IUnknown
    IFACEMETHODIMP QueryInterface(REFIID riid, void** object) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;

    // IInitializeWithStream: reads the stream into memory (at most kThumbnailReadLimit
    // bytes) and lets it go. A second call fails, as the interface demands.
    IFACEMETHODIMP Initialize(IStream* stream, DWORD mode) override;

    // IThumbnailProvider: a top-down 32-bit DIB section of at most `cx` pixels a side.
    IFACEMETHODIMP GetThumbnail(UINT cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override;

  private:
    ~ThumbnailProvider();

    std::atomic<ULONG> m_references{1};
    bool m_initialized = false;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace mc::win32
