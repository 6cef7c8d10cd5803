// Text for the terminal in the encoding of the user's locale, which Qt's own
// conversions do not follow: on Unix they always write UTF-8. Needs nothing
// of Qt, so that the quick --print of the command can do without it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// UTF-8 text in the encoding of the locale's character type, or as it is
// where that encoding cannot hold it (the C locale's ASCII has no Japanese).
// Needs the locale set from the environment (setlocale(LC_ALL, "")), as the
// application object does on its start.
std::string InLocaleEncoding(std::string_view utf8);

// Whether the locale's messages are Japanese, so that no English is needed.
bool LocaleIsJapanese();

// Writes UTF-8 text to the stream in the locale's encoding.
void WriteText(std::FILE *stream, std::string_view utf8);
