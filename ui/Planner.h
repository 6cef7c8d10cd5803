// The subnet planner: a network split into subnets of one length, or carved
// by host counts, in a window of its own beside the main window.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class SubnetModel;
class SubnetView;

namespace Ui {
class Planner;
}

class Planner final : public QWidget {
    Q_OBJECT

public:
    explicit Planner(QWidget *parent = nullptr);
    ~Planner() override;

    // Shows the window and brings it forward. The network field takes
    // `shown` where it differs from what the last opening brought, so that
    // the user's own edits stay until the main window shows another network.
    void Open(const QString &shown);

    // The selected rows, or all, as tab-separated text with a header row; and
    // as the command line writes them.
    void CopyRows();
    void CopyCommandLine();

    const SubnetModel &Model() const { return *model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Recompute();
    void Refuse(const QString &why);
    void ShowCount();
    void Copy(bool commandLine);
    void AddRequest();
    void RemoveRequest();
    void ShowMenu(const QPoint &where);

    std::unique_ptr<Ui::Planner> ui;
    SubnetModel *model = nullptr;
    QString lastShown;
};

// The network and prefix the main window shows, as "192.168.0.0/24": its
// results where it shows any, else its inputs; empty where they hold none or
// the mask is not contiguous.
QString ShownNetwork(const QWidget &mainWindow);
