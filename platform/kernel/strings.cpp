// The KERNEL string functions. A null pointer makes a call fail instead of crashing.
#include "kernel/ansi.h"
#include "windows.h"

#include <cstring>

namespace {

// A "pointer" whose high part is zero carries one character in its low byte (Win16's
// AnsiUpper((LPSTR)ch) form).
bool IsCharacterArgument(LPSTR s) {
    return reinterpret_cast<uintptr_t>(s) <= 0xFFFF;
}

template <unsigned char (*Map)(unsigned char)> LPSTR MapCase(LPSTR s) {
    if (!s) {
        return nullptr;
    }
    if (IsCharacterArgument(s)) {
        auto ch = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Map(ch)));
    }
    for (char* p = s; *p; ++p) {
        *p = static_cast<char>(Map(static_cast<unsigned char>(*p)));
    }
    return s;
}

// Orders null before any text; otherwise a negative, zero or positive result.
template <class Compare> int CompareOrNull(LPCSTR a, LPCSTR b, Compare compare) {
    if (!a || !b) {
        return (a ? 1 : 0) - (b ? 1 : 0);
    }
    int result = compare(a, b);
    return (result > 0) - (result < 0);
}

} // namespace

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest || !src) {
        return nullptr;
    }
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (!dest || !src) {
        return nullptr;
    }
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

int lstrlen(LPCSTR s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    return CompareOrNull(a, b, std::strcmp);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    return CompareOrNull(a, b,
                         [](LPCSTR x, LPCSTR y) { return vx::kernel::AnsiCompareNoCase(x, y); });
}

LPSTR AnsiUpper(LPSTR s) {
    return MapCase<vx::kernel::AnsiToUpper>(s);
}

LPSTR AnsiLower(LPSTR s) {
    return MapCase<vx::kernel::AnsiToLower>(s);
}

// The character set has one byte per character: the next one, or the end of the text.
LPSTR AnsiNext(LPCSTR s) {
    if (!s) {
        return nullptr;
    }
    return const_cast<LPSTR>(*s ? s + 1 : s);
}
