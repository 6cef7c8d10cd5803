#include "Terminal.h"

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

std::string InLocaleEncoding(std::string_view utf8)
{
    const char *codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") == 0) return std::string(utf8);
    const iconv_t converter = iconv_open(codeset, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
    // No encoding iconv knows takes more than four bytes for a character.
    std::string encoded(utf8.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *out = encoded.data();
    std::size_t outLeft = encoded.size();
    // A character the encoding lacks fails the conversion or counts as an
    // irreversible one; either way the text is kept as it is.
    const bool whole = iconv(converter, &in, &inLeft, &out, &outLeft) == 0 &&
                       iconv(converter, nullptr, nullptr, &out, &outLeft) == 0;
    iconv_close(converter);
    if (!whole) return std::string(utf8);
    encoded.resize(encoded.size() - outLeft);
    return encoded;
}

bool LocaleIsJapanese()
{
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    return messages && std::strncmp(messages, "ja", 2) == 0 && (messages[2] == '\0' || messages[2] == '_' ||
                                                               messages[2] == '.' || messages[2] == '@');
}

void WriteText(std::FILE *stream, std::string_view utf8)
{
    const std::string encoded = InLocaleEncoding(utf8);
    std::fwrite(encoded.data(), 1, encoded.size(), stream);
}
