/*
 * Turns the argument list into a CommandLine: a mode with its files, flags and settings, or an
 * Invalid mode with the Error that explains it. Parser holds the option objects and a table of
 * modes; parseCommandLine reads the arguments through it, narrows the table to the modes present,
 * and checks their combination and file count against it. The first check that fails decides the
 * Error. Nothing is printed here: the help and version texts are returned as strings, and the
 * help's list of --set keys is built from the project field table.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QTranslator>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/project_fields.h"

namespace hestrel::app {
namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption summary{QStringLiteral("summary")};
    QCommandLineOption check{QStringLiteral("check")};
    QCommandLineOption pdf{QStringLiteral("pdf")};
    QCommandLineOption recompute{QStringLiteral("recompute")};
    // The value name in third place is what makes this option take a value.
    QCommandLineOption set{QStringLiteral("set"), QString(), QStringLiteral("KEY=VALUE")};
    QCommandLineOption compare{QStringLiteral("compare")};
    QCommandLineOption xlsx{QStringLiteral("xlsx")};

    Parser() {
        // With this mode "-pdf" is read as "--pdf", not as the three short options p, d and f.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, summary, check, pdf, recompute, set, compare, xlsx});
    }

    // The options that choose a mode, each with the files it needs; in this order wherever
    // they are named together.
    struct ModeOption {
        // Refers to an option inside the Parser that built the entry, so an entry must not outlive
        // that Parser.
        const QCommandLineOption& option;
        CommandLine::Mode mode;
        qsizetype files;
        ErrorKind wrongFiles;  // why another number of files is refused
    };
    // The order here carries meaning: givenModes keeps it, so it picks the leading mode and must
    // agree with the lists in combinations. Typing "--summary --pdf" still yields --pdf first.
    std::vector<ModeOption> modeOptions() const {
        return {
            {xlsx, CommandLine::Mode::Xlsx, 2, ErrorKind::ReportAndWorkbookNeeded},
            {pdf, CommandLine::Mode::Pdf, 2, ErrorKind::ReportAndPdfNeeded},
            {summary, CommandLine::Mode::Summary, 1, ErrorKind::ReportNeeded},
            {check, CommandLine::Mode::Check, 1, ErrorKind::ReportNeeded},
            {recompute, CommandLine::Mode::Recompute, 2, ErrorKind::ReportAndOutputNeeded},
            {compare, CommandLine::Mode::Compare, 2, ErrorKind::TwoReportsNeeded},
        };
    }
    // The mode options that may stand together, each list in the order above: the first one
    // is the mode, the others qualify it.
    static const std::vector<QStringList>& combinations() {
        static const std::vector<QStringList> allowed = {
            {QStringLiteral("--xlsx"), QStringLiteral("--compare")},
            {QStringLiteral("--pdf"), QStringLiteral("--summary")},
        };
        return allowed;
    }

    // A mode option named more than once, if one is: a slip of the user's, not a second run.
    std::optional<QString> repeatedMode() const {
        // The parser lists an option here once for each time it was found, which isSet cannot
        // tell; matching against all names of an option counts its aliases together.
        const QStringList found = parser.optionNames();
        for (const ModeOption& mode : modeOptions()) {
            const QStringList names = mode.option.names();
            const auto times = std::ranges::count_if(
                found, [&](const QString& name) { return names.contains(name); });
            // Option names come without dashes, so they are put back for the message.
            if (times > 1) return QStringLiteral("--") + names.constLast();
        }
        return std::nullopt;
    }

    // The mode options on the line: the mode first.
    std::vector<ModeOption> givenModes() const {
        std::vector<ModeOption> given;
        for (const ModeOption& mode : modeOptions()) {
            if (parser.isSet(mode.option)) given.push_back(mode);
        }
        return given;
    }
};

// Spells the modes with their dashes and keeps their order, the form that combinations is compared
// with.
QStringList optionNames(const std::vector<Parser::ModeOption>& modes) {
    QStringList names;
    for (const Parser::ModeOption& mode : modes) {
        names << QStringLiteral("--") + mode.option.names().constLast();
    }
    return names;
}

// The parser's message in Chinese: it translates only where an application object exists, and
// the command line is read before there is one.
Error translatedProblem(const QCommandLineParser& parser, const QTranslator& qtTexts) {
    // A translator without an entry returns an empty string; the English source then stands in.
    auto translated = [&](const char* source) {
        const QString text = qtTexts.translate("QCommandLineParser", source);
        return text.isEmpty() ? QString::fromLatin1(source) : text;
    };
    auto refused = [](const QString& text) {
        return Error(ErrorKind::CommandLineRefused, text.toStdString());
    };
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.size() == 1)
        return refused(translated("Unknown option '%1'.").arg(unknown.first()));
    if (unknown.size() > 1) {
        return refused(translated("Unknown options: %1.").arg(unknown.join(QStringLiteral(", "))));
    }
    // For these errors the parser offers only the finished English message, so the value is cut
    // back out of it. With "Missing value after '--set'." the part before %1 is 21 characters and
    // the part after it 2, which leaves 28 - 21 - 2 = 5 characters, "--set", to put into the
    // translated sentence.
    for (const char* source : {"Missing value after '%1'.", "Unexpected value after '%1'."}) {
        const QString english = QString::fromLatin1(source);
        const QString before = english.section(QStringLiteral("%1"), 0, 0);
        const QString after = english.section(QStringLiteral("%1"), 1);
        const QString error = parser.errorText();
        if (error.startsWith(before) && error.endsWith(after)) {
            return refused(translated(source).arg(
                error.mid(before.size(), error.size() - before.size() - after.size())));
        }
    }
    // A message that fits none of the patterns is passed on untranslated, under a kind of its own.
    return Error(ErrorKind::CommandLineInvalid, parser.errorText().toStdString());
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QTranslator& qtTexts) {
    Parser line;
    CommandLine command;
    // Captures command by reference, so a refusal made after the positional arguments are read
    // still carries the files.
    auto invalid = [&](const Error& problem) {
        command.mode = CommandLine::Mode::Invalid;
        command.problem = problem;
        return command;
    };
    auto invalidAs = [&](ErrorKind kind, const QString& value = {}) {
        return invalid(Error(kind, value.toStdString()));
    };
    // parse() only reports failure, whereas process() would print a message and end the program
    // itself.
    if (!line.parser.parse(arguments)) return invalid(translatedProblem(line.parser, qtTexts));
    command.files = line.parser.positionalArguments();
    // Help and version come before the mode checks, so "--help --pdf --pdf" shows the help, though
    // an unknown option has already been refused above.
    if (line.parser.isSet(line.help)) {
        command.mode = CommandLine::Mode::Help;
        return command;
    }
    if (line.parser.isSet(line.version)) {
        command.mode = CommandLine::Mode::Version;
        return command;
    }
    if (const std::optional<QString> repeated = line.repeatedMode()) {
        return invalidAs(ErrorKind::RepeatedMode, *repeated);
    }
    const std::vector<Parser::ModeOption> given = line.givenModes();
    const QStringList named = optionNames(given);
    // The whole list must equal an allowed one. A single mode skips the lookup, and three modes
    // always fail, since each allowed list holds two.
    if (given.size() > 1 && !std::ranges::count(Parser::combinations(), named)) {
        return invalidAs(ErrorKind::ModesTogether, named.join(u' '));
    }
    if (line.parser.isSet(line.set) && !line.parser.isSet(line.recompute)) {
        return invalidAs(ErrorKind::SetWithoutRecompute);
    }
    // Without a mode option, zero files or one is accepted and the mode keeps its initial value.
    if (given.empty()) {
        if (command.files.size() > 1) return invalidAs(ErrorKind::OneReportOnly);
        return command;
    }
    const Parser::ModeOption& mode = given.front();
    // Set before the file count is checked, because --xlsx needs another count when comparing.
    command.compare = line.parser.isSet(line.compare);
    // The comparison's workbook reads two reports.
    if (mode.mode == CommandLine::Mode::Xlsx && command.compare) {
        if (command.files.size() != 3) return invalidAs(ErrorKind::TwoReportsAndWorkbookNeeded);
    } else if (command.files.size() != mode.files) {
        // The leading mode's count applies: "--pdf --summary" needs the 2 files of --pdf, not the
        // 1 of --summary.
        return invalidAs(mode.wrongFiles);
    }
    command.mode = mode.mode;
    command.summary = line.parser.isSet(line.summary);
    // Every --set value in the order given, still as KEY=VALUE text; it is not split or checked
    // here.
    command.settings = line.parser.values(line.set);
    // The refusal replaces the Recompute mode assigned just above with Invalid.
    if (mode.mode == CommandLine::Mode::Recompute && command.settings.isEmpty()) {
        return invalidAs(ErrorKind::SetNeeded);
    }
    return command;
}

namespace {

// The columns a text takes on a terminal: two for each Chinese character.
qsizetype terminalColumns(const QString& text) {
    qsizetype columns = 0;
    // "名称:" counts 2 + 2 + 1 = 5 columns.
    for (QChar c : text) columns += c.unicode() >= 0x1100 ? 2 : 1;
    return columns;
}

// The --set keys, the header's labels as the field table has them, wrapped under the option's
// text within 80 columns, with the description's key and the additions' form last.
QString setKeys() {
    // 22 is the width of "  --set KEY=VALUE" with its padding, the column where the descriptions
    // in helpText begin; both must change together.
    const QString indent(22, u' ');
    QString text = QStringLiteral("  --set KEY=VALUE     要修改的工程参数, KEY 为计算书表头的\n") +
                   indent + QStringLiteral("名称:");
    // Starts at 22 + 5 = 27, the columns already taken on the second line.
    qsizetype line = terminalColumns(indent + QStringLiteral("名称:"));
    QStringList keys;
    for (const ProjectField& field : projectFields()) {
        // The comma is joined to the label so that wrapping counts it and never parts the two.
        if (field.kind != FieldKind::Text) keys << QString::fromUtf8(field.label) + u',';
    }
    keys << QStringLiteral("或 工程信息;");
    // The 1 in the test is the space before the key, and a line may fill 80 columns exactly: at
    // column 70 a key of 9 stays (80), while one of 10 wraps (81).
    for (const QString& key : keys) {
        // A wrapped line begins at the descriptions' column, as every other line does.
        if (line + 1 + terminalColumns(key) > 80) {
            text += u'\n' + indent;
            // The indent is all spaces, so its length is also its width in columns.
            line = indent.size();
        } else {
            text += u' ';
            ++line;
        }
        text += key;
        line += terminalColumns(key);
    }
    const QStringList notes = {
        QStringLiteral("方向附加为整数百分数 (+15); 室外计算温度不会"),
        QStringLiteral("带动室外空气密度; 城市=哈尔滨"),
        QStringLiteral("(或 省份/城市, 或台站名) 按 GB 50736-2012 设置"),
        QStringLiteral("室外计算温度和室外空气密度; 每个 KEY 只能给一次,"),
        QStringLiteral("城市不能与室外计算温度或室外空气密度同时给出"),
    };
    // The notes are already broken to fit by hand, so they are not measured.
    for (const QString& note : notes) text += u'\n' + indent + note;
    return text + u'\n';
}

}  // namespace

// setKeys ends with a newline, so the --compare entry after it starts on a fresh line.
QString helpText() {
    return QStringLiteral(
               "用法: hestrel [计算书.txt]\n"
               "      hestrel --summary 计算书.txt\n"
               "      hestrel --check 计算书.txt\n"
               "      hestrel --pdf [--summary] 计算书.txt 计算书.pdf\n"
               "      hestrel --recompute --set KEY=VALUE [--set KEY=VALUE ...] 计算书.txt "
               "新计算书.txt\n"
               "      hestrel --compare 原计算书.txt 新计算书.txt\n"
               "      hestrel --xlsx 计算书.txt 计算书.xlsx\n"
               "      hestrel --xlsx --compare 原计算书.txt 新计算书.txt 对比.xlsx\n"
               "Hestrel 逐间计算房间的采暖设计热负荷, 并把计算书保存为 GBK 文本.\n"
               "\n"
               "  计算书.txt          启动时打开这份计算书\n"
               "  --summary           把工程汇总以 CSV (UTF-8) 写到标准输出\n"
               "  --check             校核计算书中的每个数字; 无问题时退出码为 0,\n"
               "                      有问题为 1, 文件无法读取为 2\n"
               "  --pdf               把计算书 (与 --summary 一起: 工程汇总) 写成PDF文件,\n"
               "                      不打开窗口\n"
               "  --recompute         按修改后的工程参数重算每个房间, 写出新计算书;\n"
               "                      标准输出给出改变的数量和全楼热负荷; 全部重算时退出码为 0,\n"
               "                      有房间未重算, 未计算, 楼层开关不明 (按考虑楼层重算)\n"
               "                      或温差不大于零为 1, 出错为 2 (不写出文件)\n") +
           setKeys() +
           QStringLiteral(
               "  --compare           逐间对比两份计算书的全楼负荷, 以 CSV (UTF-8) 写到标准输出\n"
               "  --xlsx              把计算书写成 Excel 工作簿 (计算书, 汇总, 工程参数, 标记), "
               "数字为公式,\n"
               "                      随工程参数的单元格重算;\n"
               "                      与 --compare 一起: 两份计算书的对比\n"
               "  -h, --help          显示本帮助\n"
               "  -v, --version       显示版本\n");
}

QString versionText() {
    // HESTREL_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("Hestrel " HESTREL_VERSION "\n");
}

}  // namespace hestrel::app
