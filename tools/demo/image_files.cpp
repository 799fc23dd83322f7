// image_files.cpp - the page formats of the demo host.
#include "image_files.h"

#include <initguid.h>  // the codec GUIDs are defined in this file
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <memory>

namespace {

constexpr int kBitsPerByte = 8;
constexpr int kMaxSample = 255;
constexpr double kMetresPerInch = 0.0254;

// A unique_ptr does not call its deleter on null, so a failed _wfopen can be put straight into a
// File and tested; a file that did open is closed on each return path of the readers and writers.
struct FileCloser {
    void operator()(FILE *f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A COM interface pointer released when it goes out of scope.
template <class T>
class Com {
public:
    Com() = default;
    // Copying is barred because two holders of one pointer would each call Release for a single
    // reference.
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com() {
        if (p_) p_->Release();
    }
    // Gives creation calls the address to store their new reference in. It does not release a
    // pointer already held, so use it once, on an empty object; a second call would overwrite the
    // first reference and leak it.
    T **Out() { return &p_; }
    T *operator->() const { return p_; }
    T *Get() const { return p_; }

private:
    T *p_ = nullptr;
};

// COM for this thread, for as long as the object lives.
class ComScope {
public:
    // CoInitializeEx also succeeds, with S_FALSE, when the thread already has COM in this mode,
    // and that success needs its own CoUninitialize. When the thread is in another mode the call
    // fails, ok_ stays false and the destructor leaves that other initialisation alone.
    ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;
    ~ComScope() {
        if (ok_) CoUninitialize();
    }

private:
    bool ok_;
};

// The lower-cased text after the last dot, so "PAGE.TIF" gives "tif" and the callers compare with
// lower-case names alone. A path without a dot gives an empty string, which matches none of those
// names.
std::wstring Extension(const std::wstring &path) {
    const size_t dot = path.find_last_of(L'.');
    std::wstring ext = dot == std::wstring::npos ? L"" : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return ext;
}

// A failing HRESULT is negative, so it is cast to unsigned long to print as eight hex digits, for
// example 0x80004005. The suffix takes 19 characters and the terminator one, which leaves 140 of
// the 160 for `what`.
std::wstring HresultText(const wchar_t *what, HRESULT hr) {
    wchar_t text[160];
    swprintf(text, 160, L"%ls (error 0x%08lX)", what, static_cast<unsigned long>(hr));
    return text;
}

// ---- Netpbm -------------------------------------------------------------------

// The next number of a Netpbm header, skipping blanks and comments; -1 when
// there is none or it is out of bounds.
int ReadHeaderNumber(FILE *f) {
    int c = fgetc(f);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        // A comment runs to the end of its line. At the end of the file the inner loop stops on
        // EOF, and the next read gives EOF again, which ends the outer loop too.
        if (c == '#')
            while (c != '\n' && c != EOF) c = fgetc(f);
        c = fgetc(f);
    }
    constexpr long long kLimit = 1000000;
    long long v = 0;
    bool any = false;
    // Testing v before each further digit keeps a long run of digits from overflowing: v can pass
    // the limit by one digit at most, and the loop then stops. 1000000 itself is accepted, 1000001
    // gives -1.
    while (c >= '0' && c <= '9' && v <= kLimit) {
        v = v * 10 + (c - '0');
        any = true;
        c = fgetc(f);
    }
    return any && v <= kLimit ? static_cast<int>(v) : -1;  // one blank after the header is consumed
}

// Reads the header, creates the image to match and fills it row by row. The format comes from the
// digit after 'P', not from the file's extension, so a .pgm file that holds P6 data becomes a
// 24-bit page. The header carries no resolution, hence `dpi` from the caller. The `return error =
// ..., false` form sets the message and returns false through the comma operator. A file that ends
// early returns false with the image already created and partly filled.
bool ReadNetpbm(FILE *f, int dpi, HostImage &image, std::wstring &error) {
    if (fgetc(f) != 'P') return error = L"not a Netpbm file", false;
    const int kind = fgetc(f);
    if (kind != '4' && kind != '5' && kind != '6') return error = L"only binary PBM, PGM and PPM are read", false;
    const int width = ReadHeaderNumber(f), height = ReadHeaderNumber(f);
    // A P4 header has no maximum value. Asking for one would consume bytes of the pixel data,
    // which starts right after the single blank that follows the height.
    const int maxval = kind == '4' ? 1 : ReadHeaderNumber(f);
    if (width < 1 || height < 1) return error = L"the header's size is not readable", false;
    if (kind != '4' && maxval != kMaxSample) return error = L"only 8-bit samples (maximum 255) are read", false;
    const int bits = kind == '4' ? 1 : kind == '5' ? 8 : 24;
    if (!image.Create(width, height, bits, dpi)) return error = L"the page is too large", false;
    // Rows in the file are packed to whole bytes without further padding: 10 pixels at 1 bit take
    // (10 + 7) / 8 = 2 bytes, 5 pixels at 24 bits take 15. The image's own stride may be longer,
    // so each row is read to its own start.
    const size_t rowBytes = static_cast<size_t>((static_cast<int64_t>(width) * bits + 7) / kBitsPerByte);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = image.Row(y);
        if (fread(row, 1, rowBytes, f) != rowBytes) return error = L"the file ends before its last row", false;
        if (kind == '6')  // red, green, blue in the file; blue first in memory
            for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    }
    return true;
}

bool WriteNetpbm(FILE *f, const HostImage &image, const std::wstring &ext, std::wstring &error) {
    const int bits = image.BitsPerPixel();
    const bool wantsOneBit = ext == L"pbm";
    if (wantsOneBit != (bits == 1)) return error = L".pbm is for 1-bit pages, .pgm and .ppm for the others", false;
    const bool colour = ext == L"ppm";
    fprintf(f, "P%c\n%d %d\n", wantsOneBit ? '4' : colour ? '6' : '5', image.Width(), image.Height());
    if (!wantsOneBit) fprintf(f, "%d\n", kMaxSample);
    std::vector<uint8_t> line;
    for (int y = 0; y < image.Height(); ++y) {
        line.clear();
        const uint8_t *row = image.Row(y);
        if (bits == 1) {
            // Takes just the bytes that hold pixels, leaving out any stride padding, which a
            // Netpbm reader would take for the next row. Set bits are black both here and in PBM,
            // so nothing is inverted.
            line.assign(row, row + (image.Width() + 7) / kBitsPerByte);
        } else {
            for (int x = 0; x < image.Width(); ++x) {
                if (!colour) {
                    line.push_back(static_cast<uint8_t>(image.GreyAt(x, y)));
                } else if (bits == 24) {
                    line.insert(line.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                } else {
                    // An 8-bit pixel is an index, so the palette needs an entry for each value
                    // that occurs in the page.
                    const RGBQUAD c = image.Palette()[row[x]];
                    line.insert(line.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
                }
            }
        }
        if (fwrite(line.data(), 1, line.size(), f) != line.size()) return error = L"the disk refused the write", false;
    }
    return true;
}

// ---- BMP ---------------------------------------------------------------------

bool WriteBmp(FILE *f, const HostImage &image, std::wstring &error) {
    const int bits = image.BitsPerPixel();
    // The palette length is used three times and has to agree: in biClrUsed, in the offset to the
    // pixels and in the entries written below. A 24-bit page has no palette, and 0 says so.
    const DWORD colours = bits == 1 ? 2 : bits == 8 ? static_cast<DWORD>(image.Palette().size()) : 0;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = image.Width();
    info.biHeight = image.Height();  // bottom row first, as BMP files keep it
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.biClrUsed = colours;
    // BMP keeps resolution in dots per metre: 300 dpi / 0.0254 = 11811.02, stored as 11811 after
    // rounding.
    const LONG dotsPerMetre = static_cast<LONG>(image.Dpi() / kMetresPerInch + 0.5);
    info.biXPelsPerMeter = info.biYPelsPerMeter = dotsPerMetre;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // The headers take 14 + 40 bytes, so pixels start at 54 for a 24-bit page, at 62 for a 1-bit
    // page with its two entries, and at 1078 for a palette of 256.
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof info + colours * sizeof(RGBQUAD));
    // Computed in 64 bits because bfSize is a 32-bit field; a larger total is refused before
    // anything is written.
    const uint64_t size = file.bfOffBits + static_cast<uint64_t>(image.Stride()) * static_cast<uint64_t>(image.Height());
    if (size > UINT32_MAX) return error = L"the page is too large for a BMP file", false;
    file.bfSize = static_cast<DWORD>(size);
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    if (bits == 1) {
        // Set bits are black in memory: entry 1 is black.
        const RGBQUAD two[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
        fwrite(two, sizeof two, 1, f);
    } else if (bits == 8) {
        fwrite(image.Palette().data(), sizeof(RGBQUAD), image.Palette().size(), f);
    }
    // Whole strides are written, padding included, so this relies on the image's stride being the
    // BMP row length, a multiple of four bytes.
    for (int y = image.Height() - 1; y >= 0; --y)
        if (fwrite(image.Row(y), 1, static_cast<size_t>(image.Stride()), f) != static_cast<size_t>(image.Stride()))
            return error = L"the disk refused the write", false;
    return true;
}

// ---- The Windows Imaging Component ----------------------------------------------

bool CreateFactory(Com<IWICImagingFactory> &factory, std::wstring &error) {
    const HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, reinterpret_cast<void **>(factory.Out()));
    if (FAILED(hr)) error = HresultText(L"the Windows imaging codecs are not available", hr);
    return SUCCEEDED(hr);
}

// Copies `source` (already in the format of the image's depth) into `image`.
bool CopyPixels(IWICBitmapSource *source, HostImage &image, std::wstring &error) {
    // A null rectangle means the whole page. The codec fills one block from Row(0) on, so the
    // image's rows must lie top first and contiguous, one stride apart.
    const HRESULT hr = source->CopyPixels(nullptr, static_cast<UINT>(image.Stride()),
                                          static_cast<UINT>(image.Stride()) * static_cast<UINT>(image.Height()),
                                          image.Row(0));
    if (FAILED(hr)) error = HresultText(L"the codec could not decode the pixels", hr);
    return SUCCEEDED(hr);
}

// Weighs red, green and blue by 30, 59 and 11 parts in 100 and compares with mid-grey, all in
// integers. Grey 127 gives 12700 and is dark; grey 128 gives 12800 and is not. Pure green, 59 *
// 255 = 15045, counts as light. Alpha is ignored.
bool IsDark(const WICColor c) {
    const unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r * 30 + g * 59 + b * 11 < 128 * 100;
}

// Decodes the first frame of the file. One-bit formats keep their depth and are brought to this
// host's polarity; other formats go through a converter to 8-bit grey or 24-bit colour.
bool ReadWithCodecs(const std::wstring &path, int fallbackDpi, HostImage &image, std::wstring &error) {
    // Declared first so that it is destroyed last: the interface pointers below must be released
    // before CoUninitialize runs. WriteWithCodecs depends on the same order.
    ComScope com;
    Com<IWICImagingFactory> factory;
    if (!CreateFactory(factory, error)) return false;
    Com<IWICBitmapDecoder> decoder;
    HRESULT hr = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, decoder.Out());
    if (FAILED(hr)) return error = HresultText(L"no codec reads this file", hr), false;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = decoder->GetFrame(0, frame.Out())))
        return error = HresultText(L"the file has no readable page", hr), false;
    UINT width = 0, height = 0;
    frame->GetSize(&width, &height);
    double dpiX = 0, dpiY = 0;
    frame->GetResolution(&dpiX, &dpiY);
    // Codecs give 72 or 96 when the file says nothing; scans say 150 to 600.
    const int dpi = dpiX >= 100 ? static_cast<int>(dpiX + 0.5) : fallbackDpi;
    WICPixelFormatGUID format{};
    frame->GetPixelFormat(&format);
    // The image takes int sizes, so this check has to come before the casts below.
    if (width > static_cast<UINT>(INT32_MAX) || height > static_cast<UINT>(INT32_MAX))
        return error = L"the page is too large", false;

    const bool blackWhite = IsEqualGUID(format, GUID_WICPixelFormatBlackWhite);
    const bool indexed1 = IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed);
    if (blackWhite || indexed1) {
        if (!image.Create(static_cast<int>(width), static_cast<int>(height), 1, dpi))
            return error = L"the page is too large", false;
        if (!CopyPixels(frame.Get(), image, error)) return false;
        // Black-and-white pixels have 1 for white; this host keeps 1 for black.
        bool invert = blackWhite;
        // In an indexed page the palette decides what a bit means. Entry 0 dark and entry 1 light
        // is the reverse of this host's convention, so the bits are flipped. If the palette cannot
        // be read, count stays 0 and the bits are kept as they are.
        if (indexed1) {
            Com<IWICPalette> palette;
            WICColor colours[2] = {0, 0};
            UINT count = 0;
            if (SUCCEEDED(factory->CreatePalette(palette.Out())) && SUCCEEDED(frame->CopyPalette(palette.Get())))
                palette->GetColors(2, colours, &count);
            invert = count == 2 && IsDark(colours[0]) && !IsDark(colours[1]);
        }
        // Flips whole bytes, so 0xF0 becomes 0x0F; padding bits and bytes are flipped along with
        // the pixels.
        if (invert)
            for (int y = 0; y < image.Height(); ++y)
                for (int i = 0; i < image.Stride(); ++i) image.Row(y)[i] = static_cast<uint8_t>(~image.Row(y)[i]);
        return true;
    }
    // Grey of 2, 4, 8 or 16 bits becomes 8-bit grey. Whatever else arrives here, palette formats
    // included, becomes 24-bit with blue first, the order HostImage rows have in memory.
    const bool grey = IsEqualGUID(format, GUID_WICPixelFormat8bppGray) ||
                      IsEqualGUID(format, GUID_WICPixelFormat4bppGray) ||
                      IsEqualGUID(format, GUID_WICPixelFormat2bppGray) ||
                      IsEqualGUID(format, GUID_WICPixelFormat16bppGray);
    Com<IWICFormatConverter> converter;
    if (FAILED(hr = factory->CreateFormatConverter(converter.Out())) ||
        FAILED(hr = converter->Initialize(frame.Get(), grey ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppBGR,
                                          WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom)))
        return error = HresultText(L"the codec cannot convert this page's pixels", hr), false;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), grey ? 8 : 24, dpi))
        return error = L"the page is too large", false;
    // The converter does its work as pixels are pulled from it, so a damaged file may first show
    // up as a failure here.
    return CopyPixels(converter.Get(), image, error);
}

