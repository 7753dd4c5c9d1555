/*
 * Finds the print font's file, registers it with Qt and returns the family name it provides, or
 * the report view's family when that fails.
 */
#include "print_font.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>

#include "ui/report_view/report_view.h"

namespace hestrel::ui {
namespace {

// Installed beside the program's other data, or still in the build tree.
QString fontFile() {
    const QString folders[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/" HESTREL_FONT_INSTALL_DIR),
        QStringLiteral(HESTREL_FONT_BUILD_DIR)};
    // The first folder holding the file wins; an empty string means neither does.
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/" HESTREL_PRINT_FONT_FILE);
        if (QFileInfo::exists(file)) return file;
    }
    return {};
}

}  // namespace

QString printFontFamily() {
    // A static initialiser runs once, so the font is not registered again on later calls.
    static const QString family = [] {
        const QString file = fontFile();
        const QStringList loaded =
            file.isEmpty()
                ? QStringList()
                : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
        // The list is also empty when Qt cannot load the file.
        return loaded.isEmpty() ? reportFont().family() : loaded.constFirst();
    }();
    return family;
}

}  // namespace hestrel::ui
