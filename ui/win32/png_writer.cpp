#include "ui/win32/png_writer.h"

#include <wincodec.h>

#include <vector>

#include "files/long_path_win32.h"

namespace kavu::win32 {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface>
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (pointer_) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  Interface** out() { return &pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the calling thread while it lives, when the thread had none.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

// The rows of a picture as 24-bit BGR rows from the top, each 4-byte aligned, as GetDIBits
// gives them whatever the picture's own layout.
struct Rows {
  UINT width = 0;
  UINT height = 0;
  UINT stride = 0;
  std::vector<BYTE> bytes;
};

bool RowsOf(HBITMAP picture, Rows& rows) {
  BITMAP bitmap{};
  if (!GetObjectW(picture, sizeof bitmap, &bitmap) || bitmap.bmWidth <= 0 || bitmap.bmHeight <= 0)
    return false;
  rows.width = static_cast<UINT>(bitmap.bmWidth);
  rows.height = static_cast<UINT>(bitmap.bmHeight);
  rows.stride = (rows.width * 3 + 3) / 4 * 4;
  rows.bytes.assign(static_cast<size_t>(rows.stride) * rows.height, 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bitmap.bmWidth;
  info.bmiHeader.biHeight = -bitmap.bmHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const HDC screen = GetDC(nullptr);
  const int copied =
      GetDIBits(screen, picture, 0, rows.height, rows.bytes.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return copied == bitmap.bmHeight;
}

// opened: set once the file was created, so that an unfinished one can be removed.
bool Encode(const std::wstring& path, const Rows& rows, bool& opened) {
  Held<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))))
    return false;
  Held<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
    return false;
  opened = true;
  Held<IWICBitmapEncoder> encoder;
  if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)))
    return false;
  Held<IWICBitmapFrameEncode> frame;
  if (FAILED(encoder->CreateNewFrame(frame.out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(rows.width, rows.height)))
    return false;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR) return false;
  auto* pixels = const_cast<BYTE*>(rows.bytes.data());
  return SUCCEEDED(frame->WritePixels(rows.height, rows.stride,
                                      static_cast<UINT>(rows.bytes.size()), pixels)) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool WritePng(const std::string& path, HBITMAP picture) {
  Rows rows;
  if (!RowsOf(picture, rows)) return false;
  const std::wstring wide = Win32FilePath(path);
  bool written = false, opened = false;
  {
    const ComScope com;
    written = Encode(wide, rows, opened);
  }  // the stream is closed here, before an unfinished file is removed
  if (!written && opened) DeleteFileW(wide.c_str());
  return written;
}

}  // namespace kavu::win32
