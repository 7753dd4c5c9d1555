// The report's PDF read back as a reader of it would: its text through pdftotext, its fonts
// through pdffonts; and the command line that writes it.

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <numeric>

#include "core/gbk.h"
#include "pdf_text.h"
#include "report/report_rooms.h"
#include "report/summary.h"
#include "report_maker.h"
#include "test_data.h"
#include "test_files.h"
#include "ui/print/pdf_export.h"
#include "ui/print/report_page_source.h"
#include "ui/summary/summary_page_source.h"
#include "ui/text_bridge.h"
#include "ui_test_support.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

// Every double-byte GBK character, in the order of its bytes.
QStringList gbkCharacters() {
    QStringList characters;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const QString character = fromGbk({static_cast<char>(lead), static_cast<char>(trail)});
            if (character.size() == 1 && character != QChar(0xFFFD)) characters << character;
        }
    }
    return characters;
}

// A report's lines as they are expected back: simplified, empty ones left out.
QStringList expectedLines(const std::string& report) {
    QStringList lines;
    for (const QString& line : fromGbk(report).remove(u'\r').split(u'\n')) {
        if (!simplifiedLine(line).isEmpty()) lines << simplifiedLine(line);
    }
    return lines;
}

QByteArray bytesOf(const QString& file) {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    QString path(const QString& name) { return folder.filePath(name); }

    // The PDF of a report kept in a file named `name`.
    QString printed(const std::string& report, const QString& name) {
        ReportPageSource source(report, path(name));
        const QString pdf = path(name + QStringLiteral(".pdf"));
        writePdf(source, defaultPageLayout(), pdf, name);
        return pdf;
    }

private slots:
    void init() { QVERIFY(folder.isValid()); }

    void wholeGbkRepertoireReadsBack() {
        if (popplerMissing()) QSKIP(popplerMissing());
        const QStringList characters = gbkCharacters();
        QCOMPARE(characters.size(), 21791);
        // In parts: Qt writes a broken text map for a font of more than about 3,000 different
        // glyphs in one PDF, far more than any report uses.
        constexpr int kPart = 1000;
        for (int first = 0; first < characters.size(); first += kPart) {
            std::string report = "GBK\r\n";
            QStringList expected;
            for (int i = first; i < std::min<int>(first + kPart, characters.size()); i += 40) {
                expected << simplifiedLine(characters.mid(i, 40).join(QString()));
                report += toGbk(characters.mid(i, 40).join(QString())) + "\r\n";
            }
            const QString pdf = printed(report, QStringLiteral("part%1.txt").arg(first));
            QStringList back;
            for (const QStringList& page : pdfPages(pdf)) back << page.mid(1, page.size() - 2);
            back.removeFirst();  // the report's own first line
            QCOMPARE(back, expected);
            // pdftotext reads the ideographic space as a space: what the PDF holds for it.
            if (characters.mid(first, kPart).contains(QString(QChar(0x3000)))) {
                QVERIFY(bytesOf(pdf).contains("<3000>"));
                QVERIFY(!bytesOf(pdf).contains("<2003>"));
            }
        }
    }

    void exampleReportIsOnePageOfItsLines() {
        if (popplerMissing()) QSKIP(popplerMissing());
        const std::string report = testData("example_report.txt");
        QCOMPARE(fromGbk(report).count(u'\n'), 31);
        const QString pdf = printed(report, QStringLiteral("example_report.txt"));
        const QList<QStringList> pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].first(), QStringLiteral("示例工程 example_report.txt"));
        QCOMPARE(pages[0].last(), QStringLiteral("第 1 页 共 1 页"));
        QCOMPARE(pages[0].mid(1, pages[0].size() - 2), expectedLines(report));
        QVERIFY(pages[0].contains(QStringLiteral("北墙耗热量:3.30×2.80×27×1.56×1.10×1.00 =428")));
        QVERIFY(pages[0].contains(QStringLiteral("外墙传热系数:1.56W/M2℃")));
        // One font, the print font, embedded.
        const QStringList fonts =
            popplerOutput(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(fonts.size(), 3);
        QVERIFY2(fonts[2].startsWith(QStringLiteral("HestrelPrintMono-Regular")),
                 qPrintable(fonts[2]));
        QVERIFY2(fonts[2].contains(QRegularExpression(QStringLiteral(" yes +(yes|no) +yes "))),
                 qPrintable(fonts[2]));
    }

    void sixtyRoomsOnWholePages() {
        const QString pdf = printed(generatedReport(60), QStringLiteral("rooms.txt"));
        // 51 lines on an A4 page: the 23 header lines and two rooms of 13 lines on the first,
        // then four rooms a page (the last one's empty line falls off).
        const int count = 16;
        if (popplerMissing()) {
            QCOMPARE(pdfPageCount(pdf), count);
            return;
        }
        const QList<QStringList> pages = pdfPages(pdf);
        QCOMPARE(pages.size(), count);
        QCOMPARE(pages.first().last(), QStringLiteral("第 1 页 共 %1 页").arg(count));
        QCOMPARE(pages.last().last(), QStringLiteral("第 %1 页 共 %1 页").arg(count));
        const QString stars(60, u'*');
        QList<int> rooms;
        for (int index = 0; index < pages.size(); ++index) {
            const QStringList& page = pages[index];
            QCOMPARE(page.first(), QStringLiteral("示例工程 rooms.txt"));
            if (index > 0) QCOMPARE(page[1], stars);
            // Each room begun on a page ends on it, with its last total line.
            QCOMPARE(page.count(stars), page.filter(QStringLiteral("顶层:")).size());
            const QRegularExpression number(QStringLiteral("房间编号:(\\d+)"));
            for (const QString& line : page) {
                const auto match = number.match(line);
                if (match.hasMatch()) rooms << match.captured(1).toInt();
            }
        }
        std::sort(rooms.begin(), rooms.end());
        QList<int> all(60);
        std::iota(all.begin(), all.end(), 1);
        QCOMPARE(rooms, all);
    }

    void summaryTableRunsOverPagesWithItsHeadings() {
        if (popplerMissing()) QSKIP(popplerMissing());
        const std::string report = generatedReport(150);
        SummaryPageSource source = summaryPages(report, path(QStringLiteral("rooms.txt")));
        const QString pdf = path(QStringLiteral("summary.pdf"));
        writePdf(source, defaultPageLayout(), pdf, QStringLiteral("rooms.txt"));
        const QList<QStringList> pages = pdfPages(pdf);
        // 150 rooms and the sums: 43 rows under the title on page 1, 47 on the others, then
        // the charts on a page of their own.
        const int count = 5;
        QCOMPARE(pages.size(), count);
        QCOMPARE(pages.first()[1], QStringLiteral("工程汇总"));
        QVERIFY(pages.first()[2].startsWith(QStringLiteral("全楼热负荷:")));
        QList<int> rooms;
        for (int index = 0; index + 1 < count; ++index) {
            const QStringList& page = pages[index];
            QCOMPARE(page.first(), QStringLiteral("示例工程 rooms.txt"));
            QCOMPARE(page.last(), QStringLiteral("第 %1 页 共 %2 页").arg(index + 1).arg(count));
            QVERIFY2(page.filter(QStringLiteral("全楼负荷")).size() == 1,
                     qPrintable(page.join('\n')));
            const QRegularExpression row(QStringLiteral("^(\\d+) 卧室 18 "));
            for (const QString& line : page) {
                const auto match = row.match(line);
                if (match.hasMatch()) rooms << match.captured(1).toInt();
            }
        }
        QCOMPARE(rooms.size(), 150);
        QVERIFY(pages[count - 2].filter(QRegularExpression(QStringLiteral("^合计 "))).size() == 1);
        QVERIFY(pages.last().contains(QStringLiteral("围护结构耗热量构成")));
    }

    // The 2,000 rooms' summary on paper: every figure whole, the sums included, on turned paper
    // where the table is too wide for A4 upright; the rooms beyond the chart's 30 as a note.
    void summaryFiguresArePrintedWhole() {
        if (popplerMissing()) QSKIP(popplerMissing());
        const std::string report = loadTestReport(2000);
        const std::vector<RoomSummary> rooms = summarizeReport(readReport(report));
        const BuildingTotals building = sumBuilding(rooms);
        SummaryPageSource source(rooms, building, reportHeading(report, QStringLiteral("楼.txt")));
        const QString pdf = path(QStringLiteral("summary-2000.pdf"));
        writePdf(source, defaultPageLayout(), pdf, QStringLiteral("楼.txt"));
        const QList<QStringList> pages = pdfPages(pdf);
        QStringList sums;
        for (size_t column = 0; column < kSummaryColumnCount; ++column) {
            const std::string cell = totalCell(building, SummaryColumn(column), CellStyle::Shown);
            if (!cell.empty()) sums << QString::fromStdString(cell);
        }
        QVERIFY(sums.contains(QStringLiteral("140,701,936")));
        QCOMPARE(pages[pages.size() - 2].filter(QRegularExpression(QStringLiteral("^合计 "))),
                 QStringList{sums.join(u' ')});
        // Each room's whole-building load stands whole on its row.
        QStringList printed;
        for (int index = 0; index + 1 < pages.size(); ++index) printed += pages[index];
        for (const RoomSummary& room : rooms) {
            const QString load = QString::fromStdString(
                roomCell(room, SummaryColumn::BuildingLoad, CellStyle::Shown));
            const QString number = QString::fromStdString(gbk::toUtf8(room.roomNumber));
            QVERIFY2(
                !printed.filter(QRegularExpression("^" + number + " .* " + load + " ")).isEmpty(),
                qPrintable(number));
        }
        const QString sizes = popplerOutput(
            QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QString::number(pages.size()), pdf});
        // The table's pages turned, the charts' page upright.
        const QRegularExpression size(QStringLiteral("Page +(\\d+) size: +(\\d+) x (\\d+)"));
        QStringList turned;
        for (auto match = size.globalMatch(sizes); match.hasNext();) {
            const auto page = match.next();
            turned << (page.captured(2).toInt() > page.captured(3).toInt() ? "turned" : "upright");
        }
        QStringList expected(pages.size() - 1, QStringLiteral("turned"));
        expected << QStringLiteral("upright");
        QCOMPARE(turned, expected);
        QVERIFY(pages.last().filter(QStringLiteral("其余 1,970 间,共")).size() == 1);
    }

    void pdfCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");  // %F stands for the test's folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("written") << QStringList{"--pdf", "%F/in.txt", "%F/out.pdf"} << 0 << "";
        QTest::newRow("missing report") << QStringList{"--pdf", "%F/none.txt", "%F/out.pdf"} << 2
                                        << "无法打开文件 %F/none.txt: 没有那个文件或目录\n";
        QTest::newRow("report is a folder")
            << QStringList{"--pdf", "%F", "%F/out.pdf"} << 2 << "无法打开文件 %F: 是一个目录\n";
        QTest::newRow("no report") << QStringList{"--pdf", "%F/old.pdf", "%F/out.pdf"} << 2
                                   << "不是计算书: %F/old.pdf (没有工程信息后的分隔线)\n";
        QTest::newRow("read-only PDF") << QStringList{"--pdf", "%F/in.txt", "%F/old.pdf"} << 2
                                       << "无法创建文件 %F/old.pdf: 权限不够\n";
        QTest::newRow("missing folder")
            << QStringList{"--pdf", "%F/in.txt", "%F/none/out.pdf"} << 2
            << QString("无法创建文件 %F/none/out.pdf: ") + test_files::kNoFolderOnThePath + "\n";
        QTest::newRow("PDF onto its report") << QStringList{"--pdf", "%F/in.txt", "%F/in.txt"} << 2
                                             << "输出文件不能是计算书本身: %F/in.txt\n";
        QTest::newRow("PDF onto a link to its report")
            << QStringList{"--pdf", "--summary", "%F/in.txt", "%F/link.txt"} << 2
            << "输出文件不能是计算书本身: %F/link.txt\n";
        QTest::newRow("summary written")
            << QStringList{"--pdf", "--summary", "%F/in.txt", "%F/out.pdf"} << 0 << "";
        QTest::newRow("one file") << QStringList{"--pdf", "%F/in.txt"} << 2
                                  << "--pdf 需要一个计算书和一个PDF文件\n";
    }
    void pdfCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, error);
        arguments.replaceInStrings(QStringLiteral("%F"), folder.path());
        error.replace(QStringLiteral("%F"), folder.path());
        QFile report(path(QStringLiteral("in.txt")));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(QByteArray::fromStdString(testData("example_report.txt")));
        report.close();
        QFile old(path(QStringLiteral("old.pdf")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        ::chmod(qPrintable(old.fileName()), 0444);
        QFile::remove(path(QStringLiteral("link.txt")));
        test_files::makeLink(test_files::pathOf(report.fileName().toStdString()),
                             test_files::pathOf(path(QStringLiteral("link.txt")).toStdString()));

        // No display, and a window system that would need one: the program picks its own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // Qt would note its absence
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(HESTREL_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        // UTF-8 on every system; the line ends as the console gives them.
        const QString standardError =
            QString::fromUtf8(program.readAllStandardError()).remove(u'\r');
        QVERIFY2(status == 0 ? standardError.isEmpty() : standardError.startsWith(error),
                 qPrintable(standardError));
        QCOMPARE(bytesOf(old.fileName()), QByteArray("old"));
        QCOMPARE(bytesOf(report.fileName()),
                 QByteArray::fromStdString(testData("example_report.txt")));
        QCOMPARE(QFile::exists(path(QStringLiteral("out.pdf"))), status == 0);
        // The report on one page, or its summary: the table and the charts.
        if (status == 0) {
            const QString pdf = path(QStringLiteral("out.pdf"));
            QCOMPARE(popplerMissing() ? pdfPageCount(pdf) : int(pdfPages(pdf).size()),
                     arguments.contains("--summary") ? 2 : 1);
        }
        QFile::setPermissions(old.fileName(), QFile::WriteOwner | QFile::ReadOwner);
        QFile::remove(old.fileName());
        QFile::remove(path(QStringLiteral("out.pdf")));
        QFile::remove(path(QStringLiteral("link.txt")));
    }

    // Ctrl+C or a termination request while the PDF is being written leaves neither the PDF
    // nor its temporary file. Windows has no termination request that a program answers: there
    // Ctrl+Break, to the console program in a process group of its own.
    void pdfStoppedLeavesNothing() {
        QFile report(path(QStringLiteral("big.txt")));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(QByteArray::fromStdString(generatedReport(20'000)));
        report.close();
#ifdef _WIN32
        AllocConsole();  // the console the program shares; none where the test has one
        const QString command = QStringLiteral(HESTREL_CONSOLE_PROGRAM);
        const int stops[] = {CTRL_BREAK_EVENT};
#else
        const QString command = QStringLiteral(HESTREL_PROGRAM);
        const int stops[] = {SIGTERM, SIGINT};
#endif
        for (int stop : stops) {
            QProcess program;
#ifdef _WIN32
            program.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* made) {
                made->flags = (made->flags & ~CREATE_NO_WINDOW) | CREATE_NEW_PROCESS_GROUP;
            });
#endif
            program.start(command, {QStringLiteral("--pdf"), report.fileName(),
                                    path(QStringLiteral("big.pdf"))});
            QVERIFY(program.waitForStarted());
            const QDir dir(folder.path());
            const QStringList temporary{QStringLiteral(".hestrel-save-*")};
            QTRY_VERIFY_WITH_TIMEOUT(
                !dir.entryList(temporary, QDir::Hidden | QDir::Files).isEmpty(), 20000);
#ifdef _WIN32
            if (!GenerateConsoleCtrlEvent(stop, DWORD(program.processId()))) {
                program.kill();
                program.waitForFinished();
                QSKIP("no console to send Ctrl+Break through (wine started without a terminal)");
            }
#else
            ::kill(static_cast<pid_t>(program.processId()), stop);
#endif
            QVERIFY(program.waitForFinished(20000));
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
            QVERIFY(dir.entryList(temporary, QDir::Hidden | QDir::Files).isEmpty());
            QVERIFY(!QFile::exists(path(QStringLiteral("big.pdf"))));
        }
    }
};

HESTREL_UI_TEST_MAIN(PrintTest)
#include "print_test.moc"
