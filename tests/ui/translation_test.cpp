// Qt's own texts in the window are Japanese, whatever the locale it runs in.
#include "Application.h"
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>

class TranslationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void inputFieldContextMenuIsJapanese()
    {
        Window window;
        QLineEdit *edit = window.edit(1);
        edit->selectAll(); // so that every entry applies and none is left out
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0); // without the shortcut
        const QStringList expected{
            QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直す(&R)"), QStringLiteral("切り取り(&T)"),
            QStringLiteral("コピー(&C)"),   QStringLiteral("貼り付け(&P)"), QStringLiteral("削除"),
            QStringLiteral("すべてを選択"),
        };
        QCOMPARE(texts, expected);
    }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
