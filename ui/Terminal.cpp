#include "Terminal.h"

#include <QString>
#include <QStringEncoder>

#include <clocale>
#include <cstring>
#include <langinfo.h>

std::string InLocaleEncoding(std::string_view utf8)
{
    const char *codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") == 0) return std::string(utf8);
    QStringEncoder encoder(codeset);
    if (!encoder.isValid()) return std::string(utf8);
    const QByteArray encoded = encoder(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (encoder.hasError()) return std::string(utf8);
    return encoded.toStdString();
}

bool LocaleIsJapanese()
{
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    return messages && std::strncmp(messages, "ja", 2) == 0 && (messages[2] == '\0' || messages[2] == '_' ||
                                                               messages[2] == '.' || messages[2] == '@');
}
