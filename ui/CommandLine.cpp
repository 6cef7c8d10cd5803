#include "CommandLine.h"

#include "calc/visible.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

// Qt's options as the application objects take them, so that they are
// neither refused nor taken for an address: name, and the name of the value
// for those that take one.
struct QtOption {
    const char *name;
    const char *valueName;
};
constexpr QtOption kQtOptions[] = {
    {"platform", "name"}, {"platformpluginpath", "path"}, {"platformtheme", "name"},
    {"plugin", "plugin"}, {"qwindowgeometry", "geometry"}, {"qwindowicon", "icon"},
    {"qwindowtitle", "title"}, {"reverse", nullptr}, {"session", "session"},
    {"display", "display"}, {"geometry", "geometry"}, {"title", "title"},
    {"name", "name"}, {"visual", "visual"}, {"sync", nullptr},
    {"nograb", nullptr}, {"dograb", nullptr}, {"style", "style"},
    {"stylesheet", "file"}, {"widgetcount", nullptr}, {"qmljsdebugger", "options"},
};

std::string Line(const QString &text)
{
    return (QStringLiteral("yonamiru: ") + text + u'\n').toStdString();
}

} // namespace

CommandLine ReadCommandLine(int argc, const char *const argv[])
{
    QCommandLineParser parser;
    // -platform and the other Qt options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "IPv4 のアドレスとサブネットマスクから、ネットワークアドレス、ブロードキャストアドレス、"
        "ホスト数と各値の 2 進数を計算します。\n"
        "アドレスを与えると、その値を計算したウィンドウを開きます。\n"
        "Qt の標準オプション（-platform、-display、-style など）も使えます。"));
    const QCommandLineOption print({QStringLiteral("p"), QStringLiteral("print")},
                                   QStringLiteral("ウィンドウを開かずに、計算結果を標準出力に書いて終了します。"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("この説明を表示して終了します。"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョンを表示して終了します。"));
    parser.addOptions({print, help, version});
    for (const auto &qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.valueName) option.setValueName(QString::fromLatin1(qt.valueName));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("アドレス"),
        QStringLiteral("A.B.C.D、A.B.C.D/N、A.B.C.D/M.M.M.M、または A.B.C.D M.M.M.M。"
                       "マスクがなければウィンドウの初めのマスク 255.255.255.0 を使います。"),
        QStringLiteral("[アドレス [マスク]]"));

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    CommandLine line;
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Refuse;
        line.text = Line(parser.errorText() + QStringLiteral("yonamiru --help で使い方を表示します。"));
        return line;
    }
    line.platformChosen = parser.isSet(QStringLiteral("platform"));
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        line.text = parser.helpText().toStdString();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.text = "yonamiru " YONAMIRU_VERSION "\n";
        return line;
    }

    // Two arguments are an address and a mask, as the grammar reads them
    // with a blank between.
    const QStringList positional = parser.positionalArguments();
    const QString given = positional.join(u' ');
    if (!positional.isEmpty()) {
        line.address = calc::ParseAddress(given.toStdString());
        if (!line.address) {
            line.action = CommandLine::Action::Refuse;
            line.text = Line(QStringLiteral("'%1' はアドレスではありません"
                                            "（A.B.C.D、A.B.C.D/N、A.B.C.D/M.M.M.M、または A.B.C.D M.M.M.M）。")
                                 .arg(QString::fromStdString(calc::VisibleControls(given.toStdString()))));
            return line;
        }
    }
    if (parser.isSet(print)) {
        if (!line.address) {
            line.action = CommandLine::Action::Refuse;
            line.text = Line(QStringLiteral("--print には計算するアドレスが要ります（yonamiru --print 192.168.0.1/24）。"));
            return line;
        }
        line.action = CommandLine::Action::Print;
    }
    return line;
}
