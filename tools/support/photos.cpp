// photos.cpp - PPM input and output of 24-bit photos and their cached
// conversion.
#include "photos.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "pages.h"

namespace ks::support {
namespace {

// Reads and writes 24-bit photos as binary PPM, swapping the file's R, G, B with the B, G, R order
// in memory. LoadDataPhoto converts a source picture into the page cache when no copy is there and
// passes the copy to ReadPpm; WritePhoto goes the other way, through a temporary PPM when PNG is
// wanted. Both directions use a packed row buffer, since only the rows in memory are padded.
bool ReadPpm(const std::string &path, Photo24 &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    if (magic != "P6" || w <= 0 || h <= 0 || maxValue != 255) return false;
    in.get();  // the single whitespace before the pixels
    // A rejected header leaves the caller's photo as it was; from here on a short file leaves it
    // partly filled.
    out.Reset(w, h);
    // At width 5 a file row has 15 bytes, while the stride in memory is 16.
    std::vector<uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        if (!in.read(reinterpret_cast<char *>(row.data()), static_cast<std::streamsize>(row.size()))) return false;
        for (int x = 0; x < w; ++x) {
            uint8_t *p = out.Pixel(x, y);
            p[0] = row[3 * x + 2];
            p[1] = row[3 * x + 1];
            p[2] = row[3 * x];
        }
    }
    return true;
}

}  // namespace

bool LoadDataPhoto(const std::string &relative, Photo24 &out, int width, int height) {
    const std::string src = DataPath(relative);
    if (!FileExists(src)) return false;
    std::string key = relative;
    for (char &c : key)
        if (c == '/' || c == '.') c = '_';
    // Both sizes must be positive; 640 by 0 keeps the photo's own size.
    const bool resize = width > 0 && height > 0;
    const std::string size = resize ? std::to_string(width) + "x" + std::to_string(height) : "own";
    const std::string cached = CacheDir() + "/" + key + "_" + size + ".ppm";
    if (!FileExists(cached)) {
        // The "!" makes ImageMagick ignore the aspect ratio, so the result has exactly the size
        // named in the cache key.
        const std::string geometry = resize ? " -resize " + size + "!" : "";
        // Depth 8 gives the maximum value of 255 that ReadPpm insists on.
        const std::string cmd = "convert '" + src + "[0]' -colorspace sRGB -depth 8" + geometry + " '" + cached +
                                ".tmp.ppm' && mv '" + cached + ".tmp.ppm' '" + cached + "'";
        if (std::system(cmd.c_str()) != 0) return false;
    }
    return ReadPpm(cached, out);
}

bool WritePhoto(const std::string &path, const Photo24 &photo) {
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    const std::string ppm = png ? path + ".tmp.ppm" : path;
    {
        std::ofstream out(ppm, std::ios::binary);
        if (!out) return false;
        out << "P6\n" << photo.width << " " << photo.height << "\n255\n";
        std::vector<uint8_t> row(static_cast<std::size_t>(photo.width) * 3);
        for (int y = 0; y < photo.height; ++y) {
            for (int x = 0; x < photo.width; ++x) {
                const uint8_t *p = photo.Pixel(x, y);
                row[3 * x] = p[2];
                row[3 * x + 1] = p[1];
                row[3 * x + 2] = p[0];
            }
            out.write(reinterpret_cast<const char *>(row.data()), static_cast<std::streamsize>(row.size()));
        }
        if (!out) return false;
    }
    if (!png) return true;
    // The temporary PPM is deleted only when the conversion succeeds.
    const std::string cmd = "convert '" + ppm + "' '" + path + "' && rm -f '" + ppm + "'";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace ks::support
