#include "cli/sets.h"

#include "calc/plantext.h"
#include "calc/refusal.h"
#include "calc/visible.h"
#include "cli/algebra.h"
#include "cli/items.h"
#include "cli/lines.h"
#include "cli/output.h"
#include "cli/pages.h"
#include "cli/setformat.h"
#include "cli/terminal.h"
#include "ip/plan.h"
#include "ip/grammar.h"
#include "ip/plan_file.h"
#include "ip/set.h"

#include <algorithm>
#include <array>
#include <malloc.h>
#include <memory_resource>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <span>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

namespace cli {
namespace {

class Messages {
public:
    Messages() = default;
    // Sentences kept in `said` rather than written, for a reader that runs
    // beside another and should not mix its lines with the other's.
    explicit Messages(std::string &said) : said_(&said) {}

    // One line on standard error.
    void Say(const std::string &sentence) const
    {
        const std::string line = "yonamiru: " + sentence + "\n";
        if (said_) *said_ += line;
        else WriteInLocale(stderr, line);
    }

    // An item the grammar refused, named with its line where it comes from
    // standard input or a file (line 0 for an argument).
    void BadItem(std::string_view text, std::size_t line, const ip::Reason &reason,
                 std::string_view source = "標準入力の") const
    {
        Say(Where(line, source) + calc::Refusal(text, reason));
    }

    void Overlong(std::size_t line, std::string_view source = "標準入力の") const
    {
        Say(Where(line, source) + OverlongSaying());
    }

private:
    std::string *said_ = nullptr;

    static std::string Where(std::size_t line, std::string_view source)
    {
        return line == 0 ? std::string() : std::string(source) + " " + std::to_string(line) + " 行目: ";
    }
};

// Items read into a set; after a bad one, only checked. They gather in a
// small set first, whose coalesced ranges then join the whole, which is
// coalesced again whenever it has grown by half: a block list whose items
// overlap needs memory for what they come to rather than for every item
// (and coalescing needs as much again as the set holds while it sorts).
// Items that hardly overlap go straight into the whole once coalescing it
// has shown that, so that they are sorted only once.
class SetReader : public ItemSink {
public:
    SetReader(ip::AddressSet &set, const Messages &messages) : set_(set), messages_(messages) {}

    // Where the items come from, as a bad one names it; empty for an argument.
    void From(std::string source) { source_ = std::move(source); }
    // Takes in what is still gathered; true unless an item was bad.
    bool Complete()
    {
        Fold();
        return !bad_;
    }
    bool Bad() const { return bad_; }
    // A part read by a reader of its own joins the set.
    void Take(ip::AddressSet &part)
    {
        Fold();
        if (set_.Empty()) set_ = std::move(part);
        else part.ForEachRange([&](const ip::Range &r) { set_.Add(r); });
        part = ip::AddressSet();
    }

    void Item(std::string_view text, std::size_t line) override
    {
        const auto range = ip::ParseItem(text);
        if (!range) {
            bad_ = true;
            messages_.BadItem(text, source_.empty() ? 0 : line, range.Why(), source_);
        } else if (!bad_ && direct_) {
            set_.Add(*range);
        } else if (!bad_) {
            batch_.Add(*range);
            if (++batched_ == kBatch) Fold();
        }
    }

    void Overlong(std::size_t line) override
    {
        bad_ = true;
        messages_.Overlong(source_.empty() ? 0 : line, source_);
    }

private:
    static constexpr std::size_t kBatch = std::size_t{1} << 16;

    void Fold()
    {
        if (batched_ == 0) return;
        batch_.ForEachRange([&](const ip::Range &r) {
            set_.Add(r);
            ++held_;
        });
        batch_ = ip::AddressSet();
        batched_ = 0;
        if (held_ < coalesced_ + std::max(coalesced_ / 2, kBatch)) return;
        const std::size_t before = held_;
        held_ = 0;
        set_.ForEachRange([&](const ip::Range &) { ++held_; });
        coalesced_ = held_;
        direct_ = coalesced_ > before / 16 * 15;
    }

