// pages.cpp - PBM input and output and the cached conversion of real pages.
#include "pages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace ks::support {

bool FileExists(const std::string &p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// An unset and an empty KS_PAGE_CACHE both give the default directory. The result of mkdir is
// ignored, since it also fails when the directory is already there.
std::string CacheDir() {
    const char *env = std::getenv("KS_PAGE_CACHE");
    std::string dir = env && *env ? env : "/tmp/cleandlg-pages";
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

namespace {

// Skips whitespace and # comments up to the end of their line, then reads decimal digits; -1 means
// no digit was found. It takes exactly one character past the number, so after the height the
// stream stands on the first byte of pixel data.
int ReadHeaderInt(std::istream &in) {
    int c = in.get();
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = in.get();
        c = in.get();
    }
    int v = 0;
    bool any = false;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        any = true;
        c = in.get();
    }
    return any ? v : -1;  // the single whitespace after the number is consumed
}

}  // namespace

// `out` is emptied first and filled only after the last row is read, so a failed read, even a
// truncated one, leaves an empty image.
bool ReadPbm(const std::string &path, BitImage &out) {
    out = BitImage();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char magic[2] = {};
    in.read(magic, 2);
    if (magic[0] != 'P' || magic[1] != '4') return false;
    // The two calls run left to right, matching the header's width-then-height order.
    const int w = ReadHeaderInt(in), h = ReadHeaderInt(in);
    if (w <= 0 || h <= 0) return false;
    BitImage img(w, h);
    const std::size_t rowBytes = static_cast<std::size_t>((w + 7) / 8);
    for (int y = 0; y < h; ++y)
        if (!in.read(reinterpret_cast<char *>(img.Row(y)), static_cast<std::streamsize>(rowBytes)))
            return false;
    // Rows are padded to whole bytes and a file may hold anything there: a width of 9 takes 2
    // bytes and leaves 7 spare bits.
    img.ClearPadBits();
    out = std::move(img);
    return true;
}

bool WritePbm(const std::string &path, const BitImage &img) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "P4\n" << img.Width() << " " << img.Height() << "\n";
    const std::size_t rowBytes = static_cast<std::size_t>((img.Width() + 7) / 8);
    for (int y = 0; y < img.Height(); ++y)
        out.write(reinterpret_cast<const char *>(img.Row(y)), static_cast<std::streamsize>(rowBytes));
    return static_cast<bool>(out);
}

std::string DataPath(const std::string &relative) {
    const char *env = std::getenv("KS_DATA_DIR");
    std::string base = env && *env ? env : KS_DATA_DIR;
    return base + "/" + relative;
}

// The cache name carries path and scale: smoothing/scots-frag.tif at scale 1 becomes
// smoothing_scots-frag_tif_x1.pbm. A cached file is reused without comparing it to its source, so
// a changed conversion shows only once the cache is cleared.
bool LoadDataPage(const std::string &relative, BitImage &out, int scale) {
    const std::string src = DataPath(relative);
    if (!FileExists(src)) return false;
    std::string key = relative;
    for (char &c : key)
        if (c == '/' || c == '.') c = '_';
    const std::string cached = CacheDir() + "/" + key + "_x" + std::to_string(scale) + ".pbm";
    if (!FileExists(cached)) {
        // Scale 3 gives -sample 300%, which repeats pixels without blending, so the page stays
        // two-level.
        const std::string resize = scale > 1 ? " -sample " + std::to_string(scale * 100) + "%" : "";
        // [0] takes the first image of a multi-page file. Converting to a temporary name and
        // renaming on success keeps a failed conversion from leaving a partial file that later
        // runs would accept.
        const std::string cmd = "convert '" + src + "[0]' -colorspace Gray -threshold 50%" + resize +
                                " '" + cached + ".tmp.pbm' && mv '" + cached + ".tmp.pbm' '" +
                                cached + "'";
        if (std::system(cmd.c_str()) != 0) return false;
    }
    return ReadPbm(cached, out);
}

BitImage CropPage(const BitImage &img, int x0, int y0, int w, int h) {
    BitImage out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            // Positions outside the page are skipped and keep the new image's initial value, so a
            // crop may overhang any edge.
            if (sx >= 0 && sy >= 0 && sx < img.Width() && sy < img.Height()) out.Set(x, y, img.Get(sx, sy));
        }
    return out;
}

// Either mask may be null; where both mark a pixel, removed wins. The masks are tested before the
// page's own colour.
bool WriteDiffPicture(const std::string &path, const BitImage &page, const BitImage *removed,
                      const BitImage *added) {
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    const std::string ppm = png ? path + ".tmp.ppm" : path;
    {
        // The enclosing block closes the stream, flushing the PPM before convert reads it.
        std::ofstream out(ppm, std::ios::binary);
        if (!out) return false;
        out << "P6\n" << page.Width() << " " << page.Height() << "\n255\n";
        std::vector<unsigned char> row(static_cast<std::size_t>(page.Width()) * 3);
        for (int y = 0; y < page.Height(); ++y) {
            for (int x = 0; x < page.Width(); ++x) {
                unsigned char *p = &row[static_cast<std::size_t>(x) * 3];
                if (removed && removed->Get(x, y)) {
                    p[0] = 230; p[1] = 0; p[2] = 0;
                } else if (added && added->Get(x, y)) {
                    p[0] = 0; p[1] = 90; p[2] = 255;
                } else {
                    const unsigned char v = page.Get(x, y) ? 0 : 255;
                    p[0] = p[1] = p[2] = v;
                }
            }
            out.write(reinterpret_cast<const char *>(row.data()), static_cast<std::streamsize>(row.size()));
        }
    }
    if (!png) return true;
    const std::string cmd = "convert '" + ppm + "' '" + path + "' && rm -f '" + ppm + "'";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace ks::support
