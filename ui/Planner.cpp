#include "Planner.h"

#include "SubnetModel.h"
#include "SubnetView.h"
#include "Theme.h"
#include "calc/refusal.h"
#include "calc/sheet.h"
#include "ip/grammar.h"
#include "ip/plan.h"
#include "ip/set.h"
#include "ui_Planner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QLineEdit>
#include <QMenu>

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Copying more rows than a /16 split into /32 has is refused: the text would
// take memory in proportion to the rows, and no spreadsheet takes millions.
constexpr SubnetModel::Row kMostCopiedRows = 65536;

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

// A decimal number with its thousands apart, exact at any size.
QString Grouped(const std::string &digits)
{
    QString text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += u',';
        text += QChar(digits[i]);
    }
    return text;
}

// A host count: decimal digits only, up to 2^128 - 1.
QString FieldText(const QWidget &form, calc::Field field)
{
    const std::string_view name = calc::Info(field).name;
    const auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    return edit ? edit->text() : QString();
}

// Four fields as octets 0 to 255, or nothing.
std::optional<std::uint32_t> Octets(const QWidget &form, std::array<calc::Field, 4> fields, int base)
{
    std::uint32_t value = 0;
    for (const calc::Field field : fields) {
        bool ok = false;
        const uint octet = FieldText(form, field).toUInt(&ok, base);
        if (!ok || octet > 255) return {};
        value = value << 8 | octet;
    }
    return value;
}

} // namespace

QString ShownNetwork(const QWidget &form)
{
    // The results: the network address and the mask in binary.
    using enum calc::Field;
    std::optional<std::uint32_t> network =
        Octets(form, {NetworkOctet1, NetworkOctet2, NetworkOctet3, NetworkOctet4}, 10);
    std::optional<std::uint32_t> mask = Octets(form, {MaskBits1, MaskBits2, MaskBits3, MaskBits4}, 2);
    if (!network || !mask) {
        // No results shown: the inputs, as 計算 would take them.
        const auto address = Octets(form, {AddressOctet1, AddressOctet2, AddressOctet3, AddressOctet4}, 10);
        mask = Octets(form, {MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4}, 10);
        if (!address || !mask) return {};
        network = *address & *mask;
    }
    const auto length = ip::MaskLength(ip::Family::V4, *mask);
    if (!length) return {};
    return Text(ip::Format(ip::Prefix::Of({ip::Family::V4, *network}, *length)));
}

Planner::Planner(QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::Planner>()), model(new SubnetModel(this))
{
    ui->setupUi(this);
    ApplyTheme(*this);
    ui->resultScroll->setFocusPolicy(Qt::NoFocus);
    // A refusal comes and goes without moving the table.
    ui->message->setMinimumHeight(ui->message->fontMetrics().lineSpacing());
    ui->resultView->Attach(model, ui->resultScroll);
    ui->requestTable->horizontalHeader()->resizeSection(0, fontMetrics().horizontalAdvance(QStringLiteral("名前")) * 6);
    ui->requestTable->setTabKeyNavigation(false);
    ui->requestTable->horizontalHeader()->setHighlightSections(false);
    ui->requestTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui->requestTable->setCurrentCell(0, 0); // typing starts a request at once
    ui->requestTable->setAccessibleDescription(QStringLiteral("1 行に 1 つ、名前（省略可）とホスト数"));

    connect(ui->networkEdit, &QLineEdit::textChanged, this, &Planner::Recompute);
    connect(ui->lengthSpin, &QSpinBox::valueChanged, this, &Planner::Recompute);
    connect(ui->splitMode, &QRadioButton::toggled, this, &Planner::Recompute);
    // A button's letter acts at once, not after Qt's 100 ms press animation,
    // so that keys typed right after it reach what it made.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(ui->splitMode),
                                    static_cast<QAbstractButton *>(ui->planMode),
                                    static_cast<QAbstractButton *>(ui->addRequest),
                                    static_cast<QAbstractButton *>(ui->removeRequest)})
        button->installEventFilter(this);
    connect(ui->requestTable, &QTableWidget::itemChanged, this, &Planner::Recompute);
    connect(ui->addRequest, &QPushButton::clicked, this, &Planner::AddRequest);
    connect(ui->removeRequest, &QPushButton::clicked, this, &Planner::RemoveRequest);
    connect(ui->resultView, &SubnetView::CopyRequested, this, &Planner::CopyRows);
    connect(ui->resultView, &QWidget::customContextMenuRequested, this, &Planner::ShowMenu);
    Recompute();
}

