#include <QtGlobal>

#include "language.h"

namespace hestrel::ui {

void chooseChineseSystemLocale() {
    // Every category at once: a session's LC_ALL would otherwise win over any single one.
    qputenv("LC_ALL", "zh_CN.UTF-8");
}

}  // namespace hestrel::ui
