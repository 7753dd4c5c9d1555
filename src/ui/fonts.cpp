#include "fonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace hestrel::ui {
namespace {

QString reportFamily() {
    return QStringLiteral("Noto Sans Mono CJK SC");
}

// Installed beside the program's other data, or still in the build tree.
QString fontFile() {
    const QString folders[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/" HESTREL_FONT_INSTALL_DIR),
        QStringLiteral(HESTREL_FONT_BUILD_DIR)};
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/" HESTREL_PRINT_FONT_FILE);
        if (QFileInfo::exists(file)) return file;
    }
    return {};
}

}  // namespace

QString printFontFamily() {
    static const QString family = [] {
        const QString file = fontFile();
        const QStringList loaded =
            file.isEmpty()
                ? QStringList()
                : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
        return loaded.isEmpty() ? reportFamily() : loaded.constFirst();
    }();
    return family;
}

QFont reportFont() {
    QFont font;
    // Noto Sans Mono CJK SC is exact at 12 pixels; the print font is the same type under its own
    // name, for a system without Noto.
    font.setFamilies({reportFamily(), printFontFamily()});
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void applyProgramFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei UI"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
                      printFontFamily()});
    font.setPixelSize(12);
    QGuiApplication::setFont(font);
}

}  // namespace hestrel::ui
