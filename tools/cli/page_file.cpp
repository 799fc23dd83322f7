// page_file.cpp - reading and writing image files with Leptonica.
#include "page_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#ifdef __GLIBC__
#include <stdio_ext.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// A stream that only the calling thread uses. Leptonica's PNM and BMP
// codecs move a byte at a time through stdio, and each call takes the
// stream's lock; a stream known to one thread needs none, which halves
// the time a 300-dpi PBM page takes to read or write.
class ThreadFile {
public:
    ThreadFile(const std::string &path, const char *mode) : file_(std::fopen(path.c_str(), mode)) {
#ifdef __GLIBC__
        if (file_ != nullptr) __fsetlocking(file_, FSETLOCKING_BYCALLER);
#endif
    }
    ~ThreadFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    ThreadFile(const ThreadFile &) = delete;
    ThreadFile &operator=(const ThreadFile &) = delete;
    std::FILE *Get() const { return file_; }
    // Closes the stream; false when the last writes did not reach the file.
    bool Close() {
        const bool ok = file_ != nullptr && std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

private:
    std::FILE *file_;
};

PIX *ReadSinglePage(const std::string &path) {
    ThreadFile file(path, "rb");
    return file.Get() != nullptr ? pixReadStream(file.Get(), 0) : nullptr;
}

bool WriteSinglePage(const std::string &path, PIX *pix, l_int32 format) {
    ThreadFile file(path, "wb");
    if (file.Get() == nullptr) return false;
    const bool written = format == IFF_JFIF_JPEG ? pixWriteStreamJpeg(file.Get(), pix, kJpegQuality, 0) == 0
                                                 : pixWriteStream(file.Get(), pix, format) == 0;
    return file.Close() && written;
}

bool FormatOf(l_int32 code, FileFormat &format) {
    switch (code) {
    case IFF_TIFF: case IFF_TIFF_PACKBITS: case IFF_TIFF_RLE: case IFF_TIFF_G3: case IFF_TIFF_G4:
    case IFF_TIFF_LZW: case IFF_TIFF_ZIP: case IFF_TIFF_JPEG:
        format = FileFormat::kTiff;
        return true;
    case IFF_PNG: format = FileFormat::kPng; return true;
    case IFF_PNM: format = FileFormat::kPnm; return true;
    case IFF_BMP: format = FileFormat::kBmp; return true;
    case IFF_JFIF_JPEG: format = FileFormat::kJpeg; return true;
    default: return false;
    }
}

// A 1-bit page with a palette (some PNG and TIFF writers add one) becomes
// plain black and white, which is what the 1-bit effects read.
PixPtr WithoutBilevelPalette(PixPtr pix) {
    if (pixGetDepth(pix.get()) != 1 || pixGetColormap(pix.get()) == nullptr) return pix;
    PixPtr plain(pixRemoveColormap(pix.get(), REMOVE_CMAP_TO_BINARY));
    if (!plain) return nullptr;
    pixCopyResolution(plain.get(), pix.get());
    pixSetInputFormat(plain.get(), pixGetInputFormat(pix.get()));
    return plain;
}

l_int32 TiffCompressionFor(PIX *pix) {
    if (pixGetDepth(pix) == 1) return IFF_TIFF_G4;
    switch (pixGetInputFormat(pix)) {
    case IFF_TIFF: case IFF_TIFF_LZW: case IFF_TIFF_ZIP: case IFF_TIFF_PACKBITS:
        return pixGetInputFormat(pix);
    default:
        return IFF_TIFF_ZIP;  // lossless for any depth
    }
}

bool WritePage(const std::string &path, PIX *pix, FileFormat format, bool first) {
    switch (format) {
    case FileFormat::kTiff: return pixWriteTiff(path.c_str(), pix, TiffCompressionFor(pix), first ? "w" : "a") == 0;
    case FileFormat::kPng: return WriteSinglePage(path, pix, IFF_PNG);
    case FileFormat::kPnm: return WriteSinglePage(path, pix, IFF_PNM);
    case FileFormat::kBmp: return WriteSinglePage(path, pix, IFF_BMP);
    case FileFormat::kJpeg: return WriteSinglePage(path, pix, IFF_JFIF_JPEG);
    }
    return false;
}

// A name beside `path` that no other worker or process uses.
std::string TemporaryNameFor(const std::string &path) {
    static std::atomic<unsigned long> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + kTemporaryMark + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

// Moves the finished temporary file to its name. Without `replace` the
// move itself refuses an existing file where the system can (Linux), so a
// file that appears between the check and the move is not lost either.
std::string MoveIntoPlace(const std::string &temporary, const std::string &path, bool replace) {
    if (replace) {
        if (std::rename(temporary.c_str(), path.c_str()) == 0) return "";
        return std::string("cannot write ") + path + ": " + std::strerror(errno);
    }
#ifdef __linux__
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return "";
    if (errno == EEXIST) return path + " exists (give --overwrite to replace it)";
    if (errno != EINVAL && errno != ENOSYS) return std::string("cannot write ") + path + ": " + std::strerror(errno);
#endif
    // A file system that cannot refuse in the move itself: a hard link
    // refuses an existing name just as well.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return "";
    }
    if (errno == EEXIST) return path + " exists (give --overwrite to replace it)";
    return std::string("cannot write ") + path + ": " + std::strerror(errno);
}

}  // namespace

std::string PageSource::Open(const std::string &path) {
    path_ = path;
    tiffOffset_ = 0;
    done_ = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string("cannot read: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder, not an image file";
    l_int32 code = IFF_UNKNOWN;
    if (findFileFormat(path.c_str(), &code) != 0 || code == IFF_UNKNOWN)
        return "not an image file (TIFF, PNG, PNM, BMP or JPEG)";
    if (!FormatOf(code, format_)) return "an image format this program does not write (TIFF, PNG, PNM, BMP or JPEG)";
    return "";
}

std::string PageSource::Next(PixPtr &page) {
    page.reset();
    if (done_) return "";
    if (format_ == FileFormat::kTiff) {
        page.reset(pixReadFromMultipageTiff(path_.c_str(), &tiffOffset_));
        done_ = tiffOffset_ == 0;  // Leptonica's mark of the last page
    } else {
        page.reset(ReadSinglePage(path_));
        done_ = true;
    }
    if (!page) return "damaged or unreadable image file";
    page = WithoutBilevelPalette(std::move(page));
    if (!page) return "out of memory while reading";
    return "";
}

PageSink::PageSink(const std::string &path, FileFormat format, bool replace)
    : path_(path), temporary_(TemporaryNameFor(path)), format_(format), replace_(replace) {}

PageSink::~PageSink() {
    if (!committed_ && pages_ > 0) ::unlink(temporary_.c_str());
}

std::string PageSink::Add(PIX *page) {
    if (pages_ > 0 && format_ != FileFormat::kTiff) return "cannot write " + path_ + ": its format holds one page";
    errno = 0;
    ++pages_;  // from here on the temporary file may exist
    if (WritePage(temporary_, page, format_, pages_ == 1)) return "";
    const int error = errno;
    return "cannot write " + path_ + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

std::string PageSink::Commit() {
    if (pages_ == 0) return "cannot write " + path_ + ": no page";
    const std::string refusal = MoveIntoPlace(temporary_, path_, replace_);
    committed_ = refusal.empty();
    return refusal;
}

}  // namespace cli
