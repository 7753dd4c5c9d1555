#include <QtCore/private/qlocale_p.h>

#include <QLocale>
#include <QStringList>

#include "language.h"

namespace hestrel::ui {
namespace {

// Chinese (China) as Qt's own data has it, whatever the user's regional settings say: every
// question is left to that data, which the file dialogs then read as the system's
// (2026/12/17 15:27, 1 字节).
class ChineseSystemLocale final : public QSystemLocale {
public:
    QVariant query(QueryType type, QVariant in) const override {
        Q_UNUSED(in);
        switch (type) {
            case LanguageId:
                return QLocale::Chinese;
            case ScriptId:
                return QLocale::SimplifiedHanScript;
            case TerritoryId:
                return QLocale::China;
            case UILanguages:
                return QStringList{QStringLiteral("zh-CN")};
            default:
                return {};
        }
    }
    QLocale fallbackLocale() const override {
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    }
};

}  // namespace

void chooseChineseSystemLocale() {
    // Installed for the run: Qt asks it from then on, to the program's end.
    static ChineseSystemLocale locale;
}

}  // namespace hestrel::ui