    ip::AddressSet &set_;
    const Messages &messages_;
    ip::AddressSet batch_;
    std::size_t batched_ = 0;   // items in batch_
    std::size_t held_ = 0;      // ranges in set_
    std::size_t coalesced_ = 0; // ranges in set_ when it was last coalesced
    bool direct_ = false;       // items go straight into set_
    std::string source_;
    bool bad_ = false;
};

// Sources as a bad item's line names them: "標準入力の 3 行目".
constexpr std::string_view kStandardInput = "標準入力の";

// The bytes `from` to `to` of a file, whole lines, passed item by item.
int ReadPart(int fd, off_t from, off_t to, ItemSink &sink)
{
    std::vector<char> buffer(std::size_t{1} << 17);
    std::size_t held = 0; // an unfinished line at the buffer's start
    while (from < to) {
        if (held == buffer.size()) buffer.resize(buffer.size() * 2);
        const auto want = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(buffer.size() - held), to - from));
        const ssize_t n = pread(fd, buffer.data() + held, want, from);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        from += n;
        const std::size_t filled = held + static_cast<std::size_t>(n);
        const auto *last = static_cast<const char *>(memrchr(buffer.data(), '\n', filled));
        if (!last) {
            held = filled;
            continue;
        }
        const auto whole = static_cast<std::size_t>(last - buffer.data()) + 1;
        ScanItems(std::string_view(buffer.data(), whole), sink);
        held = filled - whole;
        std::memmove(buffer.data(), buffer.data() + whole, held);
    }
    ScanItems(std::string_view(buffer.data(), held), sink);
    return 0;
}

// Just past the first line break at or after `at`, or the end.
off_t NextLine(int fd, off_t at, off_t end)
{
    std::array<char, 4096> chunk;
    while (at < end) {
        const ssize_t n = pread(fd, chunk.data(), chunk.size(), at);
        if (n <= 0) return end;
        if (const void *newline = std::memchr(chunk.data(), '\n', static_cast<std::size_t>(n)))
            return at + (static_cast<const char *>(newline) - chunk.data()) + 1;
        at += n;
    }
    return end;
}

// A regular file of several MiB is read in two halves side by side, cut at
// a line break, each into a set of its own, which then join the reader's.
// The second half does not know its lines' numbers, so where either holds a
// bad item the file is read again, alone, to name each with its line.
// False where the file is not worth halving (a pipe, or small); else
// `error` is 0 or a failed read's errno.
bool ReadInHalves(int fd, SetReader &reader, int &error)
{
    constexpr off_t kLeast = off_t{4} << 20;
    struct stat info {};
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size - start < kLeast) return false;
    if (std::thread::hardware_concurrency() < 2) return false;
    const off_t end = info.st_size;
    const std::array<off_t, 3> bounds{start, NextLine(fd, start + (end - start) / 2, end), end};
    std::array<ip::AddressSet, 2> halves;
    std::array<std::string, 2> unsaid;
    std::array<int, 2> errors{};
    std::array<bool, 2> bad{};
    const auto readHalf = [&](std::size_t h) {
        const Messages quiet(unsaid[h]);
        SetReader half(halves[h], quiet);
        errors[h] = ReadPart(fd, bounds[h], bounds[h + 1], half);
        bad[h] = !half.Complete();
    };
    std::thread other;
    try {
        other = std::thread(readHalf, 1);
    } catch (const std::system_error &) {
        return false;
    }
    readHalf(0);
    other.join();
    lseek(fd, end, SEEK_SET);
    error = errors[0] != 0 ? errors[0] : errors[1];
    if (error != 0) return true;
    if (bad[0] || bad[1]) {
        lseek(fd, start, SEEK_SET);
        error = ReadItems(fd, reader);
        return true;
    }
    for (ip::AddressSet &half : halves) reader.Take(half);
    return true;
}

