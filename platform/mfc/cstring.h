// cstring.h - CString: a small wide-string value class.
//
// Holds UTF-16 text (std::wstring inside). Format uses the Microsoft
// printf rules of the wide C runtime (%s is a wide string); LoadString reads
// the string table of the current resource module (module_state.h).
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const wchar_t *text) : s_(text != nullptr ? text : L"") {}
    CString(const wchar_t *text, int length) : s_(text != nullptr && length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring()) {}
    CString(const std::wstring &text) : s_(text) {}
    // From text in the system's ANSI code page.
    explicit CString(const char *text);

    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    operator const wchar_t *() const { return s_.c_str(); }
    const wchar_t *GetString() const { return s_.c_str(); }

    // printf-style, Microsoft wide rules. Never fails; on an encoding error
    // the string is left empty.
    void Format(const wchar_t *format, ...);

    // The text of string `id` of the current resource module (or `module`
    // when given). FALSE and an empty string when there is no such string.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE module, UINT id);

    CString Left(int count) const;
    CString Right(int count) const;
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t *sub, int start = 0) const;
    int Replace(const wchar_t *from, const wchar_t *to);
    CString &Trim();

    // To UTF-8, and from it.
    std::string ToUtf8() const;
    static CString FromUtf8(const char *text);

    CString &operator=(const wchar_t *text) { s_ = text != nullptr ? text : L""; return *this; }
    CString &operator+=(const CString &o) { s_ += o.s_; return *this; }
    CString &operator+=(const wchar_t *o) { if (o) s_ += o; return *this; }
    CString &operator+=(wchar_t c) { s_ += c; return *this; }
    friend CString operator+(const CString &a, const CString &b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString &a, const wchar_t *b) { CString r(a); r += b; return r; }
    friend CString operator+(const wchar_t *a, const CString &b) { CString r(a); r += b; return r; }
    friend bool operator==(const CString &a, const CString &b) { return a.s_ == b.s_; }
    friend bool operator==(const CString &a, const wchar_t *b) { return a.s_ == (b ? b : L""); }
    friend bool operator!=(const CString &a, const CString &b) { return !(a == b); }
    friend bool operator!=(const CString &a, const wchar_t *b) { return !(a == b); }
    friend bool operator<(const CString &a, const CString &b) { return a.s_ < b.s_; }

private:
    std::wstring s_;
};