// Each step runs only while hr still reports success, so the first failure skips the rest and its
// code is the one shown in the message. The calls follow the order WIC requires: stream, encoder,
// frame, then the frame's size, resolution and pixel format before any pixels.
bool WriteWithCodecs(const std::wstring &path, const HostImage &image, const GUID &container, std::wstring &error) {
    ComScope com;
    Com<IWICImagingFactory> factory;
    if (!CreateFactory(factory, error)) return false;
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    HRESULT hr = factory->CreateStream(stream.Out());
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(container, nullptr, encoder.Out());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.Out(), nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(image.Width()), static_cast<UINT>(image.Height()));
    if (SUCCEEDED(hr)) hr = frame->SetResolution(image.Dpi(), image.Dpi());
    const int bits = image.BitsPerPixel();
    WICPixelFormatGUID format = bits == 1 ? GUID_WICPixelFormatBlackWhite
                                : bits == 8 ? GUID_WICPixelFormat8bppGray
                                            : GUID_WICPixelFormat24bppBGR;
    const WICPixelFormatGUID asked = format;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // SetPixelFormat may succeed yet replace `format` with the nearest one the encoder supports.
    // The rows below are laid out for the format asked for, so a substitute is treated as a
    // failure.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, asked)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // Rows as the codec wants them: white is 1 in black-and-white, grey
    // levels for 8 bits (the palette resolved).
    std::vector<uint8_t> row(static_cast<size_t>(image.Stride()));
    for (int y = 0; SUCCEEDED(hr) && y < image.Height(); ++y) {
        const uint8_t *src = image.Row(y);
        if (bits == 1) {
            // Inverted because set bits are black in this host. The copy goes into `row`, which
            // leaves the const page untouched.
            for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(~src[i]);
        } else if (bits == 8) {
            for (int x = 0; x < image.Width(); ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(image.GreyAt(x, y));
        } else {
            std::copy(src, src + image.Stride(), row.begin());
        }
        hr = frame->WritePixels(1, static_cast<UINT>(row.size()), static_cast<UINT>(row.size()), row.data());
    }
    // The frame has to be committed before the encoder, which then completes the file.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (FAILED(hr)) error = HresultText(L"the codec could not write the file", hr);
    return SUCCEEDED(hr);
}

}  // namespace

