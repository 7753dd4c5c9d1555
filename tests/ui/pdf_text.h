#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace hestrel::ui {

// One line as the tests compare printed text: every run of white space made one space (pdftotext
// widens the spaces next to Chinese text and reads the ideographic space as spaces), the ends
// trimmed.
inline QString simplifiedLine(QString line) {
    line.replace(QChar(0x3000), u' ');
    return line.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// Why the PDFs cannot be read back in this build, or nothing: poppler's tools are programs of
// the Linux build machine, which a Windows program under wine cannot start.
inline const char* popplerMissing() {
#ifdef _WIN32
    return "poppler's pdftotext and pdffonts are Linux programs, which wine cannot start from a "
           "Windows program";
#else
    return nullptr;
#endif
}

// The number of pages of a PDF, from its page objects: what is known of a PDF where it cannot
// be read back.
inline int pdfPageCount(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) return -1;
    return int(QString::fromLatin1(pdf.readAll())
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// The output of one of poppler's tools (pdftotext, pdffonts) for a PDF file.
inline QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qFatal("%s failed on %s (poppler-utils installed?)", qPrintable(tool),
               qPrintable(arguments.join(u' ')));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF as `pdftotext -layout` reads it, page by page: each page's lines simplified,
// empty lines left out. The header is a page's first line, the footer its last.
inline QList<QStringList> pdfPages(const QString& file) {
    QStringList pages = popplerOutput(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), file, QStringLiteral("-")})
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    QList<QStringList> text;
    for (const QString& page : pages) {
        text.append(QStringList());
        for (const QString& line : page.split(u'\n')) {
            if (!simplifiedLine(line).isEmpty()) text.last().append(simplifiedLine(line));
        }
    }
    return text;
}

}  // namespace hestrel::ui
