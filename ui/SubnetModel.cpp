#include "SubnetModel.h"

#include "calc/plantext.h"

#include <QBrush>
#include <QFont>

#include <algorithm>

namespace {

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

QString HeaderText(calc::PlanColumn column)
{
    const std::string_view text = calc::Header(column);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SubnetModel::SubnetModel(QObject *parent) : QAbstractTableModel(parent) {}

void SubnetModel::ShowSplit(const ip::Split &split)
{
    split_ = split;
    entries_.clear();
    Reshape(calc::PlanColumns(split.At(0).network.family, false));
}

void SubnetModel::ShowPlan(const ip::Plan &plan)
{
    split_.reset();
    entries_.clear();
    planNetwork_ = plan.network;
    for (const auto &subnet : plan.subnets) entries_.push_back({subnet.name, subnet.requested, subnet.prefix, false});
    for (const auto &rest : plan.unused) entries_.push_back({std::string(), 0, rest, true});
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry &a, const Entry &b) { return a.prefix.network < b.prefix.network; });
    Reshape(calc::PlanColumns(plan.network.network.family, true));
}

void SubnetModel::Clear()
{
    split_.reset();
    entries_.clear();
    Reshape({});
}

void SubnetModel::Reshape(std::vector<Column> columns)
{
    selection_.reset();
    if (columns != columns_) {
        beginResetModel();
        columns_ = std::move(columns);
        top_ = 0;
        shownRows_ = WindowRows();
        endResetModel();
    } else {
        SetWindow(0, windowRows_);
    }
}

SubnetModel::Row SubnetModel::LastRow() const
{
    if (split_) return split_->LastIndex();
    return entries_.empty() ? 0 : entries_.size() - 1;
}

std::string SubnetModel::Count() const
{
    if (split_) return split_->Count();
    return ip::Decimal(entries_.size());
}

std::size_t SubnetModel::PlannedCount() const
{
    return std::count_if(entries_.cbegin(), entries_.cend(), [](const Entry &entry) { return !entry.unused; });
}

int SubnetModel::WindowRows() const
{
    if (Empty()) return 0;
    const Row left = LastRow() - top_; // rows after the top one
    return left < static_cast<Row>(windowRows_) ? static_cast<int>(left) + 1 : windowRows_;
}

void SubnetModel::SetWindow(Row top, int rows)
{
    windowRows_ = std::max(rows, 0);
    top_ = Empty() ? 0 : std::min(top, LastRow());
    const int shown = WindowRows();
    if (shown > shownRows_) {
        beginInsertRows({}, shownRows_, shown - 1);
        shownRows_ = shown;
        endInsertRows();
    } else if (shown < shownRows_) {
        beginRemoveRows({}, shown, shownRows_ - 1);
        shownRows_ = shown;
        endRemoveRows();
    }
    if (shownRows_ > 0) Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
}

void SubnetModel::SetSelection(std::optional<std::pair<Row, Row>> selection)
{
    selection_ = selection;
    if (shownRows_ > 0) Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
}

bool SubnetModel::Selected(Row row) const
{
    return selection_ && row >= selection_->first && row <= selection_->second;
}

void SubnetModel::SetDimmed(const QColor &colour)
{
    dimmed_ = colour;
}

void SubnetModel::SetHighlight(const QColor &background, const QColor &text)
{
    highlight_ = background;
    highlightedText_ = text;
}

ip::Prefix SubnetModel::PrefixAt(Row row) const
{
    return split_ ? split_->At(row) : entries_[static_cast<std::size_t>(row)].prefix;
}

bool SubnetModel::IsUnused(Row row) const
{
    return !split_ && row < entries_.size() && entries_[static_cast<std::size_t>(row)].unused;
}

QString SubnetModel::Cell(Row row, Column column) const
{
    switch (column) {
    case Column::Name: return IsUnused(row) ? kUnusedName.toString() : Text(entries_[static_cast<std::size_t>(row)].name);
    case Column::Requested:
        return IsUnused(row) ? QString() : Text(ip::Decimal(entries_[static_cast<std::size_t>(row)].requested));
    default: return Text(calc::SubnetCell(PrefixAt(row), column));
    }
}

QStringList SubnetModel::Headers() const
{
    QStringList headers;
    for (const Column column : columns_) headers << HeaderText(column);
    return headers;
}

QStringList SubnetModel::Cells(Row row) const
{
    QStringList cells;
    for (const Column column : columns_) cells << Cell(row, column);
    return cells;
}

QString SubnetModel::TabSeparated(Row first, Row last) const
{
    QString text = Headers().join(u'\t') + u'\n';
    for (Row row = first; row <= last; ++row) {
        text += Cells(row).join(u'\t') + u'\n';
        if (row == last) break; // the last row can be the largest number
    }
    return text;
}

QString SubnetModel::CommandLineText(Row first, Row last) const
{
    if (IsPlan()) {
        ip::Plan plan;
        plan.network = planNetwork_;
        for (Row row = first; row <= last; ++row) {
            const Entry &entry = entries_[static_cast<std::size_t>(row)];
            if (entry.unused) plan.unused.push_back(entry.prefix);
            else plan.subnets.push_back({entry.name, entry.requested, entry.prefix});
        }
        return Text(calc::PlanText(plan));
    }
    QString text;
    for (Row row = first; row <= last; ++row) {
        text += Text(ip::Format(PrefixAt(row))) + u'\n';
        if (row == last) break;
    }
    return text;
}

int SubnetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownRows_;
}

int SubnetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant SubnetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows_) return {};
    const Row row = top_ + static_cast<Row>(index.row());
    const Column column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return Cell(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (calc::IsNumber(column) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        if (Selected(row) && highlight_.isValid()) return QBrush(highlight_);
        return {};
    case Qt::ForegroundRole:
        if (Selected(row) && highlightedText_.isValid()) return QBrush(highlightedText_);
        if (IsUnused(row) && dimmed_.isValid()) return QBrush(dimmed_);
        return {};
    default: return {};
    }
}

QVariant SubnetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return {};
    return HeaderText(columns_[static_cast<std::size_t>(section)]);
}
