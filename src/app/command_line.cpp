#include "command_line.h"

#include <QCommandLineParser>
#include <QTranslator>

namespace hestrel::app {
namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption summary{QStringLiteral("summary")};
    QCommandLineOption check{QStringLiteral("check")};
    QCommandLineOption pdf{QStringLiteral("pdf")};

    Parser() {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, summary, check, pdf});
    }
};

// The parser's message through Qt's own translation: it translates only where an application
// object exists, and the command line is read before there is one.
QString translatedProblem(const QCommandLineParser& parser, const QTranslator* qtTexts) {
    auto translated = [&](const char* source) {
        const QString text =
            qtTexts ? qtTexts->translate("QCommandLineParser", source) : QString();
        return text.isEmpty() ? QString::fromLatin1(source) : text;
    };
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.size() == 1) return translated("Unknown option '%1'.").arg(unknown.first());
    if (unknown.size() > 1) {
        return translated("Unknown options: %1.").arg(unknown.join(QStringLiteral(", ")));
    }
    for (const char* source : {"Missing value after '%1'.", "Unexpected value after '%1'."}) {
        const QString english = QString::fromLatin1(source);
        const QString before = english.section(QStringLiteral("%1"), 0, 0);
        const QString after = english.section(QStringLiteral("%1"), 1);
        const QString error = parser.errorText();
        if (error.startsWith(before) && error.endsWith(after)) {
            return translated(source).arg(
                error.mid(before.size(), error.size() - before.size() - after.size()));
        }
    }
    return parser.errorText();
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QTranslator* qtTexts) {
    Parser line;
    CommandLine command;
    if (!line.parser.parse(arguments)) {
        command.mode = CommandLine::Mode::Invalid;
        command.problem = translatedProblem(line.parser, qtTexts);
        return command;
    }
    command.files = line.parser.positionalArguments();
    if (line.parser.isSet(line.help)) {
        command.mode = CommandLine::Mode::Help;
    } else if (line.parser.isSet(line.version)) {
        command.mode = CommandLine::Mode::Version;
    } else if (line.parser.isSet(line.pdf)) {
        // The report's PDF, or with --summary the summary's.
        command.mode = CommandLine::Mode::Pdf;
        command.summary = line.parser.isSet(line.summary);
        if (command.files.size() != 2 || line.parser.isSet(line.check)) {
            command.mode = CommandLine::Mode::Invalid;
            command.problem = QStringLiteral("--pdf 需要一个计算书和一个PDF文件");
        }
    } else if (line.parser.isSet(line.summary) || line.parser.isSet(line.check)) {
        command.mode =
            line.parser.isSet(line.summary) ? CommandLine::Mode::Summary : CommandLine::Mode::Check;
        if (line.parser.isSet(line.summary) && line.parser.isSet(line.check)) {
            command.mode = CommandLine::Mode::Invalid;
            command.problem = QStringLiteral("--summary 和 --check 不能同时使用");
        } else if (command.files.size() != 1) {
            command.mode = CommandLine::Mode::Invalid;
            command.problem = QStringLiteral("请给出一个计算书文件");
        }
    } else if (command.files.size() > 1) {
        command.mode = CommandLine::Mode::Invalid;
        command.problem = QStringLiteral("只能打开一个计算书");
    }
    return command;
}

QString helpText() {
    return QStringLiteral(
        "用法: hestrel [计算书.txt]\n"
        "      hestrel --summary 计算书.txt\n"
        "      hestrel --check 计算书.txt\n"
        "      hestrel --pdf [--summary] 计算书.txt 计算书.pdf\n"
        "Hestrel 逐间计算房间的采暖设计热负荷, 并把计算书保存为 GBK 文本.\n"
        "\n"
        "  计算书.txt          启动时打开这份计算书\n"
        "  --summary           把工程汇总以 CSV (UTF-8) 写到标准输出\n"
        "  --check             校核计算书中的每个数字; 无问题时退出码为 0,\n"
        "                      有问题为 1, 文件无法读取为 2\n"
        "  --pdf               把计算书 (与 --summary 一起: 工程汇总) 写成PDF文件,\n"
        "                      不打开窗口\n"
        "  -h, --help          显示本帮助\n"
        "  -v, --version       显示版本\n");
}

QString versionText() {
    return QStringLiteral("Hestrel " HESTREL_VERSION "\n");
}

}  // namespace hestrel::app