// Netpbm is parsed here; any other extension, or none, is left to the codecs, which judge the file
// by its content. `fallbackDpi` becomes the resolution of each Netpbm page, but of a codec page
// only when the file's own value is below 100.
bool ReadImageFile(const std::wstring &path, int fallbackDpi, HostImage &image, std::wstring &error) {
    const std::wstring ext = Extension(path);
    if (ext == L"pbm" || ext == L"pgm" || ext == L"ppm" || ext == L"pnm") {
        File f(_wfopen(path.c_str(), L"rb"));
        if (!f) return error = L"the file cannot be opened", false;
        return ReadNetpbm(f.get(), fallbackDpi, image, error);
    }
    return ReadWithCodecs(path, fallbackDpi, image, error);
}

// The extension alone selects the format. An empty page or an unknown extension is refused before
// a file is created. The codec writer opens its own stream from the path, so the FILE below serves
// just Netpbm and BMP.
bool WriteImageFile(const std::wstring &path, const HostImage &image, std::wstring &error) {
    if (image.Empty()) return error = L"there is no page to save", false;
    const std::wstring ext = Extension(path);
    if (ext == L"tif" || ext == L"tiff") return WriteWithCodecs(path, image, GUID_ContainerFormatTiff, error);
    if (ext == L"png") return WriteWithCodecs(path, image, GUID_ContainerFormatPng, error);
    const bool netpbm = ext == L"pbm" || ext == L"pgm" || ext == L"ppm";
    if (!netpbm && ext != L"bmp") return error = L"save as .tif, .png, .bmp, .pbm, .pgm or .ppm", false;
    // Binary mode matters: text mode would turn each 0x0A byte in the pixels into two bytes.
    File f(_wfopen(path.c_str(), L"wb"));
    if (!f) return error = L"the file cannot be created", false;
    return netpbm ? WriteNetpbm(f.get(), image, ext, error) : WriteBmp(f.get(), image, error);
}
