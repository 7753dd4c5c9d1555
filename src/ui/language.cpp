/*
 * Makes Chinese the default locale and supplies Chinese for Qt's own texts, from Qt's catalogue
 * first and a small table second.
 */
#include "language.h"

#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace hestrel::ui {

void chooseChineseLocale() {
    chooseChineseSystemLocale();
    // Sets what a plain QLocale() gives; QLocale::system() is not changed by it, hence the
    // separate call before.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

bool QtTexts::loadCatalogue() {
    return load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// The catalogue wins wherever it has a text. The table needs an exact match of context and
// English, so "File" and "%1 File" are separate entries, and it ignores disambiguation and n.
// Placeholders such as %1 stay in the result for Qt to fill.
QString QtTexts::translate(const char* context, const char* sourceText, const char* disambiguation,
                           int n) const {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty()) return text;
    // What Debian's catalogue leaves English, and the command line's messages where the
    // catalogue is missing.
    struct Words {
        const char* context;
        const char* english;
        const char* chinese;
    };
    static const Words ownWords[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "File Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QAbstractFileIconProvider", "File", "文件"},
        {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
        {"QCommandLineParser", "Unknown option '%1'.", "未知选项“%1”。"},
        {"QCommandLineParser", "Unknown options: %1.", "未知选项: %1。"},
        {"QCommandLineParser", "Missing value after '%1'.", "“%1”后缺少值。"},
        {"QCommandLineParser", "Unexpected value after '%1'.", "“%1”后不应有值。"},
    };
    for (const Words& words : ownWords) {
        if (std::strcmp(words.context, context) == 0 && std::strcmp(words.english, sourceText) == 0)
            return QString::fromUtf8(words.chinese);
    }
    // Still empty here, which leaves Qt to show the English source text if no other translator
    // knows it.
    return text;
}

}  // namespace hestrel::ui
