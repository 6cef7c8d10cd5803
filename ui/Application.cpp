#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "icons/yonamiru-16.xpm"
#include "icons/yonamiru-32.xpm"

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
    // Compiled in, the icon's pictures need no image reader at start-up.
    QIcon icon;
    icon.addPixmap(QPixmap(yonamiru_32_xpm));
    icon.addPixmap(QPixmap(yonamiru_16_xpm));
    QApplication::setWindowIcon(icon);
    // Used only where the designed face is missing, as it is on Linux desktops.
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
