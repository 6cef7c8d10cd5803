#include "Application.h"
#include "Theme.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "icons/yonamiru-16.xpm"
#include "icons/yonamiru-32.xpm"

namespace {

const QString kTitle = QStringLiteral("ヨナミル");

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

// A window manager frames the window only after it is shown; by the first
// paint the frame is known, and the placement is corrected once if the frame
// differs from what was known before.
class Centring final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto &window = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && !placedWith_.isValid()) {
            placedWith_ = window.frameGeometry().size();
            window.move(CentredOrigin(window, placedWith_)); // the frame's top-left corner
        } else if (event->type() == QEvent::Paint && placedWith_.isValid()) {
            const QSize frame = window.frameGeometry().size();
            // The window manager took the first request as the frame's place
            // and goes on doing so for the window's own position.
            if (frame != placedWith_) window.windowHandle()->setPosition(CentredOrigin(window, frame));
            window.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    static QPoint CentredOrigin(const QWidget &window, QSize frame)
    {
        const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        const QRect desktop = screen->virtualGeometry();
        return {std::max(desktop.left(), desktop.center().x() - frame.width() / 2),
                std::max(desktop.top(), desktop.center().y() - frame.height() / 2)};
    }

    QSize placedWith_;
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
    // Decided once here, before any text is measured.
    WindowFace();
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
