#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("ヨナミル");
const QString kWindowFont = QStringLiteral("ＭＳ Ｐゴシック");
const QString kWindowFontStandIn = QStringLiteral("IPAPGothic");

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler defaultHandler = nullptr;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("yonamiru: ディスプレイに接続できないため起動できません。"
                   "グラフィカルなセッションで起動するか、DISPLAY を設定してください。\n",
                   stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, QByteArray(context.category), text});
}

class Centring final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto &window = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && !placedWith_.isValid()) {
            place(window);
        } else if (event->type() == QEvent::Move && placedWith_.isValid() && !corrected_) {
            if (window.frameGeometry().size() != placedWith_) {
                corrected_ = true;
                place(window);
            }
        }
        return false;
    }

private:
    void place(QWidget &window)
    {
        const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        const QRect desktop = screen->virtualGeometry();
        const QRect frame = window.frameGeometry();
        placedWith_ = frame.size();
        const QPoint frameOrigin(std::max(desktop.left(), desktop.center().x() - frame.width() / 2),
                                 std::max(desktop.top(), desktop.center().y() - frame.height() / 2));
        window.move(frameOrigin); // move() places the frame's top-left corner
    }

    QSize placedWith_;
    bool corrected_ = false;
};

} // namespace

void GuardStartup()
{
    defaultHandler = qInstallMessageHandler(HoldStartupMessage);
}

void EndStartupGuard()
{
    qInstallMessageHandler(defaultHandler);
    for (const auto &message : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    heldMessages.clear();
}

void ConfigureApplication()
{
    QApplication::setApplicationName(QStringLiteral("yonamiru"));
    QApplication::setApplicationDisplayName(kTitle);
    Q_INIT_RESOURCE(yonamiru); // the resources live in a static library
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/yonamiru-32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/yonamiru-16.xpm"), QSize(16, 16));
    QApplication::setWindowIcon(icon);
    if (!QFontDatabase::families().contains(kWindowFont))
        QFont::insertSubstitution(kWindowFont, kWindowFontStandIn);
}

int ReportStartupFailure(const std::exception &error)
{
    std::fprintf(stderr, "yonamiru: ウィンドウを作成できないため起動できません: %s\n", error.what());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("アプリケーション エラー"),
                    QString::fromUtf8(error.what()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
}

void CentreOnDesktop(QWidget &window)
{
    window.installEventFilter(new Centring(&window));
}
