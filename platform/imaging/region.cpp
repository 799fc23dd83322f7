// region.cpp - mask <-> HRGN conversion.
#include "region.h"

#include <cstring>
#include <vector>

#include "mfc/valid_address.h"

namespace {

// The runs [x0, x1) of set bits of one mask row, as x0, x1 pairs, found a
// 64-bit word at a time (mask rows are padded to 8 bytes with zero bits):
// clear words, and full words inside a run, are passed over whole, and
// each run edge is one count of leading zeros.
void RowRuns(const uint8_t *row, int width, std::vector<int> &runs) {
    runs.clear();
    const int words = (width + 63) / 64;
    bool inside = false;  // a run is open where the current word starts
    for (int i = 0; i < words; ++i) {
        if (!inside) {  // clear words, the most of a mask, in two plain loads
            uint32_t a, b;
            std::memcpy(&a, row + 8 * i, 4);
            std::memcpy(&b, row + 8 * i + 4, 4);
            if ((a | b) == 0) continue;
        }
        uint64_t v = 0;
        for (int b = 0; b < 8; ++b) v = (v << 8) | row[8 * i + b];
        if (v == (inside ? ~uint64_t{0} : 0)) continue;
        // Edges: the pixels that differ from the one to their left.
        uint64_t edges = v ^ ((v >> 1) | (inside ? uint64_t{1} << 63 : 0));
        while (edges) {
            const int lead = __builtin_clzll(edges);
            edges &= ~(uint64_t{1} << (63 - lead));
            const int pos = 64 * i + lead;
            runs.push_back(pos < width ? pos : width);
            inside = !inside;
        }
    }
    if (inside) runs.push_back(width);
}

// Collects rectangles into chunks, each made into a region by one
// ExtCreateRegion call.
class RegionBuilder {
public:
    ~RegionBuilder() {
        for (HRGN r : chunks_) DeleteObject(r);
    }
    bool Add(int l, int t, int r, int b) {
        rects_.push_back(RECT{l, t, r, b});
        if (static_cast<int>(rects_.size()) >= kRegionChunkRects) return Flush();
        return true;
    }
    bool Flush() {
        if (rects_.empty()) return true;
        std::vector<unsigned char> buf(sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT));
        auto *data = reinterpret_cast<RGNDATA *>(buf.data());
        data->rdh.dwSize = sizeof(RGNDATAHEADER);
        data->rdh.iType = RDH_RECTANGLES;
        data->rdh.nCount = static_cast<DWORD>(rects_.size());
        data->rdh.nRgnSize = static_cast<DWORD>(rects_.size() * sizeof(RECT));
        RECT bound = rects_[0];
        for (const RECT &r : rects_) {
            if (r.left < bound.left) bound.left = r.left;
            if (r.top < bound.top) bound.top = r.top;
            if (r.right > bound.right) bound.right = r.right;
            if (r.bottom > bound.bottom) bound.bottom = r.bottom;
        }
        data->rdh.rcBound = bound;
        std::memcpy(data->Buffer, rects_.data(), rects_.size() * sizeof(RECT));
        HRGN r = ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data);
        rects_.clear();
        if (r == nullptr) return false;
        chunks_.push_back(r);
        return true;
    }
    // Merges the chunks pairwise (balanced, so no region is merged more than
    // log2(chunks) times) and hands out the result.
    HRGN Finish() {
        if (!Flush()) return nullptr;
        if (chunks_.empty()) return CreateRectRgn(0, 0, 0, 0);
        while (chunks_.size() > 1) {
            std::vector<HRGN> next;
            for (size_t i = 0; i + 1 < chunks_.size(); i += 2) {
                if (CombineRgn(chunks_[i], chunks_[i], chunks_[i + 1], RGN_OR) == ERROR) return nullptr;
                DeleteObject(chunks_[i + 1]);
                chunks_[i + 1] = nullptr;
                next.push_back(chunks_[i]);
                chunks_[i] = nullptr;
            }
            if (chunks_.size() % 2 == 1) {
                next.push_back(chunks_.back());
                chunks_.back() = nullptr;
            }
            for (HRGN r : chunks_)
                if (r != nullptr) DeleteObject(r);
            chunks_.swap(next);
        }
        HRGN out = chunks_[0];
        chunks_.clear();
        return out;
    }

private:
    std::vector<RECT> rects_;
    std::vector<HRGN> chunks_;
};

// Sets the bits [x0, x1) of a mask row.
void SetRowRange(uint8_t *row, int x0, int x1) {
    if (x0 >= x1) return;
    int first = x0 >> 3, last = (x1 - 1) >> 3;
    const uint8_t headMask = static_cast<uint8_t>(0xFFu >> (x0 & 7));
    const uint8_t tailMask = static_cast<uint8_t>(0xFFu << (7 - ((x1 - 1) & 7)));
    if (first == last) {
        row[first] = static_cast<uint8_t>(row[first] | (headMask & tailMask));
        return;
    }
    row[first] = static_cast<uint8_t>(row[first] | headMask);
    if (last > first + 1) std::memset(row + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
    row[last] = static_cast<uint8_t>(row[last] | tailMask);
}

}  // namespace

HRGN KsMaskToRegion(const ks::Mask &mask, int dx, int dy, const std::vector<uint8_t> *rows) {
    RegionBuilder builder;
    std::vector<int> band, row;
    int bandTop = 0;
    const int h = mask.Height();
    if (rows != nullptr && rows->size() != static_cast<std::size_t>(h)) rows = nullptr;
    for (int y = 0; y <= h; ++y) {
        if (y < h && (rows == nullptr || (*rows)[static_cast<std::size_t>(y)] != 0)) RowRuns(mask.Row(y), mask.Width(), row);
        else row.clear();
        if (y < h && row == band) continue;
        // The band [bandTop, y) ends: emit its runs.
        for (size_t i = 0; i + 1 < band.size(); i += 2) {
            if (!builder.Add(band[i] + dx, bandTop + dy, band[i + 1] + dx, y + dy)) return nullptr;
        }
        band.swap(row);
        bandTop = y;
    }
    return builder.Finish();
}

BOOL KsRegionToMask(HRGN region, int width, int height, ks::Mask &out, int dx, int dy) {
    if (region == nullptr || GetObjectType(region) != OBJ_REGION) return FALSE;
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return FALSE;
    std::vector<unsigned char> buf(size);
    auto *data = reinterpret_cast<RGNDATA *>(buf.data());
    if (GetRegionData(region, size, data) == 0) return FALSE;
    ks::Mask mask(width, height);
    const RECT *rects = reinterpret_cast<const RECT *>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r = rects[i];
        int l = r.left - dx, t = r.top - dy, rr = r.right - dx, b = r.bottom - dy;
        if (l < 0) l = 0;
        if (t < 0) t = 0;
        if (rr > width) rr = width;
        if (b > height) b = height;
        for (int y = t; y < b; ++y) SetRowRange(mask.Row(y), l, rr);
    }
    out = std::move(mask);
    return TRUE;
}

BOOL KsReadRgnXform(const _RGNXFORM *xform, int &dx, int &dy) {
    dx = dy = 0;
    if (xform == nullptr) return TRUE;
    if (!AfxIsValidAddress(xform, sizeof(_RGNXFORM), FALSE) || xform->uStructSize != sizeof(_RGNXFORM)) return FALSE;
    dx = xform->nOffsetX;
    dy = xform->nOffsetY;
    return TRUE;
}