Planner::~Planner() = default;

void Planner::Open(const QString &shown)
{
    if (!shown.isEmpty() && shown != lastShown) {
        lastShown = shown;
        ui->networkEdit->setText(shown);
        if (const auto prefix = ip::ParsePrefix(shown.toStdString()))
            ui->lengthSpin->setValue(std::min(prefix->length + 2, ip::Bits(prefix->network.family)));
    }
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    ui->networkEdit->setFocus(Qt::OtherFocusReason);
}

bool Planner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(event)->isAmbiguous())
        return QWidget::eventFilter(watched, event);
    auto *button = static_cast<QAbstractButton *>(watched);
    if (qobject_cast<QRadioButton *>(button)) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

// Escape closes the window, as it would a dialog, where no control takes it
// (the table first clears its selection).
void Planner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) close();
    else QWidget::keyPressEvent(event);
}

void Planner::Recompute()
{
    const bool split = ui->splitMode->isChecked();
    // Tab enters the pair of mode buttons at the chosen one; the arrows and
    // the letters move between them.
    ui->splitMode->setFocusPolicy(split ? Qt::StrongFocus : Qt::ClickFocus);
    ui->planMode->setFocusPolicy(split ? Qt::ClickFocus : Qt::StrongFocus);
    ui->lengthSpin->setEnabled(split);
    ui->lengthLabel->setEnabled(split);
    ui->requestTable->setEnabled(!split);
    ui->addRequest->setEnabled(!split);
    ui->removeRequest->setEnabled(!split);

    const std::string given = ui->networkEdit->text().toStdString();
    if (ip::TrimBlanks(ip::AsciiForms(given)).empty())
        return Refuse(QStringLiteral("ネットワークを入力してください（例: 10.0.0.0/22、2001:db8::/48）。"));
    const auto network = ip::ParsePrefix(given);
    if (!network) return Refuse(QString::fromStdString(calc::Refusal(given, network.Why())));
    const int bits = ip::Bits(network->network.family);
    if (ui->lengthSpin->maximum() != bits) {
        const QSignalBlocker quiet(ui->lengthSpin);
        ui->lengthSpin->setMaximum(bits);
    }
    const QString cidr = Text(ip::Format(*network));

    if (split) {
        const int length = ui->lengthSpin->value();
        const auto subnets = ip::Split::Of(*network, length);
        if (!subnets)
            return Refuse(QStringLiteral("長さ /%1 はネットワーク %2 の /%3 より短いため、分割できません。")
                              .arg(length)
                              .arg(cidr)
                              .arg(network->length));
        model->ShowSplit(*subnets);
    } else {
        std::vector<ip::Request> requests;
        for (int row = 0; row < ui->requestTable->rowCount(); ++row) {
            const QTableWidgetItem *name = ui->requestTable->item(row, 0);
            const QTableWidgetItem *hosts = ui->requestTable->item(row, 1);
            const std::string countText = hosts ? hosts->text().toStdString() : std::string();
            if (ip::TrimBlanks(ip::AsciiForms(countText)).empty()) continue; // a row still being filled in
            const auto value = ip::ParseCount(countText);
            if (!value)
                return Refuse(QStringLiteral("%1 行目: %2").arg(row + 1).arg(QString::fromStdString(calc::Refusal(countText, value.Why()))));
            if (!ip::LengthFor(network->network.family, *value))
                return Refuse(QStringLiteral("%1 行目の %2 ホストを収めるサブネットはありません。").arg(row + 1).arg(QString::fromStdString(ip::Decimal(*value))));
            requests.push_back({name ? name->text().trimmed().toStdString() : std::string(), *value});
        }
        const auto plan = ip::PlanSubnets(*network, requests);
        if (const auto *shortfall = std::get_if<ip::Shortfall>(&plan))
            return Refuse(QStringLiteral("この計画には %1 個のアドレスが必要ですが、%2 には %3 個しかありません。")
                              .arg(Grouped(shortfall->needed), cidr, Grouped(shortfall->available)));
        model->ShowPlan(std::get<ip::Plan>(plan));
    }
    ui->message->clear();
    ui->resultView->Restart();
    ShowCount();
}

