#include "cli/grammar.h"

#include "calc/visible.h"
#include "cli/wrap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <string_view>

namespace cli {
namespace {

using namespace std::string_view_literals;

// Qt's options as the application objects take them, so that they are
// neither refused nor taken for an address.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array kQtOptions{
    QtOption{"platform", true},   QtOption{"platformpluginpath", true}, QtOption{"platformtheme", true},
    QtOption{"plugin", true},     QtOption{"qwindowgeometry", true},    QtOption{"qwindowicon", true},
    QtOption{"qwindowtitle", true}, QtOption{"reverse", false},         QtOption{"session", true},
    QtOption{"display", true},    QtOption{"geometry", true},           QtOption{"title", true},
    QtOption{"name", true},       QtOption{"visual", true},             QtOption{"sync", false},
    QtOption{"nograb", false},    QtOption{"dograb", false},            QtOption{"style", true},
    QtOption{"stylesheet", true}, QtOption{"widgetcount", false},       QtOption{"qmljsdebugger", true},
};

const QtOption *FindQtOption(std::string_view name)
{
    const auto found = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                    [&](const QtOption &option) { return option.name == name; });
    return found == kQtOptions.end() ? nullptr : &*found;
}

using calc::Quoted;

constexpr std::string_view kAddressForms =
    "A.B.C.D、A.B.C.D/N、A.B.C.D/M.M.M.M、A.B.C.D M.M.M.M、または IPv6 の X:X::X/N";

std::string_view TrimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal number of one to `maxDigits` digits and nothing else.
std::optional<int> SmallNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') return std::nullopt;
    return value;
}

std::optional<V6Address> ReadV6(std::string_view text)
{
    text = TrimmedBlanks(text);
    V6Address parsed;
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const auto length = SmallNumber(text.substr(slash + 1), 3);
        if (!length || *length > 128) return std::nullopt;
        parsed.length = *length;
        text = text.substr(0, slash);
    }
    const auto address = ip::ParseV6(text);
    if (!address) return std::nullopt;
    parsed.address = *address;
    return parsed;
}