// One argument's items: its text, or a file's ("@FILE"), or standard
// input's ("-"); false where the file or standard input cannot be read.
bool ReadArgument(std::string_view argument, SetReader &reader, const Messages &messages)
{
    if (argument != "-" && !argument.starts_with('@')) {
        reader.From({});
        ScanItems(argument, reader);
        return true;
    }
    const bool standardInput = argument == "-";
    const std::string path(argument.substr(1));
    const std::string source = standardInput ? std::string(kStandardInput) : calc::Quoted(path) + " の";
    const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        reader.From(source);
        if (!ReadInHalves(fd, reader, error)) error = ReadItems(fd, reader);
        if (!standardInput) close(fd);
    }
    if (error != 0)
        messages.Say((standardInput ? std::string("標準入力") : calc::Quoted(path)) + " を読めません: " +
                     std::strerror(error));
    return error == 0;
}

// Reads the arguments and, where asked, standard input into the set;
// false after a bad item or a failed read, each said.
bool ReadSet(const std::vector<std::string> &arguments, bool fromInput, SetReader &reader, const Messages &messages)
{
    bool read = true;
    for (const std::string &argument : arguments) read = ReadArgument(argument, reader, messages) && read;
    if (fromInput) read = ReadArgument("-", reader, messages) && read;
    return reader.Complete() && read;
}

// The exit code after writing, as ExitAfterWriting gives it.
int ExitAfterFlush(Output &out, int code)
{
    out.Flush();
    return ExitAfterWriting(out.Error(), code);
}

