// cstring.cpp - CString.
#include "cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cwctype>
#include <vector>

#include "module_state.h"

namespace {

// Measures first, then converts: the first call has no output buffer and returns the byte count.
// The length is passed explicitly, so embedded nulls survive and no terminator is counted. Empty
// input returns early because the API rejects a zero length.
std::string Narrow(const std::wstring &s, UINT codePage) {
    if (s.empty()) return std::string();
    const int n = WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The length of -1 makes the API count the terminator: "abc" gives n = 4, and the final resize
// cuts it to 3. An n of 0 (failure) or 1 (terminator alone) gives an empty string.
std::wstring Widen(const char *text, UINT codePage) {
    if (text == nullptr || *text == '\0') return std::wstring();
    const int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Formats with the C runtime's own wide printf (%s = wide string), growing
// the buffer until the text fits.
std::wstring FormatText(const wchar_t *format, va_list args) {
    if (format == nullptr) return std::wstring();
    std::vector<wchar_t> buffer(256);
    for (;;) {
        // A formatting pass uses up its argument list, so a retry needs a fresh copy.
        va_list copy;
        va_copy(copy, args);
        const int n = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size() - 1) {
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        }
        // The buffer goes 256, 1024, and so on up to 4194304 characters; a failure at that last
        // size gives up.
        if (buffer.size() > (1u << 20)) return std::wstring();  // runaway or encoding error
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace

CString::CString(const char *text) : s_(Widen(text, CP_ACP)) {}

// The new text is complete before s_ is replaced, so an argument may point into this string's own
// text.
void CString::Format(const wchar_t *format, ...) {
    va_list args;
    va_start(args, format);
    s_ = FormatText(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT id) { return LoadString(AfxGetResourceHandle(), id); }

BOOL CString::LoadString(HINSTANCE module, UINT id) {
    s_.clear();
    const wchar_t *text = nullptr;
    // With a zero buffer size LoadStringW hands out the read-only resource
    // text itself, which is not null-terminated.
    const int n = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || text == nullptr) return FALSE;
    s_.assign(text, static_cast<size_t>(n));
    return TRUE;
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(s_.substr(0, static_cast<size_t>(count)));
}

// The count is clamped because s_.size() - n is unsigned and would wrap: for "abcde", 2 gives "de"
// and 9 gives the whole text.
CString CString::Right(int count) const {
    if (count <= 0) return CString();
    const size_t n = static_cast<size_t>(count) < s_.size() ? static_cast<size_t>(count) : s_.size();
    return CString(s_.substr(s_.size() - n));
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0) start = 0;
    const size_t p = s_.find(ch, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// An empty sub matches at start itself while start is within the text; a start beyond the end
// gives -1.
int CString::Find(const wchar_t *sub, int start) const {
    if (sub == nullptr) return -1;
    if (start < 0) start = 0;
    const size_t p = s_.find(sub, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(const wchar_t *from, const wchar_t *to) {
    if (from == nullptr || *from == L'\0') return 0;
    // Copies are taken first because from and to may point into s_, which the loop changes.
    const std::wstring f(from), t(to != nullptr ? to : L"");
    int count = 0;
    // The search resumes after the inserted text, so replacing "a" with "aa" ends: "aba" becomes
    // "aabaa", count 2.
    for (size_t p = s_.find(f); p != std::wstring::npos; p = s_.find(f, p + t.size())) {
        s_.replace(p, f.size(), t);
        ++count;
    }
    return count;
}

// Narrows the half-open range b to e; for text that is all whitespace the two meet and the result
// is empty.
CString &CString::Trim() {
    size_t b = 0, e = s_.size();
    while (b < e && iswspace(s_[b])) ++b;
    while (e > b && iswspace(s_[e - 1])) --e;
    s_ = s_.substr(b, e - b);
    return *this;
}

std::string CString::ToUtf8() const { return Narrow(s_, CP_UTF8); }
CString CString::FromUtf8(const char *text) { return CString(Widen(text, CP_UTF8)); }
