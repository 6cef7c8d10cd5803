// The offscreen platform warns on every box it shows that it cannot pass on
// size hints, which says nothing about the program and buries the results.
#pragma once

#include <QString>
#include <QtGlobal>

// Keeps that warning out of the benchmark's output; every other message
// goes on as before.
inline void DropOffscreenNoise()
{
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.contains(u"propagateSizeHints")) passOn(type, context, message);
    });
}