// A file's whole text, or the errno of a failed open or read.
std::variant<std::string, int> ReadFile(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            return error;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

// The items of a set argument as ranges, in order, each bad one said.
class RangeList : public ItemSink {
public:
    RangeList(std::vector<ip::Range> &ranges, const Messages &messages) : ranges_(ranges), messages_(messages) {}
    // Where the items come from, as "標準入力の", for a bad one's message;
    // none for an argument.
    void From(std::string source) { source_ = std::move(source); }
    bool Bad() const { return bad_; }

    void Item(std::string_view text, std::size_t line) override
    {
        if (const auto range = ip::ParseItem(text)) {
            ranges_.push_back(*range);
        } else {
            bad_ = true;
            messages_.BadItem(text, source_.empty() ? 0 : line, range.Why(), source_);
        }
    }

    void Overlong(std::size_t line) override
    {
        bad_ = true;
        messages_.Overlong(line, source_);
    }

private:
    std::vector<ip::Range> &ranges_;
    const Messages &messages_;
    std::string source_;
    bool bad_ = false;
};

// The addresses of --used: each set argument is items separated by commas,
// blanks or line breaks, @FILE for a file of them, or - for standard input.
// Nothing after a bad item or a file that cannot be read, each said.
std::optional<std::vector<ip::Range>> ReadUsed(const Command &command, const Messages &messages)
{
    std::vector<ip::Range> ranges;
    RangeList list(ranges, messages);
    for (const std::string &set : command.used) {
        if (set == "-") {
            list.From("標準入力の");
            if (const int error = ReadItems(STDIN_FILENO, list); error != 0) {
                messages.Say(std::string("標準入力を読めません: ") + std::strerror(error));
                return std::nullopt;
            }
        } else if (set.starts_with('@')) {
            const std::string path = set.substr(1);
            const auto text = ReadFile(path);
            if (const int *error = std::get_if<int>(&text)) {
                messages.Say(calc::Quoted(path) + " を読めません: " + std::strerror(*error));
                return std::nullopt;
            }
            list.From(calc::VisibleControls(path) + " の");
            ScanItems(std::get<std::string>(text), list);
        } else {
            list.From({});
            ScanItems(set, list);
        }
    }
    if (list.Bad()) return std::nullopt;
    return ranges;
}

int RunSplit(const Command &command, const Messages &messages)
{
    const auto network = ReadNetwork(command.items.front());
    if (!network) return 2;
    const ip::Family family = network->network.family;
    if (command.lengthAsMask && family == ip::Family::V6) {
        messages.Say("IPv6 のネットワーク " + ip::Format(*network) + " はマスクでは分けられません。長さを N か /N で与えてください。");
        return 2;
    }
    if (command.length > ip::Bits(family)) {
        messages.Say("/" + std::to_string(command.length) + " は " + (family == ip::Family::V4 ? "IPv4" : "IPv6") +
                     " のプレフィックス長ではありません（0 から " + std::to_string(ip::Bits(family)) + "）。");
        return 2;
    }
    const auto split = ip::Split::Of(*network, command.length);
    if (!split) {
        messages.Say("/" + std::to_string(command.length) + " は " + ip::Format(*network) + " の /" +
                     std::to_string(network->length) + " より短いので、分けられません。");
        return 2;
    }
    if (const auto refusal = FormatRefusal(command.format, family == ip::Family::V6)) {
        messages.Say(*refusal);
        return 2;
    }
    Output out(STDOUT_FILENO);
    const ip::uint128 last = split->LastIndex();
    SetWriter writer(out, command, last == ~ip::uint128{0} ? last : last + 1);
    for (ip::uint128 i = 0;; ++i) {
        writer.Add(split->At(i));
        if (i == last || out.Stopped()) break;
    }
    writer.Close();
    return ExitAfterFlush(out, 0);
}

int RunMerge(const Command &command)
{
    std::vector<std::string> items = command.items;
    if (command.fromStandardInput) items.emplace_back("-");
    std::vector<ip::AddressSet> sets(2);
    if (!ReadSets({items, command.exclude}, sets)) return 2;
    if (!sets[1].Empty()) sets[0].Subtract(sets[1]);
    return WriteSet(sets[0], command);
}

// The items of --contains, kept as given until all are checked.
class ContainsReader : public ItemSink {
public:
    ContainsReader(const ip::AddressSet &set, const Messages &messages, bool keepOutside)
        : set_(set), messages_(messages), keepOutside_(keepOutside)
    {
    }

    void From(std::string source) { source_ = std::move(source); }
    bool Bad() const { return bad_; }
    bool AnyOutside() const { return anyOutside_; }

    void Item(std::string_view text, std::size_t line) override
    {
        const auto range = ip::ParseItem(text);
        if (!range) {
            bad_ = true;
            messages_.BadItem(text, source_.empty() ? 0 : line, range.Why(), source_);
            return;
        }
        const bool inside = set_.Contains(*range);
        anyOutside_ = anyOutside_ || !inside;
        if (bad_ || (!inside && !keepOutside_)) return;
        // Written in ASCII, as every output is, also where given in full-width forms.
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const std::size_t offset = texts_.size();
        if (ascii) texts_.append(text);
        else texts_.append(ip::AsciiForms(text));
        kept_.push_back(Kept{offset, texts_.size() - offset, inside});
    }

    void Overlong(std::size_t line) override
    {
        bad_ = true;
        messages_.Overlong(source_.empty() ? 0 : line, source_);
    }

    template <class Emit>
    void ForEachKept(Emit &&emit) const
    {
        for (const Kept &k : kept_) emit(std::string_view(texts_).substr(k.offset, k.size), k.inside);
    }

private:
    struct Kept {
        std::size_t offset;
        std::size_t size;
        bool inside;
    };
    const ip::AddressSet &set_;
    const Messages &messages_;
    bool keepOutside_;
    std::string source_;
    bool bad_ = false;
    bool anyOutside_ = false;
    std::string texts_; // the kept items' texts one after another
    std::vector<Kept> kept_;
};

int RunContains(const Command &command, const Messages &messages)
{
    ip::AddressSet set;
    SetReader setReader(set, messages);
    if (!ReadSet({command.set}, false, setReader, messages)) return 2;

    ContainsReader reader(set, messages, command.json);
    for (const std::string &argument : command.items) ScanItems(argument, reader);
    if (command.fromStandardInput) {
        reader.From(std::string(kStandardInput));
        if (const int error = ReadItems(STDIN_FILENO, reader); error != 0) {
            messages.Say(std::string("標準入力を読めません: ") + std::strerror(error));
            return 2;
        }
    }
    if (reader.Bad()) return 2;

    Output out(STDOUT_FILENO);
    std::optional<JsonArray> array;
    if (command.json) array.emplace(out);
    reader.ForEachKept([&](std::string_view text, bool inside) {
        if (!array) {
            out.Append(text);
            out.Append('\n');
            return;
        }
        array->Next();
        out.Append("{\n    \"item\": ");
        out.AppendJsonString(text);
        out.Append(inside ? ",\n    \"inside\": true\n  }" : ",\n    \"inside\": false\n  }");
    });
    if (array) array->Close();
    return ExitAfterFlush(out, reader.AnyOutside() ? 1 : 0);
}

void WritePlanJson(const ip::Plan &plan, Output &out)
{
    out.Append("{\n  \"network\": \"");
    out.Append(plan.network);
    out.Append('"');
    const auto field = [&](std::string_view key, const auto &value) {
        out.Append(",\n      \"");
        out.Append(key);
        out.Append("\": \"");
        out.Append(value);
        out.Append('"');
    };
    const auto name = [&](std::string_view key, const std::string &text) {
        out.Append("\n    {\n      \"");
        out.Append(key);
        out.Append("\": ");
        if (text.empty()) out.Append("null");
        else out.AppendJsonString(text);
    };
    const auto subnet = [&](const ip::Prefix &prefix) {
        const ip::Range hosts = ip::HostRange(prefix);
        field("cidr", prefix);
        field("first_host", hosts.first);
        field("last_host", hosts.last);
        if (prefix.network.family == ip::Family::V4) field("broadcast", ip::Last(prefix));
        out.Append(",\n      \"hosts\": \"");
        out.AppendDecimal(ip::UsableHosts(prefix));
        out.Append("\"\n    }");
    };
    // Each array on lines of its own, an empty one as [].
    const auto array = [&](std::string_view key, const auto &items, const auto &write) {
        out.Append(",\n  \"");
        out.Append(key);
        out.Append("\": [");
        bool first = true;
        for (const auto &item : items) {
            if (!first) out.Append(',');
            first = false;
            write(item);
        }
        out.Append(first ? "]" : "\n  ]");
    };
    array("subnets", plan.subnets, [&](const ip::PlannedSubnet &s) {
        name("name", s.name);
        out.Append(",\n      \"requested\": \"");
        out.AppendDecimal(s.requested);
        out.Append('"');
        subnet(s.prefix);
    });
    array("used", plan.used, [&](const ip::NamedPrefix &u) {
        name("label", u.name);
        field("cidr", u.prefix);
        out.Append("\n    }");
    });
    array("fixed", plan.fixed, [&](const ip::NamedPrefix &f) {
        name("name", f.name);
        subnet(f.prefix);
    });
    array("unused", plan.unused, [&](const ip::Prefix &p) {
        out.Append("\n    \"");
        out.Append(p);
        out.Append('"');
    });
    out.Append("\n}\n");
}

// The sentence for a plan that does not fit.
std::string ShortfallText(const ip::Shortfall &shortfall, const ip::Prefix &network,
                          std::span<const ip::Request> requests)
{
    const auto named = [&](std::size_t i) {
        const ip::Request &r = requests[i];
        return (r.name.empty() ? std::string() : calc::VisibleControls(r.name) + " の ") + ip::Decimal(r.hosts) +
               " ホスト";
    };
    const std::string net = ip::Format(network);
    if (shortfall.unplaced)
        return "この計画には " + shortfall.needed + " 個のアドレスが要り、" + net + " の空きは " + shortfall.available +
               " 個ありますが、空きが分かれていて " + named(*shortfall.unplaced) + "のサブネットを置ける揃った場所がありません。";
    std::string why;
    if (shortfall.refused)
        why = "（" + named(*shortfall.refused) + "は " +
              (network.network.family == ip::Family::V4 ? "IPv4" : "IPv6") + " のどのサブネットにも入りません）";
    const std::string room = shortfall.available == shortfall.size
                                 ? net + " には " + shortfall.available + " 個しかありません"
                                 : net + " の空きは使用中と固定を除いて " + shortfall.available + " 個しかありません";
    return "この計画には " + shortfall.needed + " 個のアドレスが要りますが、" + room + why + "。";
}

int RunPlan(const Command &command, const Messages &messages)
{
    ip::PlanContent content;
    std::optional<ip::PlanDocument> document;
    const std::string file = calc::VisibleControls(command.planFile);
    const auto at = [&](std::size_t line) { return file + ":" + std::to_string(line) + ": "; };
    if (!command.planFile.empty()) {
        const auto text = ReadFile(command.planFile);
        if (const int *error = std::get_if<int>(&text)) {
            messages.Say(calc::Quoted(command.planFile) + " を読めません: " + std::strerror(*error));
            return 2;
        }
        auto read = ip::PlanDocument::Read(std::get<std::string>(text));
        if (const auto *bad = std::get_if<ip::PlanFileError>(&read)) {
            messages.Say(at(bad->line) + (bad->why ? calc::Refusal(bad->given, *bad->why) : bad->reason));
            return 2;
        }
        document = std::get<ip::PlanDocument>(std::move(read));
        content = document->Content();
        if (!content.network) {
            messages.Say(file + " には network の行がありません（network 10.0.0.0/22 のように）。");
            return 2;
        }
    } else {
        content.network = ReadNetwork(command.items.front());
        if (!content.network) return 2;
        content.requests = command.requests;
    }
    const std::size_t usedInFile = content.used.size();
    const auto used = ReadUsed(command, messages);
    if (!used) return 2;
    for (const ip::Range &r : *used) content.used.push_back(ip::UsedItem{r, {}});

    const ip::Prefix &network = *content.network;
    const auto planned = ip::PlanAround(network, content.requests, content.used, content.fixed);
    if (const auto *conflict = std::get_if<ip::PlanConflict>(&planned)) {
        std::size_t line = 0;
        if (document && conflict->kind == ip::PlanConflict::Kind::UsedOutside && conflict->index < usedInFile)
            line = document->LineOf(ip::PlanLineKind::Used, conflict->index);
        else if (document && conflict->kind != ip::PlanConflict::Kind::UsedOutside)
            line = document->LineOf(ip::PlanLineKind::Fixed, conflict->index);
        messages.Say((line == 0 ? std::string() : at(line)) + conflict->reason);
        return 2;
    }
    if (const auto *shortfall = std::get_if<ip::Shortfall>(&planned)) {
        messages.Say(ShortfallText(*shortfall, network, content.requests));
        return 1;
    }
    const auto &plan = std::get<ip::Plan>(planned);
    Output out(STDOUT_FILENO);
    if (command.json) {
        WritePlanJson(plan, out);
    } else {
        out.Append(InLocaleEncoding(calc::PlanText(plan)));
    }
    return ExitAfterFlush(out, 0);
}

int RunFree(const Command &command, const Messages &messages)
{
    const auto network = ReadNetwork(command.items.front());
    if (!network) return 2;
    const auto used = ReadUsed(command, messages);
    if (!used) return 2;
    const auto free = ip::Free(*network, *used, command.freeLength);
    if (const auto *conflict = std::get_if<ip::PlanConflict>(&free)) {
        messages.Say(conflict->reason);
        return 2;
    }
    const auto &prefixes = std::get<std::vector<ip::Prefix>>(free);
    if (command.freeLength && prefixes.empty()) {
        messages.Say(ip::Format(*network) + " には空いた /" + std::to_string(*command.freeLength) + " がありません。");
        return 1;
    }
    Output out(STDOUT_FILENO);
    std::optional<JsonArray> array;
    if (command.json) array.emplace(out);
    for (const ip::Prefix &p : prefixes) {
        if (out.Stopped()) break;
        if (array) {
            array->Next();
            out.Append('"');
            out.Append(p);
            out.Append('"');
        } else {
            out.Append(p);
            out.Append('\n');
        }
    }
    if (array) array->Close();
    return ExitAfterFlush(out, 0);
}

} // namespace