// A decimal count up to 2^128 - 1.
std::optional<ip::uint128> Count(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    ip::uint128 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const ip::uint128 digit = static_cast<unsigned>(c - '0');
        if (value > (~ip::uint128{0} - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

class Reader {
public:
    Command Read(int argc, const char *const argv[]);

private:
    void Refuse(std::string message)
    {
        if (refusal_.empty()) refusal_ = std::move(message);
    }
    void Choose(Action action, std::string_view spelled);
    void Option(std::string_view spelled, std::string_view name, std::optional<std::string_view> attached,
                int &i, int argc, const char *const argv[]);
    void QtArgument(std::string_view spelled, const QtOption &option, std::optional<std::string_view> attached,
                    int &i, int argc, const char *const argv[]);
    std::optional<std::string_view> Value(std::string_view spelled, std::optional<std::string_view> attached,
                                          int &i, int argc, const char *const argv[]);
    void ReadLength(std::string_view text);
    void ReadRequests(std::string_view text);
    void Resolve();
    void TakeTarget(bool window);
    void TakeNetwork(std::string_view option, std::string_view example);
    void TakeItems(bool noneMeansInput);

    Command command_;
    std::optional<Action> chosen_;
    std::string chosenSpelled_;
    bool help_ = false;
    bool version_ = false;
    std::string jsonSpelled_;
    std::string mergeModifier_; // --ranges or --exclude, which go with --merge alone
    std::string refusal_;       // the first word refused
    std::string conflict_;      // the first two actions that exclude each other
    std::vector<std::string> operands_;
    std::string lengthText_;
    std::string requestsText_;
};

void Reader::Choose(Action action, std::string_view spelled)
{
    if (chosen_ && *chosen_ != action) {
        if (conflict_.empty()) conflict_ = Quoted(chosenSpelled_) + " と " + Quoted(spelled) + " は一緒に使えません。";
        return;
    }
    chosen_ = action;
    chosenSpelled_ = spelled;
}

std::optional<std::string_view> Reader::Value(std::string_view spelled, std::optional<std::string_view> attached,
                                              int &i, int argc, const char *const argv[])
{
    if (attached) return attached;
    if (i + 1 < argc) return std::string_view(argv[++i]);
    Refuse(Quoted(spelled) + " には値が要ります。yonamiru --help で使い方を表示します。");
    return std::nullopt;
}

void Reader::QtArgument(std::string_view spelled, const QtOption &option, std::optional<std::string_view> attached,
                        int &i, int argc, const char *const argv[])
{
    const std::string dashed = "-" + std::string(option.name);
    if (!option.takesValue) {
        if (attached) Refuse(Quoted(spelled) + " は値を取りません。");
        else command_.qtArguments.push_back(dashed);
        return;
    }
    const auto value = Value(spelled, attached, i, argc, argv);
    if (!value) return;
    // The QML debugger's option is the one Qt reads only with its value attached.
    if (option.name == "qmljsdebugger") {
        command_.qtArguments.push_back(dashed + "=" + std::string(*value));
    } else {
        command_.qtArguments.push_back(dashed);
        command_.qtArguments.emplace_back(*value);
    }
    if (option.name == "platform") command_.platformChosen = true;
}

void Reader::Option(std::string_view spelled, std::string_view name, std::optional<std::string_view> attached,
                    int &i, int argc, const char *const argv[])
{
    const auto flag = [&] {
        if (attached) Refuse(Quoted(spelled) + " は値を取りません。");
        return !attached;
    };
    if (name == "print" || name == "p") {
        if (flag()) Choose(Action::Print, spelled);
    } else if (name == "help" || name == "h") {
        if (flag()) help_ = true;
    } else if (name == "version" || name == "v") {
        if (flag()) version_ = true;
    } else if (name == "json") {
        if (flag()) {
            command_.json = true;
            jsonSpelled_ = spelled;
        }
    } else if (name == "color") {
        // As GNU ls: the value only attached, and none means always.
        if (!attached || *attached == "always") command_.colour = Colour::Always;
        else if (*attached == "auto") command_.colour = Colour::Auto;
        else if (*attached == "never") command_.colour = Colour::Never;
        else Refuse(Quoted(std::string(spelled) + "=" + std::string(*attached)) + " の値は auto、always、never のどれかです。");
    } else if (name == "split" || name == "plan" || name == "contains") {
        const auto value = Value(spelled, attached, i, argc, argv);
        if (!value) return;
        if (name == "split") {
            Choose(Action::Split, spelled);
            lengthText_ = *value;
        } else if (name == "plan") {
            Choose(Action::Plan, spelled);
            requestsText_ = *value;
        } else {
            Choose(Action::Contains, spelled);
            command_.set = *value;
        }
    } else if (name == "merge") {
        if (flag()) Choose(Action::Merge, spelled);
    } else if (name == "ranges") {
        if (flag()) {
            command_.ranges = true;
            mergeModifier_ = spelled;
        }
    } else if (name == "exclude") {
        if (const auto value = Value(spelled, attached, i, argc, argv)) {
            command_.exclude.emplace_back(*value);
            mergeModifier_ = spelled;
        }
    } else {
        Refuse(Quoted(spelled) + " は知らないオプションです。yonamiru --help で使い方を表示します。");
    }
}

void Reader::ReadLength(std::string_view text)
{
    std::string_view digits = text;
    if (digits.starts_with('/')) digits.remove_prefix(1);
    if (const auto length = SmallNumber(digits, 3); length && *length <= 128) {
        command_.length = *length;
        return;
    }
    if (text.find('.') != std::string_view::npos && text.find('/') == std::string_view::npos) {
        if (const auto mask = calc::ParseAddress(text); mask && !mask->mask) {
            std::uint32_t bits = 0;
            for (const auto octet : mask->address) bits = bits << 8 | octet;
            if (((~bits) & (~bits + 1)) == 0) {
                command_.length = std::popcount(bits);
                command_.lengthAsMask = true;
                return;
            }
            Refuse(Quoted(text) + " は連続していないマスクです。--split の長さは連続したマスクか N です。");
            return;
        }
    }
    Refuse(Quoted(text) + " は長さではありません（N、/N、または M.M.M.M）。");
}

void Reader::ReadRequests(std::string_view text)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string_view request = TrimmedBlanks(text.substr(start, comma - start));
        ip::Request parsed;
        std::string_view count = request;
        if (const auto equals = request.rfind('='); equals != std::string_view::npos) {
            parsed.name = TrimmedBlanks(request.substr(0, equals));
            count = TrimmedBlanks(request.substr(equals + 1));
        }
        const auto hosts = Count(count);
        if ((request.find('=') != std::string_view::npos && parsed.name.empty()) || !hosts || *hosts == 0) {
            Refuse(Quoted(request) + " はホスト数の要求ではありません（500 または sales=500 をコンマで区切って）。");
            return;
        }
        parsed.hosts = *hosts;
        command_.requests.push_back(std::move(parsed));
        if (comma == text.size()) return;
        start = comma + 1;
    }
}

std::string Joined(const std::vector<std::string> &words)
{
    std::string joined;
    for (const std::string &word : words) {
        if (!joined.empty()) joined += ' ';
        joined += word;
    }
    return joined;
}

void Reader::TakeTarget(bool window)
{
    if (operands_.empty()) {
        if (!window) Refuse("--print には計算するアドレスが要ります（yonamiru --print 192.168.0.1/24）。");
        return;
    }
    if (operands_.size() == 1 && operands_[0] == "-") {
        if (window) Refuse("'-'（標準入力）は --print と使います（yonamiru --print -）。");
        command_.fromStandardInput = true;
        return;
    }
    // Two arguments are an address and a mask, as the address grammar reads
    // them with a blank between.
    const std::string given = Joined(operands_);
    command_.target = ReadTarget(given);
    if (!command_.target) {
        Refuse(NotAnAddress(given));
    } else if (window && std::holds_alternative<V6Address>(*command_.target)) {
        Refuse(Quoted(given) + " は IPv6 のアドレスです。ウィンドウは IPv4 を計算します（IPv6 は yonamiru --print " +
               calc::VisibleControls(given) + "）。");
    }
}

void Reader::TakeNetwork(std::string_view option, std::string_view example)
{
    if (operands_.size() != 1) {
        Refuse(std::string(option) + " には一つのネットワークが要ります" +
               (operands_.empty() ? std::string() : "（" + Quoted(Joined(operands_)) + " ではなく）") + "（yonamiru " +
               std::string(option) + " " + std::string(example) + "）。");
        return;
    }
    command_.items = operands_;
}

void Reader::TakeItems(bool noneMeansInput)
{
    for (const std::string &operand : operands_) {
        if (operand == "-") command_.fromStandardInput = true;
        else command_.items.push_back(operand);
    }
    if (operands_.empty()) {
        if (noneMeansInput) command_.fromStandardInput = true;
        else Refuse("--contains には集合と確かめる項目が要ります（yonamiru --contains 10.0.0.0/8 10.1.2.3、- で標準入力）。");
    }
}

void Reader::Resolve()
{
    if (!refusal_.empty()) return;
    if (help_ || version_) {
        command_.action = help_ ? Action::Help : Action::Version;
        return;
    }
    if (!conflict_.empty()) {
        Refuse(conflict_);
        return;
    }
    if (!mergeModifier_.empty()) {
        if (chosen_ && *chosen_ != Action::Merge) {
            Refuse(Quoted(mergeModifier_) + " は --merge と使います。");
            return;
        }
        chosen_ = Action::Merge;
    }
    command_.action = chosen_.value_or(Action::Window);
    if (command_.json && command_.action == Action::Window) {
        Refuse(Quoted(jsonSpelled_) + " は --print、--split、--plan、--merge、--contains と使います。");
        return;
    }
    switch (command_.action) {
    case Action::Window: TakeTarget(true); break;
    case Action::Print: TakeTarget(false); break;
    case Action::Split:
        ReadLength(lengthText_);
        TakeNetwork("--split", "26 10.0.0.0/22");
        break;
    case Action::Plan:
        ReadRequests(requestsText_);
        TakeNetwork("--plan", "sales=500,lab=120,60 10.0.0.0/22");
        break;
    case Action::Merge: TakeItems(true); break;
    case Action::Contains: TakeItems(false); break;
    case Action::Help:
    case Action::Version:
    case Action::Refuse: break;
    }
}

Command Reader::Read(int argc, const char *const argv[])
{
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!options || argument == "-" || !argument.starts_with('-')) {
            operands_.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options = false;
            continue;
        }
        const bool doubleDash = argument.starts_with("--");
        std::string_view name = argument.substr(doubleDash ? 2 : 1);
        std::optional<std::string_view> attached;
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const std::string_view spelled = argument.substr(0, argument.size() - (attached ? attached->size() + 1 : 0));
        if (const QtOption *qt = FindQtOption(name)) {
            QtArgument(spelled, *qt, attached, i, argc, argv);
        } else if (doubleDash == (name.size() > 1)) {
            Option(spelled, name, attached, i, argc, argv);
        } else {
            Refuse(Quoted(argument) + " は知らないオプションです。yonamiru --help で使い方を表示します。");
        }
    }
    Resolve();
    if (!refusal_.empty()) {
        Command refused;
        refused.action = Action::Refuse;
        refused.message = std::move(refusal_);
        return refused;
    }
    return std::move(command_);
}

} // namespace

// Either family; IPv6 by its colons, since no IPv4 form has one.
std::optional<Target> ReadTarget(std::string_view text)
{
    if (text.find(':') != std::string_view::npos) {
        if (auto v6 = ReadV6(text)) return Target{*v6};
        return std::nullopt;
    }
    if (auto v4 = calc::ParseAddress(text)) return Target{*v4};
    return std::nullopt;
}

std::string NotAnAddress(std::string_view text)
{
    return Quoted(text) + " はアドレスではありません（" + std::string(kAddressForms) + "）。";
}

Command ReadCommand(int argc, const char *const argv[])
{
    return Reader().Read(argc, argv);
}

std::string VersionText()
{
    return "yonamiru " YONAMIRU_VERSION "\n";
}

} // namespace cli