// The last result goes: what is left on the screen is always current.
void Planner::Refuse(const QString &why)
{
    ui->message->setText(why);
    model->Clear();
    ui->resultView->Restart();
    ui->countLine->setText(QStringLiteral("結果なし"));
}

void Planner::ShowCount()
{
    if (model->IsPlan()) {
        const std::size_t planned = model->PlannedCount();
        const SubnetModel::Row rest = model->LastRow() + 1 - planned;
        ui->countLine->setText(QStringLiteral("%1 個のサブネット、未使用 %2 ブロック")
                                   .arg(Grouped(ip::Decimal(planned)), Grouped(ip::Decimal(rest))));
        return;
    }
    QString line = QStringLiteral("%1 個のサブネット").arg(Grouped(model->Count()));
    if (model->LastRow() >= static_cast<SubnetModel::Row>(std::numeric_limits<int>::max()))
        line += QStringLiteral("（すべての行を表示できます。スクロールバーの位置は全体の割合です）");
    ui->countLine->setText(line);
}

void Planner::CopyRows()
{
    Copy(false);
}

void Planner::CopyCommandLine()
{
    Copy(true);
}

void Planner::Copy(bool commandLine)
{
    if (model->Empty()) return;
    const auto selection = ui->resultView->Selection();
    const auto [first, last] = selection.value_or(std::pair<SubnetModel::Row, SubnetModel::Row>{0, model->LastRow()});
    if (last - first >= kMostCopiedRows) {
        ShowCount();
        ui->countLine->setText(ui->countLine->text() + QStringLiteral("　コピーできるのは %1 行までです。行を選んでからコピーしてください。")
                                                           .arg(Grouped(ip::Decimal(kMostCopiedRows))));
        return;
    }
    const QString text = commandLine ? model->CommandLineText(first, last) : model->TabSeparated(first, last);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

void Planner::AddRequest()
{
    const int row = ui->requestTable->rowCount();
    ui->requestTable->insertRow(row);
    ui->requestTable->setCurrentCell(row, 0);
    ui->requestTable->setFocus(Qt::OtherFocusReason);
}

void Planner::RemoveRequest()
{
    const int row = ui->requestTable->currentRow();
    if (row < 0) return;
    ui->requestTable->removeRow(row);
    Recompute();
}

void Planner::ShowMenu(const QPoint &where)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *rows = menu->addAction(QStringLiteral("コピー(&C)\t") + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    connect(rows, &QAction::triggered, this, &Planner::CopyRows);
    QAction *line = menu->addAction(QStringLiteral("コマンドラインの形式でコピー(&M)"));
    connect(line, &QAction::triggered, this, &Planner::CopyCommandLine);
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("すべてを選択(&A)\t") +
                                   QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    connect(all, &QAction::triggered, ui->resultView, &SubnetView::SelectAll);
    for (QAction *action : menu->actions()) action->setEnabled(!model->Empty());
    menu->popup(ui->resultView->viewport()->mapToGlobal(where));
}