bool ReadSets(const std::vector<std::vector<std::string>> &groups, std::vector<ip::AddressSet> &sets)
{
    std::vector<std::string> said(groups.size());
    std::vector<char> read(groups.size());
    const auto readGroup = [&](std::size_t g) {
        const Messages messages(said[g]);
        SetReader reader(sets[g], messages);
        read[g] = ReadSet(groups[g], false, reader, messages);
    };
    // Each set beside the others: two files of a million items are read in
    // the time of one. Where no thread can be started, one after another.
    std::vector<std::thread> threads;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        try {
            threads.emplace_back(readGroup, g);
        } catch (const std::system_error &) {
            readGroup(g);
        }
    }
    readGroup(0);
    for (std::thread &thread : threads) thread.join();
    for (const std::string &sentences : said) WriteInLocale(stderr, sentences);
    return std::all_of(read.begin(), read.end(), [](char r) { return r != 0; });
}

std::optional<ip::Prefix> ReadNetwork(std::string_view text)
{
    const auto network = ip::ParsePrefix(text);
    if (!network) {
        Say(calc::Refusal(text, network.Why()));
        return std::nullopt;
    }
    return *network;
}

void Say(const std::string &sentence)
{
    Messages().Say(sentence);
}

int Finished(Output &out, int code)
{
    return ExitAfterFlush(out, code);
}

