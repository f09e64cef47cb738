#pragma once

// printf-style texts for the store's messages, with the format checked by the compiler.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vmk::store {

__attribute__((format(printf, 1, 2))) inline std::string FormatText(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace vmk::store