int WriteSet(const ip::AddressSet &set, const Command &command)
{
    if (const auto refusal = FormatRefusal(command.format, set.Size(ip::Family::V6) != ip::Count())) {
        Say(*refusal);
        return 2;
    }
    Output out(STDOUT_FILENO);
    SetWriter writer(out, command, set.PrefixCount(ip::Family::V4) + set.PrefixCount(ip::Family::V6));
    set.ForEachRange([&](const ip::Range &range) {
        if (!out.Stopped()) writer.Add(range);
    });
    writer.Close();
    return Finished(out, 0);
}

int RunSets(const Command &command)
{
    // A merge allocates and frees buffers of the same few sizes, up to a few
    // MiB, over and over: kept in the heap they are used again, rather than
    // mapped anew and their pages faulted in each time. Larger ones are
    // mapped and given back when freed, so that a growing set does not keep
    // its earlier copies.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    // The readers' threads take their buffers from the one heap too, where a
    // freed buffer serves the next reader, rather than each keep an arena of
    // its own that it does not give back.
    mallopt(M_ARENA_MAX, 1);
    static LargePages largePages;
    std::pmr::set_default_resource(&largePages);
    const Messages messages;
    switch (command.action) {
    case Action::Split: return RunSplit(command, messages);
    case Action::Plan: return RunPlan(command, messages);
    case Action::Merge: return RunMerge(command);
    case Action::Contains: return RunContains(command, messages);
    case Action::Free: return RunFree(command, messages);
    case Action::Intersect:
    case Action::Compare:
    case Action::Count:
    case Action::Reduce:
    case Action::Hosts: return RunAlgebra(command);
    default: return 2;
    }
}

} // namespace cli
